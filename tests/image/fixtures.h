// Small pictures made in code for the image tests: PNGs of any colour type and depth written
// straight through libpng, so the decoder under test is checked against bytes it did not make.
#pragma once

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "image/image.h"

namespace kv::image::test {

// Describes one PNG for WritePng. Width, height, depth, colour type and interlacing go into IHDR,
// the palette into PLTE, and either trans or transColor into tRNS. The palette and tRNS chunks are
// written only when their fields are filled.
struct PngFixture {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlace = false;
    std::vector<png_color> palette;  // colour type 3
    // One opacity byte per palette entry, in palette order.
    std::vector<uint8_t> trans;      // tRNS for palette
    bool hasTransColor = false;      // tRNS for grey / RGB
    // Read only when hasTransColor is set. libpng takes the grey field for grey pictures and the
    // red, green and blue fields for RGB.
    png_color_16 transColor{};
    // Packed rows exactly as they go into the file (big-endian 16-bit samples, packed low
    // depths), height rows of the right size.
    std::vector<std::vector<uint8_t>> rows;
};

// Serves as libpng's write callback. The io pointer is the vector given to png_set_write_fn, and
// each block of encoded bytes is appended to it in order.
inline void WriteVec(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}

inline std::vector<uint8_t> WritePng(const PngFixture& s) {
    std::vector<uint8_t> out;
    // With no error functions given, libpng reports errors by jumping to png_jmpbuf, which the
    // setjmp below catches.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng error during writing, such as a depth the colour type does not allow, lands here.
    // It yields an empty vector instead of a partial file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // The output target must be set before png_write_info produces the first bytes.
    png_set_write_fn(png, &out, WriteVec, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // IHDR, PLTE and tRNS must all be attached before png_write_info, because that call writes
    // every chunk that comes before the image data.
    if (!s.palette.empty())
        png_set_PLTE(png, info, const_cast<png_color*>(s.palette.data()),
                     static_cast<int>(s.palette.size()));
    if (!s.trans.empty())
        png_set_tRNS(png, info, const_cast<uint8_t*>(s.trans.data()),
                     static_cast<int>(s.trans.size()), nullptr);
    if (s.hasTransColor)
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&s.transColor));
    png_write_info(png, info);
    // libpng takes non-const row pointers, hence the casts. It reads height rows, so s.rows must
    // hold that many rows of the packed length.
    std::vector<png_bytep> rows;
    for (const auto& r : s.rows) rows.push_back(const_cast<uint8_t*>(r.data()));
    // png_write_image runs the Adam7 passes itself, so rows are given in picture order even for
    // interlaced files.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Signature, IHDR with a valid CRC, an empty IDAT and IEND: enough for header checks.
inline std::vector<uint8_t> PngHeaderOnly(uint32_t w, uint32_t h, uint8_t colorType,
                                          uint8_t depth) {
    // The eight-byte PNG signature, followed by three chunks. The result is 8 + 25 + 12 + 12 = 57
    // bytes long.
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    // Each chunk is its big-endian length, its four-letter type, its data, then a CRC-32 over the
    // type and data only.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        be32(static_cast<uint32_t>(data.size()));
        // The start offset is taken after the length, so the CRC skips the length field as PNG
        // requires.
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be32(static_cast<uint32_t>(
            crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(v >> s));
    // After width and height come depth and colour type, then compression, filter and interlace
    // methods, all set to 0.
    ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, 0});
    chunk("IHDR", ihdr);
    // The IDAT has no bytes at all, not even a zlib stream, so only header parsing can succeed on
    // this file.
    chunk("IDAT", {});
    chunk("IEND", {});
    return out;
}

// An image filled from a function of (x, y) giving a Pixel; with opacity plane when asked.
template <typename F>
Image MakeRgb(int w, int h, bool alpha, F f) {
    // Samples are addressed as packed rows of w*3 bytes in r, g, b order. The opacity plane is one
    // byte per pixel, row-major.
    Image img = Image::Make(w, h, 24);
    // The plane is added first so that each pixel's opacity can be written next to its colour.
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

// Returns pixels row by row, so two pictures compare equal only if their sizes and every pixel
// match.
inline std::vector<Pixel> AllPixels(const Image& img) {
    std::vector<Pixel> v;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) v.push_back(img.GetPixel(x, y));
    return v;
}

// ---- BMP ----

