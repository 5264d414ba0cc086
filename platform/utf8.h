// UTF-8 encoding for the plain layers, which talk UTF-8 to files, fontconfig and the command
// line while skin texts are UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace kv::platform {

// Appends the code point c; a surrogate code point becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// Paired surrogates make one code point; an unpaired one becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view s);

}  // namespace kv::platform
