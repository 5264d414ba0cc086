// Base64 both ways: any bytes encode to text that decodes to them, in one piece and in MIME
// lines of at most 76 characters; any text that decodes is exactly what encoding gives back.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "upload/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kv::upload;
    const std::span<const uint8_t> bytes(data, size);

    const std::string text = EncodeBase64(bytes);
    if (text.size() != (size + 2) / 3 * 4) std::abort();
    const auto back = DecodeBase64(text);
    if (!back || !std::equal(back->begin(), back->end(), bytes.begin(), bytes.end())) std::abort();

    std::string lines;
    AppendBase64Lines(bytes, lines);
    std::string joined;
    for (size_t pos = 0; pos < lines.size();) {
        const size_t end = lines.find("\r\n", pos);
        if (end == std::string::npos || end - pos > 76 || end == pos) std::abort();
        joined.append(lines, pos, end - pos);
        pos = end + 2;
    }
    if (joined != text) std::abort();

    // The input as text: the decoder accepts only what the encoder writes.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto decoded = DecodeBase64(input)) {
        if (EncodeBase64(*decoded) != input) std::abort();
    }
    return 0;
}
