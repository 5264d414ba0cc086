// The upload command run headless: the info gate and the question, the skin saved into a
// private temporary folder, the dialog's progress and outcome against a real SMTP server and
// faulty ones, cancel, and names that cannot be a file name.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

#include "document/skin_document.h"
#include "pages/idlg.h"
#include "pages/user_interaction.h"
#include "tests/upload/smtp_test_server.h"
#include "upload/base64.h"
#include "upload/dialog/dlg_upload.h"
#include "upload/dialog/upload_skin.h"
#include "upload/dialog/upload_texts.h"

using namespace kv;
using pages::ScriptedInteraction;
using upload::CDlgUpLoad;
using upload::testing::ClosedPort;
using upload::testing::TestSmtpServer;
namespace text = upload::text;

namespace {

// "皮肤", "作者" in code page 936.
const std::string kSkinNameA = "\xC6\xA4\xB7\xF4";
const std::string kAuthorA = "\xD7\xF7\xD5\xDF";
// The author's address, which the mail carries as its subject and its body text.
const std::string kEmail = "author@example.com";

// Stands in for the skin info page. ApplyPage counts its calls and returns 1 or 0 according to
// accept. The digest is fixed and the skin name can be set per test.
class FakeInfoPage final : public pages::ISkinInfoPage {
public:
    bool accept = true;
    int applies = 0;
    std::string name = kSkinNameA;

    void ShowPage(bool) override {}
    void SetOwner(pages::IDlgOwner*) override {}
    int ApplyPage() override {
        ++applies;
        return accept ? 1 : 0;
    }
    int RefreshPage() override { return 1; }
    QWidget* PageWidget() override { return nullptr; }
    void ClearPage() override {}
    void ComputeAuthorDigest(char out[33]) override {
        // 33 bytes: the 32 hex characters and the closing NUL, copied into the caller's buffer.
        std::memcpy(out, "0123456789abcdef0123456789abcdef", 33);
    }
    std::string GetSkinNameA() const override { return name; }
    std::string GetAuthorNameA() const override { return kAuthorA; }
    std::string GetAuthorEmailA() const override { return kEmail; }
};

// What the dialog showed when the upload had ended.
struct Outcome {
    bool ran = false;
    QString message;
    bool successPicture = false;
    bool failurePicture = false;
    // These defaults are the opposite of a finished dialog, so an Outcome from a dialog that never
    // reached its end does not look finished.
    bool progressShown = true;
    bool cancelShown = true;
    bool okShown = false;
    QRect messageRect;
    QString percent;
    QByteArray savedFile;  // the temporary skin file while the dialog was open
    std::string attachmentPath;
};

// Saves a screenshot only when KV_UPLOAD_SHOTS names a folder; otherwise it does nothing.
void SaveShot(QWidget& widget, const char* name) {
    const QString folder = qEnvironmentVariable("KV_UPLOAD_SHOTS");
    if (!folder.isEmpty()) widget.grab().save(folder + u'/' + QString::fromLatin1(name));
}

}  // namespace

class UploadDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void successSendsTheSavedSkinAndSaysSo();
    void faultsEndWithTheFailureText_data();
    void faultsEndWithTheFailureText();
    void cancelClosesAtOnceAndShowsNoResult();
    void refusedOrDeclinedWritesNothing_data();
    void refusedOrDeclinedWritesNothing();
    void namesThatAreNoFileNameFailWithoutWriting_data();
    void namesThatAreNoFileNameFailWithoutWriting();
    void picturesAreADiscWithAMark();
    void everyControlHasAnAccessibleName();

private:
    void WriteConfig(uint16_t port, const char* timeout);
    // Runs the command; the dialog is shown, followed to its end and closed with "确定".
    Outcome Upload();
    // Lists everything in the private temporary folder, hidden entries included, so cleanup can
    // require it to be empty.
    QStringList TempEntries() const {
        return QDir(m_tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tmp;
    std::unique_ptr<document::SkinDocument> m_doc;
    ScriptedInteraction m_ui;
    FakeInfoPage m_page;
};

// Each test gets a fresh QTemporaryDir. TMPDIR points at its tmp folder, so cleanup can check what
// the upload left behind there. XDG_CONFIG_DIRS points at its config folder, where WriteConfig
// puts the settings.
void UploadDialogTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tmp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(m_tmp));
    qputenv("TMPDIR", QFile::encodeName(m_tmp));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    m_doc = std::make_unique<document::SkinDocument>();
    m_doc->ResetToNewSkin();
    m_ui.Clear();
    // Resets the fake page to accept, with the default name and an apply count of zero.
    m_page = FakeInfoPage();
}

