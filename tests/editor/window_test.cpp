// The main window driven as a user would, with scripted answers to every question: the file
// commands, dropped files, install and help, the preview's tabs, colours and scroll bars, and
// the window's keys and size.
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "editor/about_dlg.h"
#include "editor/app_icon.h"
#include "editor/paint_area.h"
#include "editor/preview_renderer.h"
#include "editor/qt_user_interaction.h"
#include "editor/start_preview.h"
#include "editor/texts.h"
#include "editor/translations.h"
#include "editor/veloria_dlg.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "pages/status_bar_picture.h"
#include "pages/user_interaction.h"
#include "scenes/preview_sheet.h"
#include "scenes/sample_scenes.h"
#include "tests/editor/window_fixture.h"
#include "tests/pages/info_fill.h"
#include "tests/pages/page_fixture.h"
#include "tests/upload/smtp_test_server.h"
#include "upload/dialog/dlg_upload.h"

using namespace kv;
using editor::CVeloriaDlg;
using editor::test::Doc;
using editor::test::DocName;
using editor::test::MakeSkin;
using pages::ScriptedInteraction;
using pages::test::S;
namespace text = editor::text;

namespace {

// Marks the process-wide document as edited by writing its name directly. The info page's edits
// are left as they were, so a save after this alone is still refused until FillInfo fills the
// page.
void SetDocName(const QString& name) {
    document::SetFixedText(Doc().header.skinName, name.toStdU16String());
}

// The document library takes std::string paths in the local 8-bit file-name encoding, which
// QFile::encodeName gives.
std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Returns 0 when the file cannot be read or does not parse. A test that compares the result with a
// real revision then fails instead of reading a missing header, and saveTwiceOnAnOpenedFile first
// checks that a freshly made skin reports more than 0.
uint16_t RevisionOf(const QString& path) {
    std::vector<uint8_t> bytes;
    if (!document::ReadWholeFile(Local(path), bytes)) return 0;
    document::SkinFileImage image;
    if (document::ReadSkinFile(bytes, image) != document::SkinFileError::kNone) return 0;
    return image.header.revision;
}

}  // namespace

// Every slot runs between init and cleanup. Each slot therefore starts with a new skin in a shown
// window, a fresh temporary folder and an empty script of answers.
class WindowTest : public QObject, protected editor::test::MainWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // The slots run in the order they are declared; a `_data` slot supplies the rows for the slot
    // of the same name.
    void menusAndTabsAreTheListedOnes();
    void commandsAfterTheSaveQuestion_data();
    void commandsAfterTheSaveQuestion();
    void saveTwiceOnAnOpenedFile();
    void saveOnANewSkinAsksEveryTime();
    void failedWritesAreReported_data();
    void failedWritesAreReported();
    void saveAsKeepsTheCurrentFile();
    void skinRoundTripsThroughTheMenus();
    void openRefusesFilesItCannotEdit();
    void droppedFiles_data();
    void droppedFiles();
    void dropsAreCopies_data();
    void dropsAreCopies();
    void saveAndInstall_data();
    void saveAndInstall();
    void installReachesTheUserSkinFolder();
    void helpOpensTheShippedPage();
    void uploadAsksFirst();
    void uploadMailsTheSkinToTheConfiguredServer();
    void tabChangeResendsWithoutRebuilding();
    void infoTabSheetPlacesStatusBarThenWindows();
    void wideSheetWidensThePreviewSurfaces();
    void windowTabsSplitCanvasAndElementPicture();
    void scrollBarsFollowTheContent();
    void keptPreviewFollowsEveryChange();
    void startPreviewHandsTheWindowItsFirstSheet();
    void leavingTheCheckTabStopsColourCycling();
    void colourChooserQuadrants_data();
    void colourChooserQuadrants();
    void scrollBarsUseFixedStepsAndClamp();
    void minimumSize();
    void frameFitsTheWorkArea_data();
    void frameFitsTheWorkArea();
    void helpThatCannotOpenSaysWhere();
    void qtDialogsSpeakChinese();
    void enterAndEscapeNeverClose();
    void activationRestoresAMinimisedWindow();
    void aboutBoxesShowProductAndAddress();
    void appIconGivesTheShippedPictures();
    void saveQuestionAnswers_data();
    void saveQuestionAnswers();
    void everySaveGoesThroughTheInfoPage();
    void newClearsTheInfoPageAndOpenFillsThePages();
    void fontPageChangesThePreviewAtOnce();
    void checkWizardStepsThroughItsScenesAndSaves();
    void statusStepShowsAWideBarWhole();

private:
    // Writes the configuration file inside the folder that StartWindow made XDG_CONFIG_DIRS, so
    // only the test's settings reach the window.
    void WriteConfig(const QString& text);
    // Types the name, an author and an e-mail into the info page, as a user does before saving:
    // every save goes through that page's checks.
    void FillInfo(const QString& name);
    // Finds one of the info page's line edits by its label text; returns null when no edit carries
    // that label.
    QLineEdit* InfoEdit(QStringView label) const {
        return PageControl<QLineEdit>(m_window->Pages().info, label);
    }
    pages::IDlg* FontPage() const { return m_window->Pages().font; }
    // Searches the page's widget tree for a control of type T by name. Pages that have not been
    // made yet must be reached through MadePages instead.
    template <typename T>
    T* PageControl(pages::IDlg* page, QStringView name) const {
        return pages::test::FindNamed<T>(page->PageWidget(), name.toString());
    }

    // Each program the window tried to start, with its arguments, in call order; filled by the
    // starter set in init or by a test's own starter.
    std::vector<std::pair<QString, QStringList>> m_started;
    // Each address the window asked to open, in call order. Nothing is really opened.
    std::vector<QUrl> m_opened;
};

void WindowTest::init() {
    StartWindow();
    // StartWindow's QVERIFY returns only from StartWindow, so a failure there has to be checked
    // here before m_window is used.
    if (QTest::currentTestFailed()) return;
    m_started.clear();
    m_opened.clear();
    // Records the start instead of launching anything and reports success, so install tests see
    // the arguments without running a program.
    m_window->SetProgramStarter([this](const QString& program, const QStringList& args) {
        m_started.emplace_back(program, args);
        return true;
    });
    // Records the address and reports that it opened, so help never launches a browser.
    m_window->SetUrlOpener([this](const QUrl& url) {
        m_opened.push_back(url);
        return true;
    });
}

// FinishWindow fails the test if a scripted answer was left unused or a question came that had no
// answer.
void WindowTest::cleanup() {
    FinishWindow();
}

void WindowTest::WriteConfig(const QString& text) {
    // The configuration folder does not exist in a new temporary folder, so it is made first.
    QDir().mkpath(Path(QStringLiteral("config/Korvane")));
    QFile file(Path(QStringLiteral("config/Korvane/Korvane.conf")));
    // WriteOnly truncates the file, so each call replaces the whole configuration rather than
    // adding to it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

void WindowTest::FillInfo(const QString& name) {
    // The QVERIFY returns only from this helper; callers go on after a failed fill, and the later
    // checks fail in turn.
    QVERIFY(pages::test::FillInfoPage(*m_window->Pages().info, name));
}

void WindowTest::menusAndTabsAreTheListedOnes() {
    QStringList seen;
    // Top-level menus and their items go into one flat list, each menu title followed by its
    // items. Separators are skipped, so the expected list has none.
    for (QAction* menu : m_window->menuBar()->actions()) {
        seen << menu->text();
        for (QAction* item : menu->menu()->actions()) {
            if (!item->isSeparator()) seen << item->text();
        }
    }
    const QStringList expected = {S(u"文件(&F)"),
                                  S(u"新建 (Ctrl+N)"),
                                  S(u"打开 (Ctrl+O)"),
                                  S(u"保存 (Ctrl+S)"),
                                  S(u"另存为"),
                                  S(u"保存并安装"),
                                  S(u"退出"),
                                  S(u"帮助(&H)"),
                                  S(u"关于"),
                                  S(u"使用帮助"),
                                  S(u"关于Korvane输入法 皮肤编辑器")};
    QCOMPARE(seen, expected);
    QStringList tabs;
    // Tab texts are collected left to right, so the comparison checks both the names and their
    // order.
    for (int i = 0; i < m_window->Tabs()->count(); ++i) tabs << m_window->Tabs()->tabText(i);
    QCOMPARE(tabs, QStringList({S(u"信息"), S(u"字体"), S(u"状态栏"), S(u"横排窗口"),
                                S(u"竖排窗口"), S(u"检错")}));
    QCOMPARE(m_window->windowTitle(), S(u"Korvane输入法 皮肤编辑器"));
}

// New, Open and Exit ask whether to save, and go on only when the answer allows it: after
// "是" only when a file was really written.
void WindowTest::commandsAfterTheSaveQuestion_data() {
    // Fifteen rows: five answers for each of New, Open and Exit.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>(
        "saveTo");  // "" cancels the save dialog; "missing/" cannot be written
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QStringList>("messages");
    // The one message a successful save to a chosen file shows, and the one a failed write shows.
    const QStringList saved{S(text::kSavedChosen)};
    const QStringList failed{S(text::kSaveFailed)};
    for (const QString& command : {S(u"new"), S(u"open"), S(u"exit")}) {
        const QByteArray c = command.toUtf8();
        // "是" with a written file is the only yes case that lets the command go on.
        QTest::newRow(c + ", yes, saved")
            << command << pages::kAnswerYes << S(u"saved.kvskn") << true << saved;
        // An empty name makes the scripted save dialog answer as if it were cancelled.
        QTest::newRow(c + ", yes, dialog cancelled")
            << command << pages::kAnswerYes << QString() << false << QStringList();
        // The folder `missing` is never made, so the write fails and the command stops after the
        // failure message.
        QTest::newRow(c + ", yes, write fails")
            << command << pages::kAnswerYes << S(u"missing/x.kvskn") << false << failed;
        // "否" goes on without writing anything, so no messages are shown.
        QTest::newRow(c + ", no") << command << pages::kAnswerNo << QString() << true
                                  << QStringList();
        QTest::newRow(c + ", cancel")
            << command << pages::kAnswerCancel << QString() << false << QStringList();
    }
}