inline void Le16(std::vector<uint8_t>& v, uint32_t x) {
    // Writes the low byte first, as BMP stores numbers.
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Le32(std::vector<uint8_t>& v, uint32_t x) {
    // Writes byte i from bits 8i..8i+7, so 0x11223344 is written as 44 33 22 11.
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// Describes one BMP for WriteBmp. headerSize chooses the layout, and the other fields are written
// as given, so malformed files can be built.
struct BmpFixture {
    uint32_t headerSize = 40;  // 12 (OS/2 1.x), 16 or 64 (OS/2 2.x), 40, 52, 56, 108, 124
    int32_t width = 0;
    // The value is cast to uint32_t when written, so a negative height is stored in two's
    // complement.
    int32_t height = 0;  // as stored: negative for top-down rows
    uint16_t bpp = 24;
    uint32_t compression = 0;
    // After a 40-byte header, masks follow the header outside its stated size. In a larger header,
    // they fill its fields from byte 40 on.
    std::vector<uint32_t> masks;  // after a 40-byte header, or inside a larger one
    std::vector<Rgb> palette;
    uint32_t clrUsed = 0;
    std::vector<uint8_t> pixels;  // exactly as stored
    // When set, the file header's pixel-data offset is written as 0 instead of the real offset.
    bool zeroOffBits = false;
};

inline std::vector<uint8_t> WriteBmp(const BmpFixture& s) {
    std::vector<uint8_t> info;
    Le32(info, s.headerSize);
    // The 12-byte header has 16-bit width and height and no compression or palette-count fields.
    // Values over 16 bits are cut to their low bits.
    if (s.headerSize == 12) {
        Le16(info, static_cast<uint32_t>(s.width));
        Le16(info, static_cast<uint32_t>(s.height));
        Le16(info, 1);
        Le16(info, s.bpp);
    } else {
        Le32(info, static_cast<uint32_t>(s.width));
        Le32(info, static_cast<uint32_t>(s.height));
        Le16(info, 1);
        Le16(info, s.bpp);
        Le32(info, s.compression);
        // The image-size field is the byte count of the stored pixels.
        Le32(info, static_cast<uint32_t>(s.pixels.size()));
        // These are the two resolution fields, both given the same value.
        Le32(info, 2835);
        Le32(info, 2835);
        Le32(info, s.clrUsed);
        Le32(info, 0);
        // For a 108-byte header with three masks, the masks fill bytes 40..51. The resize then
        // zero-pads the header to 108 bytes.
        size_t m = 0;
        while (info.size() < s.headerSize && s.headerSize > 40 && m < s.masks.size())
            Le32(info, s.masks[m++]);
        // A 16-byte header is cut down to its size, width, height, planes and depth fields.
        info.resize(s.headerSize);
        if (s.headerSize == 40)
            for (uint32_t mask : s.masks) Le32(info, mask);
    }
    std::vector<uint8_t> pal;
    // Palette entries are stored blue first. The 12-byte header uses three bytes per entry and the
    // others use four.
    for (const Rgb& c : s.palette) {
        pal.insert(pal.end(), {c.b, c.g, c.r});
        if (s.headerSize != 12) pal.push_back(0);
    }
    // The pixel offset is 14 file-header bytes plus the info header and palette. A 40-byte header
    // with two palette entries gives 14 + 40 + 8 = 62.
    const uint32_t off = 14 + static_cast<uint32_t>(info.size() + pal.size());
    std::vector<uint8_t> out = {'B', 'M'};
    // The file-size field, then a zero reserved word, then the pixel offset.
    Le32(out, off + static_cast<uint32_t>(s.pixels.size()));
    Le32(out, 0);
    Le32(out, s.zeroOffBits ? 0 : off);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), pal.begin(), pal.end());
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

// Stored rows for an uncompressed BMP: value(x, storedRow) gives the raw pixel value (an
// index, a 16-bit word, 0xRRGGBB for 24 bits or the 32-bit word), padded to 4 bytes.
template <typename F>
std::vector<uint8_t> BmpRows(int width, int rows, int bpp, F value) {
    // Bits per row are rounded up to whole 32-bit words. Width 33 at 1 bit gives 8 bytes, and
    // width 3 at 24 bits gives 12.
    const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    // Rows start zeroed, so the 1- and 4-bit cases can OR their bits in and padding bytes stay 0.
    // Any depth outside the switch leaves rows all zero.
    std::vector<uint8_t> out(stride * rows, 0);
    for (int r = 0; r < rows; ++r) {
        uint8_t* row = out.data() + stride * r;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = value(x, r);
            switch (bpp) {
                case 1:
                    // At 1 bit, pixel 0 takes the most significant bit of its byte.
                    row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    // At 4 bits, the even pixel takes the high nibble.
                    row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = static_cast<uint8_t>(v);
                    break;
                case 16:
                    row[2 * x] = static_cast<uint8_t>(v);
                    row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                    break;
                case 24:
                    // The 0xRRGGBB value is stored blue, green, red.
                    row[3 * x] = static_cast<uint8_t>(v);  // blue
                    row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                    row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
                    break;
                case 32:
                    for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<uint8_t>(v >> (8 * i));
                    break;
            }
        }
    }
    return out;
}

