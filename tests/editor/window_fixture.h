// What the tests of the whole main window share: the window on the process-wide document, a
// scripted user behind it, and a temporary folder standing in for the configuration and data
// folders, so nothing outside the test changes what the window sees.
//
//   class MyTest : public QObject, protected kv::editor::test::MainWindowFixture {
//       void init() { StartWindow(); }       // m_dir, m_ui and m_window are ready after it
//       void cleanup() { FinishWindow(); }   // every scripted answer used, nothing unexpected
//   };
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "editor/veloria_dlg.h"
#include "pages/user_interaction.h"

namespace kv::editor::test {

inline document::SkinDocument& Doc() {
    return document::GetSkinDocument();
}

// The name of the skin the window edits.
inline QString DocName() {
    return QString::fromStdU16String(document::FixedText(Doc().header.skinName));
}

// A signed skin file with the given name, written by a document of its own.
inline void MakeSkin(const QString& path, const QString& name) {
    document::SkinDocument skin;
    document::SetFixedText(skin.header.skinName, name.toStdU16String());
    document::SignHeader(skin.header);
    QVERIFY(skin.SaveSkinFile(QFile::encodeName(path).toStdString()));
}

class MainWindowFixture {
protected:
    QString Path(const QString& name) const { return m_dir->filePath(name); }

    // A new skin in a shown window; QVERIFYs inside, so check QTest::currentTestFailed() before
    // going on.
    void StartWindow() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(Path(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data"))));
        Doc().ResetToNewSkin();
        m_ui = std::make_unique<pages::ScriptedInteraction>();
        m_window = std::make_unique<CVeloriaDlg>(m_ui.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Closes the window, then checks that every question had its scripted answer and every
    // answer was asked for.
    void FinishWindow() {
        m_window.reset();
        if (m_ui) {
            QCOMPARE(m_ui->Unexpected(), 0);
            QCOMPARE(m_ui->Unused(), 0);
        }
        m_ui.reset();
        m_dir.reset();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<pages::ScriptedInteraction> m_ui;
    std::unique_ptr<CVeloriaDlg> m_window;
};

}  // namespace kv::editor::test
