// One editor per user, checked with real editor processes: a second start hands its file to
// the first editor and ends at once, also when the runtime folder is too long for a socket; a
// hand-over that cannot be made says so and starts an editor of its own; a lock left by an
// editor that died does not block the next one. A window in this process plays the first
// editor where the order of questions matters: a handed-over file waits for an open dialog.
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "editor/single_instance.h"
#include "editor/texts.h"
#include "editor/veloria_app.h"
#include "editor/veloria_dlg.h"
#include "pages/user_interaction.h"
#include "platform/single_instance.h"
#include "tests/editor/window_fixture.h"
#include "tests/pages/info_fill.h"

using kv::editor::SingleInstance;
using kv::editor::test::DocName;
using kv::editor::test::MakeSkin;
using kv::pages::ScriptedInteraction;

namespace {

constexpr int kStartTimeoutMs = 20000;

// The first editor's state as it answers a query; empty when no editor answers.
QString Query() {
    const SingleInstance::Reply reply =
        SingleInstance::SendRequest(SingleInstance::QueryRequest(), 2000);
    return reply.answered ? reply.answer : QString();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs = kStartTimeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QTest::qWait(50);
    }
    return true;
}

QString NameInFile(const QString& path) {
    std::vector<uint8_t> bytes;
    kv::document::SkinFileImage image;
    if (!kv::document::ReadWholeFile(QFile::encodeName(path).toStdString(), bytes) ||
        kv::document::ReadSkinFile(bytes, image) != kv::document::SkinFileError::kNone) {
        return {};
    }
    return QString::fromStdU16String(kv::document::FixedText(image.header.skinName));
}

// Answers like the scripted user, but keeps the save dialog open while `whileSaveDialogOpen`
// runs, as a person choosing a name does.
class SlowSaveDialog final : public kv::pages::IUserInteraction {
public:
    explicit SlowSaveDialog(ScriptedInteraction& script) : m_script(script) {}
    std::function<void()> whileSaveDialogOpen;

    void ShowMessage(QWidget* p, const QString& t, kv::pages::MessageIcon i) override {
        m_script.ShowMessage(p, t, i);
    }
    bool AskYesNo(QWidget* p, const QString& t, kv::pages::MessageIcon i) override {
        return m_script.AskYesNo(p, t, i);
    }
    int AskSaveQuestion(QWidget* p) override { return m_script.AskSaveQuestion(p); }
    QString ChooseOpenFile(QWidget* p, const kv::pages::FileDialogRequest& r) override {
        return m_script.ChooseOpenFile(p, r);
    }
    QString ChooseSaveFile(QWidget* p, const kv::pages::FileDialogRequest& r) override {
        if (whileSaveDialogOpen) whileSaveDialogOpen();
        return m_script.ChooseSaveFile(p, r);
    }
    std::optional<QColor> ChooseColour(QWidget* p, const QColor& c) override {
        return m_script.ChooseColour(p, c);
    }

private:
    ScriptedInteraction& m_script;
};

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondStartHandsItsFileToTheFirst_data();
    void secondStartHandsItsFileToTheFirst();
    void startBeforeTheFirstWindowExistsJustEnds();
    void lockOfADeadEditorIsTakenOver();
    void handOverThatCannotBeMadeStartsAnEditor();
    void handedOverFileWaitsForAnOpenMessage();
    void handedOverFileNeverMixesWithASave();

private:
    std::unique_ptr<QProcess> Start(const QStringList& args);
    // Starts a second editor with `file` and waits until it has handed it over and ended.
    void HandOverFromSecondStart(const QString& file);
    QString Path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    bool m_tmpWasSet = false;
    QByteArray m_tmp;
};

void SingleInstanceTest::init() {
    m_tmpWasSet = qEnvironmentVariableIsSet("TMPDIR");
    m_tmp = qgetenv("TMPDIR");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Both this test and the editors it starts meet in this folder only.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->path()));
    kv::document::GetSkinDocument().ResetToNewSkin();
}

void SingleInstanceTest::cleanup() {
    for (auto& p : m_processes) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    m_processes.clear();
    m_dir.reset();
    if (m_tmpWasSet) {
        qputenv("TMPDIR", m_tmp);
    } else {
        qunsetenv("TMPDIR");
    }
}

std::unique_ptr<QProcess> SingleInstanceTest::Start(const QStringList& args) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral(KV_EDITOR_BINARY));
    process->setArguments(args);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    process->waitForStarted();
    return process;
}

