// Base64 against the RFC 4648 vectors and in MIME lines, and the SMTP reply reader on replies
// cut into every possible pair of receives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "upload/base64.h"
#include "upload/smtp_reply.h"

namespace kv::upload {
namespace {

// Copies the characters as bytes, for comparison with the decoder's output.
std::vector<uint8_t> Bytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The callers seed with the size, so each size gets the same data on every run; only the low 8
// bits of each draw are kept.
std::vector<uint8_t> RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

TEST(Base64Test, Rfc4648VectorsBothWays) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    // Each vector is checked both ways: the encoder must produce the padded form, and the decoder
    // must return the plain bytes.
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(EncodeBase64(Bytes(plain)), encoded) << plain;
        EXPECT_EQ(DecodeBase64(encoded), Bytes(plain)) << encoded;
    }
    // All 256 byte values survive, which the vectors above do not show.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(DecodeBase64(EncodeBase64(all)), all);
}

TEST(Base64Test, DecodeRefusesWhatTheEncoderNeverWrites) {
    // Each text fails for its own reason: padding of the wrong length, missing padding, nonzero
    // bits that the padding would drop (Zh== and Zm9=), padding where data belongs, a character
    // outside the alphabet, data after padding, an inner space, and a trailing line end.
    for (const char* text : {"Zg=", "Zg", "Zh==", "Zm9=", "Z===", "====", "Zm9v!A==", "=Zm9",
                             "Zg==Zg==", "Zm 9v", "Zm9v\r\n"}) {
        EXPECT_FALSE(DecodeBase64(text).has_value()) << text;
    }
}

TEST(Base64Test, LinesHoldAtMost76CharactersAndDecodeToTheInput) {
    // 57 input bytes fill one 76-character line exactly. So 56, 57 and 58 sit around a line
    // boundary, and 3000 to 3002 cover every remainder modulo 3.
    for (size_t size : {size_t(0), size_t(1), size_t(56), size_t(57), size_t(58), size_t(3000),
                        size_t(3001), size_t(3002)}) {
        const std::vector<uint8_t> data = RandomBytes(size, static_cast<unsigned>(size));
        std::string text;
        AppendBase64Lines(data, text);
        std::string joined;
        size_t lines = 0;
        for (size_t pos = 0; pos < text.size();) {
            const size_t end = text.find("\r\n", pos);
            ASSERT_NE(end, std::string::npos) << size;
            // Line length is counted without the CRLF.
            EXPECT_LE(end - pos, 76u) << size;
            joined += text.substr(pos, end - pos);
            pos = end + 2;
            ++lines;
        }
        // For example, 58 bytes need (58 + 56) / 57 = 2 lines, and 0 bytes give no line at all
        // rather than one empty line.
        EXPECT_EQ(lines, (size + 56) / 57) << size;
        EXPECT_EQ(DecodeBase64(joined), data) << size;
    }
}

// lines holds the text of each reply line after the code and its separator.
struct ReplyCase {
    const char* name;
    std::string bytes;
    ReplyStatus status;
    int code;
    std::vector<std::string> lines;
};