void WindowTest::commandsAfterTheSaveQuestion() {
    // QFETCH reads the current row's columns by name and type; a name or type that does not match
    // the `_data` slot fails the test.
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(QString, saveTo);
    QFETCH(bool, goesOn);
    QFETCH(QStringList, messages);

    const QString other = Path(QStringLiteral("other.kvskn"));
    MakeSkin(other, QStringLiteral("Other"));
    // Both the document name and the info page get a name. The document looks edited, and a "是"
    // answer can pass the info page's checks.
    SetDocName(QStringLiteral("Edited"));
    FillInfo(QStringLiteral("Edited"));
    m_ui->AnswerSaveQuestion(answer);
    // An empty saveTo is passed on unchanged so the dialog answers nothing. Any other name is
    // placed in the test folder; `missing/x.kvskn` becomes a path under a folder that does not
    // exist.
    if (answer == pages::kAnswerYes) m_ui->AnswerSaveFile(saveTo.isEmpty() ? saveTo : Path(saveTo));
    // The open dialog's answer is scripted only when the command should get that far. An answer
    // left unused, or a dialog shown without one, fails cleanup.
    if (command == u"open" && goesOn) m_ui->AnswerOpenFile(other);

    bool closed = false;
    if (command == u"new") m_window->NewCommand();
    if (command == u"open") m_window->OpenCommand();
    // close() returns whether the close event was accepted, that is, whether the save question let
    // Exit go on.
    if (command == u"exit") closed = m_window->close();

    QCOMPARE(m_ui->Messages(), messages);
    // Only the "yes, saved" row leaves saved.kvskn behind. For "yes, write fails" saveTo is not
    // empty, but goesOn is false and the path points elsewhere.
    QCOMPARE(QFile::exists(Path(QStringLiteral("saved.kvskn"))), !saveTo.isEmpty() && goesOn);
    if (command == u"new") {
        // New replaces the edited skin with a new one whose name is the default "Korvane输入法".
        QCOMPARE(DocName(), goesOn ? S(u"Korvane输入法") : S(u"Edited"));
    } else if (command == u"open") {
        QCOMPARE(DocName(), goesOn ? S(u"Other") : S(u"Edited"));
        QCOMPARE(m_window->CurrentPath(), goesOn ? other : QString());
        QCOMPARE(m_window->IsUntitled(), !goesOn);
        // The open dialog is shown only after the save question lets Open go on, and is never
        // shown otherwise.
        QCOMPARE(m_ui->CountOf(ScriptedInteraction::Kind::kOpenFile), goesOn ? 1 : 0);
    } else {
        QCOMPARE(closed, goesOn);
        QCOMPARE(m_window->isVisible(), !goesOn);
        // Exit never changes the document, whether or not the window closed.
        QCOMPARE(DocName(), S(u"Edited"));
    }
}

void WindowTest::saveTwiceOnAnOpenedFile() {
    const QString path = Path(QStringLiteral("opened.kvskn"));
    MakeSkin(path, QStringLiteral("Opened"));
    // Opening makes this path the current file, so later saves write to it without asking for a
    // name.
    m_window->OpenSkinPath(path);
    QCOMPARE(m_window->CurrentPath(), path);
    FillInfo(QStringLiteral("Opened"));
    // The revision written by MakeSkin is the base for the counts below; 0 would mean the file did
    // not parse.
    const uint16_t before = RevisionOf(path);
    QVERIFY(before > 0);

    // Each save to the current file adds exactly one to the stored revision: before + 1, then
    // before + 2.
    QCOMPARE(m_window->Save(), editor::SaveOutcome::kWritten);
    QCOMPARE(RevisionOf(path), before + 1);
    QCOMPARE(m_window->Save(), editor::SaveOutcome::kWritten);
    QCOMPARE(RevisionOf(path), before + 2);
    // No save dialog is shown for a skin that already has a file.
    QCOMPARE(m_ui->CountOf(ScriptedInteraction::Kind::kSaveFile), 0);
    QCOMPARE(m_ui->Messages(),
             QStringList({S(u"  皮肤文件保存成功。  "), S(u"  皮肤文件保存成功。  ")}));
    // What was written opens again.
    QVERIFY(document::CanEditSkinFile(Local(path)));
}

// A new skin has no current file, so every Save asks for a name and the two scripted names are
// used in order.
void WindowTest::saveOnANewSkinAsksEveryTime() {
    const QString first = Path(QStringLiteral("first.kvskn"));
    const QString second = Path(QStringLiteral("second.kvskn"));
    FillInfo(QStringLiteral("Korvane"));
    m_ui->AnswerSaveFile(first);
    m_ui->AnswerSaveFile(second);
    QCOMPARE(m_window->Save(), editor::SaveOutcome::kWritten);
    QCOMPARE(m_window->Save(), editor::SaveOutcome::kWritten);
    QVERIFY(document::CanEditSkinFile(Local(first)));
    QVERIFY(document::CanEditSkinFile(Local(second)));
    // The chosen file does not become the current one.
    QVERIFY(m_window->IsUntitled());
    QVERIFY(m_window->CurrentPath().isEmpty());
    QCOMPARE(m_ui->Messages(),
             QStringList({S(u"    皮肤文件保存成功。 "), S(u"    皮肤文件保存成功。 ")}));
    // The first recorded call is the first save dialog, because FillInfo asks no questions.
    const pages::FileDialogRequest& request = m_ui->Calls().front().request;
    QCOMPARE(request.title, S(u"保存"));
    QCOMPARE(request.filter, S(u"Korvane输入法皮肤文件 (*.kvskn)"));
    QCOMPARE(request.defaultSuffix, S(u"kvskn"));
    // The dialog proposes a name made of the wildcard and the skin suffix.
    QCOMPARE(request.initialName, S(u"*.kvskn"));
}

void WindowTest::failedWritesAreReported_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("save") << S(u"save");
    QTest::newRow("save as") << S(u"save as");
    QTest::newRow("save and install") << S(u"install");
}

void WindowTest::failedWritesAreReported() {
    QFETCH(QString, command);
    // A configured install folder lets the install command go past its configuration checks. The
    // only message must then come from the failed write.
    WriteConfig(QStringLiteral("InstallDir=/opt/korvane\nVersion=1.9\n"));
    FillInfo(QStringLiteral("Korvane"));
    // The same unwritable path serves every row: Save and Save and Install ask for a name because
    // the skin is new.
    m_ui->AnswerSaveFile(Path(QStringLiteral("missing/x.kvskn")));
    if (command == u"save") QCOMPARE(m_window->Save(), editor::SaveOutcome::kFailed);
    if (command == u"save as") QCOMPARE(m_window->SaveAs(), editor::SaveOutcome::kFailed);
    // SaveAndInstall returns nothing; its outcome shows only in the messages and in m_started.
    if (command == u"install") m_window->SaveAndInstall();
    QCOMPARE(m_ui->Messages(), QStringList{S(u"皮肤文件保存失败。")});
    QCOMPARE(m_ui->Calls().back().icon, pages::MessageIcon::kInformation);
    // SavedForClose stays false after a failed write, so a later close would still ask whether to
    // save.
    QVERIFY(!m_window->SavedForClose());
    // Nothing is installed from a file that was not written.
    QVERIFY(m_started.empty());
}

void WindowTest::saveAsKeepsTheCurrentFile() {
    const QString opened = Path(QStringLiteral("opened.kvskn"));
    const QString copy = Path(QStringLiteral("copy.kvskn"));
    MakeSkin(opened, QStringLiteral("Opened"));
    m_window->OpenSkinPath(opened);
    FillInfo(QStringLiteral("Opened"));
    m_ui->AnswerSaveFile(copy);
    QCOMPARE(m_window->SaveAs(), editor::SaveOutcome::kWritten);
    QVERIFY(document::CanEditSkinFile(Local(copy)));
    QCOMPARE(m_window->CurrentPath(), opened);
    QVERIFY(m_ui->Messages().isEmpty());
    QCOMPARE(m_ui->Calls().front().request.title, QString());
}

void WindowTest::skinRoundTripsThroughTheMenus() {
    // The edits go straight into the document. The rebuild below carries them into the skin image.
    Doc().horizontalWindow.header.textAnchorX = 23;
    Doc().verticalWindow.composition.leftReserve = 5;
    m_window->RebuildPreview();
    // The bytes are copied, because LastBlob is built again later in this test.
    const std::vector<uint8_t> edited(Doc().LastBlob().begin(), Doc().LastBlob().end());
    const QString path = Path(QStringLiteral("round trip.kvskn"));
    FillInfo(QStringLiteral("Round trip"));
    m_ui->AnswerSaveFile(path);
    QCOMPARE(m_window->Save(), editor::SaveOutcome::kWritten);
    m_ui->AnswerSaveQuestion(pages::kAnswerNo);
    // New resets the anchor to 0, so the 23 read after Open can only have come from the file.
    m_window->NewCommand();
    QCOMPARE(Doc().horizontalWindow.header.textAnchorX, int16_t(0));
    m_ui->AnswerSaveQuestion(pages::kAnswerNo);
    m_ui->AnswerOpenFile(path);
    m_window->OpenCommand();
    QCOMPARE(m_window->CurrentPath(), path);
    QCOMPARE(Doc().horizontalWindow.header.textAnchorX, int16_t(23));
    QCOMPARE(Doc().verticalWindow.composition.leftReserve, uint16_t(5));
    // The blob is rebuilt from the reopened document, so it can be compared byte for byte with the
    // one built before saving.
    Doc().BuildSkinBlob(0);
    const std::vector<uint8_t> reopened(Doc().LastBlob().begin(), Doc().LastBlob().end());
    QVERIFY(reopened == edited);
}