void SingleInstanceTest::HandOverFromSecondStart(const QString& file) {
    auto second = Start({file});
    QVERIFY(WaitFor([&] { return second->state() == QProcess::NotRunning; }));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
}

void SingleInstanceTest::secondStartHandsItsFileToTheFirst_data() {
    QTest::addColumn<bool>("longRuntimeFolder");
    QTest::newRow("runtime folder") << false;
    // Too long for a socket address: both editors meet in the temporary folder instead.
    QTest::newRow("runtime folder too long") << true;
}

void SingleInstanceTest::secondStartHandsItsFileToTheFirst() {
    QFETCH(bool, longRuntimeFolder);
    if (longRuntimeFolder) {
        const QString runtime = Path(QString(120, u'r'));
        QVERIFY(QDir().mkpath(runtime));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("tmp"))));
        qputenv("TMPDIR", QFile::encodeName(Path(QStringLiteral("tmp"))));
    }
    const QString skin = Path(QStringLiteral("handed over.kvskn"));
    MakeSkin(skin, QStringLiteral("Handed"));
    m_processes.push_back(Start({}));
    QProcess& first = *m_processes.back();
    QVERIFY2(WaitFor([] { return Query().startsWith(u"window=1"); }),
             "first editor never answered");
    const QString socket = QString::fromStdString(kv::platform::GetInstancePaths().socket);
    QVERIFY(socket.startsWith(Path(longRuntimeFolder ? QStringLiteral("tmp/DIVUR_OV_AVER_IDOROR-")
                                                     : QStringLiteral("DIVUR_OV_AVER_IDOROR-"))));
    QVERIFY(QFile::exists(socket));

    // The second start is given a relative name; the first editor gets the whole path and,
    // since it knows nothing of changes, asks whether to save first. Nobody answers here, so
    // the skin waits, unopened.
    auto second = std::make_unique<QProcess>();
    second->setProgram(QStringLiteral(KV_EDITOR_BINARY));
    second->setArguments({QStringLiteral("handed over.kvskn")});
    second->setWorkingDirectory(m_dir->path());
    second->start();
    QVERIFY(second->waitForFinished(kStartTimeoutMs));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    const QString asking = QStringLiteral("window=1 minimized=0 busy=1 path=");
    QVERIFY2(WaitFor([&] { return Query() == asking; }, 5000), qPrintable(Query()));

    // A start without a file just brings the first editor forward.
    auto third = Start({});
    QVERIFY(third->waitForFinished(kStartTimeoutMs));
    QCOMPARE(third->exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(Query(), asking);
}

void SingleInstanceTest::startBeforeTheFirstWindowExistsJustEnds() {
    // This process plays a first editor that is still starting: it holds the lock and listens,
    // but has no window to bring forward yet.
    SingleInstance first;
    QCOMPARE(first.Acquire(), SingleInstance::Role::kFirst);
    bool touched = false;
    HandOverFromSecondStart(Path(QStringLiteral("any.kvskn")));
    QTest::qWait(100);
    QVERIFY(!touched);
    // Once the window exists the same request reaches it.
    SingleInstance::Handlers handlers;
    handlers.activate = [&touched] { touched = true; };
    first.SetHandlers(handlers);
    auto third = Start({});
    QVERIFY(WaitFor([&] { return third->state() == QProcess::NotRunning; }));
    QVERIFY(WaitFor([&] { return touched; }, 5000));
}

void SingleInstanceTest::lockOfADeadEditorIsTakenOver() {
    m_processes.push_back(Start({}));
    QVERIFY(WaitFor([] { return Query().startsWith(u"window=1"); }));
    m_processes.back()->kill();
    QVERIFY(m_processes.back()->waitForFinished(5000));
    // The killed editor left its lock file and socket behind.
    const kv::platform::InstancePaths paths = kv::platform::GetInstancePaths();
    QVERIFY(QFile::exists(QString::fromStdString(paths.lock)));
    QVERIFY(QFile::exists(QString::fromStdString(paths.socket)));
    m_processes.push_back(Start({}));
    QVERIFY2(WaitFor([] { return Query().startsWith(u"window=1"); }),
             "a new editor did not take over the lock of a dead one");
    QCOMPARE(m_processes.back()->state(), QProcess::Running);
}

