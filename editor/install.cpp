/*
 * Builds the command that hands a skin to the configuration program, tests whether a path can be
 * run, and finds the help page. The help address prefers a valid configured value, then the
 * installed page, then the one in the source tree.
 */
#include "editor/install.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/environment.h"

namespace kv::editor {

std::optional<InstallCommand> MakeInstallCommand(const QString& installDir, const QString& version,
                                                 const QString& skinPath) {
    // Example: install folder "/opt/kv" and version "3" give the program
    // "/opt/kv/3/KorvaneConfig".
    if (installDir.isEmpty() || version.isEmpty()) return std::nullopt;
    InstallCommand command;
    command.program = installDir + u'/' + version + QStringLiteral("/KorvaneConfig");
    // Arguments go to the program as they are: a path with blanks stays one argument, with no
    // quoting to undo on the other side.
    command.arguments = {QStringLiteral("-installSkin"), skinPath};
    return command;
}

bool IsProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QUrl HelpAddress() {
    if (auto configured = platform::ReadConfigValue("Editor", "HelpAddress");
        configured && !configured->empty()) {
        const QString text = QString::fromStdString(*configured);
        const QUrl url = QUrl::fromUserInput(text);
        if (url.isValid()) return url;
    }
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        appDir + QStringLiteral("/../share/korvane-skin-editor/help/skinhelp.html"),
        QStringLiteral(KV_SOURCE_DIR "/assets/help/skinhelp.html"),
    };
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        // canonicalFilePath resolves the ".." and any links of the file found.
        if (info.isFile()) return QUrl::fromLocalFile(info.canonicalFilePath());
    }
    // When neither page exists, the cleaned installed location is still returned, so the caller
    // always gets a local file address.
    return QUrl::fromLocalFile(QDir::cleanPath(candidates[0]));
}

QString MakerAddress() {
    return QStringLiteral("https://www.korvane.example.com/");
}

}  // namespace kv::editor
