// Texts of the document: fixed NUL-padded UTF-16 arrays, and conversions to UTF-8 for the
// command line and file paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::document {

// The text up to the first NUL, at most `capacity` units.
std::u16string FixedText(const char16_t* field, size_t capacity);
template <size_t N>
std::u16string FixedText(const char16_t (&field)[N]) {
    return FixedText(field, N);
}

// Zero-fills the field, then copies at most capacity - 1 units so a terminator always remains.
void SetFixedText(char16_t* field, size_t capacity, std::u16string_view text);
template <size_t N>
void SetFixedText(char16_t (&field)[N], std::u16string_view text) {
    SetFixedText(field, N, text);
}

// Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The text in code page 936 (GBK), the 8-bit code page of digests, mail texts and number
// parsing. Characters GBK cannot represent become "?", as the Windows conversion does.
std::string ToGbk(std::u16string_view text);

// Today's local date as "%d-%d-%d" (year, month, day; no leading zeros).
std::u16string FormatToday();

}  // namespace kv::document
