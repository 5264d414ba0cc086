// BMP reading: Windows and OS/2 headers; 1, 4 and 8 bits uncompressed or run-length encoded;
// 16 and 32 bits with default or header colour masks; 24 bits; bottom-up and top-down rows.
#include <algorithm>
#include <bit>
#include <climits>

#include "image/codec.h"

namespace kv::image::detail {
namespace {

// File header.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kOffBits = 10;

// Info header, relative to its start (file offset 14). The OS/2 1.x "core" header has 16-bit
// width and height; every later header has the Windows layout for the fields it is long
// enough to hold.
constexpr size_t kHeaderSize = 0;
constexpr size_t kCoreWidth = 4, kCoreHeight = 6, kCoreBitCount = 10;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr size_t kWidth = 4, kHeight = 8, kBitCount = 14, kCompression = 16, kClrUsed = 32;
// The red, green and blue masks are read as one run of three (or four) from kRedMask.
constexpr size_t kRedMask = 40, kAlphaMask = 52;
constexpr uint32_t kInfoHeaderSize = 40;
static_assert(kCoreBitCount + 2 == kCoreHeaderSize, "core header ends with its bit count");
static_assert(kClrUsed + 8 == kInfoHeaderSize, "clrUsed and clrImportant end the info header");
static_assert(kRedMask == kInfoHeaderSize, "the masks follow the 40-byte header fields");
static_assert(kAlphaMask + 4 == 56, "a 56-byte header holds four masks");

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

struct Header {
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored top-down
    int bpp = 0;
    uint32_t compression = kRgb;
    bool core = false;  // OS/2 1.x: 3-byte palette entries
    uint32_t clrUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool hasMasks = false;
    size_t paletteOffset = 0;
};

// One colour channel of a masked 16- or 32-bit pixel.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        bits = 32 - std::countl_zero(m) - shift;
    }
    // Colour channels scale like the platform's own blitter: shifted into the top bits.
    uint8_t Colour(uint32_t v) const {
        if (!bits) return 0;
        const uint32_t x = (v & mask) >> shift;
        return static_cast<uint8_t>(bits >= 8 ? x >> (bits - 8) : x << (8 - bits));
    }
    // Opacity uses the full range, so a 1-bit alpha is 0 or 255.
    uint8_t Opacity(uint32_t v) const {
        if (!bits) return 255;
        const uint64_t x = (v & mask) >> shift;
        const uint64_t max = bits >= 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
        return static_cast<uint8_t>(x * 255 / max);
    }
};

bool ReadHeader(const ByteReader& in, Header& h) {
    uint32_t size;
    if (!in.U32(kFileHeaderSize + kHeaderSize, size)) return false;
    const size_t base = kFileHeaderSize;
    if (size == kCoreHeaderSize) {
        uint16_t w, hh, bpp;
        if (!in.U16(base + kCoreWidth, w) || !in.U16(base + kCoreHeight, hh) ||
            !in.U16(base + kCoreBitCount, bpp))
            return false;
        h.width = w;
        h.height = hh;
        h.bpp = bpp;
        h.core = true;
        h.paletteOffset = base + size;
        return true;
    }
    // OS/2 2.x headers are 16 to 64 bytes; Windows ones 40, 52, 56, 108 or 124. Anything else
    // under 16 bytes cannot hold the fields read below.
    if (size < 16 || !in.Has(base, size)) return false;
    const bool os2 = size == 64 || (size < kInfoHeaderSize);
    int32_t w, hh;
    uint16_t bpp;
    if (!in.I32(base + kWidth, w) || !in.I32(base + kHeight, hh) || !in.U16(base + kBitCount, bpp))
        return false;
    h.width = w;
    h.height = hh;
    h.bpp = bpp;
    if (size >= kCompression + 4) in.U32(base + kCompression, h.compression);
    if (size >= kClrUsed + 4) in.U32(base + kClrUsed, h.clrUsed);
    // OS/2 compression 3 (Huffman 1D) and 4 (RLE24) are not the Windows bit fields.
    if (os2 && h.compression > kRle4) return false;
    h.paletteOffset = base + size;
    if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
        h.hasMasks = true;
        const size_t maskCount = h.compression == kAlphaBitfields ? 4 : 3;
        size_t at = base + kRedMask;
        if (size == kInfoHeaderSize) {
            // The masks follow a 40-byte header, before the palette.
            at = base + size;
            h.paletteOffset += 4 * maskCount;
        }
        for (size_t i = 0; i < maskCount; ++i)
            if (!in.U32(at + 4 * i, h.masks[i])) return false;
        if (size >= kAlphaMask + 4) in.U32(base + kAlphaMask, h.masks[3]);
    }
    return true;
}

