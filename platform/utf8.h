// UTF-16 decoding and UTF-8 encoding for the plain layers, which talk UTF-8 to files,
// fontconfig and the command line while skin texts are UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace kv::platform {

// Calls f with each code point of UTF-16 text; an unpaired surrogate becomes U+FFFD.
template <class F>
void ForEachCodePoint(std::u16string_view s, F&& f) {
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        f(c);
    }
}

// Appends the code point c; a surrogate code point becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// Paired surrogates make one code point; an unpaired one becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view s);

}  // namespace kv::platform