void UploadDialogTest::cleanup() {
    // Every scripted answer must have been used, and no call may have arrived that was not
    // scripted.
    QCOMPARE(m_ui.Unexpected(), 0);
    QCOMPARE(m_ui.Unused(), 0);
    // Whatever happened, the temporary folder and the skin in it are gone.
    QCOMPARE(TempEntries(), QStringList());
    m_doc.reset();
    // Only TMPDIR is unset; the next init sets XDG_CONFIG_DIRS again.
    qunsetenv("TMPDIR");
}

// Writes the [Upload] settings as INI text. The timeout goes in exactly as given, e.g. "0.5" for
// the silent server.
void UploadDialogTest::WriteConfig(uint16_t port, const char* timeout) {
    const QString folder = m_dir->filePath(QStringLiteral("config/Korvane"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/Korvane.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[Upload]\nServer=127.0.0.1\nPort=") + QByteArray::number(port) +
               "\nMailbox=skins@example.com\nUser=dXNlcg==\nPassword=c2VjcmV0\nTimeout=" + timeout +
               "\n");
}

// Installed as runDialog in place of running the dialog. It records the attachment path and reads
// the file before showing the dialog, while the file still exists. It then waits for the end,
// captures what the dialog shows, and closes it with OK.
Outcome UploadDialogTest::Upload() {
    Outcome outcome;
    upload::UploadCommand command;
    command.info = &m_page;
    command.interaction = &m_ui;
    command.document = m_doc.get();
    command.runDialog = [&outcome](CDlgUpLoad& dialog) {
        outcome.ran = true;
        outcome.attachmentPath = dialog.Job().attachmentPath;
        QFile saved(QString::fromStdString(outcome.attachmentPath));
        if (!outcome.attachmentPath.empty() && saved.open(QIODevice::ReadOnly)) {
            outcome.savedFile = saved.readAll();
        }
        dialog.show();
        // OK appears only when the upload has ended. QTRY keeps the event loop running, so the
        // dialog can update while the test waits up to 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.OkButton()->isVisible(), 15000);
        outcome.message = dialog.MessageLabel()->text();
        outcome.successPicture = dialog.SuccessPicture()->isVisible();
        outcome.failurePicture = dialog.FailurePicture()->isVisible();
        outcome.progressShown =
            dialog.ProgressBar()->isVisible() || dialog.PercentLabel()->isVisible();
        outcome.cancelShown = dialog.CancelButton()->isVisible();
        outcome.okShown = dialog.OkButton()->isVisible();
        outcome.messageRect = dialog.MessageLabel()->geometry();
        outcome.percent = dialog.PercentLabel()->text();
        SaveShot(dialog, outcome.successPicture ? "upload-success.png" : "upload-failure.png");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    };
    // runDialog is called only when the page accepts and the question is answered Yes;
    // refusedOrDeclinedWritesNothing checks the other paths.
    upload::UploadSkin(command);
    return outcome;
}

void UploadDialogTest::successSendsTheSavedSkinAndSaysSo() {
    TestSmtpServer server("accept", "user", "secret");
    QVERIFY(server.Started());
    WriteConfig(server.Port(), "10");
    // Scripts a single Yes answer for the upload question.
    m_ui.AnswerYesNo(true);
    const Outcome outcome = Upload();

    QVERIFY(outcome.ran);
    QCOMPARE(outcome.message, text::kSucceeded.toString());
    QVERIFY(outcome.successPicture);
    QVERIFY(!outcome.failurePicture);
    QVERIFY(!outcome.progressShown);
    QVERIFY(!outcome.cancelShown);
    QVERIFY(outcome.okShown);
    QCOMPARE(outcome.messageRect, QRect(90, 72, 335, 30));
    QCOMPARE(outcome.percent, QStringLiteral("100%"));
    // The fake page's digest must be written into the document header.
    QCOMPARE(QByteArray(m_doc->header.authorDigest, 32),
             QByteArray("0123456789abcdef0123456789abcdef"));
    // The temporary file was the skin name in a folder of its own.
    const QString path = QString::fromStdString(outcome.attachmentPath);
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("皮肤.kvskn"));
    // The skin goes into a folder named "korvane-upload-" plus a suffix, inside TMPDIR.
    QVERIFY(QFileInfo(path).absolutePath().startsWith(m_tmp + QStringLiteral("/korvane-upload-")));
    QVERIFY(!outcome.savedFile.isEmpty());

    const auto messages = server.Messages();
    QCOMPARE(messages.size(), size_t(1));
    const upload::testing::ReceivedMail mail = upload::testing::ParseMail(messages[0]);
    QCOMPARE(mail.header.size(), size_t(5));
    QCOMPARE(mail.header[0], "From:\"" + kSkinNameA + " : " + kAuthorA + "\"<skins@example.com>");
    QCOMPARE(mail.header[1], std::string("To:\"Korvane\"<skins@example.com>"));
    QCOMPARE(mail.header[2], "Subject:" + kEmail);
    QCOMPARE(mail.text, (std::vector<std::string>{kEmail, ""}));
    QCOMPARE(mail.attachmentHeader.at(4), "  filename=\"" + kSkinNameA + ".kvskn\"");
    std::string joined;
    for (const std::string& line : mail.base64) {
        QVERIFY(line.size() <= 76);
        joined += line;
    }
    const auto decoded = upload::DecodeBase64(joined);
    QVERIFY(decoded.has_value());
    // The decoded attachment must equal the file as read when the dialog opened.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(decoded->data()), qsizetype(decoded->size())),
             outcome.savedFile);
    QCOMPARE(QByteArray::fromStdString(server.Attachments().at(0)), outcome.savedFile);
}

