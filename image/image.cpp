// The Image value type: measuring, sampling, resampling, cropping, pasting and drawing.
#include "image/image.h"
#include "platform/file_read.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "image/codec.h"

namespace kv::image {

// Surfaces hold blue, green, red, opacity bytes; pixels are built as little-endian words.
static_assert(std::endian::native == std::endian::little, "BGRA words assume little endian");

namespace detail {

// Each limit is tightened on its own: a negative maxDimension clamps to 0, which makes SizeAllowed
// reject every picture, and one above kMaxDimension drops to it. maxDecodedBytes never rises above
// kMaxDecodedBytes.
DecodeLimits Effective(const DecodeLimits& limits) {
    DecodeLimits out;
    out.maxDimension = std::clamp(limits.maxDimension, 0, kMaxDimension);
    out.maxDecodedBytes = std::min(limits.maxDecodedBytes, kMaxDecodedBytes);
    return out;
}

// Non-positive sizes and over-long sides are rejected before any multiplication, so the product is
// only formed for bounded values. For example, 1000 x 1000 at 3 bytes per pixel gives 3,000,000,
// which is then compared with maxDecodedBytes.
bool SizeAllowed(int64_t width, int64_t height, int bytesPerPixel, const DecodeLimits& limits) {
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0) return false;
    if (width > limits.maxDimension || height > limits.maxDimension) return false;
    // width and height are at most 30000 here, so the product cannot overflow 64 bits.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                           static_cast<uint64_t>(bytesPerPixel);
    return bytes <= limits.maxDecodedBytes;
}

}  // namespace detail

namespace {

// Depth 24 stores three bytes per pixel; the other three depths store one palette index byte per
// pixel.
bool ValidBpp(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24;
}

// Straight BGRA words (blue in the low byte) for every possible palette index; indices past
// the palette are black.
std::array<uint32_t, 256> PaletteWords(const std::vector<Rgb>& palette) {
    // Palette entries past 256 are ignored, since a byte sample cannot reach them. The missing
    // entries come from Rgb{} with 0xFF opacity. For example, red {255,0,0} becomes 0xFFFF0000.
    std::array<uint32_t, 256> lut{};
    const size_t n = std::min<size_t>(palette.size(), 256);
    for (size_t i = 0; i < 256; ++i) {
        const Rgb c = i < n ? palette[i] : Rgb{};
        lut[i] = static_cast<uint32_t>(c.b) | (static_cast<uint32_t>(c.g) << 8) |
                 (static_cast<uint32_t>(c.r) << 16) | 0xFF000000u;
    }
    return lut;
}

// Nearest-pixel source coordinate for destination d of a span scaled from src to dst.
inline int NearestSource(int64_t d, int src, int dst) {
    // Floors d*src/dst in 64 bits, so a d in [0, dst) always maps into [0, src). For example, src
    // 4, dst 10, d 7 gives 28/10 = 2.
    return static_cast<int>(d * src / dst);
}

// The mode is a bit set: kAlpha and kKey combine to 3, which DrawDispatchMode handles in its
// default case.
enum DrawMode : unsigned { kCopy = 0, kAlpha = 1, kKey = 2 };

// One destination row. Templated so that the format and opacity decisions are made once per
// call, not per pixel. Pixels are handled as 32-bit BGRA words; the blend works on red and
// blue together, which is exact because src*a + dst*(255-a) never exceeds 16 bits.
template <bool kPalette, unsigned kMode, bool kScaled>
inline void DrawRow(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, const int* xmap,
                    int srcX0, int count, const uint32_t* lut, int key) {
    for (int i = 0; i < count; ++i, dst += 4) {
        // Unscaled draws have equal source and destination widths, so consecutive destination
        // pixels read consecutive source columns starting at srcX0.
        const int sx = kScaled ? xmap[i] : srcX0 + i;
        if constexpr ((kMode & kKey) != 0) {
            // A keyed or fully transparent pixel leaves the destination word untouched rather than
            // writing zero.
            if (src[sx] == key) continue;
        }
        uint32_t a = 255;
        if constexpr ((kMode & kAlpha) != 0) {
            a = alpha[sx];
            if (a == 0) continue;
        }
        uint32_t word;
        if constexpr (kPalette) {
            word = lut[src[sx]];
        } else {
            // True-colour samples are stored red, green, blue, so p[2] goes into the low byte to
            // form a BGRA word.
            const uint8_t* p = src + 3 * static_cast<size_t>(sx);
            word = static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[0]) << 16) | 0xFF000000u;
        }
        // With no opacity plane this test is false at compile time, and every pixel is a plain
        // overwrite.
        if ((kMode & kAlpha) == 0 || a == 255) {
            std::memcpy(dst, &word, 4);
            continue;
        }
        uint32_t d;
        std::memcpy(&d, dst, 4);
        const uint32_t na = 255 - a;
        // Red and blue sit in separate 16-bit lanes and are blended in one multiply; >> 8 divides
        // by 256. For example, source red 255 over destination red 0 at a = 128 gives (255*128) >>
        // 8 = 127.
        const uint32_t rb =
            (((word & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na) >> 8) & 0x00FF00FFu;
        const uint32_t g = (((word & 0x0000FF00u) * a + (d & 0x0000FF00u) * na) >> 8) & 0x0000FF00u;
        const uint32_t da = d >> 24;
        // Destination opacity grows towards 255 by the covered share of what was left. For
        // example, da 0 with a 128 gives 127, and da 255 stays 255.
        const uint32_t oa = da + (((255u - da) * a) >> 8);
        const uint32_t out = rb | g | (oa << 24);
        std::memcpy(dst, &out, 4);
    }
}

