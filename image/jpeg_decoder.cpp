// JPEG reading through libjpeg: greyscale, colour (baseline and progressive) and CMYK.
//
// libjpeg's default error handler exits the process; ours jumps back to a setjmp in
// GuardedDecode, which has only trivially destructible locals so no destructor is skipped.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <memory>

#include "image/codec.h"

namespace kv::image::detail {
namespace {

// Progressive files with thousands of tiny scans decode very slowly; no real file has more.
constexpr int kMaxScans = 500;
// Corrupt-data warnings each cost a resync; a flood of them means garbage.
constexpr long kMaxWarnings = 1000;

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    long warnings;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level >= 0) return;  // trace messages
    // A file that ends early is damaged: refuse it instead of padding it with grey.
    if (err->pub.msg_code == JWRN_JPEG_EOF || ++err->warnings > kMaxWarnings)
        std::longjmp(err->jump, 1);
}

void OutputNothing(j_common_ptr) {}

void CheckProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::longjmp(err->jump, 1);
    }
}

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    bool created = false;
    ~Decoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

enum class Stage { Failed, Header, Done };

struct Geometry {
    JDIMENSION width;
    JDIMENSION height;
    int components;  // 1 grey, 3 RGB, 4 CMYK as delivered
    bool adobeInverted;
};

// Reads the header and starts decompression. The output geometry goes to g.
bool GuardedStart(Decoder* d, const uint8_t* data, size_t size, const DecodeLimits* limits,
                  Geometry* g) {
    if (setjmp(d->err.jump)) return false;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->cinfo.progress = &d->progress;
    jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK) return false;
    const bool cmyk =
        d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        d->cinfo.out_color_space = JCS_CMYK;
    else if (d->cinfo.num_components == 1)
        d->cinfo.out_color_space = JCS_GRAYSCALE;
    else
        d->cinfo.out_color_space = JCS_RGB;
    g->adobeInverted = cmyk && d->cinfo.saw_Adobe_marker;
    if (!SizeAllowed(d->cinfo.image_width, d->cinfo.image_height,
                     d->cinfo.out_color_space == JCS_GRAYSCALE ? 1 : 3, *limits))
        return false;
    // Progressive decoding buffers every coefficient: about 2 bytes per sample.
    d->cinfo.mem->max_memory_to_use = static_cast<long>(
        std::min<uint64_t>(limits->maxDecodedBytes * 3, static_cast<uint64_t>(LONG_MAX)));
    if (!jpeg_start_decompress(&d->cinfo)) return false;
    g->width = d->cinfo.output_width;
    g->height = d->cinfo.output_height;
    g->components = d->cinfo.output_components;
    return true;
}

// Reads every scanline into rows of the given pitch.
bool GuardedReadRows(Decoder* d, uint8_t* base, size_t pitch) {
    if (setjmp(d->err.jump)) return false;
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        JSAMPROW row = base + static_cast<size_t>(d->cinfo.output_scanline) * pitch;
        if (jpeg_read_scanlines(&d->cinfo, &row, 1) != 1) return false;
    }
    jpeg_abort_decompress(&d->cinfo);
    return true;
}

}  // namespace

std::optional<Image> DecodeJpeg(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;

    auto d = std::make_unique<Decoder>();
    d->cinfo.err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = ErrorExit;
    d->err.pub.emit_message = EmitMessage;
    d->err.pub.output_message = OutputNothing;
    d->err.warnings = 0;
    d->progress.progress_monitor = CheckProgress;

    Geometry g{};
    if (!GuardedStart(d.get(), bytes.data(), bytes.size(), &limits, &g)) return std::nullopt;
    const int width = static_cast<int>(g.width);
    const int height = static_cast<int>(g.height);

    if (g.components == 1) {
        Image img = Image::MakeUninitialized(width, height, 8);
        if (!img.IsValid()) return std::nullopt;
        if (!GuardedReadRows(d.get(), img.Samples(), img.RowBytes())) return std::nullopt;
        auto& pal = img.MutablePalette();
        pal.resize(256);
        for (int i = 0; i < 256; ++i)
            pal[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
        return img;
    }
    Image img = Image::MakeUninitialized(width, height, 24);
    if (!img.IsValid()) return std::nullopt;
    if (g.components == 3) {
        if (!GuardedReadRows(d.get(), img.Samples(), img.RowBytes())) return std::nullopt;
        return img;
    }
    if (g.components != 4) return std::nullopt;
    // CMYK: decode into a scratch picture, then multiply out. Adobe writes the inks inverted.
    if (!SizeAllowed(width, height, 4, limits)) return std::nullopt;
    std::vector<uint8_t> cmyk(static_cast<size_t>(width) * height * 4);
    if (!GuardedReadRows(d.get(), cmyk.data(), static_cast<size_t>(width) * 4)) return std::nullopt;
    uint8_t* out = img.Samples();
    const size_t pixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixels; ++i) {
        unsigned c = cmyk[4 * i], m = cmyk[4 * i + 1], y = cmyk[4 * i + 2], k = cmyk[4 * i + 3];
        if (!g.adobeInverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[3 * i] = static_cast<uint8_t>(c * k / 255);
        out[3 * i + 1] = static_cast<uint8_t>(m * k / 255);
        out[3 * i + 2] = static_cast<uint8_t>(y * k / 255);
    }
    return img;
}

}  // namespace kv::image::detail