void WindowTest::openRefusesFilesItCannotEdit() {
    SetDocName(QStringLiteral("Edited"));
    // Not a skin at all: the quick check refuses it.
    const QString text = Path(QStringLiteral("notes.kvskn"));
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    // 1000 bytes of 'x' in a file named like a skin, which the quick check refuses.
    notes.write(QByteArray(1000, 'x'));
    notes.close();
    // A skin whose body is damaged passes the quick check and fails to open.
    const QString damaged = Path(QStringLiteral("damaged.kvskn"));
    MakeSkin(damaged, QStringLiteral("Damaged"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The 64 bytes overwrite the file from offset 700 onward. The quick check still passes, as the
    // next line requires, but the full read fails.
    QVERIFY(file.seek(700));
    file.write(QByteArray(64, '\x5A'));
    file.close();
    QVERIFY(document::CanEditSkinFile(Local(damaged)));

    // Each Open asks the save question first because the document is edited; "否" lets it go on to
    // the dialog.
    m_ui->AnswerSaveQuestion(pages::kAnswerNo);
    m_ui->AnswerOpenFile(text);
    m_window->OpenCommand();
    m_ui->AnswerSaveQuestion(pages::kAnswerNo);
    m_ui->AnswerOpenFile(damaged);
    m_window->OpenCommand();
    // Both files give the same refusal, and the edited skin stays in the window with no current
    // file.
    QCOMPARE(m_ui->Messages(),
             QStringList({S(u"文件不支持编辑，请重新选择。"), S(u"文件不支持编辑，请重新选择。")}));
    QCOMPARE(DocName(), S(u"Edited"));
    QVERIFY(m_window->CurrentPath().isEmpty());
    QVERIFY(m_window->IsUntitled());
}

void WindowTest::droppedFiles_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("openedName");  // empty: nothing opened
    QTest::addColumn<QStringList>("messages");
    const QStringList wrong{S(u"文件格式不正确。")};
    // The extension is compared without regard to case, so `Big.KVSKN` opens as the skin "Big".
    QTest::newRow("capital extension")
        << QStringList{S(u"Big.KVSKN")} << S(u"Big") << QStringList();
    QTest::newRow("text file") << QStringList{S(u"notes.txt")} << QString() << wrong;
    // A name that is only the suffix, with no dot, is refused.
    QTest::newRow("no extension") << QStringList{S(u"kvskn")} << QString() << wrong;
    // Only the first dropped file decides. A skin first opens and the later text file is ignored
    // without a message, while a text file first is refused and the skin after it is never opened.
    QTest::newRow("two files, skin first")
        << QStringList{S(u"first.kvskn"), S(u"notes.txt")} << S(u"first") << QStringList();
    QTest::newRow("two files, text first")
        << QStringList{S(u"notes.txt"), S(u"first.kvskn")} << QString() << wrong;
}

void WindowTest::droppedFiles() {
    QFETCH(QStringList, names);
    QFETCH(QString, openedName);
    QFETCH(QStringList, messages);
    SetDocName(QStringLiteral("Edited"));
    QStringList paths;
    for (const QString& name : names) {
        const QString path = Path(name);
        // A real skin is made only for names that end in the suffix and contain a dot, named by
        // the text before the first dot: `Big.KVSKN` gives "Big". `kvskn` has no dot and becomes a
        // text file.
        if (name.endsWith(u"kvskn", Qt::CaseInsensitive) && name.contains(u'.')) {
            MakeSkin(path, name.section(u'.', 0, 0));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("text");
        }
        paths << path;
    }
    // DropFiles takes the paths directly, skipping the drag events that dropsAreCopies sends.
    m_window->DropFiles(paths);
    // Dropping never asks whether to save.
    QCOMPARE(m_ui->CountOf(ScriptedInteraction::Kind::kSaveQuestion), 0);
    QCOMPARE(m_ui->Messages(), messages);
    QCOMPARE(DocName(), openedName.isEmpty() ? S(u"Edited") : openedName);
    // Where something opens it is always the first path, because only the first file decides.
    QCOMPARE(m_window->CurrentPath(), openedName.isEmpty() ? QString() : paths.first());
}

// A drop the window takes is always a copy, refused skins included: a file manager that
// honours a move would delete the dragged file. What will not be opened is not taken.
void WindowTest::dropsAreCopies_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("openedName");  // empty: nothing opened
    QTest::addColumn<QStringList>("messages");
    // Local URLs start relative; the test moves them into its folder. The remote URL is never
    // local and is left as it is.
    const QUrl skin = QUrl::fromLocalFile(QStringLiteral("dropped.kvskn"));
    const QUrl text = QUrl::fromLocalFile(QStringLiteral("notes.txt"));
    const QUrl remote(QStringLiteral("https://example.com/remote.kvskn"));
    QTest::newRow("skin") << QList<QUrl>{skin} << true << S(u"Dropped") << QStringList();
    QTest::newRow("refused file") << QList<QUrl>{text} << true << QString()
                                  << QStringList{S(u"文件格式不正确。")};
    QTest::newRow("skin, then others")
        << QList<QUrl>{skin, text, remote} << true << S(u"Dropped") << QStringList();
    // A remote address first makes the whole drop refused, even with a skin after it, because the
    // first URL decides.
    QTest::newRow("remote") << QList<QUrl>{remote} << false << QString() << QStringList();
    QTest::newRow("remote, then skin")
        << QList<QUrl>{remote, skin} << false << QString() << QStringList();
}