void UploadDialogTest::faultsEndWithTheFailureText_data() {
    QTest::addColumn<QString>("mode");
    // The timeout column is text and goes into the settings unchanged.
    QTest::addColumn<QByteArray>("timeout");
    QTest::newRow("535 on AUTH") << QStringLiteral("auth535") << QByteArray("10");
    QTest::newRow("550 on RCPT") << QStringLiteral("rcpt550") << QByteArray("10");
    QTest::newRow("554 after the end") << QStringLiteral("data554") << QByteArray("10");
    QTest::newRow("closed in DATA") << QStringLiteral("closedata") << QByteArray("10");
    QTest::newRow("never greets") << QStringLiteral("silent") << QByteArray("0.5");
    // An empty mode stands for a ClosedPort instead of a server.
    QTest::newRow("closed port") << QString() << QByteArray("10");
}

void UploadDialogTest::faultsEndWithTheFailureText() {
    QFETCH(QString, mode);
    QFETCH(QByteArray, timeout);
    std::optional<TestSmtpServer> server;
    std::optional<ClosedPort> closed;
    if (mode.isEmpty()) {
        WriteConfig(closed.emplace().Port(), timeout.constData());
    } else {
        QVERIFY(server.emplace(mode.toStdString()).Started());
        WriteConfig(server->Port(), timeout.constData());
    }
    m_ui.AnswerYesNo(true);
    const Outcome outcome = Upload();
    QVERIFY(outcome.ran);
    QCOMPARE(outcome.message, text::kFailed.toString());
    QVERIFY(outcome.failurePicture);
    QVERIFY(!outcome.successPicture);
    QVERIFY(!outcome.cancelShown);
    QVERIFY(outcome.okShown);
    if (server) {
        QVERIFY(server->Messages().empty());
    }
}

void UploadDialogTest::cancelClosesAtOnceAndShowsNoResult() {
    TestSmtpServer server("stall");
    QVERIFY(server.Started());
    WriteConfig(server.Port(), "120");
    // A picture far larger than the socket buffers, so the worker is still sending.
    std::vector<uint8_t> big(16 << 20);
    std::mt19937 random(7);
    for (uint8_t& b : big) b = static_cast<uint8_t>(random());
    // Slot 7 gets 16 MiB of random bytes and is included, so the saved skin is larger than the
    // socket buffers (checked below).
    m_doc->SetSlotBytes(7, big);
    m_doc->slotIncluded[7] = true;
    m_ui.AnswerYesNo(true);

    std::shared_ptr<upload::UploadState> state;
    bool ran = false;
    upload::UploadCommand command;
    command.info = &m_page;
    command.interaction = &m_ui;
    command.document = m_doc.get();
    command.runDialog = [&](CDlgUpLoad& dialog) {
        ran = true;
        state = dialog.State();
        QVERIFY(QFileInfo(QString::fromStdString(dialog.Job().attachmentPath)).size() >
                int64_t(big.size()));
        dialog.show();
        // Cancels only once the progress bar has moved and is still below 100, so the worker is
        // mid-transfer.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.ProgressBar()->value() > 0, 15000);
        QVERIFY(dialog.ProgressBar()->value() < 100);
        QVERIFY(dialog.PercentLabel()->text().endsWith(u'%'));
        SaveShot(dialog, "upload-progress.png");
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        // Closed at once, without waiting for the worker.
        QVERIFY(!dialog.isVisible());
        // running is already false right after the click, though the worker may still be inside
        // Send. WaitUntilFinished allows it up to 10 s to end.
        QVERIFY(!state->running.load());
        QVERIFY(state->WaitUntilFinished(std::chrono::seconds(10)));
        // Delivers any events the worker posted. The checks that follow show none of them turns
        // the closed dialog into a result.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.MessageLabel()->text(), text::kUploading.toString());
        QVERIFY(dialog.SuccessPicture()->isHidden());
        QVERIFY(dialog.FailurePicture()->isHidden());
        QVERIFY(dialog.OkButton()->isHidden());
    };
    upload::UploadSkin(command);
    QVERIFY(ran);
    QVERIFY(state);
    QVERIFY(server.Messages().empty());
}

