// Replies of an SMTP server, taken whole from the bytes as they arrive. A reply is one or more
// lines "ddd-text" ending with a line "ddd text" (or just "ddd"), all with the same code. The
// bytes come from the network and are not trusted: every line is bounded and checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv::upload {

struct SmtpReply {
    int code = 0;                    // 100..599
    std::vector<std::string> lines;  // the text after each code, without the line end
};

enum class ReplyStatus {
    kComplete,   // a whole reply was taken
    kNeedMore,   // no whole reply yet; receive more
    kMalformed,  // the server does not speak SMTP, or says too much
};

class SmtpReplyReader {
public:
    // RFC 5321 allows 512 bytes per reply line; servers write longer ones in practice.
    static constexpr size_t kMaxLine = 2048;
    // Received bytes not yet taken, and the text of one reply.
    static constexpr size_t kMaxPending = 64 * 1024;
    static constexpr size_t kMaxReply = 64 * 1024;

    // Adds received bytes. Too many without a whole reply make the next Take malformed.
    void Append(std::span<const uint8_t> bytes);
    // Takes the first whole reply. Bytes after it stay for the next call. Once malformed,
    // always malformed: the rest of the stream cannot be trusted to line up.
    ReplyStatus Take(SmtpReply& reply);

private:
    ReplyStatus Fail();

    std::string m_pending;  // received bytes; lines before m_consumed are taken
    size_t m_consumed = 0;
    SmtpReply m_partial;  // the lines of the reply being read
    size_t m_partialBytes = 0;
    bool m_failed = false;
};

}  // namespace kv::upload