// Run-length encoded rows. Pixels that the codes skip keep index 0. Each code consumes at
// least two input bytes and writes at most 255 pixels, so the work is bounded by the input.
bool DecodeRle(std::span<const uint8_t> d, int bpp, bool topDown, Image& img) {
    const int64_t w = img.Width(), h = img.Height();
    uint8_t* samples = img.Samples();
    int64_t x = 0, row = 0;
    size_t p = 0;
    auto put = [&](uint8_t index) {
        if (x < w && row < h) {
            const int64_t y = topDown ? row : h - 1 - row;
            samples[static_cast<size_t>(y * w + x)] = index;
            ++x;
        }
    };
    while (row < h) {
        if (d.size() - p < 2) {
            // A stream that stops right after its last pixel, without an end code, is whole.
            return row == h - 1 && x == w;
        }
        const uint8_t a = d[p], b = d[p + 1];
        p += 2;
        if (a > 0) {
            for (int i = 0; i < a && x < w; ++i)
                put(bpp == 8 ? b : static_cast<uint8_t>(i % 2 == 0 ? b >> 4 : b & 0x0F));
        } else if (b == 0) {  // end of line
            x = 0;
            ++row;
        } else if (b == 1) {  // end of bitmap
            return true;
        } else if (b == 2) {  // delta
            if (d.size() - p < 2) return false;
            x = std::min<int64_t>(x + d[p], w);
            row = std::min<int64_t>(row + d[p + 1], h);
            p += 2;
        } else {  // absolute run of b pixels, padded to a 16-bit boundary
            const size_t bytes = bpp == 8 ? b : (b + 1u) / 2;
            if (d.size() - p < bytes) return false;
            for (int i = 0; i < b; ++i) {
                const uint8_t v = bpp == 8 ? d[p + i] : d[p + i / 2];
                put(bpp == 8 ? v : static_cast<uint8_t>(i % 2 == 0 ? v >> 4 : v & 0x0F));
            }
            p += std::min(d.size() - p, (bytes + 1) & ~size_t{1});
        }
    }
    return true;
}

}  // namespace