void UploadDialogTest::refusedOrDeclinedWritesNothing_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("info refused") << false;
    QTest::newRow("answered No") << true;
}

void UploadDialogTest::refusedOrDeclinedWritesNothing() {
    QFETCH(bool, accept);
    m_page.accept = accept;
    // With the page refusing, no question is asked, so no answer is scripted.
    if (accept) m_ui.AnswerYesNo(false);
    const Outcome outcome = Upload();
    QVERIFY(!outcome.ran);
    QCOMPARE(m_page.applies, 1);
    // The question is asked only when the page accepted it.
    QCOMPARE(m_ui.CountOf(ScriptedInteraction::Kind::kYesNo), accept ? 1 : 0);
    if (accept) QCOMPARE(m_ui.Calls().front().text, text::kQuestion.toString());
    // The digest's first byte is still NUL, so nothing was written into the document.
    QCOMPARE(m_doc->header.authorDigest[0], '\0');
}

void UploadDialogTest::namesThatAreNoFileNameFailWithoutWriting_data() {
    QTest::addColumn<QByteArray>("name");
    // Names that would reach outside the folder, create a sub-folder, or name a folder rather than
    // a file.
    QTest::newRow("up and out") << QByteArray("../evil");
    QTest::newRow("sub-folder") << QByteArray("a/b");
    QTest::newRow("parent") << QByteArray("..");
    QTest::newRow("self") << QByteArray(".");
}

void UploadDialogTest::namesThatAreNoFileNameFailWithoutWriting() {
    QFETCH(QByteArray, name);
    TestSmtpServer server("ok");
    QVERIFY(server.Started());
    WriteConfig(server.Port(), "10");
    m_page.name = name.toStdString();
    m_ui.AnswerYesNo(true);
    const Outcome outcome = Upload();
    QVERIFY(outcome.ran);
    // An empty savedFile means no file could be read at the attachment path.
    QVERIFY(outcome.savedFile.isEmpty());
    QCOMPARE(outcome.message, text::kFailed.toString());
    QVERIFY(outcome.failurePicture);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("evil.kvskn"))));
    QVERIFY(server.Commands().empty());  // the server never heard of it
}

void UploadDialogTest::picturesAreADiscWithAMark() {
    struct Case {
        QImage picture;
        QColor disc;
    };
    const Case cases[] = {
        {upload::DrawSuccessPicture(44).toImage(), QColor(0x2E, 0xA0, 0x43)},
        {upload::DrawFailurePicture(44).toImage(), QColor(0xF0, 0x8C, 0x00)},
    };
    for (const Case& c : cases) {
        QCOMPARE(c.picture.size(), QSize(44, 44));
        // The transparent corner shows the picture is round, not square.
        QCOMPARE(c.picture.pixelColor(0, 0).alpha(), 0);  // round, not square
        // Pixel (6, 22) sits on the disc at mid height, left of the mark.
        QCOMPARE(c.picture.pixelColor(6, 22), c.disc);
        // The white mark crosses the disc's middle column.
        int white = 0;
        // Counts pure white pixels in column 22; at least 4 show the mark crosses it.
        for (int y = 0; y < 44; ++y) white += c.picture.pixelColor(22, y) == QColor(Qt::white);
        QVERIFY(white >= 4);
    }
}

void UploadDialogTest::everyControlHasAnAccessibleName() {
    CDlgUpLoad dialog;
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>();
    // Exactly 7 child widgets. A new control changes this count and must also get an accessible
    // name.
    QCOMPARE(controls.size(), 7);
    for (const QWidget* control : controls) {
        QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
    }
    // The window title is fixed text, compared exactly.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Korvane输入法皮肤编辑器"));
}

QTEST_MAIN(UploadDialogTest)
#include "upload_dialog_test.moc"
