/*
 * Encodes and decodes standard base64: the A-Z, a-z, 0-9, +, / alphabet with '=' padding. Encoding
 * packs each three bytes into 24 bits and emits four 6-bit digits. AppendBase64Lines cuts the
 * input into kBase64LineBytes chunks and ends each chunk with CRLF. Decoding looks characters up
 * in a 256-entry table built at compile time and rejects bad lengths, stray characters, line
 * breaks and non-zero padding bits.
 */
#include "upload/base64.h"

#include <algorithm>
#include <array>

namespace kv::upload {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0..63 for alphabet characters, -1 for everything else.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

void AppendBase64(std::span<const uint8_t> data, std::string& out) {
    // Reserves four characters for each started group of three bytes; for example, 4 bytes reserve
    // 8.
    out.reserve(out.size() + (data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // Tail example: the single byte 0x4D gives v = 0x4D0000 and digits 19 and 16, followed by two
    // '='.
    const size_t rest = data.size() - i;
    if (rest == 0) return;
    uint32_t v = uint32_t(data[i]) << 16;
    if (rest == 2) v |= uint32_t(data[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
}

std::string EncodeBase64(std::span<const uint8_t> data) {
    std::string out;
    AppendBase64(data, out);
    return out;
}

void AppendBase64Lines(std::span<const uint8_t> data, std::string& out) {
    // Empty input appends nothing, not even a line break; the last line may be shorter than the
    // others.
    for (size_t pos = 0; pos < data.size(); pos += kBase64LineBytes) {
        AppendBase64(data.subspan(pos, std::min(kBase64LineBytes, data.size() - pos)), out);
        out += "\r\n";
    }
}

std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
    // Padding is required, so unpadded text fails here on its length. Empty text yields an empty
    // vector.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        // Only the final group may carry '='. An '=' anywhere else is not in the table and fails
        // below.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4 - pad; ++k) {
            const int8_t d = kDecode[static_cast<uint8_t>(text[i + k])];
            if (d < 0) return std::nullopt;
            v |= uint32_t(d) << (18 - 6 * k);
        }
        // The bits below the last whole byte are zero in anything we encode.
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) return std::nullopt;
        // Example: "TQ==" gives v = 0x4D0000; with pad 2 the low 16 bits must be zero, and a
        // single byte, 0x4D, is emitted.
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

}  // namespace kv::upload
