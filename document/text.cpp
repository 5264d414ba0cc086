/*
 * Converts between the document's text forms: fixed NUL-padded UTF-16 fields, UTF-8 and GBK bytes,
 * plus today's date as text. UTF-8 is decoded by hand so each malformed sequence yields U+FFFD and
 * decoding goes on; UTF-16 to UTF-8 is left to the platform helper. GBK conversion opens a new
 * iconv converter on each call, falls back to ASCII-or-"?" when no converter opens, and converts
 * one code point at a time so one bad character cannot stop the rest.
 */
#include "document/text.h"

#include <iconv.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <type_traits>

#include "platform/utf8.h"

namespace kv::document {

// Scans at most capacity units, so a field filled to its end with no NUL yields all capacity units
// and is never read past.
std::u16string FixedText(const char16_t* field, size_t capacity) {
    size_t n = 0;
    while (n < capacity && field[n] != 0) ++n;
    return std::u16string(field, n);
}

void SetFixedText(char16_t* field, size_t capacity, std::u16string_view text) {
    // With zero capacity nothing is written, since capacity - 1 would wrap around.
    if (capacity == 0) return;
    // Zero-filling first makes every unit after the copied text NUL padding rather than leftovers
    // of an earlier text.
    std::fill(field, field + capacity, u'\0');
    // Example: capacity 32 and a 40-unit text copy 31 units, and unit 31 stays the terminator.
    const size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, field);
}

namespace {

// Callers pass only code points up to 0x10FFFF outside the surrogate range. Example: U+1F600 minus
// 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<uint8_t>(text[i]);
        // extra is the number of continuation bytes the lead byte announces; min is the smallest
        // code point that length may encode, so overlong forms can be rejected.
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, extra = 1, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, extra = 2, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, extra = 3, min = 0x10000;
        } else {
            // A stray continuation byte or a lead byte of 0xF8 or above gives one replacement for
            // that byte alone.
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j) {
            // Stops at the end of the text or at the first non-continuation byte; j then counts
            // the bytes taken, lead byte included.
            if (i + j >= text.size()) break;
            const auto cb = static_cast<uint8_t>(text[i + j]);
            if ((cb & 0xC0) != 0x80) break;
            c = (c << 6) | (cb & 0x3F);
        }
        // Rejects truncated, overlong (C0 80 decodes to 0, below 0x80), out-of-range and surrogate
        // values. Advancing by j means a lead byte that cut a sequence short is decoded on its own
        // next round.
        if (j <= static_cast<size_t>(extra) || c < min || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            i += j;
            continue;
        }
        AppendUtf16(out, c);
        i += j;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return platform::Utf8FromUtf16(text);
}

std::u16string FormatToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The local time zone decides which day is reported.
    localtime_r(&now, &local);
    char buffer[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    std::snprintf(buffer, sizeof buffer, "%d-%d-%d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return Utf8ToUtf16(buffer);
}

namespace {

// The -1 check covers the error value iconv_open returns.
struct IconvCloser {
    void operator()(iconv_t cd) const {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Both converter names are tried in turn because iconv implementations differ in the names they
// accept; a null handle means neither opened.
IconvHandle OpenGbk() {
    for (const char* name : {"CP936", "GBK"}) {
        iconv_t cd = iconv_open(name, "UTF-16LE");
        if (cd != reinterpret_cast<iconv_t>(-1)) return IconvHandle(cd);
    }
    return IconvHandle(nullptr);
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string ToGbk(std::u16string_view text) {
    std::string out;
    IconvHandle cd = OpenGbk();
    if (!cd) {
        // No converter: plain ASCII still gives the right bytes.
        for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    size_t i = 0;
    while (i < text.size()) {
        // Convert one code point at a time so that an unrepresentable one becomes "?".
        const size_t units =
            IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        // A valid surrogate pair goes in as two units; a lone surrogate goes alone, fails, and
        // becomes "?".
        char16_t in[2];
        std::copy_n(text.data() + i, units, in);
        char* inPtr = reinterpret_cast<char*>(in);
        size_t inLeft = units * sizeof(char16_t);
        char buffer[16];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        // -1 is a conversion error and a non-zero inLeft means the input was not fully consumed;
        // both give "?".
        if (rc == static_cast<size_t>(-1) || rc > 0 || inLeft != 0) {
            // rc > 0 counts lossy conversions; treat them like Windows' default character.
            out.push_back('?');
        } else {
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
        }
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);  // reset shift state
        i += units;
    }
    return out;
}

}  // namespace kv::document