TEST(SmtpReplyReaderTest, RepliesAreTakenWholeHoweverTheyArrive) {
    const ReplyCase cases[] = {
        {"one line",
         "220 mail.example ESMTP\r\n",
         ReplyStatus::kComplete,
         220,
         {"mail.example ESMTP"}},
        {"multi-line",
         "250-mail.example\r\n250-8BITMIME\r\n250 AUTH LOGIN\r\n",
         ReplyStatus::kComplete,
         250,
         {"mail.example", "8BITMIME", "AUTH LOGIN"}},
        {"bare line feeds", "250-a\n250 b\n", ReplyStatus::kComplete, 250, {"a", "b"}},
        {"code alone", "354\r\n", ReplyStatus::kComplete, 354, {""}},
        {"not finished", "250-a\r\n250-b\r\n", ReplyStatus::kNeedMore, 0, {}},
        {"no line end", "250 OK", ReplyStatus::kNeedMore, 0, {}},
        {"codes differ", "250-a\r\n251 b\r\n", ReplyStatus::kMalformed, 0, {}},
        {"not a code", "25x OK\r\n", ReplyStatus::kMalformed, 0, {}},
        {"short line", "25\r\n", ReplyStatus::kMalformed, 0, {}},
        {"bad separator", "250_OK\r\n", ReplyStatus::kMalformed, 0, {}},
        {"code out of range", "999 OK\r\n", ReplyStatus::kMalformed, 0, {}},
        {"empty line", "\r\n", ReplyStatus::kMalformed, 0, {}},
        {"overlong line",
         "250 " + std::string(SmtpReplyReader::kMaxLine, 'x') + "\r\n",
         ReplyStatus::kMalformed,
         0,
         {}},
        {"overlong, unfinished",
         "250 " + std::string(SmtpReplyReader::kMaxLine, 'x'),
         ReplyStatus::kMalformed,
         0,
         {}},
    };
    for (const ReplyCase& c : cases) {
        // Every cut into two receives, including none, gives the same answer.
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            SmtpReplyReader reader;
            SmtpReply reply;
            const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
            // The first receive holds bytes [0, cut) and the second the rest. The second Append
            // happens only if the first Take asked for more.
            reader.Append({data, cut});
            ReplyStatus status = reader.Take(reply);
            // A complete or malformed answer after the first part ends this cut here. For
            // "overlong, unfinished", a short first part gives kNeedMore, and the whole text,
            // kMaxLine + 4 characters with no line end, is then refused.
            if (status == ReplyStatus::kNeedMore) {
                reader.Append({data + cut, c.bytes.size() - cut});
                status = reader.Take(reply);
            }
            ASSERT_EQ(status, c.status) << c.name << " cut at " << cut;
            if (status != ReplyStatus::kComplete) continue;
            EXPECT_EQ(reply.code, c.code) << c.name;
            EXPECT_EQ(reply.lines, c.lines) << c.name;
        }
    }
}

TEST(SmtpReplyReaderTest, RepliesInOneReceiveComeOutInOrderAndMalformedStays) {
    SmtpReplyReader reader;
    const std::string bytes = "220 hi\r\n250-a\r\n250 b\r\n334 VXNlcm5hbWU6\r\n";
    reader.Append({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    SmtpReply reply;
    for (int code : {220, 250, 334}) {
        ASSERT_EQ(reader.Take(reply), ReplyStatus::kComplete);
        EXPECT_EQ(reply.code, code);
    }
    EXPECT_EQ(reader.Take(reply), ReplyStatus::kNeedMore);

    const std::string junk = "HTTP/1.1 400\r\n250 OK\r\n";
    reader.Append({reinterpret_cast<const uint8_t*>(junk.data()), junk.size()});
    EXPECT_EQ(reader.Take(reply), ReplyStatus::kMalformed);
    // Once malformed, the reader stays malformed, and the valid "250 OK" behind the bad line is
    // never returned.
    EXPECT_EQ(reader.Take(reply), ReplyStatus::kMalformed);  // nothing after it is trusted
}

TEST(SmtpReplyReaderTest, AServerThatNeverStopsIsCutOff) {
    SmtpReplyReader reader;
    SmtpReply reply;
    // Each line continues a multi-line reply with "250-", and the reply never ends, so the reader
    // must give up once it grows too long. 10000 lines of 66 bytes, 660,000 bytes in all, bound
    // the loop so the test cannot run forever.
    const std::string line = "250-" + std::string(60, 'x') + "\r\n";
    ReplyStatus status = ReplyStatus::kNeedMore;
    for (int i = 0; i < 10000 && status == ReplyStatus::kNeedMore; ++i) {
        reader.Append({reinterpret_cast<const uint8_t*>(line.data()), line.size()});
        status = reader.Take(reply);
    }
    EXPECT_EQ(status, ReplyStatus::kMalformed);
}

}  // namespace
}  // namespace kv::upload