// ---- GIF ----

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<Rgb> local;
    bool interlace = false;
    // Holds -1 for no transparency. Otherwise a graphic control extension carrying this index is
    // written before the frame.
    int transparent = -1;
    std::vector<uint8_t> indices;  // width x height, rows top-down in picture order
};

struct GifFixture {
    int width = 0, height = 0;
    std::vector<Rgb> global;
    // The background palette index, written into the screen descriptor.
    int background = 0;
    std::vector<GifFrame> frames;
    bool clearWhenFull = true;  // false: keep sending 12-bit codes with a full table
};

// Returns the smallest b of at least 1 with 2^b entries covering the count. So 2 gives 1, 16 gives
// 4, and 200 or 256 gives 8. Counts of 0 and 1 also give 1.
inline int TableBits(size_t entries) {
    int b = 1;
    while ((size_t{1} << b) < entries) ++b;
    return b;
}

// A plain LZW encoder as the format describes it: variable code width from minCodeSize + 1
// up to 12 bits, clear code first.
inline std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& data, int minCodeSize,
                                      bool clearWhenFull) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int nacc = 0;
    // Packs each code starting from its lowest bit, as GIF requires. At most 7 bits are left
    // pending before a code of up to 12 bits is added.
    auto put = [&](int code, int size) {
        acc |= static_cast<uint32_t>(code) << nacc;
        nacc += size;
        while (nacc >= 8) {
            out.push_back(static_cast<uint8_t>(acc));
            acc >>= 8;
            nacc -= 8;
        }
    };
    const int clear = 1 << minCodeSize;
    // Maps a string's code and its next index to the code of the longer string. Strings of one
    // index use the index itself as their code.
    std::map<std::pair<int, int>, int> dict;
    int codeSize = minCodeSize + 1;
    // The clear code and the end code (clear + 1) are reserved, so new entries start two above
    // clear.
    int next = clear + 2;
    put(clear, codeSize);
    int cur = -1;
    for (uint8_t v : data) {
        if (cur < 0) {
            cur = v;
            continue;
        }
        auto it = dict.find({cur, v});
        if (it != dict.end()) {
            cur = it->second;
            continue;
        }
        put(cur, codeSize);
        // Once code 4095 is taken and no clear is sent, no entry is added any more. Every further
        // code is sent at 12 bits.
        if (next < 4096) {
            dict[{cur, v}] = next++;
            // The width grows once the code just assigned no longer fits. With minCodeSize 2,
            // clear is 4, end is 5 and entries start at 6 with width 3. The width becomes 4 once
            // code 8 has been assigned.
            if (next - 1 >= (1 << codeSize) && codeSize < 12) ++codeSize;
            // The clear code is sent at the current width, 12 bits, before the table and width are
            // reset.
            if (next == 4096 && clearWhenFull) {
                put(clear, codeSize);
                dict.clear();
                codeSize = minCodeSize + 1;
                next = clear + 2;
            }
        }
        cur = v;
    }
    // Sends the last pending string. For empty data, only the clear and end codes are written.
    if (cur >= 0) put(cur, codeSize);
    put(clear + 1, codeSize);
    // Flushes the last partial byte, whose unused high bits are zero.
    if (nacc > 0) out.push_back(static_cast<uint8_t>(acc));
    return out;
}