// Everything one DrawRows call needs, filled by DrawInto. dstStride is in bytes. The opacity plane
// has width bytes per row, while samples advance by rowBytes.
struct DrawJob {
    uint8_t* dstRow;  // first destination pixel of the first row
    int dstStride;
    int rows;
    int cols;
    const int* ymap;  // source row per destination row
    const int* xmap;  // source column per destination column (scaled only)
    int srcX0;        // source column of the first destination column (unscaled only)
    const uint8_t* samples;
    size_t rowBytes;
    const uint8_t* alpha;  // null without a plane
    int width;
    const uint32_t* lut;
    int key;
};

template <bool kPalette, unsigned kMode, bool kScaled>
void DrawRows(const DrawJob& j) {
    uint8_t* dst = j.dstRow;
    for (int r = 0; r < j.rows; ++r, dst += j.dstStride) {
        // Vertical scaling always goes through ymap, even when the horizontal span is unscaled.
        const int sy = j.ymap[r];
        const uint8_t* src = j.samples + static_cast<size_t>(sy) * j.rowBytes;
        const uint8_t* alpha =
            (kMode & kAlpha) != 0 ? j.alpha + static_cast<size_t>(sy) * j.width : nullptr;
        DrawRow<kPalette, kMode, kScaled>(dst, src, alpha, j.xmap, j.srcX0, j.cols, j.lut, j.key);
    }
}

template <bool kPalette, unsigned kMode>
void DrawDispatchScaled(const DrawJob& j, bool scaled) {
    // Together with DrawDispatchMode, this turns the run-time palette, mode and scaled flags into
    // one of 16 instantiations. The per-pixel loop therefore has no branches on them.
    if (scaled)
        DrawRows<kPalette, kMode, true>(j);
    else
        DrawRows<kPalette, kMode, false>(j);
}

template <bool kPalette>
void DrawDispatchMode(const DrawJob& j, unsigned mode, bool scaled) {
    switch (mode) {
        case kCopy:
            DrawDispatchScaled<kPalette, kCopy>(j, scaled);
            break;
        case kAlpha:
            DrawDispatchScaled<kPalette, kAlpha>(j, scaled);
            break;
        case kKey:
            DrawDispatchScaled<kPalette, kKey>(j, scaled);
            break;
        default:
            DrawDispatchScaled<kPalette, kAlpha | kKey>(j, scaled);
            break;
    }
}

}  // namespace

// Zero fill means index 0 for palette depths and black for depth 24. On an invalid request the
// sample vector is empty and the fill does nothing.
Image Image::Make(int width, int height, int bpp) {
    Image img = MakeUninitialized(width, height, bpp);
    std::fill(img.m_samples.begin(), img.m_samples.end(), uint8_t{0});
    return img;
}

// Depth and size are checked against default DecodeLimits, not any caller's limits. Failure
// returns the default-constructed Image, which callers test with IsValid.
Image Image::MakeUninitialized(int width, int height, int bpp) {
    Image img;
    const int bytesPerPixel = bpp == 24 ? 3 : 1;
    if (!ValidBpp(bpp) || !detail::SizeAllowed(width, height, bytesPerPixel, DecodeLimits{}))
        return img;
    img.m_width = width;
    img.m_height = height;
    img.m_bpp = bpp;
    img.m_samples.resize(img.RowBytes() * static_cast<size_t>(height));
    return img;
}

void Image::AddOpacityPlane(uint8_t value) {
    if (!IsValid()) return;
    // One byte per pixel, row-major with no row padding. Any existing plane is replaced.
    m_opacity.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), value);
}

