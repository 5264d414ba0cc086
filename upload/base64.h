// Base64 as MIME uses it: the alphabet and "=" padding of RFC 2045, no line breaks unless asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::upload {

// Bytes per line of encoded text: 76 characters, the most RFC 2045 allows.
inline constexpr size_t kBase64LineBytes = 57;

// Appends the encoding of `data` as one unbroken text.
void AppendBase64(std::span<const uint8_t> data, std::string& out);
std::string EncodeBase64(std::span<const uint8_t> data);

// Appends the encoding of `data` in lines of at most 76 characters, each ending in CRLF.
void AppendBase64Lines(std::span<const uint8_t> data, std::string& out);

// Decodes one unbroken text. Refuses anything EncodeBase64 cannot have written: characters
// outside the alphabet, a length that is not a multiple of four, misplaced padding, or
// padding bits that are not zero.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

}  // namespace kv::upload