void WindowTest::dropsAreCopies() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, taken);
    QFETCH(QString, openedName);
    QFETCH(QStringList, messages);
    MakeSkin(Path(QStringLiteral("dropped.kvskn")), QStringLiteral("Dropped"));
    SetDocName(QStringLiteral("Edited"));
    for (QUrl& url : urls) {
        // Only local URLs are rewritten. A remote one keeps its address, so the window sees it as
        // remote.
        if (url.isLocalFile()) url = QUrl::fromLocalFile(Path(url.toLocalFile()));
    }
    QMimeData data;
    data.setUrls(urls);
    // The events offer both copy and move, and each one proposes move, as a file manager may do.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    const QPoint at(500, 300);
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(m_window.get(), &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(m_window.get(), &move);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(m_window.get(), &drop);
    // Enter, move and drop must all agree. Each is accepted exactly when the drop is taken, and a
    // taken event has its action changed to copy.
    for (QDropEvent* event :
         {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
        QCOMPARE(event->isAccepted(), taken);
        if (taken) QCOMPARE(event->dropAction(), Qt::CopyAction);
    }
    QCOMPARE(m_ui->Messages(), messages);
    QCOMPARE(DocName(), openedName.isEmpty() ? S(u"Edited") : openedName);
}

// The editor reports only what keeps it from starting the configuration program, which then
// reports the outcome itself.
void WindowTest::saveAndInstall_data() {
    // %1 is filled with the test folder. The program is then looked for at <install
    // folder>/<version>/ under the configured values.
    QTest::addColumn<QString>("config");   // %1: the test's folder
    QTest::addColumn<QString>("program");  // "run", "plain" (not executable) or "" (none)
    QTest::addColumn<bool>("startWorks");  // what starting the program reports
    QTest::addColumn<bool>("started");
    // The install folder is the test's own, and the program path below matches it with version
    // 1.9.
    const QString configured = S(u"InstallDir=%1/Korvane IME\nVersion=1.9\n");
    QTest::newRow("configured") << configured << S(u"run") << true << true;
    QTest::newRow("no install folder") << S(u"Version=1.9\n") << S(u"run") << true << false;
    QTest::newRow("empty install folder")
        << S(u"InstallDir=\nVersion=1.9\n") << S(u"run") << true << false;
    QTest::newRow("no version") << S(u"InstallDir=%1/Korvane IME\n") << S(u"run") << true << false;
    QTest::newRow("empty version")
        << S(u"InstallDir=%1/Korvane IME\nVersion=\n") << S(u"run") << true << false;
    // The folder `gone` is never made, so the configuration names a folder that does not exist.
    QTest::newRow("install folder missing")
        << S(u"InstallDir=%1/gone\nVersion=1.9\n") << S(u"run") << true << false;
    QTest::newRow("no program") << configured << QString() << true << false;
    QTest::newRow("program not executable") << configured << S(u"plain") << true << false;
    // The starter reports failure: the window did try to start the program, and it must still show
    // the failure message.
    QTest::newRow("program does not start") << configured << S(u"run") << false << false;
}

void WindowTest::saveAndInstall() {
    QFETCH(QString, config);
    QFETCH(QString, program);
    QFETCH(bool, startWorks);
    QFETCH(bool, started);
    WriteConfig(config.arg(m_dir->path()));
    // Install folder plus version plus program name, the place the window is expected to start
    // from.
    const QString programPath = Path(QStringLiteral("Korvane IME/1.9/KorvaneConfig"));
    if (!program.isEmpty()) {
        QVERIFY(QDir().mkpath(Path(QStringLiteral("Korvane IME/1.9"))));
        QFile file(programPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A shell header is enough: the starter never runs the file, and only its presence and
        // permissions matter.
        file.write("#!/bin/sh\n");
        // "run" makes the file executable for the owner; "plain" gives read and write only, which
        // the window must refuse.
        file.setPermissions(program == u"run" ? QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ExeUser
                                              : QFile::ReadOwner | QFile::WriteOwner);
    }
    // This replaces the starter from init, so each row chooses what starting reports.
    m_window->SetProgramStarter([this, startWorks](const QString& name, const QStringList& args) {
        m_started.emplace_back(name, args);
        return startWorks;
    });
    QDir().mkpath(Path(QStringLiteral("my skins")));
    const QString path = Path(QStringLiteral("my skins/a b.kvskn"));
    MakeSkin(path, QStringLiteral("Blanks"));
    m_window->OpenSkinPath(path);
    FillInfo(QStringLiteral("Blanks"));
    // The opened skin has a current file, so install saves into it without a dialog.
    m_window->SaveAndInstall();
    // An opened skin is written to its own file, without a dialog and without a success message.
    QCOMPARE(m_ui->CountOf(ScriptedInteraction::Kind::kSaveFile), 0);
    QCOMPARE(m_ui->Messages(),
             started ? QStringList() : QStringList{S(u"皮肤安装失败，请先安装Korvane输入法")});
    // The skin MakeSkin wrote is saved once more before installing, in every row, even when the
    // install is refused afterwards.
    QCOMPARE(RevisionOf(path), 2);
    // The starter is called when the start works, and also when it is tried and fails. The other
    // failing rows stop earlier and never call it.
    if (started || !startWorks) {
        QCOMPARE(m_started.size(), size_t(1));
        QCOMPARE(m_started[0].first, programPath);
        // The program is given `-installSkin` and the saved path as two separate arguments.
        QCOMPARE(m_started[0].second, QStringList({S(u"-installSkin"), path}));
    } else {
        QVERIFY(m_started.empty());
    }
}

void WindowTest::installReachesTheUserSkinFolder() {
    // The real configuration program, from the folder layout the build gives it.
    const QFileInfo program(QStringLiteral(KV_CONFIG_BINARY));
    // The install folder is the parent of the program's folder, and the version is that folder's
    // own name. A program in `<root>/1.9/` gives InstallDir `<root>` and Version 1.9.
    const QString installDir = program.dir().absoluteFilePath(QStringLiteral(".."));
    WriteConfig(QStringLiteral("InstallDir=%1\nVersion=%2\n")
                    .arg(QDir::cleanPath(installDir), program.dir().dirName()));
    int exitCode = -1;
    m_window->SetProgramStarter([&exitCode](const QString& name, const QStringList& args) {
        // QProcess::execute runs the program to the end and returns its exit code, or a negative
        // value when it crashes or cannot start. Only 0 counts as started.
        exitCode = QProcess::execute(name, args);
        return exitCode == 0;
    });
    FillInfo(QStringLiteral("Installed"));
    const QString path = Path(QStringLiteral("new skin.kvskn"));
    m_ui->AnswerSaveFile(path);
    m_window->SaveAndInstall();
    QCOMPARE(exitCode, 0);
    // The configuration program writes under XDG_DATA_HOME, which StartWindow pointed at the
    // test's data folder, using the skin's name as the file name.
    const QString installed = Path(QStringLiteral("data/Korvane/Skin/Installed.kvskn"));
    QVERIFY(QFile::exists(installed));
    QCOMPARE(m_ui->Calls().front().request.title, S(u"保存并安装"));
    // The input method finds it by the skin's name.
    engine::SkinSettings settings{};
    std::memcpy(settings.installedSkinName, "Installed", 9);
    engine::CInputSkinImpl host;
    // The engine side is given only the skin's name and must work out the same path the program
    // wrote to.
    host.UpdateSettings(&settings);
    QCOMPARE(QString::fromStdString(host.InstalledSkinPath()), installed);
}

void WindowTest::helpOpensTheShippedPage() {
    // The key click goes to the focused window, so the window is made active first or F1 could be
    // lost.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    QCOMPARE(m_opened.size(), size_t(1));
    QVERIFY(m_opened[0].isLocalFile());
    QCOMPARE(QFileInfo(m_opened[0].toLocalFile()).fileName(), S(u"skinhelp.html"));
    QVERIFY(QFile::exists(m_opened[0].toLocalFile()));
    // The address can be configured.
    WriteConfig(QStringLiteral("[Editor]\nHelpAddress=https://help.example.com/skinhelp.html\n"));
    m_window->HelpCommand();
    QCOMPARE(m_opened.back(), QUrl(QStringLiteral("https://help.example.com/skinhelp.html")));
}

void WindowTest::uploadAsksFirst() {
    int runs = 0;
    // The runner stands in for showing the upload dialog. It counts the runs and rejects, so
    // nothing is sent.
    m_window->SetUploadDialogRunner([&runs](upload::CDlgUpLoad& dialog) {
        ++runs;
        dialog.reject();
    });
    FillInfo(QStringLiteral("Korvane"));
    // "No" to the publishing question stops the upload before the dialog.
    m_ui->AnswerYesNo(false);
    m_window->UploadSkin();
    QCOMPARE(runs, 0);
    // The digest is cleared so that the check after the second upload shows the upload writing a
    // valid author digest before the dialog runs.
    std::memset(Doc().header.authorDigest, 0, sizeof Doc().header.authorDigest);
    m_ui->AnswerYesNo(true);
    m_window->UploadSkin();
    QCOMPARE(runs, 1);
    QVERIFY(document::VerifyAuthorDigest(Doc().header));
    // The first recorded call is the publishing question, asked before anything is sent.
    QCOMPARE(m_ui->Calls().front().text,
             S(u"上传的皮肤审核通过后将发布于输入法皮肤\n管理的在线皮肤中，是否继续上传？"));
}

void WindowTest::uploadMailsTheSkinToTheConfiguredServer() {
    // A local SMTP server that accepts mail for the given user and password; the checks below read
    // what it received.
    upload::testing::TestSmtpServer server("accept", "user", "secret");
    QVERIFY(server.Started());
    // The configuration points the upload at the local server's port; the user and password fields
    // are written exactly as given.
    WriteConfig(QStringLiteral("[Upload]\nServer=127.0.0.1\nPort=%1\nMailbox=skins@example.com\n"
                               "User=dXNlcg==\nPassword=c2VjcmV0\nTimeout=10\n")
                    .arg(server.Port()));
    // A Chinese skin name checks that the mail's header and attachment name carry the name in GBK.
    FillInfo(S(u"窗口皮肤"));
    QString shown;
    m_window->SetUploadDialogRunner([&shown](upload::CDlgUpLoad& dialog) {
        dialog.show();
        // Waits up to 15 s for the dialog's OK button to appear, then takes the text the dialog
        // shows.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.OkButton()->isVisible(), 15000);
        shown = dialog.MessageLabel()->text();
        dialog.accept();
    });
    m_ui->AnswerYesNo(true);
    m_window->UploadSkin();
    QCOMPARE(shown, S(u"      皮肤上传成功，请耐心等待官方审核结果。"));
    const auto messages = server.Messages();
    QCOMPARE(messages.size(), size_t(1));
    // The sender field must begin with the GBK-encoded skin name followed by " : ".
    QVERIFY(messages[0].find("From:\"" + document::ToGbk(u"窗口皮肤") + " : ") == 0);
    // The attachment is named after the skin, in GBK, with the skin suffix.
    QVERIFY(messages[0].find("filename=\"" + document::ToGbk(u"窗口皮肤") + ".kvskn\"") !=
            std::string::npos);
}

void WindowTest::tabChangeResendsWithoutRebuilding() {
    // A change the preview has not been told about stays out of the skin image until a rebuild.
    const std::vector<uint8_t> before(Doc().LastBlob().begin(), Doc().LastBlob().end());
    // The document is changed directly and the preview is not told, so its skin image must stay as
    // it was.
    Doc().horizontalWindow.header.textAnchorX += 7;
    // "检错" is left out: showing it reports the wizard's step, and a reported step rebuilds.
    for (int tab : {1, 2, 3, 4, 0}) {
        m_window->SelectTab(tab);
        QCOMPARE(m_window->CurrentTab(), tab);
        m_window->Canvas()->repaint();
        m_window->ElementPicture()->repaint();
        const std::vector<uint8_t> now(Doc().LastBlob().begin(), Doc().LastBlob().end());
        QVERIFY(now == before);
    }
    // Only an explicit rebuild takes the changed anchor into the skin image.
    m_window->RebuildPreview();
    const std::vector<uint8_t> rebuilt(Doc().LastBlob().begin(), Doc().LastBlob().end());
    QVERIFY(rebuilt != before);
}

// The engine's own drawing of one window type, at the origin of a cleared surface.
gfx::Surface PaintAlone(int windowType, int mode, QSize* size,
                        scenes::Scene scene = scenes::Scene::kDefault) {
    // The last skin image is sent to the engine again in the given mode, so the engine draws the
    // document's current blob.
    Doc().ResendLastBlob(mode);
    // The 1000 x 600 surface is larger than any window drawn here; SheetHolds reads only the
    // measured part.
    gfx::Surface target(1000, 600);
    engine::SkinLayoutContext ctx;
    ctx.dc = &target;
    // The status bar is laid out from the preview's status flags; the other window types need a
    // scene to fill their text.
    if (windowType == engine::kWindowStatus) {
        ctx.SetStatusFlags(engine::kPreviewStatusFlags);
    } else {
        ctx.schemeInfo = &scenes::SceneProvider(scene);
    }
    // When Measure fails, an empty surface is returned and `size` is left untouched.
    if (!engine::GetInputSkin().Measure(windowType, &ctx)) return {};
    engine::GetInputSkin().Paint(windowType, &target, nullptr);
    *size = QSize(ctx.width, ctx.height);
    return target;
}

// True when the sheet holds exactly `alone` (size `size`) with its top-left corner at (x, y).
bool SheetHolds(const gfx::Surface& sheet, const gfx::Surface& alone, QSize size, int x, int y) {
    // Every pixel of the rectangle has to match, transparent ones included. A stray pixel inside
    // the rectangle or a one-pixel shift makes this false.
    for (int row = 0; row < size.height(); ++row) {
        for (int col = 0; col < size.width(); ++col) {
            if (sheet.Pixel(x + col, y + row) != alone.Pixel(col, row)) return false;
        }
    }
    return true;
}

void WindowTest::infoTabSheetPlacesStatusBarThenWindows() {
    // Repainting the canvas makes the renderer compose the "信息" sheet that is compared below.
    m_window->Canvas()->repaint();
    const gfx::Surface& sheet = m_window->Renderer().Composition();
    QSize bar;
    const gfx::Surface statusBar = PaintAlone(engine::kWindowStatus, 0, &bar);
    QVERIFY(bar.height() > 0);
    QSize window;
    const gfx::Surface first = PaintAlone(engine::kWindowInput, 0, &window);
    QVERIFY(window.height() > 0);
    // The status bar starts 80 pixels in and 20 pixels down on the sheet.
    QVERIFY(SheetHolds(sheet, statusBar, bar, 80, 20));
    // The first window 20 pixels below the status bar.
    QVERIFY(SheetHolds(sheet, first, window, 80, bar.height() + 40));
    // One pixel higher must not match, which proves the placement is exact.
    QVERIFY(!SheetHolds(sheet, first, window, 80, bar.height() + 39));
    // Nothing above or left of the status bar.
    for (int y = 0; y < sheet.Height() && y < 20; ++y) {
        for (int x = 0; x < sheet.Width(); ++x) QCOMPARE(sheet.Pixel(x, y), 0u);
    }
    // The canvas shows the sheet over the white background, unscaled.
    const QImage& canvas = m_window->CanvasImage();
    // Column 79 lies just left of the sheet's content, so it shows the white background unchanged.
    QCOMPARE(canvas.pixelColor(79, 30), QColor(Qt::white));
    // The sheet reaches below the first window, so the content is taller than bar, gaps and that
    // window together.
    QVERIFY(m_window->ContentSize().height() > bar.height() + 40 + window.height());
}

void WindowTest::wideSheetWidensThePreviewSurfaces() {
    m_window->Canvas()->repaint();
    // The surfaces' width before the change, as the canvas's first paint made them.
    const int narrow = m_window->Renderer().SurfaceSize().width();
    // Large candidates make the first window wider than the surfaces were.
    Doc().horizontalWindow.candidates.chineseFontSize = 48;
    Doc().horizontalWindow.candidates.latinFontSize = 48;
    m_window->RebuildPreview();
    m_window->Canvas()->repaint();
    QSize bar;
    PaintAlone(engine::kWindowStatus, 0, &bar);
    QSize window;
    const gfx::Surface first = PaintAlone(engine::kWindowInput, 0, &window);
    // A precondition rather than the point of the test: without it the widening would not be
    // exercised.
    QVERIFY2(80 + window.width() > narrow, "the window should not fit the first surfaces");
    QVERIFY(m_window->Renderer().SurfaceSize().width() > narrow);
    QVERIFY(SheetHolds(m_window->Renderer().Composition(), first, window, 80, bar.height() + 40));
    // The content is as wide as the 80-pixel margin plus the widest window.
    QCOMPARE(m_window->ContentSize().width(), 80 + window.width());
}

void WindowTest::windowTabsSplitCanvasAndElementPicture() {
    const QWidget* client = m_window->centralWidget();
    // Everything right of the 320-pixel tab column belongs to the preview.
    const int w = client->width() - 320;
    m_window->SelectTab(pages::kTabHorizontal);
    QVERIFY(m_window->Canvas()->isVisible());
    // On a window tab with a selected background, the canvas takes the top 400 rows and the
    // element picture the rest below it.
    QCOMPARE(m_window->Canvas()->geometry(), QRect(320, 0, w, 400));
    QVERIFY(m_window->ElementPicture()->isVisible());
    QCOMPARE(m_window->ElementPicture()->geometry(), QRect(320, 400, w, client->height() - 400));
    // Without a selected background the canvas takes the whole side again.
    m_window->SetBackgroundSelected(pages::kKindHorizontal, false);
    QCOMPARE(m_window->Canvas()->geometry(), QRect(320, 0, w, client->height()));
    QVERIFY(!m_window->ElementPicture()->isVisible());
    // The other kind keeps its own choice.
    m_window->SelectTab(pages::kTabVertical);
    QVERIFY(m_window->ElementPicture()->isVisible());
    // The status tab shows no canvas, and the element picture takes the whole side.
    m_window->SelectTab(pages::kTabStatus);
    QVERIFY(!m_window->Canvas()->isVisible());
    QCOMPARE(m_window->ElementPicture()->geometry(), QRect(320, 0, w, client->height()));
}

void WindowTest::scrollBarsFollowTheContent() {
    m_window->Canvas()->repaint();
    const QSize content = m_window->ContentSize();
    // At the default size the "信息" sheet fits, so there is no vertical bar.
    QVERIFY(!m_window->VerticalBar()->isVisible());
    // The smallest window is lower than the "信息" sheet: the vertical bar appears and takes
    // 17 pixels from the canvas.
    m_window->resize(900, 640);
    // qWait(0) processes the pending resize and layout events before anything is measured.
    QTest::qWait(0);
    m_window->Canvas()->repaint();
    const QWidget* client = m_window->centralWidget();
    QVERIFY2(content.height() > client->height(), "the sheet should be taller than the canvas");
    QVERIFY(m_window->VerticalBar()->isVisible());
    QVERIFY(!m_window->HorizontalBar()->isVisible());
    // The shown vertical bar is 17 pixels wide and is taken from the canvas.
    QCOMPARE(m_window->Canvas()->width(), client->width() - 320 - 17);
    // The bar runs 0 to 100, and its page step is the visible share of the content in hundredths:
    // 600 visible rows of 800 give 75.
    QCOMPARE(m_window->VerticalBar()->pageStep(), client->height() * 100 / content.height());

    // The wheel scrolls by 5 while the bar is shown.
    auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(10, 10), m_window->Canvas()->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window->Canvas(), &event);
    };
    wheel(-120);
    QCOMPARE(m_window->VerticalBar()->value(), 5);
    m_window->Canvas()->repaint();
    // The offset is value × content height / 100: with value 5 and 800 rows, 40 pixels.
    QCOMPARE(m_window->ScrollOffset(), QPoint(0, 5 * content.height() / 100));
    wheel(120);
    QCOMPARE(m_window->VerticalBar()->value(), 0);
    // As far as the thumb goes, the content's bottom meets the canvas bottom, never further.
    m_window->VerticalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(m_window->VerticalBar()->value(), 101 - m_window->VerticalBar()->pageStep());
    m_window->Canvas()->repaint();
    // At that value the content's last row sits on the canvas's last row.
    QCOMPARE(m_window->ScrollOffset().y(), content.height() - m_window->Canvas()->height());
    // Back at full size the bar goes; its position is kept, the offset is 0.
    const int kept = m_window->VerticalBar()->value();
    // Back at 1000 x 760 the sheet fits again. The bar is hidden, its value is kept and the offset
    // drops to 0.
    m_window->resize(1000, 760);
    QTest::qWait(0);
    m_window->Canvas()->repaint();
    QVERIFY(!m_window->VerticalBar()->isVisible());
    QCOMPARE(m_window->ScrollOffset(), QPoint(0, 0));
    QCOMPARE(m_window->VerticalBar()->value(), kept);
}

