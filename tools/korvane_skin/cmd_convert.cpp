// korvane-skin convert IN OUT.png: any supported picture to PNG, keeping its opacity.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "image/image.h"
#include "platform/file_read.h"

namespace {

int RunConvert(const std::vector<std::string>& args) {
    // Help is recognised only as the sole argument.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf(
            "Usage: korvane-skin convert IN OUT.png\n"
            "Decodes IN (BMP, JPEG, GIF or PNG, recognised by content) and writes it as PNG.\n"
            "Opacity is kept; a GIF's transparent colour becomes transparent pixels.\n");
        return 0;
    }
    if (args.size() != 2) return kv::cli::Fail("convert: expected IN OUT.png (see convert --help)");
    const std::string& in = args[0];
    const std::string& out = args[1];
    std::vector<uint8_t> bytes;
    // Files larger than kMaxFileBytes are refused here, before any decoding.
    if (const auto e = kv::platform::ReadRegularFile(in, bytes, kv::image::kMaxFileBytes);
        e != kv::platform::FileReadError::kNone)
        return kv::cli::Fail("convert: '" + in + "': " + kv::platform::DescribeFileReadError(e));
    // Format::Any lets the decoder pick the format from the bytes, whatever the file's extension.
    auto image = kv::image::DecodeMemory(bytes, kv::image::Format::Any);
    if (!image) return kv::cli::Fail("convert: '" + in + "' is not a picture that can be read");
    std::vector<uint8_t> png;
    // The PNG is built fully in memory before OUT is opened, so a picture that cannot be encoded
    // leaves no output file behind.
    if (!kv::image::EncodePng(*image, png))
        return kv::cli::Fail("convert: cannot encode '" + in + "'");
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) return kv::cli::Fail("convert: cannot write '" + out + "'");
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The result of fclose is checked as well, since buffered data can fail to reach the file only
    // on close. A partial file is removed in either case.
    if (std::fclose(f) != 0 || !written) {
        std::remove(out.c_str());
        return kv::cli::Fail("convert: cannot write '" + out + "'");
    }
    return 0;
}

}  // namespace

KV_COMMAND(convert, "convert", "convert a BMP, JPEG, GIF or PNG picture to PNG", RunConvert);
