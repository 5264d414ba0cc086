// CMailSender: sends one e-mail with file attachments over SMTP with AUTH LOGIN. The dialogue,
// the MIME message and its Base64 are written here, on plain POSIX sockets.
//
// The message after DATA, line by line: From, To, Subject, "Mime-Version: 1.0", the
// multipart Content-Type with the boundary "INVT", an empty line; "--INVT", the text part's
// two header lines ("gb2312"), an empty line, the body, an empty line; for each attachment
// "--INVT", its five header lines, an empty line and its Base64 in 76-character lines; then
// "--INVT--" and the closing ".". The 8-bit texts go in as they are.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "upload/smtp_reply.h"
#include "upload/tcp_stream.h"

namespace kv::upload {

// Bytes of an attachment per progress report.
inline constexpr size_t kChunkBytes = 3000;

struct MailServer {
    std::string name;     // host name or numeric address to connect to
    std::string address;  // numeric address, used only when name is empty
    uint16_t port = 25;
    std::string userBase64;  // the AUTH LOGIN texts, sent exactly as stored
    std::string passwordBase64;
    // Bounds the connect, each reply and each piece sent.
    std::chrono::milliseconds timeout{30000};
};

// Where a send stopped. Time-outs and cancels are told apart from the step they hit.
enum class SendFailure {
    kNone,
    kMissingText,     // a required text is empty; nothing was sent
    kConnect,         // lookup or connect
    kGreeting,        // no 220 greeting
    kHello,           // neither EHLO nor HELO accepted
    kLogin,           // AUTH LOGIN refused
    kEnvelope,        // MAIL FROM, RCPT TO or DATA refused
    kAttachmentFile,  // an attachment cannot be read or is empty
    kTransfer,        // the connection failed while the message was sent
    kMessageRefused,  // the server refused the message after the final "."
    kTimedOut,
    kCancelled,
};

class CMailSender {
public:
    // Called after each chunk of an attachment: bytes of it sent so far and its size.
    using ProgressCallback = std::function<void(uint64_t sent, uint64_t total)>;

    // cancel may be null; otherwise it must outlive the sender.
    explicit CMailSender(const CancelSignal* cancel = nullptr) : m_cancel(cancel) {}

    // Adds a file to send. A path already in the list (byte-wise equal) is ignored. The name in
    // the mail is `name`, or the text after the path's last '/' or '\' when name is empty.
    void AddAttachment(const std::string& path, const std::string& name = {});
    const std::vector<std::string>& AttachmentPaths() const { return m_attachments; }

    std::string senderName;        // display name of "From"
    std::string senderAddress;     // MAIL FROM and the address of "From"
    std::string recipientAddress;  // RCPT TO and the address of "To"
    std::string subject;
    std::string bodyText;
    MailServer server;
    ProgressCallback progress;

    // Runs the whole dialogue. True only when the server has accepted the message.
    bool Send();
    SendFailure LastFailure() const { return m_failure; }

private:
    bool Fail(SendFailure failure);
    bool FailNet(NetStatus status, SendFailure step);
    bool SendText(std::string_view text, SendFailure step);
    // Reads one whole reply; false with the failure set when it does not come or is not SMTP.
    bool ReadReply(SmtpReply& reply, SendFailure step);
    bool Expect(int code, SendFailure step, int alternative = 0);
    bool Hello();
    bool Login();
    bool SendAttachment(size_t index);
    // Appends message text, doubling a "." at the start of any line.
    void AppendStuffed(std::string& out, std::string_view text);

    const CancelSignal* m_cancel;
    std::vector<std::string> m_attachments;
    std::vector<std::string> m_attachmentNames;
    TcpStream m_stream{m_cancel};
    SmtpReplyReader m_reader;
    std::array<uint8_t, 1024> m_replyBuffer{};
    std::vector<uint8_t> m_fileData;  // the attachment being sent, released after it
    bool m_lineStart = true;          // where the message text stands, for dot-stuffing
    SendFailure m_failure = SendFailure::kNone;
};

}  // namespace kv::upload