// What the canvas should show: the tab's sheet drawn afresh, at the window's scroll offset over
// its background colour.
QImage FreshCanvas(const CVeloriaDlg& window, int tab) {
    const QSize surfaces = window.Renderer().SurfaceSize();
    editor::PreviewRenderer fresh;
    fresh.EnsureSurfaces(QSize(surfaces.width(), surfaces.height() / 2));
    editor::PreviewScene scene;
    scene.tab = tab;
    // The scene sets only the tab; everything else keeps PreviewScene's defaults, as the window's
    // preview does when it draws that tab.
    fresh.Render(scene);
    QImage canvas(window.CanvasImage().size(), QImage::Format_RGB32);
    // The canvas starts as the window's background colour, the colour the sheet is blended over.
    canvas.fill(window.PreviewBackgroundColour());
    // The sheet's own source-over, pixel for pixel.
    gfx::Surface target = gfx::Surface::Wrap(canvas.bits(), canvas.width(), canvas.height(),
                                             static_cast<int>(canvas.bytesPerLine()));
    const QPoint offset = window.ScrollOffset();
    // The sheet is placed at minus the scroll offset, so the scrolled-off part falls above or left
    // of the canvas.
    scenes::BlendOver(target, -offset.x(), -offset.y(), fresh.Composition(),
                      fresh.Composition().Bounds());
    return canvas;
}