uint64_t Image::UncompressedSize() const {
    if (!IsValid()) return 0;
    // Rows are padded to whole 32-bit words. For example, width 10 at depth 4 is 40 bits, which
    // becomes 2 words, or 8 bytes, per row. The total adds a 40-byte header and 4 bytes per
    // palette entry, with no palette counted for depth 24.
    const uint64_t stride = ((static_cast<uint64_t>(m_width) * m_bpp + 31) / 32) * 4;
    const uint64_t paletteEntries = m_bpp == 24 ? 0 : m_palette.size();
    return 40 + 4 * paletteEntries + static_cast<uint64_t>(m_height) * stride;
}

Pixel Image::GetPixel(int x, int y) const {
    // Coordinates outside the picture read as fully transparent black.
    if (!IsValid() || x < 0 || y < 0 || x >= m_width || y >= m_height) return Pixel{0, 0, 0, 0};
    const size_t at = static_cast<size_t>(y) * m_width + x;
    Pixel p;
    if (m_bpp == 24) {
        const uint8_t* s = m_samples.data() + 3 * at;
        p.r = s[0];
        p.g = s[1];
        p.b = s[2];
    } else {
        const uint8_t index = m_samples[at];
        // An index past the palette leaves the colour channels at Pixel's defaults.
        if (index < m_palette.size()) {
            p.r = m_palette[index].r;
            p.g = m_palette[index].g;
            p.b = m_palette[index].b;
        }
        // The colour key wins over any opacity plane and forces opacity 0.
        if (m_colourKey && *m_colourKey == index) {
            p.a = 0;
            return p;
        }
    }
    if (HasOpacity()) p.a = m_opacity[at];
    return p;
}

Image Image::Resample(int width, int height) const {
    if (!IsValid() || width <= 0 || height <= 0) return Image{};
    if (width == m_width && height == m_height) {
        Image copy = *this;
        // The paste coverage record belongs to the source canvas and is not carried into the copy.
        copy.m_written.clear();
        return copy;
    }
    Image out = Make(width, height, m_bpp);
    if (!out.IsValid()) return out;
    out.m_palette = m_palette;
    out.m_colourKey = m_colourKey;
    // The plane is sized here and then fully written row by row below.
    if (HasOpacity()) out.m_opacity.resize(static_cast<size_t>(width) * height);

    std::vector<int> xmap(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) xmap[x] = NearestSource(x, m_width, width);
    const size_t bpp = m_bpp == 24 ? 3 : 1;
    for (int y = 0; y < height; ++y) {
        const int sy = NearestSource(y, m_height, height);
        const uint8_t* src = m_samples.data() + static_cast<size_t>(sy) * RowBytes();
        uint8_t* dst = out.m_samples.data() + static_cast<size_t>(y) * out.RowBytes();
        if (bpp == 3) {
            for (int x = 0; x < width; ++x) std::memcpy(dst + 3 * x, src + 3 * xmap[x], 3);
        } else {
            for (int x = 0; x < width; ++x) dst[x] = src[xmap[x]];
        }
        if (HasOpacity()) {
            const uint8_t* sa = m_opacity.data() + static_cast<size_t>(sy) * m_width;
            uint8_t* da = out.m_opacity.data() + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x) da[x] = sa[xmap[x]];
        }
    }
    return out;
}

Image Image::Crop(int left, int top, int right, int bottom) const {
    if (!IsValid()) return Image{};
    // The rectangle is half-open, [left, right) x [top, bottom), and is clamped to the picture.
    // For example, Crop(-5, 0, 3, 2) on a 10 x 10 image yields 3 x 2 from the top-left.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    if (left >= right || top >= bottom) return Image{};
    Image out = Make(right - left, bottom - top, m_bpp);
    if (!out.IsValid()) return out;
    out.m_palette = m_palette;
    out.m_colourKey = m_colourKey;
    const size_t bpp = m_bpp == 24 ? 3 : 1;
    for (int y = 0; y < out.m_height; ++y) {
        std::memcpy(out.m_samples.data() + static_cast<size_t>(y) * out.RowBytes(),
                    m_samples.data() + static_cast<size_t>(top + y) * RowBytes() + bpp * left,
                    out.RowBytes());
    }
    if (HasOpacity()) {
        out.m_opacity.resize(static_cast<size_t>(out.m_width) * out.m_height);
        for (int y = 0; y < out.m_height; ++y) {
            std::memcpy(out.m_opacity.data() + static_cast<size_t>(y) * out.m_width,
                        m_opacity.data() + static_cast<size_t>(top + y) * m_width + left,
                        static_cast<size_t>(out.m_width));
        }
    }
    return out;
}

