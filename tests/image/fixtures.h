// Small pictures made in code for the image tests: PNGs of any colour type and depth written
// straight through libpng, so the decoder under test is checked against bytes it did not make.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <csetjmp>
#include <string>
#include <vector>

#include "image/image.h"

namespace kv::image::test {

struct PngSpec {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlace = false;
    std::vector<png_color> palette;   // colour type 3
    std::vector<uint8_t> trans;       // tRNS for palette
    bool hasTransColor = false;       // tRNS for grey / RGB
    png_color_16 transColor{};
    // Packed rows exactly as they go into the file (big-endian 16-bit samples, packed low
    // depths), height rows of the right size.
    std::vector<std::vector<uint8_t>> rows;
};

inline void WriteVec(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}

inline std::vector<uint8_t> WritePng(const PngSpec& s) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, WriteVec, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty())
        png_set_PLTE(png, info, const_cast<png_color*>(s.palette.data()),
                     static_cast<int>(s.palette.size()));
    if (!s.trans.empty())
        png_set_tRNS(png, info, const_cast<uint8_t*>(s.trans.data()),
                     static_cast<int>(s.trans.size()), nullptr);
    if (s.hasTransColor)
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&s.transColor));
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& r : s.rows) rows.push_back(const_cast<uint8_t*>(r.data()));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Signature, IHDR with a valid CRC, an empty IDAT and IEND: enough for header checks.
inline std::vector<uint8_t> PngHeaderOnly(uint32_t w, uint32_t h, uint8_t colorType, uint8_t depth) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        be32(static_cast<uint32_t>(data.size()));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(v >> s));
    ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {});
    chunk("IEND", {});
    return out;
}

// An image filled from a function of (x, y) giving a Pixel; with opacity plane when asked.
template <typename F>
Image MakeRgb(int w, int h, bool alpha, F f) {
    Image img = Image::Make(w, h, 24);
    if (alpha) img.AddOpacityPlane(255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = f(x, y);
            uint8_t* s = img.Samples() + (static_cast<size_t>(y) * w + x) * 3;
            s[0] = p.r;
            s[1] = p.g;
            s[2] = p.b;
            if (alpha) img.MutableOpacity()[static_cast<size_t>(y) * w + x] = p.a;
        }
    return img;
}

inline std::vector<Pixel> AllPixels(const Image& img) {
    std::vector<Pixel> v;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) v.push_back(img.GetPixel(x, y));
    return v;
}

}  // namespace kv::image::test