inline void PutTable(std::vector<uint8_t>& out, const std::vector<Rgb>& t) {
    // GIF tables hold 2^b entries, so 3 colours become 4 and 200 become 256. The extra entries are
    // black.
    const size_t n = size_t{2} << (TableBits(t.size()) - 1);
    for (size_t i = 0; i < n; ++i) {
        const Rgb c = i < t.size() ? t[i] : Rgb{};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
}

inline std::vector<uint8_t> WriteGif(const GifFixture& s) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Le16(out, static_cast<uint32_t>(s.width));
    Le16(out, static_cast<uint32_t>(s.height));
    const int gbits = s.global.empty() ? 1 : TableBits(s.global.size());
    // The packed byte holds the global-table flag 0x80, all colour-resolution bits 0x70, and the
    // table size as gbits-1. It is followed by the background index and an aspect byte of 0.
    out.push_back(static_cast<uint8_t>((s.global.empty() ? 0 : 0x80) | 0x70 | (gbits - 1)));
    out.push_back(static_cast<uint8_t>(s.background));
    out.push_back(0);
    if (!s.global.empty()) PutTable(out, s.global);
    // A comment extension first, which decoders must skip.
    out.insert(out.end(), {0x21, 0xFE, 3, 'k', 'v', '!', 0});
    // Each frame writes an optional graphic control extension, then the image descriptor, an
    // optional local table, the minimum code size and the LZW data in sub-blocks.
    for (const GifFrame& f : s.frames) {
        // Block size 4, a flags byte with only the transparency bit set, a delay of 10 as two
        // bytes, the index, and the block terminator.
        if (f.transparent >= 0)
            out.insert(out.end(),
                       {0x21, 0xF9, 4, 1, 10, 0, static_cast<uint8_t>(f.transparent), 0});
        out.push_back(0x2C);
        Le16(out, static_cast<uint32_t>(f.left));
        Le16(out, static_cast<uint32_t>(f.top));
        Le16(out, static_cast<uint32_t>(f.width));
        Le16(out, static_cast<uint32_t>(f.height));
        const int lbits = f.local.empty() ? 0 : TableBits(f.local.size());
        // The local-table flag and size field sit beside the interlace flag 0x40.
        out.push_back(static_cast<uint8_t>((f.local.empty() ? 0 : 0x80 | (lbits - 1)) |
                                           (f.interlace ? 0x40 : 0)));
        if (!f.local.empty()) PutTable(out, f.local);
        // Rows in file order.
        std::vector<uint8_t> ordered;
        std::vector<int> order;
        // The four interlace passes store rows in this order. A 10-row frame gives 0, 8, 4, 2, 6,
        // 1, 3, 5, 7, 9.
        if (f.interlace) {
            for (int y = 0; y < f.height; y += 8) order.push_back(y);
            for (int y = 4; y < f.height; y += 8) order.push_back(y);
            for (int y = 2; y < f.height; y += 4) order.push_back(y);
            for (int y = 1; y < f.height; y += 2) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (int y : order)
            ordered.insert(ordered.end(), f.indices.begin() + static_cast<size_t>(y) * f.width,
                           f.indices.begin() + static_cast<size_t>(y + 1) * f.width);
        // The table in use sets the code size, with a floor of 2. So 2 colours give 2 and 200
        // colours give 8.
        const int tbits = TableBits(f.local.empty() ? s.global.size() : f.local.size());
        const int minCode = std::max(2, tbits);
        out.push_back(static_cast<uint8_t>(minCode));
        const auto lzw = LzwEncode(ordered, minCode, s.clearWhenFull);
        // LZW bytes go in sub-blocks of at most 255, each preceded by its length.
        for (size_t i = 0; i < lzw.size(); i += 255) {
            const size_t n = std::min<size_t>(255, lzw.size() - i);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), lzw.begin() + i, lzw.begin() + i + n);
        }
        // A zero-length sub-block ends the frame's data. The trailer 0x3B after all frames is the
        // file's last byte.
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

// ---- JPEG ----

struct JpegFixture {
    int width = 0, height = 0;
    // Also picks the input colour space. Any value other than 1 or 3 is taken as CMYK.
    int components = 3;  // 1 grey, 3 RGB, 4 CMYK
    bool progressive = false;
    int quality = 95;
    // Interleaved samples, row by row, with no row padding.
    std::vector<uint8_t> samples;  // width x height x components
};

inline std::vector<uint8_t> WriteJpeg(const JpegFixture& s) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // With libjpeg's standard error manager, an error ends the whole process rather than
    // returning, so the fixture values must be valid.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and grows it as needed. It is copied out and released
    // with free once compression ends.
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = static_cast<JDIMENSION>(s.width);
    c.image_height = static_cast<JDIMENSION>(s.height);
    c.input_components = s.components;
    // The colour space must be set before jpeg_set_defaults, because the defaults depend on it.
    c.in_color_space = s.components == 1 ? JCS_GRAYSCALE : s.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    // TRUE keeps the quantisation tables within baseline limits.
    jpeg_set_quality(&c, s.quality, TRUE);
    if (s.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // Feeds one scanline at a time. Each row is found from next_scanline times the row length of
    // width*components bytes.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(s.samples.data()) +
                       static_cast<size_t>(c.next_scanline) * s.width * s.components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buf, buf + size);
    std::free(buf);
    return out;
}

// Deterministic pseudo-random bytes for fixtures.
inline uint32_t Mix(uint32_t x) {
    // Alternating shift-xor and multiply steps spread every input bit over the output, and the
    // same input always gives the same value. Mix(0) is 0.
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

}  // namespace kv::image::test
