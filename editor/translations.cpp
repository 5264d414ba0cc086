/*
 * Finds Qt's Simplified Chinese base translation and installs it into the application. The search
 * returns the first listed folder that holds the file, or an empty string. Install loads that path
 * into a new QTranslator and installs it; on success the translator becomes a child of the
 * application.
 */
#include "editor/translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace kv::editor {

namespace {

constexpr QStringView kFileName = u"qtbase_zh_CN.qm";

}  // namespace

QString FindQtChineseTranslation() {
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QStringLiteral("/usr/share/qt6/translations"),
    };
    for (const QString& folder : folders) {
        const QFileInfo file(folder + u'/' + kFileName.toString());
        if (file.isFile()) return file.filePath();
    }
    return {};
}

bool InstallQtChineseTranslation(QCoreApplication& app) {
    const QString path = FindQtChineseTranslation();
    if (path.isEmpty()) return false;
    auto translator = std::make_unique<QTranslator>();
    // On either failure the unique_ptr still owns the translator and deletes it on return.
    if (!translator->load(path) || !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    // The application owns it from now on, for the whole run.
    translator.release()->setParent(&app);
    return true;
}

}  // namespace kv::editor
