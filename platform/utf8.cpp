/*
 * Encodes code points as one to four UTF-8 bytes, and converts UTF-16 by passing each decoded code
 * point to that encoder.
 */
#include "platform/utf8.h"

namespace kv::platform {

void AppendUtf8(std::string& out, char32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string Utf8FromUtf16(std::u16string_view s) {
    std::string out;
    // Each UTF-16 unit yields at least one byte, so s.size() is a lower bound.
    out.reserve(s.size());
    ForEachCodePoint(s, [&out](char32_t c) { AppendUtf8(out, c); });
    return out;
}

}  // namespace kv::platform