void Image::DrawInto(const BgraTarget& t, int x, int y, int width, int height) const {
    // width and height give the destination size; the picture is stretched to it by nearest pixel.
    if (!IsValid() || !t.bits || width <= 0 || height <= 0 || t.width <= 0 || t.height <= 0) return;
    // Destination area: the requested rectangle within the clip box within the surface.
    const int64_t clipL = std::max(0, t.clipLeft), clipT = std::max(0, t.clipTop);
    const int64_t clipR = std::min(t.width, t.clipRight), clipB = std::min(t.height, t.clipBottom);
    const int64_t x0 = std::max<int64_t>(x, clipL), y0 = std::max<int64_t>(y, clipT);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + width, clipR);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + height, clipB);
    if (x0 >= x1 || y0 >= y1) return;
    // A stride shorter than one row of 4-byte pixels would make rows overlap, so such a target is
    // refused.
    if (t.stride < 4 * int64_t{t.width}) return;

    const int cols = static_cast<int>(x1 - x0);
    const int rows = static_cast<int>(y1 - y0);
    // Only the width decides horizontal scaling; rows are remapped through ymap regardless.
    const bool scaled = width != m_width;

    // Scratch maps reused across calls: drawing runs many times per frame.
    thread_local std::vector<int> xmap, ymap;
    ymap.resize(static_cast<size_t>(rows));
    // y0 - y + r lies in [0, height), so NearestSource always yields a valid source row. For
    // example, y = -10 clipped to y0 = 0 starts at destination offset 10.
    for (int r = 0; r < rows; ++r) ymap[r] = NearestSource(y0 - y + r, m_height, height);
    if (scaled) {
        // xmap is only refreshed when scaled. When it is stale, j.xmap is null and DrawRow never
        // reads it.
        xmap.resize(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) xmap[c] = NearestSource(x0 - x + c, m_width, width);
    }

    const bool palette = m_bpp != 24;
    std::array<uint32_t, 256> lut{};
    if (palette) lut = PaletteWords(m_palette);

    unsigned mode = kCopy;
    if (HasOpacity()) mode |= kAlpha;
    // The key is compared against byte samples, so only a key in 0..255 can match and enables
    // keying.
    if (palette && m_colourKey && *m_colourKey >= 0 && *m_colourKey < 256) mode |= kKey;

    DrawJob j;
    j.dstRow = t.bits + y0 * t.stride + x0 * 4;
    j.dstStride = t.stride;
    j.rows = rows;
    j.cols = cols;
    j.ymap = ymap.data();
    j.xmap = scaled ? xmap.data() : nullptr;
    // With no scaling this offset is also a source column. For example, x = -10 clipped to 0
    // starts at source column 10.
    j.srcX0 = static_cast<int>(x0 - x);
    j.samples = m_samples.data();
    j.rowBytes = RowBytes();
    j.alpha = HasOpacity() ? m_opacity.data() : nullptr;
    j.width = m_width;
    j.lut = lut.data();
    j.key = (mode & kKey) != 0 ? *m_colourKey : -1;
    if (palette)
        DrawDispatchMode<true>(j, mode, scaled);
    else
        DrawDispatchMode<false>(j, mode, scaled);
}

Image CreateCanvas(int width, int height) {
    // The canvas is true colour and zero-filled, so it is black with no opacity plane.
    return Image::Make(width, height, 24);
}

