// korvane-skin thumbnail -s SIZE IN OUT.png: the picture a file manager shows for a skin file.
// File managers run it in a sandbox: it needs no display, reads only IN and writes only OUT.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "command.h"
#include "document/skin_document.h"
#include "image/image.h"
#include "window_picture.h"

namespace {

constexpr int kPreviewSlot = 8;  // preview picture 2, the one the author chose for the skin
constexpr long kMaxSize = 4096;

constexpr const char* kUsage =
    "Usage: korvane-skin thumbnail -s SIZE IN.kvskn OUT.png\n"
    "Draws a picture of the skin that fits in SIZE x SIZE pixels (1..4096): the skin's second\n"
    "preview picture when it has one, else its horizontal input window with sample input.\n"
    "Pictures smaller than SIZE keep their size. Exits 1 and writes nothing when IN is not a\n"
    "skin.\n";

// Averages the source pixels each target pixel covers, weighting colours by their opacity so
// transparent pixels lend no colour to the edges. Never enlarges.
kv::image::Image ScaleToFit(const kv::image::Image& src, int size) {
    const int w = src.Width(), h = src.Height();
    const double scale = std::min({1.0, double(size) / w, double(size) / h});
    const int tw = std::clamp(static_cast<int>(w * scale + 0.5), 1, w);
    const int th = std::clamp(static_cast<int>(h * scale + 0.5), 1, h);
    kv::image::Image out = kv::image::Image::Make(tw, th, 24);
    out.AddOpacityPlane(0);
    uint8_t* rgb = out.Samples();
    uint8_t* alpha = out.MutableOpacity().data();
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = int(int64_t{ty} * h / th), y1 = int(int64_t{ty + 1} * h / th);
        for (int tx = 0; tx < tw; ++tx, rgb += 3) {
            const int x0 = int(int64_t{tx} * w / tw), x1 = int(int64_t{tx + 1} * w / tw);
            uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const kv::image::Pixel p = src.GetPixel(x, y);
                    r += uint64_t{p.r} * p.a;
                    g += uint64_t{p.g} * p.a;
                    b += uint64_t{p.b} * p.a;
                    a += p.a;
                }
            }
            const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            if (a > 0) {
                rgb[0] = static_cast<uint8_t>((r + a / 2) / a);
                rgb[1] = static_cast<uint8_t>((g + a / 2) / a);
                rgb[2] = static_cast<uint8_t>((b + a / 2) / a);
            }
            *alpha++ = static_cast<uint8_t>((a + n / 2) / n);
        }
    }
    return out;
}

int RunThumbnail(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() != 4 || (args[0] != "-s" && args[0] != "--size")) {
        return kv::cli::Fail("thumbnail: expected -s SIZE IN OUT.png (see thumbnail --help)");
    }
    errno = 0;
    char* end = nullptr;
    const long size = std::strtol(args[1].c_str(), &end, 10);
    if (errno || end == args[1].c_str() || *end || size < 1 || size > kMaxSize) {
        return kv::cli::Fail("thumbnail: bad size '" + args[1] + "' (1..4096)");
    }
    const std::string& in = args[2];
    const std::string& out = args[3];

    kv::document::SkinDocument doc;
    if (!doc.OpenSkinFile(in)) return kv::cli::Fail("thumbnail: cannot open " + in + " as a skin");
    std::optional<kv::image::Image> picture;
    if (doc.slotIncluded[kPreviewSlot]) {
        picture = kv::image::DecodeMemory(doc.SlotBytes(kPreviewSlot), kv::image::Format::Any);
    }
    if (!picture || !picture->IsValid()) picture = kv::cli::DrawHorizontalWindow(doc);
    if (!picture) return kv::cli::Fail("thumbnail: the skin draws no input window");

    std::vector<uint8_t> png;
    if (!kv::image::EncodePng(ScaleToFit(*picture, static_cast<int>(size)), png)) {
        return kv::cli::Fail("thumbnail: cannot encode the picture");
    }
    // Straight into OUT: a sandbox may allow no other file, not even one beside it.
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) return kv::cli::Fail("thumbnail: cannot write " + out);
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (std::fclose(f) != 0 || !written) {
        std::remove(out.c_str());
        return kv::cli::Fail("thumbnail: cannot write " + out);
    }
    return 0;
}

}  // namespace

KV_COMMAND(thumbnail, "thumbnail", "draw a skin file's thumbnail for file managers (-s SIZE)",
           RunThumbnail);