std::optional<Image> DecodeBmp(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    const ByteReader in(bytes);
    if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    Header h;
    if (!ReadHeader(in, h)) return std::nullopt;

    const int bpp = h.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return std::nullopt;
    switch (h.compression) {
        case kRgb: break;
        case kRle8: if (bpp != 8) return std::nullopt; break;
        case kRle4: if (bpp != 4) return std::nullopt; break;
        case kBitfields:
        case kAlphaBitfields: if (bpp != 16 && bpp != 32) return std::nullopt; break;
        default: return std::nullopt;  // embedded JPEG or PNG, or unknown
    }
    if (h.height == INT32_MIN) return std::nullopt;
    const bool topDown = h.height < 0;
    const int64_t width = h.width;
    const int64_t height = topDown ? -h.height : h.height;

    // 32-bit pixels may carry opacity: the fourth byte without masks, the alpha mask with.
    const bool maybeAlpha = bpp == 32 && (!h.hasMasks || h.masks[3] != 0);
    const int sampleBytes = bpp <= 8 ? 1 : 3;
    if (!SizeAllowed(width, height, sampleBytes + (maybeAlpha ? 1 : 0), limits))
        return std::nullopt;

    uint32_t offBits32;
    if (!in.U32(kOffBits, offBits32)) return std::nullopt;
    size_t offBits = offBits32;

    // Palette: the entries the header names (all 1 << bpp when it names none), but never past
    // the pixel data or the end of the file.
    std::vector<Rgb> palette;
    if (bpp <= 8) {
        const size_t entry = h.core ? 3 : 4;
        size_t count = size_t{1} << bpp;
        if (h.clrUsed != 0 && h.clrUsed < count) count = h.clrUsed;
        size_t room = bytes.size() > h.paletteOffset ? bytes.size() - h.paletteOffset : 0;
        if (offBits > h.paletteOffset) room = std::min(room, offBits - h.paletteOffset);
        count = std::min(count, room / entry);
        if (count == 0) return std::nullopt;
        palette.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = bytes.data() + h.paletteOffset + i * entry;
            palette[i] = Rgb{e[2], e[1], e[0]};
        }
    }
    // Some writers leave the offset 0; the pixels then follow the palette.
    if (offBits == 0) offBits = h.paletteOffset + palette.size() * (h.core ? 3 : 4);
    if (offBits >= bytes.size()) return std::nullopt;

    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    // Run-length codes may skip pixels, which then stay 0; plain rows write every sample.
    Image img = rle ? Image::Make(static_cast<int>(width), static_cast<int>(height), bpp <= 8 ? bpp : 24)
                    : Image::MakeUninitialized(static_cast<int>(width), static_cast<int>(height),
                                               bpp <= 8 ? bpp : 24);
    if (!img.IsValid()) return std::nullopt;
    img.MutablePalette() = std::move(palette);
    const std::span<const uint8_t> data = bytes.subspan(offBits);

    if (rle) {
        if (!DecodeRle(data, bpp, topDown, img)) return std::nullopt;
        return img;
    }

    const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
    const uint64_t lastRow = (static_cast<uint64_t>(width) * bpp + 7) / 8;
    // The final row may lack its padding; everything else must be there.
    if (stride * static_cast<uint64_t>(height - 1) + lastRow > data.size()) return std::nullopt;

    const int w = static_cast<int>(width);
    uint8_t* alpha = nullptr;
    if (maybeAlpha) {
        img.AddOpacityPlane(0);
        alpha = img.MutableOpacity().data();
    }
    uint32_t defaultMasks16[3] = {0x7C00, 0x03E0, 0x001F};
    uint32_t defaultMasks32[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    const uint32_t* m = h.hasMasks ? h.masks : bpp == 16 ? defaultMasks16 : defaultMasks32;
    const Channel red(m[0]), green(m[1]), blue(m[2]), alphaChannel(h.hasMasks ? h.masks[3] : 0);
    bool anyOpacity = false;

    for (int64_t i = 0; i < height; ++i) {
        const uint8_t* s = data.data() + static_cast<size_t>(i) * stride;
        const int64_t y = topDown ? i : height - 1 - i;
        uint8_t* d = img.Samples() + static_cast<size_t>(y) * img.RowBytes();
        uint8_t* a = alpha ? alpha + static_cast<size_t>(y) * w : nullptr;
        switch (bpp) {
            case 1:
                for (int x = 0; x < w; ++x) d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                for (int x = 0; x < w; ++x) d[x] = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
                break;
            case 8: std::copy(s, s + w, d); break;
            case 16:
                for (int x = 0; x < w; ++x, d += 3) {
                    const uint32_t v = s[2 * x] | (s[2 * x + 1] << 8);
                    d[0] = red.Colour(v);
                    d[1] = green.Colour(v);
                    d[2] = blue.Colour(v);
                }
                break;
            case 24:
                for (int x = 0; x < w; ++x, d += 3, s += 3) {
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                }
                break;
            case 32:
                if (!h.hasMasks) {
                    for (int x = 0; x < w; ++x, d += 3, s += 4) {
                        d[0] = s[2];
                        d[1] = s[1];
                        d[2] = s[0];
                        a[x] = s[3];
                        anyOpacity |= s[3] != 0;
                    }
                } else {
                    for (int x = 0; x < w; ++x, d += 3, s += 4) {
                        const uint32_t v = s[0] | (s[1] << 8) | (s[2] << 16) |
                                           (static_cast<uint32_t>(s[3]) << 24);
                        d[0] = red.Colour(v);
                        d[1] = green.Colour(v);
                        d[2] = blue.Colour(v);
                        if (a) {
                            a[x] = alphaChannel.Opacity(v);
                            anyOpacity |= (v & alphaChannel.mask) != 0;
                        }
                    }
                }
                break;
        }
    }
    // Most 32-bit writers leave the fourth byte 0: such a picture is opaque, not invisible.
    if (alpha && !anyOpacity) img.AddOpacityPlane(255);
    return img;
}

}  // namespace kv::image::detail