// The source lands at column x with its top on canvas row 0. Only min(source height, canvas
// height) rows are pasted.
void PasteAt(Image& canvas, const Image& source, int x) {
    if (!canvas.IsValid() || !source.IsValid()) return;
    if (canvas.m_bpp != 24) {
        // Pasting mixes palettes, so the canvas becomes true colour first.
        Image promoted = Image::Make(canvas.m_width, canvas.m_height, 24);
        if (!promoted.IsValid()) return;
        for (int yy = 0; yy < canvas.m_height; ++yy) {
            uint8_t* d = promoted.m_samples.data() + static_cast<size_t>(yy) * promoted.RowBytes();
            for (int xx = 0; xx < canvas.m_width; ++xx) {
                // Promotion goes through GetPixel, so palette colours become RGB. The opacity from
                // a colour key is dropped here, while an existing opacity plane is moved over
                // unchanged.
                const Pixel p = canvas.GetPixel(xx, yy);
                d[3 * xx] = p.r;
                d[3 * xx + 1] = p.g;
                d[3 * xx + 2] = p.b;
            }
        }
        promoted.m_opacity = std::move(canvas.m_opacity);
        promoted.m_written = std::move(canvas.m_written);
        canvas = std::move(promoted);
    }

    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + source.m_width, canvas.m_width);
    const int rows = std::min(source.m_height, canvas.m_height);
    if (left >= right || rows <= 0) return;

    const bool srcPalette = source.m_bpp != 24;
    const bool srcKey = srcPalette && source.m_colourKey.has_value();
    const bool srcAlpha = source.HasOpacity();
    const size_t pixels = static_cast<size_t>(canvas.m_width) * canvas.m_height;

    // A source that carries transparency gives the canvas a plane. Pixels that earlier pastes
    // wrote stay opaque; everything else starts transparent.
    if ((srcAlpha || srcKey) && !canvas.HasOpacity()) {
        // m_written holds 255 for every pixel an earlier paste wrote and 0 elsewhere, which is
        // exactly the opacity plane needed. It is reused only when it covers the whole canvas.
        if (canvas.m_written.size() == pixels)
            canvas.m_opacity = std::move(canvas.m_written);
        else
            canvas.m_opacity.assign(pixels, 0);
        canvas.m_written.clear();
    }
    const bool dstPlane = canvas.HasOpacity();
    // Without a plane, coverage is still recorded in m_written so that a later transparent paste
    // can build one.
    if (!dstPlane && canvas.m_written.size() != pixels) canvas.m_written.assign(pixels, 0);
    uint8_t* coverage = dstPlane ? canvas.m_opacity.data() : canvas.m_written.data();

    const auto lut = PaletteWords(source.m_palette);
    // A key of -1 never equals a byte sample, so unkeyed sources skip nothing.
    const int key = srcKey ? *source.m_colourKey : -1;
    for (int yy = 0; yy < rows; ++yy) {
        const uint8_t* s = source.m_samples.data() + static_cast<size_t>(yy) * source.RowBytes();
        const uint8_t* sa =
            srcAlpha ? source.m_opacity.data() + static_cast<size_t>(yy) * source.m_width : nullptr;
        uint8_t* d = canvas.m_samples.data() + static_cast<size_t>(yy) * canvas.RowBytes();
        uint8_t* da = coverage + static_cast<size_t>(yy) * canvas.m_width;
        for (int64_t cx = left; cx < right; ++cx) {
            const size_t sx = static_cast<size_t>(cx - x);
            uint8_t r, g, b;
            if (srcPalette) {
                // Keyed source pixels leave both the canvas colour and its coverage as they were.
                if (s[sx] == key) continue;
                const uint32_t w = lut[s[sx]];
                b = static_cast<uint8_t>(w);
                g = static_cast<uint8_t>(w >> 8);
                r = static_cast<uint8_t>(w >> 16);
            } else {
                r = s[3 * sx];
                g = s[3 * sx + 1];
                b = s[3 * sx + 2];
            }
            d[3 * cx] = r;
            d[3 * cx + 1] = g;
            d[3 * cx + 2] = b;
            // Coverage takes the source opacity where there is a plane, otherwise 255 for fully
            // written.
            da[cx] = sa ? sa[sx] : 255;
        }
    }
}

std::optional<Image> DecodeMemory(std::span<const uint8_t> bytes, Format format,
                                  const DecodeLimits& limits) {
    // The limits are tightened once and the same values are handed to whichever decoder runs.
    const DecodeLimits lim = detail::Effective(limits);
    switch (format) {
        case Format::Png:
            return detail::DecodePng(bytes, lim);
        case Format::Jpeg:
            return detail::DecodeJpeg(bytes, lim);
        case Format::Bmp:
            return detail::DecodeBmp(bytes, lim);
        case Format::Gif:
            return detail::DecodeGif(bytes, lim);
        case Format::Any:
            // Any tries the decoders in a fixed order and the first success wins. PNG comes last
            // and its result, empty or not, is returned as is.
            if (auto img = detail::DecodeBmp(bytes, lim)) return img;
            if (auto img = detail::DecodeJpeg(bytes, lim)) return img;
            if (auto img = detail::DecodeGif(bytes, lim)) return img;
            return detail::DecodePng(bytes, lim);
    }
    // Reached only for a format value outside the listed cases.
    return std::nullopt;
}

std::optional<Image> DecodeFile(const std::string& path, Format format,
                                const DecodeLimits& limits) {
    std::vector<uint8_t> bytes;
    // Any read failure, including one at the kMaxFileBytes cap passed here, yields an empty result
    // before decoding starts.
    if (platform::ReadRegularFile(path, bytes, kMaxFileBytes) != platform::FileReadError::kNone)
        return std::nullopt;
    return DecodeMemory(bytes, format, limits);
}

}  // namespace kv::image
