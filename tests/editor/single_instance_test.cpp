// One editor per user, checked with real editor processes: a second start hands its file to
// the first editor and ends at once; a start while the first editor has no window yet ends
// without effect; a lock left by an editor that died does not block the next one.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "editor/single_instance.h"

using kv::editor::SingleInstance;

namespace {

constexpr int kStartTimeoutMs = 20000;

// The first editor's state as it answers a query; empty when no editor answers.
QString Query() {
    return SingleInstance::SendRequest(SingleInstance::QueryRequest(), 2000).value_or(QString());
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

QString Encoded(const QString& path) {
    return QString::fromLatin1(path.toUtf8().toPercentEncoding());
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondStartHandsItsFileToTheFirst();
    void startBeforeTheFirstWindowExistsJustEnds();
    void lockOfADeadEditorIsTakenOver();

private:
    std::unique_ptr<QProcess> Start(const QStringList& args);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void SingleInstanceTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Both this test and the editors it starts meet in this folder only.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->path()));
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

void SingleInstanceTest::secondStartHandsItsFileToTheFirst() {
    const QString skin = m_dir->filePath(QStringLiteral("handed over.kvskn"));
    {
        kv::document::SkinDocument doc;
        kv::document::SignHeader(doc.header);
        QVERIFY(doc.SaveSkinFile(QFile::encodeName(skin).toStdString()));
    }
    m_processes.push_back(Start({}));
    QProcess& first = *m_processes.back();
    QVERIFY2(WaitFor([] { return Query().startsWith(u"window=1"); }),
             "first editor never answered");

    // The second start is given a relative name; the first editor gets the whole path.
    auto second = std::make_unique<QProcess>();
    second->setProgram(QStringLiteral(KV_EDITOR_BINARY));
    second->setArguments({QStringLiteral("handed over.kvskn")});
    second->setWorkingDirectory(m_dir->path());
    second->start();
    QVERIFY(second->waitForFinished(kStartTimeoutMs));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);

    const QString expected = QStringLiteral("window=1 minimized=0 path=") + Encoded(skin);
    QVERIFY2(WaitFor([&] { return Query() == expected; }, 5000), qPrintable(Query()));

    // A start without a file just brings the first editor forward.
    auto third = Start({});
    QVERIFY(third->waitForFinished(kStartTimeoutMs));
    QCOMPARE(third->exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(Query(), expected);
}

void SingleInstanceTest::startBeforeTheFirstWindowExistsJustEnds() {
    // This process plays a first editor that is still starting: it holds the lock and listens,
    // but has no window to bring forward yet.
    SingleInstance first;
    QVERIFY(first.Acquire());
    bool touched = false;
    auto second = Start({m_dir->filePath(QStringLiteral("any.kvskn"))});
    QVERIFY(WaitFor([&] { return second->state() == QProcess::NotRunning; }));
    QCOMPARE(second->exitCode(), 0);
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
    QVERIFY(QFile::exists(SingleInstance::SocketPath() + QStringLiteral(".lock")));
    m_processes.push_back(Start({}));
    QVERIFY2(WaitFor([] { return Query().startsWith(u"window=1"); }),
             "a new editor did not take over the lock of a dead one");
    QCOMPARE(m_processes.back()->state(), QProcess::Running);
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