void SingleInstanceTest::handOverThatCannotBeMadeStartsAnEditor() {
    // A first editor that hangs: it holds the lock and its socket takes connections, but it
    // never answers.
    kv::platform::InstanceServer frozen;
    std::string problem;
    QCOMPARE(frozen.Acquire(&problem), kv::platform::InstanceServer::Role::kFirst);

    auto second = std::make_unique<QProcess>();
    second->setProgram(QStringLiteral(KV_EDITOR_BINARY));
    second->setArguments({Path(QStringLiteral("double-clicked.kvskn"))});
    QElapsedTimer timer;
    timer.start();
    second->start();
    QString said;
    QVERIFY(WaitFor([&] {
        said += QString::fromUtf8(second->readAllStandardError());
        return said.contains(u"could not hand over");
    }));
    QVERIFY2(timer.elapsed() >= 4500, "gave up before the 5 s");
    QVERIFY(said.contains(u"within 5 s"));
    // It goes on as an editor of its own.
    QTest::qWait(500);
    QCOMPARE(second->state(), QProcess::Running);
    m_processes.push_back(std::move(second));
}

void SingleInstanceTest::handedOverFileWaitsForAnOpenMessage() {
    const QString skin = Path(QStringLiteral("handed.kvskn"));
    MakeSkin(skin, QStringLiteral("Handed"));
    ScriptedInteraction ui;
    kv::editor::CVeloriaDlg window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SingleInstance instance;
    QCOMPARE(instance.Acquire(), SingleInstance::Role::kFirst);
    kv::editor::ServeWindow(instance, window);
    kv::document::SetFixedText(kv::document::GetSkinDocument().header.skinName, u"Edited");

    QMessageBox message(QMessageBox::Information, kv::pages::kMessageCaption.toString(),
                        QStringLiteral("皮肤文件保存成功。"), QMessageBox::Ok, &window);
    message.setWindowModality(Qt::ApplicationModal);
    message.show();
    QVERIFY(QTest::qWaitForWindowExposed(&message));
    HandOverFromSecondStart(skin);
    QVERIFY(WaitFor([&] { return window.WaitingHandOvers() == 1; }, 5000));
    QTest::qWait(300);
    // Nothing happens behind the message.
    QCOMPARE(DocName(), QStringLiteral("Edited"));
    QVERIFY(ui.Calls().empty());

    ui.AnswerSaveQuestion(kv::pages::kAnswerNo);
    message.accept();
    QVERIFY(WaitFor([&] { return window.CurrentPath() == skin; }, 5000));
    QCOMPARE(DocName(), QStringLiteral("Handed"));
    QCOMPARE(ui.Calls().size(), size_t(1));
    QCOMPARE(ui.Calls().front().kind, ScriptedInteraction::Kind::kSaveQuestion);
    QCOMPARE(ui.Unused(), 0);
    QCOMPARE(ui.Unexpected(), 0);
}

// A second start while the save dialog is open: the save writes the skin being edited under the
// chosen name, and only then comes the handed-over file, through the save question.
void SingleInstanceTest::handedOverFileNeverMixesWithASave() {
    const QString other = Path(QStringLiteral("other.kvskn"));
    const QString saved = Path(QStringLiteral("saved.kvskn"));
    MakeSkin(other, QStringLiteral("Other"));
    ScriptedInteraction script;
    SlowSaveDialog ui(script);
    kv::editor::CVeloriaDlg window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SingleInstance instance;
    QCOMPARE(instance.Acquire(), SingleInstance::Role::kFirst);
    kv::editor::ServeWindow(instance, window);
    QVERIFY(kv::pages::test::FillInfoPage(*window.Pages().info, QStringLiteral("Edited")));

    ui.whileSaveDialogOpen = [&] {
        HandOverFromSecondStart(other);
        QVERIFY(WaitFor([&] { return window.WaitingHandOvers() == 1; }, 5000));
        QTest::qWait(300);
        QCOMPARE(DocName(), QStringLiteral("Edited"));
    };
    script.AnswerSaveFile(saved);
    QCOMPARE(window.Save(), kv::editor::SaveOutcome::kWritten);
    ui.whileSaveDialogOpen = nullptr;
    QCOMPARE(NameInFile(saved), QStringLiteral("Edited"));

    script.AnswerSaveQuestion(kv::pages::kAnswerNo);
    QVERIFY(WaitFor([&] { return window.CurrentPath() == other; }, 5000));
    QCOMPARE(DocName(), QStringLiteral("Other"));
    QCOMPARE(NameInFile(saved), QStringLiteral("Edited"));
    QCOMPARE(script.Messages(), QStringList{kv::editor::text::kSavedChosen.toString()});
    QCOMPARE(script.Calls().back().kind, ScriptedInteraction::Kind::kSaveQuestion);
    QCOMPARE(script.Unused(), 0);
    QCOMPARE(script.Unexpected(), 0);
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
