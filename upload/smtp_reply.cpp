/*
 * Splits received bytes into whole SMTP replies. Append drops lines that are already taken and
 * adds new bytes within kMaxPending. Take walks whole lines from m_consumed, checks each line's
 * code and separator, and gathers them in m_partial until a line marked with a space completes the
 * reply. Any violation sets m_failed, and from then on both methods only report kMalformed.
 */
#include "upload/smtp_reply.h"

#include <string_view>

namespace kv::upload {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void SmtpReplyReader::Append(std::span<const uint8_t> bytes) {
    if (m_failed) return;
    // Lines are taken as soon as they are whole, so this keeps at most one partial line.
    if (m_consumed > 0) {
        m_pending.erase(0, m_consumed);
        m_consumed = 0;
    }
    // The check is written as a subtraction so it cannot overflow, since m_pending never grows
    // past kMaxPending.
    if (bytes.size() > kMaxPending - m_pending.size()) {
        m_failed = true;
        return;
    }
    m_pending.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

ReplyStatus SmtpReplyReader::Fail() {
    m_failed = true;
    return ReplyStatus::kMalformed;
}

ReplyStatus SmtpReplyReader::Take(SmtpReply& reply) {
    if (m_failed) return ReplyStatus::kMalformed;
    while (true) {
        const std::string_view rest = std::string_view(m_pending).substr(m_consumed);
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            // A line that is already too long will not become a reply.
            return rest.size() > kMaxLine ? Fail() : ReplyStatus::kNeedMore;
        }
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLine || line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) ||
            !IsDigit(line[2])) {
            return Fail();
        }
        // "250-SIZE" gives 250; "099" is refused by the range check below.
        const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        if (code < 100 || code > 599) return Fail();
        if (!m_partial.lines.empty() && code != m_partial.code) return Fail();
        // A bare "250" counts as the last line of its reply.
        const char mark = line.size() > 3 ? line[3] : ' ';
        if (mark != ' ' && mark != '-') return Fail();
        const std::string_view text = line.size() > 4 ? line.substr(4) : std::string_view();
        if (line.size() > kMaxReply - m_partialBytes) return Fail();
        m_partial.code = code;
        m_partial.lines.emplace_back(text);
        m_partialBytes += line.size();
        // The + 1 also skips the "\n".
        m_consumed += end + 1;
        if (mark == ' ') {
            reply = std::move(m_partial);
            m_partial = SmtpReply();
            m_partialBytes = 0;
            return ReplyStatus::kComplete;
        }
    }
}

}  // namespace kv::upload