// As the program starts: the new skin is loaded and its "信息" sheet drawn on another thread
// while the window is built, and the window's first paint draws nothing of its own. A start
// whose screen never came draws no sheet, and the window draws its own.
void WindowTest::startPreviewHandsTheWindowItsFirstSheet() {
    for (const bool screenKnown : {true, false}) {
        // The fixture's window is destroyed first, so only one window exists at a time on the
        // shared document.
        m_window.reset();
        Doc().ResetToNewSkin();
        {
            // The StartPreview ends with this scope, right after the window's constructor has
            // taken what it drew.
            editor::StartPreview start;
            // Only a known screen size lets the start draw the first sheet.
            if (screenKnown) start.SetScreen(QGuiApplication::primaryScreen()->size());
            m_window = std::make_unique<CVeloriaDlg>(m_ui.get(), nullptr, &start);
        }
        // One draw when the start drew the sheet, none when no screen was given.
        const uint64_t drawnBefore = screenKnown ? 1 : 0;
        QCOMPARE(m_window->Renderer().DrawCount(), drawnBefore);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->Canvas()->repaint();
        // After the first paint there is exactly one draw in both cases. A sheet that was handed
        // over is not drawn again; without one, the window draws its own once.
        QCOMPARE(m_window->Renderer().DrawCount(), uint64_t(1));
        QCOMPARE(m_window->CanvasImage(), FreshCanvas(*m_window, pages::kTabInfo));
    }
}

void WindowTest::keptPreviewFollowsEveryChange() {
    // At the smallest size the "信息" sheet scrolls, so the scroll change below is visible.
    m_window->resize(900, 640);  // the "信息" sheet scrolls
    QTest::qWait(0);
    m_window->Canvas()->repaint();
    QVERIFY(m_window->VerticalBar()->isVisible());
    const uint64_t draws = m_window->Renderer().DrawCount();
    m_window->Canvas()->repaint();
    // A repaint with nothing changed reuses the kept sheet and draws nothing new.
    QCOMPARE(m_window->Renderer().DrawCount(), draws);  // nothing changed: the sheet is kept
    QCOMPARE(m_window->CanvasImage(), FreshCanvas(*m_window, pages::kTabInfo));

    const struct {
        const char* name;
        std::function<void()> change;
        int tab;
        // Whether the sheet itself must be drawn again, as opposed to the canvas only.
        bool redraws;  // whether the sheet itself has to be drawn again
    } changes[] = {
        {"background colour",
         [this] { m_window->SetPreviewBackgroundIndex(editor::kBackgroundBlack); }, pages::kTabInfo,
         false},
        {"scroll", [this] { m_window->VerticalBar()->setValue(10); }, pages::kTabInfo, true},
        {"rebuild",
         [] {
             // Flipping the low three bytes changes the colour for certain and leaves the top byte
             // as it was. The rebuild then puts it into the skin image.
             Doc().horizontalWindow.header.focusedCandidateColour ^= 0x00FFFFFF;
             document::GetSkinDocument().BuildSkinBlob(0);
         },
         pages::kTabInfo, true},
        {"tab", [this] { m_window->SelectTab(pages::kTabFont); }, pages::kTabFont, true},
    };
    // Each change has to alter the canvas, give what a fresh draw gives, and redraw the sheet
    // exactly when expected.
    for (const auto& c : changes) {
        const QImage before = m_window->CanvasImage();
        const uint64_t drawsBefore = m_window->Renderer().DrawCount();
        c.change();
        m_window->Canvas()->repaint();
        QVERIFY2(m_window->CanvasImage() != before, c.name);
        QVERIFY2(m_window->CanvasImage() == FreshCanvas(*m_window, c.tab), c.name);
        QVERIFY2((m_window->Renderer().DrawCount() > drawsBefore) == c.redraws, c.name);
    }
}

void WindowTest::leavingTheCheckTabStopsColourCycling() {
    m_window->SelectTab(pages::kTabCheck);
    // Step 0 of the check wizard cycles the background colours.
    m_window->SetCheckStep(0);
    QVERIFY(m_window->IsColourCycling());
    m_window->SetPreviewBackgroundIndex(editor::kBackgroundRed);
    // Moving to step 2 stops the cycling.
    m_window->SetCheckStep(2);
    QVERIFY(!m_window->IsColourCycling());
    m_window->SetCheckStep(0);
    // Leaving the check tab stops a cycling background and puts it back to white, even though red
    // was chosen during the wizard.
    m_window->SelectTab(pages::kTabFont);
    QVERIFY(!m_window->IsColourCycling());
    QCOMPARE(m_window->PreviewBackgroundIndex(), editor::kBackgroundWhite);
}

void WindowTest::colourChooserQuadrants_data() {
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");
    // The 60 x 60 chooser has four 30 x 30 quadrants: green at top-left, white at top-right, red
    // at bottom-left, black at bottom-right.
    QTest::newRow("top-left") << QPoint(10, 10) << editor::kBackgroundGreen << QColor(0, 255, 0);
    QTest::newRow("top-right") << QPoint(50, 10) << editor::kBackgroundWhite
                               << QColor(255, 255, 255);
    QTest::newRow("bottom-left") << QPoint(10, 50) << editor::kBackgroundRed << QColor(255, 0, 0);
    QTest::newRow("bottom-right") << QPoint(50, 50) << editor::kBackgroundBlack << QColor(0, 0, 0);
}

void WindowTest::colourChooserQuadrants() {
    QFETCH(QPoint, click);
    QFETCH(int, index);
    QFETCH(QColor, colour);
    // Red is chosen first. The bottom-left row clicks red again, and still has to get red as the
    // result.
    m_window->SetPreviewBackgroundIndex(editor::kBackgroundRed);
    editor::PaintArea* chooser = m_window->ColourChooser();
    QCOMPARE(chooser->size(), QSize(60, 60));
    // The chooser sits 80 pixels in from the client area's bottom-right corner.
    const QWidget* client = m_window->centralWidget();
    // The top-left corner lies 80 pixels in from the client area's right and bottom edges, leaving
    // 20 pixels beside the 60-pixel chooser.
    QCOMPARE(chooser->geometry().topLeft(), QPoint(client->width() - 80, client->height() - 80));
    QTest::mouseClick(chooser, Qt::LeftButton, Qt::NoModifier, click);
    QCOMPARE(m_window->PreviewBackgroundIndex(), index);
    m_window->Canvas()->repaint();
    // Pixel (2, 2) of the canvas shows only background, because the sheet leaves its top-left area
    // empty.
    QCOMPARE(m_window->CanvasImage().pixelColor(2, 2), colour);
}

void WindowTest::scrollBarsUseFixedStepsAndClamp() {
    QScrollBar* bar = m_window->VerticalBar();
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    // The page step is set to 37 only to show that a page move does not use it.
    bar->setPageStep(37);  // the thumb's size, not the scrolling step
    // Page moves are ±20, single steps ±5, and the value is clamped to 0..100:
    // 0→20→25→100→100→100→80→75→0→0.
    const struct {
        QAbstractSlider::SliderAction action;
        int expected;
    } steps[] = {
        {QAbstractSlider::SliderPageStepAdd, 20},   {QAbstractSlider::SliderSingleStepAdd, 25},
        {QAbstractSlider::SliderToMaximum, 100},    {QAbstractSlider::SliderSingleStepAdd, 100},
        {QAbstractSlider::SliderPageStepAdd, 100},  {QAbstractSlider::SliderPageStepSub, 80},
        {QAbstractSlider::SliderSingleStepSub, 75}, {QAbstractSlider::SliderToMinimum, 0},
        {QAbstractSlider::SliderSingleStepSub, 0},
    };
    for (const auto& step : steps) {
        bar->triggerAction(step.action);
        QCOMPARE(bar->value(), step.expected);
    }
    // The small preview of a new skin needs no bars; a position set while hidden is kept.
    m_window->Canvas()->repaint();
    QVERIFY(!m_window->VerticalBar()->isVisible());
    QVERIFY(!m_window->HorizontalBar()->isVisible());
    // A page move while hidden still changes the value (0 + 20 = 20), but the offset stays 0 while
    // the content fits.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    m_window->Canvas()->repaint();
    QCOMPARE(bar->value(), 20);
    QCOMPARE(m_window->ScrollOffset(), QPoint(0, 0));
}

void WindowTest::minimumSize() {
    // The sizes are the frame's (the test screen's frame is a thin one).
    const QMargins frame = m_window->windowHandle()->frameMargins();
    QCOMPARE(m_window->frameGeometry().size(), QSize(1000, 760));
    QCOMPARE(m_window->minimumSize().grownBy(frame), QSize(900, 640));
    // A smaller size is raised to the minimum: asking for 700 x 500 gives a 900 x 640 frame.
    m_window->resize(700, 500);
    QCOMPARE(m_window->size().grownBy(frame), QSize(900, 640));
    // The preview side follows the size: the canvas fills everything right of the tabs.
    QTest::qWait(0);
    const QWidget* client = m_window->centralWidget();
    // The canvas fills everything right of the tabs, less a shown scroll bar.
    const QRect canvas = m_window->Canvas()->geometry();
    QCOMPARE(canvas.topLeft(), QPoint(320, 0));
    QCOMPARE(canvas.height(), client->height());
    // The canvas plus a shown 17-pixel bar fills exactly the width right of the tab column.
    QCOMPARE(canvas.width() + (m_window->VerticalBar()->isVisible() ? 17 : 0),
             client->width() - 320);
}

// The size rules are for the whole window: with the window manager's frame, it fits the work
// area and can never be made larger than it.
void WindowTest::frameFitsTheWorkArea_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<QSize>("minimumFrame");
    const QMargins even(25, 25, 25, 25);
    const QMargins titled(4, 25, 4, 4);
    // A 25-pixel frame on every side. On an 800 x 600 area even the 900 x 640 minimum is too big,
    // so the frame fills the area and the minimum is lowered to 800 x 600.
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << even << QSize(800, 600)
                               << QSize(800, 600);
    // A 32-pixel panel leaves 736 rows, fewer than the default 760, so the frame takes the whole
    // work area, 1024 x 736, and keeps the 900 x 640 minimum.
    QTest::newRow("1024 x 768, panel on top")
        << QRect(0, 32, 1024, 736) << titled << QSize(1024, 736) << QSize(900, 640);
    // On a large area the default 1000 x 760 frame fits and is centred.
    QTest::newRow("large") << QRect(0, 0, 1280, 900) << titled << QSize(1000, 760)
                           << QSize(900, 640);
    // Without a frame the client area is the whole window, and it fills 800 x 600.
    QTest::newRow("no frame") << QRect(0, 0, 800, 600) << QMargins() << QSize(800, 600)
                              << QSize(800, 600);
}

