// Image facility: decoding 800 x 600 pictures of each format, the same PNG through bare
// libpng as the floor, and drawing into a 32-bit surface (the engine's paint path).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

#include "bare_png.h"
#include "image/image.h"
#include "ratio.h"
#include "tests/image/fixtures.h"

namespace {

using namespace kv::image;

// Size of every test picture and of the surface in BM_DrawIntoOpacity.
constexpr int kW = 800, kH = 600;

// A skin-like picture: a vertical gradient with a little sensor-style noise, a few flat
// panels, and a rounded window shape whose edge fades out (so opacity varies).
// Without noise the picture compresses far better, which leaves libpng less work and makes
// the facility's own share larger: both kinds are measured.
Image SkinPicture(bool noise) {
    return test::MakeRgb(kW, kH, true, [noise](int x, int y) {
        // Noise is 0 to 7, taken from a hash of the pixel index and added to each channel; it is 0
        // when noise is off.
        const uint32_t n = noise ? test::Mix(static_cast<uint32_t>(y * kW + x)) & 7 : 0;
        // Red and blue follow y and green follows x. For example, y = 300 gives red 40 + 300 * 150
        // / 600 = 115 before noise.
        uint8_t r = static_cast<uint8_t>(40 + y * 150 / kH + n);
        uint8_t g = static_cast<uint8_t>(90 + x * 100 / kW + n);
        uint8_t b = static_cast<uint8_t>(200 - y * 80 / kH + n);
        if (x > 100 && x < 300 && y > 80 && y < 160) r = g = b = 245;  // a flat panel
        // Distance outside a rounded rectangle inset by 20 px with radius 40.
        const int cx = std::max({0, 60 - x, x - (kW - 61)});
        const int cy = std::max({0, 60 - y, y - (kH - 61)});
        // Within 32 px the pixel is opaque, from 32 to 40 px it fades linearly, and beyond 40 px
        // it is transparent. For example, d2 = 1300 gives 255 - 276 * 255 / 576 = 133.
        const int d2 = cx * cx + cy * cy;
        uint8_t a = 255;
        if (d2 > 40 * 40)
            a = 0;
        else if (d2 > 32 * 32)
            a = static_cast<uint8_t>(255 - (d2 - 32 * 32) * 255 / (40 * 40 - 32 * 32));
        return Pixel{r, g, b, a};
    });
}

// Every encoded input comes from one noisy picture, so each format decodes the same content. In()
// builds it once for the whole process.
struct Inputs {
    std::vector<uint8_t> png, pngFlat, bmp, gif, jpeg;
    Image picture;
    Inputs() {
        picture = SkinPicture(true);
        EncodePng(picture, png);
        // The flat variant is encoded from a noise-free picture and exists only as PNG.
        EncodePng(SkinPicture(false), pngFlat);

        test::BmpFixture b;
        b.width = kW;
        b.height = kH;
        b.bpp = 24;
        // BMP rows are stored bottom-up, so row r reads picture row kH - 1 - r. Each pixel packs
        // blue into the low byte, then green, then red, and drops opacity.
        b.pixels = test::BmpRows(kW, kH, 24, [&](int x, int r) {
            const Pixel p = picture.GetPixel(x, kH - 1 - r);
            return static_cast<uint32_t>(p.b | (p.g << 8) | (p.r << 16));
        });
        bmp = test::WriteBmp(b);

        test::GifFixture g;
        g.width = kW;
        g.height = kH;
        // The palette is a fixed 3-3-2 one: index bits 7 to 5 pick red in steps of 36, bits 4 to 2
        // pick green, and bits 1 to 0 pick blue in steps of 85.
        for (int i = 0; i < 256; ++i)
            g.global.push_back(Rgb{static_cast<uint8_t>((i >> 5) * 36),
                                   static_cast<uint8_t>(((i >> 2) & 7) * 36),
                                   static_cast<uint8_t>((i & 3) * 85)});
        test::GifFrame f;
        f.width = kW;
        f.height = kH;
        // Index 0 is marked transparent, and fully transparent pixels are written as 0.
        f.transparent = 0;
        f.indices.resize(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Pixel p = picture.GetPixel(x, y);
                // Visible pixels keep the top 3 bits of red, 3 of green and 2 of blue to match the
                // palette. For example, (200, 100, 250) gives 6 << 5 | 3 << 2 | 3 = 207.
                f.indices[static_cast<size_t>(y) * kW + x] =
                    p.a == 0 ? 0
                             : static_cast<uint8_t>((p.r >> 5) << 5 | (p.g >> 5) << 2 | (p.b >> 6));
            }
        g.frames = {f};
        gif = test::WriteGif(g);

        test::JpegFixture j;
        j.width = kW;
        j.height = kH;
        j.quality = 90;
        j.samples.resize(static_cast<size_t>(kW) * kH * 3);
        std::copy(picture.Samples(), picture.Samples() + j.samples.size(), j.samples.begin());
        jpeg = test::WriteJpeg(j);
    }
};

const Inputs& In() {
    static const Inputs inputs;
    return inputs;
}

// Timing loop shared by the format benchmarks. Bytes processed counts the encoded input, not the
// decoded pixels.
void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes, Format format) {
    for (auto _ : state) {
        auto img = DecodeMemory(bytes, format);
        if (!img) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(img);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void BM_DecodePng(benchmark::State& s) {
    Decode(s, In().png, Format::Png);
}
void BM_DecodeBmp24(benchmark::State& s) {
    Decode(s, In().bmp, Format::Bmp);
}
void BM_DecodeGif(benchmark::State& s) {
    Decode(s, In().gif, Format::Gif);
}
void BM_DecodeJpeg(benchmark::State& s) {
    Decode(s, In().jpeg, Format::Jpeg);
}

// The floor: the same PNG through bare libpng calls into one plain RGBA buffer.
void DecodeFloor(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        // Unlike Decode, the first failure here stops the loop.
        if (!kv::bench::BareLibpngDecode(bytes)) {
            state.SkipWithError("floor decode failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void BM_DecodePngFloor(benchmark::State& s) {
    DecodeFloor(s, In().png);
}
void BM_DecodePngFlat(benchmark::State& s) {
    Decode(s, In().pngFlat, Format::Png);
}
void BM_DecodePngFlatFloor(benchmark::State& s) {
    DecodeFloor(s, In().pngFlat);
}

// A whole 800 x 600 picture with varying opacity onto a surface of the same size.
void BM_DrawIntoOpacity(benchmark::State& state) {
    const Image& img = In().picture;
    std::vector<uint8_t> surface(static_cast<size_t>(kW) * kH * 4, 0x40);
    // The target spans the whole 800 x 600 buffer at 4 bytes per pixel, with the buffer prefilled
    // to 0x40.
    const BgraTarget t{surface.data(), kW, kH, kW * 4, 0, 0, kW, kH};
    for (auto _ : state) {
        img.DrawInto(t, 0, 0, kW, kH);
        benchmark::DoNotOptimize(surface.data());
    }
    // Items are pixels drawn, 480 000 per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kW * kH);
}

// Nine-grid style drawing: many small pieces, some stretched, cropped from a button strip.
void BM_DrawIntoNineGridPieces(benchmark::State& state) {
    // An 88 x 30 piece from the top-left corner. It is partly transparent because it takes in the
    // faded rounded corner.
    const Image strip = In().picture.Crop(0, 0, 88, 30);
    std::vector<uint8_t> surface(400 * 200 * 4, 0x40);
    const BgraTarget t{surface.data(), 400, 200, 400 * 4, 0, 0, 400, 200};
    for (auto _ : state) {
        for (int i = 0; i < 9; ++i) {
            // The pieces form a 3 x 3 grid, 120 px apart across and 60 px down. Odd pieces stretch
            // to 110 wide and pieces outside the first column to 50 high; for example, i = 4 draws
            // at (120, 60) at 88 x 50.
            const int x = (i % 3) * 120, y = (i / 3) * 60;
            strip.DrawInto(t, x, y, i % 2 ? 110 : 88, i % 3 ? 50 : 30);
        }
        benchmark::DoNotOptimize(surface.data());
    }
}

BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngFlatFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawIntoOpacity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawIntoNineGridPieces)->Unit(benchmark::kMicrosecond);

// Decoding through the facility may take at most 15 percent longer than bare libpng, on both noisy
// and flat pictures.
KV_BENCH_RATIO(png_decode_vs_bare_libpng, "BM_DecodePng", "BM_DecodePngFloor", 1.15);
KV_BENCH_RATIO(flat_png_decode_vs_bare_libpng, "BM_DecodePngFlat", "BM_DecodePngFlatFloor", 1.15);

}  // namespace

namespace kv::bench {

namespace {

// Read position over an in-memory PNG, handed to libpng's custom read callback.
struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadCursor(png_structp png, png_bytep out, png_size_t len) {
    auto* c = static_cast<Cursor*>(png_get_io_ptr(png));
    // pos never passes size, so size - pos cannot wrap. A short read calls png_error, which jumps
    // back to the setjmp in BareLibpngDecode.
    if (len > c->size - c->pos) png_error(png, "truncated");
    std::memcpy(out, c->data + c->pos, len);
    c->pos += len;
}

}  // namespace

bool BareLibpngDecode(std::span<const uint8_t> bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. Both structures are then freed and false is
    // returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    Cursor c{bytes.data(), bytes.size(), 0};
    png_set_read_fn(png, &c, ReadCursor);
    png_read_info(png, info);
    // No transforms are requested, so rows keep the file's own pixel layout, and the buffer is row
    // bytes times height.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * h]);
    std::unique_ptr<png_bytep[]> rows(new png_bytep[h]);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.get() + y * rowBytes;
    png_read_image(png, rows.get());
    // Keeps the decode from being optimised away; the unique_ptrs free both buffers on return.
    benchmark::DoNotOptimize(pixels.get());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace kv::bench
