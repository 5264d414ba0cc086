// Feeds arbitrary server bytes, cut into arbitrary receives, to the SMTP reply reader. Each
// receive is one length byte (1..64) followed by that many bytes. Whatever the cuts, the
// replies must come out the same as when everything arrives at once, and every reply must be
// well formed.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "upload/smtp_reply.h"

namespace {

using kv::upload::ReplyStatus;
using kv::upload::SmtpReply;
using kv::upload::SmtpReplyReader;

struct Result {
    std::vector<SmtpReply> replies;
    ReplyStatus last = ReplyStatus::kNeedMore;
};

void TakeAll(SmtpReplyReader& reader, Result& result) {
    SmtpReply reply;
    while ((result.last = reader.Take(reply)) == ReplyStatus::kComplete) {
        if (reply.code < 100 || reply.code > 599 || reply.lines.empty()) std::abort();
        for (const auto& line : reply.lines) {
            if (line.size() > SmtpReplyReader::kMaxLine) std::abort();
        }
        result.replies.push_back(reply);
    }
}

bool Same(const SmtpReply& a, const SmtpReply& b) {
    return a.code == b.code && a.lines == b.lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> stream;
    SmtpReplyReader split;
    Result cut;
    size_t pos = 0;
    while (pos < size) {
        const size_t length = std::min<size_t>(data[pos] % 64 + 1, size - pos - 1);
        ++pos;
        const std::span<const uint8_t> piece(data + pos, length);
        stream.insert(stream.end(), piece.begin(), piece.end());
        split.Append(piece);
        TakeAll(split, cut);
        if (cut.last == ReplyStatus::kMalformed) {
            // Malformed stays malformed, whatever follows.
            SmtpReply reply;
            split.Append(piece);
            if (split.Take(reply) != ReplyStatus::kMalformed) std::abort();
            break;
        }
        pos += length;
    }

    SmtpReplyReader whole;
    Result once;
    whole.Append(stream);
    TakeAll(whole, once);
    if (stream.size() <= SmtpReplyReader::kMaxPending) {
        if (once.last != cut.last || once.replies.size() != cut.replies.size()) std::abort();
        for (size_t i = 0; i < once.replies.size(); ++i) {
            if (!Same(once.replies[i], cut.replies[i])) std::abort();
        }
    }
    return 0;
}
