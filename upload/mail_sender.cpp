/*
 * Runs the SMTP dialogue for one message. Send first checks the required texts. It then connects,
 * expects the 220 greeting, and runs Hello and Login, the envelope commands, the MIME headers and
 * body, each attachment through SendAttachment, and finally the closing boundary and ".". Every
 * step goes through SendText or Expect, and any failure ends in Fail. Fail records the step,
 * closes the stream, frees the file buffer and returns false, so each && or || chain stops at its
 * first failure. m_lineStart carries the dot-stuffing position across AppendStuffed calls for the
 * whole message.
 */
#include "upload/mail_sender.h"

#include <algorithm>

#include "platform/file_read.h"
#include "platform/temp_folder.h"
#include "upload/base64.h"

namespace kv::upload {

namespace {

// A skin file is far smaller; this only keeps a wrong path from filling the memory.
constexpr uint64_t kMaxAttachmentBytes = 256u << 20;

// Texts that land on a command or header line must not end it early: a line break there
// would start a command or header of its own.
std::string OneLine(std::string_view text) {
    // Breaks are replaced with spaces rather than removed, so "a\r\nb" becomes "a  b".
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

}  // namespace

void CMailSender::AddAttachment(const std::string& path, const std::string& name) {
    // Duplicates are matched by path only, so the first name given for a path is the one kept.
    if (std::find(m_attachments.begin(), m_attachments.end(), path) != m_attachments.end()) return;
    m_attachments.push_back(path);
    // The two vectors grow together, so an attachment's name sits at the same index as its path.
    m_attachmentNames.push_back(name.empty() ? platform::FileNameOf(path) : name);
}

bool CMailSender::Fail(SendFailure failure) {
    m_failure = failure;
    // After a failure, closing leaves no half-open session behind, and the attachment buffer is
    // emptied and asked to give back its memory.
    m_stream.Close();
    m_fileData.clear();
    m_fileData.shrink_to_fit();
    return false;
}

// A time-out or a cancel is reported as itself, whatever step it hit; any other network status,
// such as kClosed, is reported as the step.
bool CMailSender::FailNet(NetStatus status, SendFailure step) {
    switch (status) {
        case NetStatus::kTimedOut:
            return Fail(SendFailure::kTimedOut);
        case NetStatus::kCancelled:
            return Fail(SendFailure::kCancelled);
        default:
            return Fail(step);
    }
}

bool CMailSender::SendText(std::string_view text, SendFailure step) {
    // Each piece gets its own deadline of server.timeout from now, so a long message is not
    // bounded as a whole.
    const NetStatus status = m_stream.SendAll(text, Clock::now() + server.timeout);
    return status == NetStatus::kOk || FailNet(status, step);
}

bool CMailSender::ReadReply(SmtpReply& reply, SendFailure step) {
    // One deadline covers the whole reply, however many receives it takes.
    const Clock::time_point deadline = Clock::now() + server.timeout;
    while (true) {
        // Take runs before any receive, because bytes that arrived earlier may already hold the
        // next whole reply.
        switch (m_reader.Take(reply)) {
            case ReplyStatus::kComplete:
                return true;
            case ReplyStatus::kMalformed:
                return Fail(step);
            case ReplyStatus::kNeedMore:
                break;
        }
        size_t received = 0;
        const NetStatus status = m_stream.Receive(m_replyBuffer, received, deadline);
        if (status != NetStatus::kOk) return FailNet(status, step);
        m_reader.Append(std::span<const uint8_t>(m_replyBuffer.data(), received));
    }
}

bool CMailSender::Expect(int code, SendFailure step, int alternative) {
    SmtpReply reply;
    if (!ReadReply(reply, step)) return false;
    // An alternative of 0 means there is none. Any other code fails with the step. For example,
    // RCPT TO accepts 250 or 251.
    return reply.code == code || (alternative != 0 && reply.code == alternative) || Fail(step);
}

bool CMailSender::Hello() {
    // AUTH exists only after EHLO; HELO is for servers that do not know EHLO.
    if (!SendText("EHLO " + m_stream.LocalAddressLiteral() + "\r\n", SendFailure::kHello)) {
        return false;
    }
    SmtpReply reply;
    if (!ReadReply(reply, SendFailure::kHello)) return false;
    if (reply.code == 250) return true;
    // A code below 500 that is not 250 counts as a refusal. Only a 5xx, a command the server does
    // not know, falls back to HELO.
    if (reply.code < 500) return Fail(SendFailure::kHello);
    return SendText("HELO []\r\n", SendFailure::kHello) && Expect(250, SendFailure::kHello);
}

bool CMailSender::Login() {
    // Each challenge is a 334 and the final 235 confirms the login. OneLine keeps a stored line
    // break from ending a line early.
    return SendText("AUTH LOGIN\r\n", SendFailure::kLogin) && Expect(334, SendFailure::kLogin) &&
           SendText(OneLine(server.userBase64) + "\r\n", SendFailure::kLogin) &&
           Expect(334, SendFailure::kLogin) &&
           SendText(OneLine(server.passwordBase64) + "\r\n", SendFailure::kLogin) &&
           Expect(235, SendFailure::kLogin);
}

bool CMailSender::SendAttachment(size_t index) {
    // The whole file is read into memory, up to 256 MiB; an empty file fails as well.
    if (platform::ReadRegularFile(m_attachments[index], m_fileData, kMaxAttachmentBytes) !=
            platform::FileReadError::kNone ||
        m_fileData.empty()) {
        return Fail(SendFailure::kAttachmentFile);
    }
    if (m_cancel && m_cancel->IsCancelled()) return Fail(SendFailure::kCancelled);
    const std::string name = OneLine(m_attachmentNames[index]);
    std::string head;
    // The part header goes through AppendStuffed so that m_lineStart stays in step with the text
    // already sent.
    AppendStuffed(head, "--INVT\r\nContent-Type: application/octet-stream;\r\n  name=\"" + name +
                            "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: "
                            "attachment;\r\n  filename=\"" +
                            name + "\"\r\n\r\n");
    if (!SendText(head, SendFailure::kTransfer)) return false;

    const uint64_t total = m_fileData.size();
    uint64_t sent = 0;
    std::string lines;
    // Chunks are 3000 bytes, a multiple of 3, so no padding appears inside the file; each full
    // chunk becomes 4000 Base64 characters plus line ends.
    for (size_t pos = 0; pos < m_fileData.size(); pos += kChunkBytes) {
        const size_t length = std::min(kChunkBytes, m_fileData.size() - pos);
        lines.clear();
        // Base64 lines never start with "." and need no stuffing.
        AppendBase64Lines(std::span<const uint8_t>(m_fileData).subspan(pos, length), lines);
        if (!SendText(lines, SendFailure::kTransfer)) return false;
        sent += length;
        if (m_cancel && m_cancel->IsCancelled()) return Fail(SendFailure::kCancelled);
        // The count is cumulative for this attachment; a 7000-byte file reports 3000, 6000 and
        // then 7000.
        if (progress) progress(sent, total);
    }
    // On success the buffer is freed here, because Fail frees it only on failure.
    m_fileData.clear();
    m_fileData.shrink_to_fit();
    return true;
}

void CMailSender::AppendStuffed(std::string& out, std::string_view text) {
    // A line that starts with "." gets a second one, so no line of ours can end the message.
    for (const char c : text) {
        // m_lineStart is true at the start of the message and after each "\n", so ".x" at a line
        // start is sent as "..x".
        if (m_lineStart && c == '.') out += '.';
        out += c;
        m_lineStart = c == '\n';
    }
}

bool CMailSender::Send() {
    // Per-send state is reset so the same sender can run Send again.
    m_failure = SendFailure::kNone;
    m_reader = SmtpReplyReader();
    m_lineStart = true;
    // A non-empty name takes precedence; address is used only when name is empty.
    const std::string& host = server.name.empty() ? server.address : server.name;
    if (host.empty() || recipientAddress.empty() || senderAddress.empty() || senderName.empty() ||
        subject.empty()) {
        return Fail(SendFailure::kMissingText);
    }
    if (m_cancel && m_cancel->IsCancelled()) return Fail(SendFailure::kCancelled);

    const NetStatus connected = m_stream.Connect(host, server.port, Clock::now() + server.timeout);
    if (connected != NetStatus::kOk) return FailNet(connected, SendFailure::kConnect);
    // Short-circuit order: a failed greeting skips Hello, and a failed Hello skips Login.
    if (!Expect(220, SendFailure::kGreeting) || !Hello() || !Login()) return false;

    const std::string from = OneLine(senderAddress);
    const std::string to = OneLine(recipientAddress);
    if (!SendText("MAIL FROM:<" + from + ">\r\n", SendFailure::kEnvelope) ||
        !Expect(250, SendFailure::kEnvelope) ||
        !SendText("RCPT TO:<" + to + ">\r\n", SendFailure::kEnvelope) ||
        !Expect(250, SendFailure::kEnvelope, 251) ||
        !SendText("DATA\r\n", SendFailure::kEnvelope) || !Expect(354, SendFailure::kEnvelope)) {
        return false;
    }

    std::string text;
    AppendStuffed(text, "From:\"" + OneLine(senderName) + "\"<" + from + ">\r\nTo:\"Korvane\"<" +
                            to + ">\r\nSubject:" + OneLine(subject) +
                            "\r\nMime-Version: 1.0\r\nContent-Type: multipart/mixed;   "
                            "boundary=\"INVT\"\r\n\r\n");
    AppendStuffed(text, "--INVT\r\nContent-Type: text/plain;\r\n  charset=\"gb2312\"\r\n\r\n" +
                            OneLine(bodyText) + "\r\n\r\n");
    if (!SendText(text, SendFailure::kTransfer)) return false;
    for (size_t i = 0; i < m_attachments.size(); ++i) {
        if (!SendAttachment(i)) return false;
    }
    // The closing boundary and the lone "." end DATA. The 250 that follows is the acceptance that
    // makes Send return true.
    if (!SendText("--INVT--\r\n.\r\n", SendFailure::kTransfer) ||
        !Expect(250, SendFailure::kMessageRefused)) {
        return false;
    }
    // The message is accepted; how the server takes QUIT changes nothing.
    m_stream.SendAll("QUIT\r\n", Clock::now() + server.timeout);
    m_stream.Close();
    return true;
}

}  // namespace kv::upload