void WindowTest::frameFitsTheWorkArea() {
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QSize, frameSize);
    QFETCH(QSize, minimumFrame);
    // The work area and frame are passed in, so each row can be tested without a real screen of
    // that size.
    m_window->FitToScreen(available, frame);
    // The frame's rectangle is the window's geometry grown by the given margins.
    const QRect outer = m_window->geometry().marginsAdded(frame);
    QCOMPARE(outer.size(), frameSize);
    QVERIFY(available.contains(outer));
    QCOMPARE(outer.center(), available.center());
    QCOMPARE(m_window->minimumSize().grownBy(frame), minimumFrame);
    // The client area keeps the rest: the canvas, its bars and the colour square inside it.
    const QWidget* client = m_window->centralWidget();
    // The client area's bottom edge is the window's bottom edge, so nothing below it takes rows
    // from the preview.
    QCOMPARE(client->mapTo(m_window.get(), QPoint(client->width(), client->height())).y(),
             m_window->height());
}

void WindowTest::helpThatCannotOpenSaysWhere() {
    // An opener that always fails makes the window fall back to its message.
    m_window->SetUrlOpener([](const QUrl&) { return false; });
    m_window->HelpCommand();
    // The shipped page is looked up in the source tree and resolved to its canonical path, as the
    // message must show it.
    const QString page =
        QFileInfo(QStringLiteral(KV_SOURCE_DIR "/assets/help/skinhelp.html")).canonicalFilePath();
    QCOMPARE(m_ui->Messages(), QStringList{S(u"无法打开使用帮助，请在浏览器中打开：\n") + page});
    QCOMPARE(m_ui->Calls().back().icon, pages::MessageIcon::kInformation);
}

void WindowTest::qtDialogsSpeakChinese() {
    // The Qt translation file is optional on the machine, so the test is skipped when it cannot be
    // found.
    if (editor::FindQtChineseTranslation().isEmpty()) {
        QSKIP("qtbase_zh_CN.qm is not installed (package qt6-translations-l10n)");
    }
    QVERIFY(editor::InstallQtChineseTranslation(*QCoreApplication::instance()));
    QStringList open;
    {
        QFileDialog dialog(m_window.get());
        // Qt's own dialog is used instead of the platform's, so its buttons and labels exist as
        // widgets that can be searched.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        for (QAbstractButton* b : dialog.findChild<QDialogButtonBox*>()->buttons()) {
            open << b->text();
        }
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        for (QLabel* label : labels) open << label->text();
    }
    QMessageBox box(QMessageBox::Information, S(pages::kMessageCaption), S(text::kCannotEdit),
                    QMessageBox::Ok, m_window.get());
    const QString ok = box.button(QMessageBox::Ok)->text();
    // The translators are removed and deleted before any check, because a failing QVERIFY returns
    // at once. Later tests in the same process must see untranslated Qt texts.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QVERIFY2(open.contains(S(u"打开(&O)")), qPrintable(open.join(u'|')));
    QVERIFY2(open.contains(S(u"取消")), qPrintable(open.join(u'|')));
    // Either of two label texts is accepted for the folder selector.
    QVERIFY2(open.contains(S(u"查看:")) || open.contains(S(u"查找范围：")),
             qPrintable(open.join(u'|')));
    QCOMPARE(ok, S(u"确定"));
    // The editor's own texts stay as they are.
    QCOMPARE(box.text(), S(u"文件不支持编辑，请重新选择。"));
    // The message box's title and text are the editor's own; the Qt translation leaves them
    // unchanged.
    QCOMPARE(box.windowTitle(), S(u"Korvane输入法皮肤编辑器"));
}

void WindowTest::enterAndEscapeNeverClose() {
    // Key clicks reach the focused window, so the window is made active first.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QWidget* page = m_window->Pages().info->PageWidget();
    // The keys go both to the window and to the info page's widget.
    for (QWidget* target : {static_cast<QWidget*>(m_window.get()), page}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
        }
    }
    QVERIFY(m_window->isVisible());
    // None of the keys asks a question, so no scripted call is recorded.
    QVERIFY(m_ui->Calls().empty());
}

void WindowTest::activationRestoresAMinimisedWindow() {
    m_window->showMinimized();
    QVERIFY(m_window->isMinimized());
    // ActivateFromRequest must undo a minimised state as well as raise the window.
    m_window->ActivateFromRequest();
    QVERIFY(!m_window->isMinimized());
    QVERIFY(m_window->isVisible());
}

void WindowTest::appIconGivesTheShippedPictures() {
    const QIcon icon = editor::AppIcon();
    // Exactly five picture sizes, in this order.
    QCOMPARE(icon.availableSizes(),
             (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {128, 128}, {256, 256}}));
    for (int side : {16, 32, 48, 128, 256}) {
        const QImage shipped(QStringLiteral(":/korvane/icons/%1.png").arg(side));
        QVERIFY(!shipped.isNull());
        // Both sides are converted to one pixel format first, so only the pixels are compared.
        constexpr auto kFormat = QImage::Format_ARGB32_Premultiplied;
        QCOMPARE(icon.pixmap(side, side).toImage().convertToFormat(kFormat),
                 shipped.convertToFormat(kFormat));
    }
    // Between two pictures, the larger one scaled down; beyond the largest, the largest.
    QCOMPARE(icon.pixmap(20, 20).size(), QSize(20, 20));
    QCOMPARE(icon.pixmap(512, 512).size(), QSize(256, 256));
    // The main window uses the same icon set.
    QCOMPARE(m_window->windowIcon().availableSizes(), icon.availableSizes());
}

void WindowTest::aboutBoxesShowProductAndAddress() {
    editor::CAboutDlg system(m_window.get());
    editor::CDlgAbout menu(m_window.get());
    // The system's About box and the menu's About box are checked alike, each through its labels'
    // object names.
    for (QDialog* box : {static_cast<QDialog*>(&system), static_cast<QDialog*>(&menu)}) {
        QCOMPARE(box->windowTitle(), S(u"关于"));
        auto* product = box->findChild<QLabel*>(QStringLiteral("aboutProduct"));
        QVERIFY(product);
        QCOMPARE(product->text(), S(u"Korvane输入法 皮肤编辑器(V1.1)"));
        auto* address = box->findChild<QLabel*>(QStringLiteral("aboutAddress"));
        QVERIFY(address && address->text().startsWith(u"https://"));
        auto* icon = box->findChild<QLabel*>(QStringLiteral("aboutIcon"));
        QVERIFY(icon && !icon->pixmap().isNull());
    }
}

void WindowTest::saveQuestionAnswers_data() {
    // An empty button means the box is closed with Escape.
    QTest::addColumn<QString>("button");  // empty: Escape
    QTest::addColumn<int>("answer");
    QTest::newRow("是") << S(u"是") << pages::kAnswerYes;
    QTest::newRow("否") << S(u"否") << pages::kAnswerNo;
    QTest::newRow("取消") << S(u"取消") << pages::kAnswerCancel;
    // Escape answers like 取消.
    QTest::newRow("Escape") << QString() << pages::kAnswerCancel;
}

void WindowTest::saveQuestionAnswers() {
    QFETCH(QString, button);
    QFETCH(int, answer);
    editor::CDlgMessageBoxClose box(m_window.get());
    QCOMPARE(box.windowTitle(), S(u"Korvane输入法皮肤编辑器"));
    // The box's only label carries the save question.
    QVERIFY(box.findChild<QLabel*>()->text() == S(u"是否保存正在编辑的皮肤？"));
    QStringList texts;
    for (const QPushButton* b : box.findChildren<QPushButton*>()) texts << b->text();
    // The buttons appear in the order 是, 否, 取消.
    QCOMPARE(texts, QStringList({S(u"是"), S(u"否"), S(u"取消")}));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    if (button.isEmpty()) {
        QTest::keyClick(&box, Qt::Key_Escape);
    } else {
        // Clicks the button whose text matches; the texts are unique, so exactly one is clicked.
        for (QPushButton* b : box.findChildren<QPushButton*>()) {
            if (b->text() == button) b->click();
        }
    }
    QVERIFY(!box.isVisible());
    // Answer() reports the button that closed the box, with Escape counted as 取消.
    QCOMPARE(box.Answer(), answer);
}

