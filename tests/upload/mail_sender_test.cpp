// CMailSender against a real SMTP server (aiosmtpd) and against scripted servers that fail in
// the ways real ones do.
#include "upload/mail_sender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "tests/upload/smtp_test_server.h"
#include "upload/base64.h"

namespace kv::upload {
namespace {

namespace fs = std::filesystem;
using testing::ClosedPort;
using testing::ParseMail;
using testing::ReceivedMail;
using testing::TestSmtpServer;

// Base64 texts that go as they are into server.userBase64 and server.passwordBase64; the "accept"
// servers are started with the plain user and password they must log in as.
constexpr const char* kUser = "dXNlcg==";
constexpr const char* kPassword = "c2VjcmV0";
// One mailbox serves as sender and recipient, so the envelope checks and the From and To headers
// all expect this address.
constexpr const char* kMailbox = "skins@example.com";

// Deterministic bytes: the same size and seed always give the same string. ChunkEdgesDecodeExactly
// relies on this to rebuild the expected data after sending. Each byte is an mt19937 output
// truncated to a char.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// Counts this process's open file descriptors by listing /proc/self/fd on Linux. A count taken
// before a send and one taken after it show whether the sender left its socket open. The
// iterator's own descriptor is present in both counts alike.
size_t OpenDescriptors() {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Joins the attachment lines and decodes them as one Base64 text. On failure it returns a marker
// text rather than dereferencing an empty optional, so an EXPECT_EQ against the data fails with a
// readable value.
std::string Decode(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += line;
    const auto bytes = DecodeBase64(joined);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<not base64>");
}

class MailSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id, so test processes running in parallel do not
        // share a folder. A folder left by an earlier run with the same id is removed first.
        m_dir = fs::temp_directory_path() / ("kv_mail_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The stream is a temporary, so the bytes are flushed and the file closed before the path is
    // returned and handed to the sender.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // A sender with every text set, for one attachment, towards 127.0.0.1:port.
    void Prepare(CMailSender& sender, uint16_t port, const std::string& attachment,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        // Every field set here is one Send requires (see
        // NothingIsSentWithoutEveryTextOrWithoutAFile). Tests change a single field after Prepare
        // to reach one case.
        sender.AddAttachment(attachment);
        sender.senderName = "skin : author";
        sender.senderAddress = kMailbox;
        sender.recipientAddress = kMailbox;
        // The subject and the body both carry the author's address, as the dialog test also
        // expects ("Subject:" + kEmail).
        sender.subject = "author@example.com";
        sender.bodyText = "author@example.com";
        sender.server.name = "127.0.0.1";
        sender.server.port = port;
        sender.server.userBase64 = kUser;
        sender.server.passwordBase64 = kPassword;
        sender.server.timeout = timeout;
    }

    fs::path m_dir;
};

TEST_F(MailSenderTest, DeliversTheMessageAsWritten) {
    // "accept" is the real aiosmtpd server, which requires this user and password to log in.
    TestSmtpServer server("accept", "user", "secret");
    ASSERT_TRUE(server.Started());
    const std::string data = RandomBytes(5000, 1);
    // The file name is 8-bit text, so the attachment headers below must carry it byte for byte.
    const std::string path = WriteFile("\xC6\xA4\xB7\xF4.kvskn", data);

    CMailSender sender;
    Prepare(sender, server.Port(), path);
    sender.AddAttachment(path);  // the same path again adds nothing
    EXPECT_EQ(sender.AttachmentPaths().size(), 1u);
    // 8-bit texts go in as they are; a line break in a header text must not start a header.
    sender.senderName = "\xC6\xA4\xB7\xF4 : \xD7\xF7\xD5\xDF\r\nBcc: evil@example.com";
    // A line that starts with "." must reach the server with its dot.
    sender.subject = sender.bodyText = ".author@example.com";
    // Records every progress call as a (sent, total) pair.
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    sender.progress = [&](uint64_t sent, uint64_t total) { progress.emplace_back(sent, total); };

    ASSERT_TRUE(sender.Send()) << static_cast<int>(sender.LastFailure());
    EXPECT_EQ(sender.LastFailure(), SendFailure::kNone);
    // The data is reported once per 3000-byte chunk. For 5000 bytes: 3000 of 5000 after the first
    // chunk, then 5000 of 5000 after the remaining 2000.
    EXPECT_EQ(progress, (std::vector<std::pair<uint64_t, uint64_t>>{{3000, 5000}, {5000, 5000}}));

    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const ReceivedMail mail = ParseMail(messages[0]);
    // The CRLF in the sender name arrives as two spaces, so "Bcc:" stays inside the quoted From
    // name and no header line starts with it. The To name comes from the sender itself, not from
    // any field set in Prepare. The subject keeps its leading dot.
    EXPECT_EQ(mail.header, (std::vector<std::string>{
                               "From:\"\xC6\xA4\xB7\xF4 : \xD7\xF7\xD5\xDF  Bcc: "
                               "evil@example.com\"<skins@example.com>",
                               "To:\"Korvane\"<skins@example.com>",
                               "Subject:.author@example.com",
                               "Mime-Version: 1.0",
                               "Content-Type: multipart/mixed;   boundary=\"INVT\"",
                           }));
    // The body line is followed by one empty line before the next boundary.
    EXPECT_EQ(mail.text, (std::vector<std::string>{".author@example.com", ""}));
    EXPECT_EQ(mail.attachmentHeader, (std::vector<std::string>{
                                         "Content-Type: application/octet-stream;",
                                         "  name=\"\xC6\xA4\xB7\xF4.kvskn\"",
                                         "Content-Transfer-Encoding: base64",
                                         "Content-Disposition: attachment;",
                                         "  filename=\"\xC6\xA4\xB7\xF4.kvskn\"",
                                     }));
    // 76 characters is the longest Base64 line MIME allows.
    for (const std::string& line : mail.base64) EXPECT_LE(line.size(), 76u);
    EXPECT_EQ(Decode(mail.base64), data);
    // Python's e-mail package decodes the attachment independently of DecodeBase64, giving a
    // second check on the same bytes.
    EXPECT_EQ(server.Attachments(), std::vector<std::string>{data});
    EXPECT_TRUE(mail.closed);
    // Only the one attachment: two boundaries and the closing one.
    size_t boundaries = 0;
    // Counts every occurrence of "--INVT", including the one at the start of the closing
    // "--INVT--". Searching again from at + 1 also finds adjacent occurrences.
    for (size_t at = messages[0].find("--INVT"); at != std::string::npos;
         at = messages[0].find("--INVT", at + 1)) {
        ++boundaries;
    }
    // One boundary opens the text part, one opens the attachment, one closes the message; a second
    // attachment would make the count four.
    EXPECT_EQ(boundaries, 3u);

    const std::string envelope = server.Envelopes().at(0);
    EXPECT_NE(envelope.find("\"mail_from\": \"skins@example.com\""), std::string::npos) << envelope;
    EXPECT_NE(envelope.find("\"rcpt_tos\": [\"skins@example.com\"]"), std::string::npos);
    // The EHLO argument is the client's IPv4 address written as a bracketed literal.
    EXPECT_NE(envelope.find("\"ehlo\": \"[127.0.0.1]\""), std::string::npos);
    EXPECT_NE(envelope.find("\"login\": \"user\""), std::string::npos);
}

TEST_F(MailSenderTest, ChunkEdgesDecodeExactly) {
    TestSmtpServer server("accept", "user", "secret");
    ASSERT_TRUE(server.Started());
    struct Case {
        size_t size;
        size_t reports;   // one per 3000 bytes
        size_t lastLine;  // characters of the last Base64 line
        size_t padding;   // "=" at its end
    };
    // Sizes around the 3000-byte chunk. 3000 bytes make 4000 Base64 characters: 52 full lines of
    // 76 and a last line of 48, with no padding. 3001 bytes leave a 1-byte chunk, encoded alone on
    // a 4-character line with two "=". 3002 bytes leave 2 bytes: 4 characters with one "=".
    const Case cases[] = {{3000, 1, 48, 0}, {3001, 2, 4, 2}, {3002, 2, 4, 1}};
    for (const Case& c : cases) {
        CMailSender sender;
        // The seed is the size, so the check below can rebuild exactly the same bytes.
        Prepare(sender, server.Port(),
                WriteFile("size" + std::to_string(c.size), RandomBytes(c.size, unsigned(c.size))));
        size_t reports = 0;
        sender.progress = [&](uint64_t, uint64_t) { ++reports; };
        ASSERT_TRUE(sender.Send()) << c.size;
        EXPECT_EQ(reports, c.reports) << c.size;
    }
    const auto messages = server.Messages();
    // All three mails go to one server and are stored in send order, so messages[i] belongs to
    // cases[i].
    ASSERT_EQ(messages.size(), std::size(cases));
    for (size_t i = 0; i < messages.size(); ++i) {
        const Case& c = cases[i];
        const ReceivedMail mail = ParseMail(messages[i]);
        ASSERT_FALSE(mail.base64.empty());
        EXPECT_EQ(Decode(mail.base64), RandomBytes(c.size, unsigned(c.size))) << c.size;
        EXPECT_EQ(server.Attachments().at(i), Decode(mail.base64)) << c.size;
        const std::string& last = mail.base64.back();
        EXPECT_EQ(last.size(), c.lastLine) << c.size;
        // find_last_not_of('=') gives the index of the last data character; everything after it is
        // padding. For "ab==" that is 4 - 1 - 1 = 2.
        EXPECT_EQ(last.size() - 1 - last.find_last_not_of('='), c.padding) << c.size;
    }
}

TEST_F(MailSenderTest, FailuresEndTheSendAndCloseTheConnection) {
    struct Case {
        const char* mode;  // a scripted server, or "closed port"
        std::set<SendFailure> expected;
        std::chrono::milliseconds timeout;
    };
    // The short wait keeps the time-out cases quick. The long one exceeds what the other cases
    // need, so they end with their own failure and not with kTimedOut.
    const std::chrono::milliseconds shortWait(400), longWait(10000);
    const Case cases[] = {
        {"auth535", {SendFailure::kLogin}, longWait},
        {"rcpt550", {SendFailure::kEnvelope}, longWait},
        {"data554", {SendFailure::kMessageRefused}, longWait},
        // Whether the close is seen while sending or when the reply is due depends on buffers.
        {"closedata", {SendFailure::kTransfer, SendFailure::kMessageRefused}, longWait},
        {"silent", {SendFailure::kTimedOut}, shortWait},
        {"stall", {SendFailure::kTimedOut}, shortWait},
        {"closed port", {SendFailure::kConnect}, longWait},
    };
    const std::string attachment = WriteFile("skin.kvskn", RandomBytes(20000, 2));
    for (const Case& c : cases) {
        const bool closedPort = std::string(c.mode) == "closed port";
        // Exactly one of the two is built per case. Both are destroyed at the end of the loop
        // body, which stops the server process or frees the port.
        std::optional<TestSmtpServer> server;
        std::optional<ClosedPort> closed;
        uint16_t port = 0;
        if (closedPort) {
            // The ClosedPort's port is bound but not listening, so the connection is refused.
            port = closed.emplace().Port();
        } else {
            ASSERT_TRUE(server.emplace(c.mode).Started()) << c.mode;
            port = server->Port();
        }
        // Counted after the server or port exists, so only descriptors the sender opens and keeps
        // change the count.
        const size_t descriptors = OpenDescriptors();
        {
            // The descriptor check runs while the sender still exists. The socket must therefore
            // be closed by the time Send returns, not only when the sender is destroyed.
            CMailSender sender;
            // The stalled server must block the sender before the data is through.
            Prepare(sender, port,
                    std::string(c.mode) == "stall" ? WriteFile("big", RandomBytes(16 << 20, 3))
                                                   : attachment,
                    c.timeout);
            EXPECT_FALSE(sender.Send()) << c.mode;
            // Some modes may end in more than one acceptable failure, so each case holds a set of
            // them.
            EXPECT_TRUE(c.expected.count(sender.LastFailure()))
                << c.mode << ": " << static_cast<int>(sender.LastFailure());
            EXPECT_EQ(OpenDescriptors(), descriptors) << c.mode << ": the socket stays open";
        }
        if (server) {
            // No failing mode may leave a completed message on the server.
            EXPECT_TRUE(server->Messages().empty()) << c.mode;
        }
    }
}

TEST_F(MailSenderTest, FallsBackToHeloOnlyWhenEhloIsRefused) {
    // The "ehlo500" script refuses EHLO; it is started without a user or password.
    TestSmtpServer server("ehlo500");
    ASSERT_TRUE(server.Started());
    CMailSender sender;
    Prepare(sender, server.Port(), WriteFile("skin.kvskn", "skin"));
    EXPECT_TRUE(sender.Send()) << static_cast<int>(sender.LastFailure());
    // The logged commands must start with EHLO, then HELO after the refusal, then AUTH LOGIN and
    // the user in its configured Base64 form.
    const std::string start = "EHLO [127.0.0.1]\r\nHELO []\r\nAUTH LOGIN\r\ndXNlcg==\r\n";
    // Only the start is compared; the later commands depend on the script.
    EXPECT_EQ(server.Commands().substr(0, start.size()), start);
}

TEST_F(MailSenderTest, CancelWakesASendBlockedOnTheServer) {
    TestSmtpServer server("stall");
    ASSERT_TRUE(server.Started());
    // The sender gets the signal at construction. Calling Cancel on it from this thread must end a
    // Send that is blocked in the network.
    CancelSignal cancel;
    CMailSender sender(&cancel);
    // Far more than the socket buffers hold, and a time-out the test never reaches.
    Prepare(sender, server.Port(), WriteFile("big", RandomBytes(16 << 20, 4)),
            std::chrono::seconds(120));
    // Atomic because the progress callback writes it on the worker thread while this thread reads
    // it.
    std::atomic<uint64_t> sent{0};
    sender.progress = [&](uint64_t done, uint64_t) { sent = done; };
    std::atomic<bool> returned{false};
    bool result = true;
    std::thread worker([&] {
        result = sender.Send();
        returned = true;
    });
    // Wait until the sender no longer gets rid of data: it is blocked in the network.
    uint64_t last = 0;
    // Polls every 50 ms for up to 10 s. It stops when two polls in a row see the same non-zero
    // count, meaning no progress for 50 ms.
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const uint64_t now = sent.load();
        if (now > 0 && now == last) break;
        last = now;
    }
    ASSERT_GT(sent.load(), 0u);
    // Had all 16 MiB gone through, the stalled server would not have blocked the sender and the
    // test would show nothing.
    ASSERT_LT(sent.load(), uint64_t(16 << 20));
    // Send is still running at the moment of cancel.
    EXPECT_FALSE(returned.load());
    cancel.Cancel();
    // Without a working cancel, join would wait until the 120 s time-out ends the send.
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(sender.LastFailure(), SendFailure::kCancelled);
    const uint64_t atCancel = sent.load();
    EXPECT_LT(atCancel, uint64_t(16 << 20));
}

TEST_F(MailSenderTest, NothingIsSentWithoutEveryTextOrWithoutAFile) {
    TestSmtpServer server("accept", "user", "secret");
    ASSERT_TRUE(server.Started());
    const std::string attachment = WriteFile("skin.kvskn", "skin");
    // Member pointers let one loop clear each required text in turn on a freshly prepared sender.
    std::string CMailSender::*const texts[] = {
        &CMailSender::senderName, &CMailSender::senderAddress, &CMailSender::recipientAddress,
        &CMailSender::subject};
    for (std::string CMailSender::*text : texts) {
        CMailSender sender;
        Prepare(sender, server.Port(), attachment);
        sender.*text = "";
        EXPECT_FALSE(sender.Send());
        EXPECT_EQ(sender.LastFailure(), SendFailure::kMissingText);
    }
    CMailSender noServer;
    Prepare(noServer, server.Port(), attachment);
    // The server name is a required text as well and fails the same way.
    noServer.server.name.clear();
    EXPECT_FALSE(noServer.Send());
    EXPECT_EQ(noServer.LastFailure(), SendFailure::kMissingText);

    // An empty file and a path that does not exist both end with kAttachmentFile.
    for (const std::string& path : {WriteFile("empty.kvskn", ""), (m_dir / "missing").string()}) {
        CMailSender sender;
        Prepare(sender, server.Port(), path);
        EXPECT_FALSE(sender.Send()) << path;
        EXPECT_EQ(sender.LastFailure(), SendFailure::kAttachmentFile) << path;
    }
    // A message without its end is dropped by the server.
    EXPECT_TRUE(server.Messages().empty());
}

}  // namespace
}  // namespace kv::upload