void WindowTest::everySaveGoesThroughTheInfoPage() {
    // With the page's edits empty, every command that writes stops at its first message:
    // nothing is asked and nothing written.
    WriteConfig(QStringLiteral("InstallDir=/opt/korvane\nVersion=1.9\n"));
    int uploads = 0;
    m_window->SetUploadDialogRunner([&uploads](upload::CDlgUpLoad& dialog) {
        ++uploads;
        dialog.reject();
    });
    SetDocName(QStringLiteral("Edited"));
    // With the page's edits empty, Save and Save As are refused before any dialog is shown.
    QCOMPARE(m_window->Save(), editor::SaveOutcome::kRefused);
    QCOMPARE(m_window->SaveAs(), editor::SaveOutcome::kRefused);
    m_window->SaveAndInstall();
    m_window->UploadSkin();
    // "是" to New leads to a save, which is refused. New therefore does not go on, and the name
    // stays "Edited".
    m_ui->AnswerSaveQuestion(pages::kAnswerYes);
    m_window->NewCommand();
    const QString refused = S(u"皮肤名字不能为空，请重新填写。");
    // Five refusals in turn: Save, Save As, Save and Install, upload, New.
    QCOMPARE(m_ui->Messages(), QStringList({refused, refused, refused, refused, refused}));
    QCOMPARE(m_ui->CountOf(ScriptedInteraction::Kind::kSaveFile), 0);
    // Upload stops before its publishing question as well.
    QCOMPARE(m_ui->CountOf(ScriptedInteraction::Kind::kYesNo), 0);
    QVERIFY(m_started.empty());
    QCOMPARE(uploads, 0);
    QCOMPARE(DocName(), S(u"Edited"));  // New did not go on

    // Filled in, the save writes the page's texts, signed and with the page's author digest.
    FillInfo(QStringLiteral("Gate"));
    QDir().mkpath(Path(QStringLiteral("out")));
    const QString path = Path(QStringLiteral("out/gate.kvskn"));
    m_ui->AnswerSaveFile(path);
    QCOMPARE(m_window->Save(), editor::SaveOutcome::kWritten);
    std::vector<uint8_t> bytes;
    QVERIFY(document::ReadWholeFile(Local(path), bytes));
    document::SkinFileImage image;
    QCOMPARE(document::ReadSkinFile(bytes, image), document::SkinFileError::kNone);
    QCOMPARE(QString::fromStdU16String(document::FixedText(image.header.skinName)), S(u"Gate"));
    // The e-mail comes from what FillInfo typed into the page, not from the document.
    QCOMPARE(QString::fromStdU16String(document::FixedText(image.header.authorEmail)),
             S(u"author@example.com"));
    // A new skin's first save writes revision 2.
    QCOMPARE(image.header.revision, uint16_t(2));
    QVERIFY(document::VerifyAuthorDigest(image.header));
    QVERIFY(document::VerifySkinSignature(image.header));
}

void WindowTest::newClearsTheInfoPageAndOpenFillsThePages() {
    FillInfo(QStringLiteral("Typed"));
    // What is typed and not yet applied survives switching tabs.
    m_window->SelectTab(pages::kTabFont);
    m_window->SelectTab(pages::kTabInfo);
    QCOMPARE(InfoEdit(u"名称")->text(), S(u"Typed"));

    const QString path = Path(QStringLiteral("big.kvskn"));
    {
        // A separate document writes the file, so the window's document is not touched until the
        // open.
        document::SkinDocument skin;
        document::SetFixedText(skin.header.skinName, u"Big");
        document::SetFixedText(skin.header.authorEmail, u"big@example.com");
        // Size 20 in both fields makes the font page's size box show 20 after the open.
        skin.horizontalWindow.candidates.chineseFontSize = 20;
        skin.horizontalWindow.composition.chineseFontSize = 20;
        document::SignHeader(skin.header);
        QVERIFY(skin.SaveSkinFile(Local(path)));
    }
    m_window->OpenSkinPath(path);
    QCOMPARE(InfoEdit(u"名称")->text(), S(u"Big"));
    QCOMPARE(InfoEdit(u"邮箱")->text(), S(u"big@example.com"));
    // The size box is found by its label on the font page.
    auto* size = PageControl<QComboBox>(FontPage(), u"字体大小");
    QVERIFY(size);
    QCOMPARE(size->currentText(), S(u"20"));

    // New clears the info page's three edits and puts the size box back to its default entry.
    m_ui->AnswerSaveQuestion(pages::kAnswerNo);
    m_window->NewCommand();
    for (QStringView label : {u"名称", u"作者", u"邮箱"})
        QVERIFY(InfoEdit(label)->text().isEmpty());
    QCOMPARE(size->currentText(), S(u"默认大小"));
}

void WindowTest::fontPageChangesThePreviewAtOnce() {
    m_window->SelectTab(pages::kTabFont);
    m_window->Canvas()->repaint();
    const QSize before = m_window->ContentSize();
    const std::vector<uint8_t> blob(Doc().LastBlob().begin(), Doc().LastBlob().end());
    auto* size = PageControl<QComboBox>(FontPage(), u"字体大小");
    QVERIFY(size);
    // The user picks "20" from the list.
    size->showPopup();
    size->view()->setCurrentIndex(size->model()->index(size->findText(S(u"20")), 0));
    QTest::keyClick(size->view(), Qt::Key_Return);
    // The pick reaches the document at once and the blob is rebuilt without a RebuildPreview call.
    QCOMPARE(Doc().verticalSplitWindow.candidates.latinFontSize, 20);
    const std::vector<uint8_t> rebuilt(Doc().LastBlob().begin(), Doc().LastBlob().end());
    QVERIFY(rebuilt != blob);
    m_window->Canvas()->repaint();
    // The larger font makes the "字体" sheet taller.
    QVERIFY(m_window->ContentSize().height() > before.height());
}

void WindowTest::checkWizardStepsThroughItsScenesAndSaves() {
    m_window->SelectTab(pages::kTabCheck);
    QCOMPARE(m_window->CheckStep(), 0);
    QVERIFY(m_window->IsColourCycling());
    // MadePages holds only the pages made so far; the check page exists because its tab was
    // selected.
    pages::IDlg* check = m_window->MadePages().check;
    QVERIFY(check);
    auto* next = PageControl<QPushButton>(check, u"下一步");
    QVERIFY(next);
    // Black is chosen first so the change back to white at step 1 can be seen.
    m_window->SetPreviewBackgroundIndex(editor::kBackgroundBlack);

    // Step 1: the status bar scene, the colours back to white and no longer cycling. The
    // status page, never shown, is made to draw it.
    QVERIFY(!m_window->MadePages().status);
    next->click();
    QVERIFY(m_window->MadePages().status);
    QCOMPARE(m_window->CheckStep(), 1);
    QVERIFY(!m_window->IsColourCycling());
    QCOMPARE(m_window->PreviewBackgroundIndex(), editor::kBackgroundWhite);
    m_window->Canvas()->repaint();
    // A scratch surface of the renderer's size lets the status page draw the scene on its own, for
    // comparison.
    gfx::Surface scratch(m_window->Renderer().SurfaceSize().width(),
                         m_window->Renderer().SurfaceSize().height());
    const QSize drawnByPage = m_window->Pages().status->DrawStatusCheckScene(scratch);
    // An invalid size means the page could not draw the scene.
    if (drawnByPage.isValid()) {
        QCOMPARE(m_window->ContentSize(), drawnByPage);
    } else {
        // A status-bar page that cannot draw the scene leaves the status bar alone on the sheet.
        QSize bar;
        const gfx::Surface statusBar = PaintAlone(engine::kWindowStatus, 0, &bar);
        QVERIFY(SheetHolds(m_window->Renderer().Composition(), statusBar, bar, 80, 20));
        // Nothing else is drawn: the sheet ends 20 pixels below the bar.
        QCOMPARE(m_window->ContentSize(), QSize(80 + bar.width(), 20 + bar.height() + 20));
    }

    // Step 3: three candidates, as the engine draws them for that scene.
    next->click();
    next->click();
    QCOMPARE(m_window->CheckStep(), 3);
    m_window->Canvas()->repaint();
    QSize three;
    const gfx::Surface threeScene =
        PaintAlone(engine::kWindowInput, 0, &three, scenes::Scene::kThree);
    QSize usual;
    const gfx::Surface usualScene = PaintAlone(engine::kWindowInput, 0, &usual);
    const gfx::Surface& sheet = m_window->Renderer().Composition();
    QVERIFY(SheetHolds(sheet, threeScene, three, 80, 20));
    QVERIFY(!SheetHolds(sheet, usualScene, usual, 80, 20));

    // Steps 4, 5, then the saving step; one more press saves through the info page.
    for (int i = 0; i < 3; ++i) next->click();
    QCOMPARE(next->text(), S(u"保存"));
    QCOMPARE(m_window->CheckStep(), 5);
    // The last press saves through the info page, so the page is filled first or the save would be
    // refused.
    FillInfo(QStringLiteral("Checked"));
    const QString path = Path(QStringLiteral("checked.kvskn"));
    m_ui->AnswerSaveFile(path);
    next->click();
    QVERIFY(document::CanEditSkinFile(Local(path)));
    QCOMPARE(m_ui->Messages(), QStringList{S(text::kSavedChosen)});
}

// The status page draws step 1 200 pixels in, wider than the preview surfaces first are: the
// bar's last column is still on the sheet.
void WindowTest::statusStepShowsAWideBarWhole() {
    // An opaque grey bar 420 pixels wide, wider than the preview surfaces are at first.
    QImage bar(420, 27, QImage::Format_ARGB32);
    bar.fill(QColor(90, 90, 90));
    const QString path = Path(QStringLiteral("wide.png"));
    QVERIFY(bar.save(path, "PNG"));
    // The picture becomes the status bar's background in the document.
    QVERIFY(Doc().LoadSlotFromFile(pages::kStatusBackgroundSlot, Local(path)));
    m_window->SelectTab(pages::kTabCheck);
    m_window->SetCheckStep(1);
    m_window->Canvas()->repaint();
    const gfx::Surface& sheet = m_window->Renderer().Composition();
    // The sheet has to reach past column 620, where the bar drawn from column 200 ends.
    QVERIFY(sheet.Width() > 200 + 420);
    // The top byte is alpha. Column 619, the bar's last, is opaque in row 20, and column 620 is
    // transparent.
    QCOMPARE(sheet.Pixel(200 + 419, 20) >> 24, 255u);
    QCOMPARE(sheet.Pixel(200 + 420, 20) >> 24, 0u);
}

// QTEST_MAIN makes the application object and runs the private slots in declared order, each with
// init and cleanup around it.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
