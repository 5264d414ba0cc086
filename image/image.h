// Decoded pictures: decoding (PNG, JPEG, BMP, GIF), measuring, resampling, cropping,
// composing, PNG encoding and drawing with per-pixel opacity into 32-bit surfaces.
// Every operation fails quietly: no exceptions, no messages; a failed decode gives no image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kv::image {

enum class Format { Png, Jpeg, Bmp, Gif, Any };

// Hard limits for every decoder, checked before any allocation.
inline constexpr int kMaxDimension = 30000;
inline constexpr uint64_t kMaxDecodedBytes = 256ull << 20;
// Even a compressed file of this size could never decode within the limits.
inline constexpr uint64_t kMaxFileBytes = uint64_t{1} << 31;

// Decoders refuse pictures wider or taller than maxDimension, or whose decoded samples plus
// opacity plane would exceed maxDecodedBytes. Callers may only tighten the defaults (the fuzz
// targets do, to keep each run fast); looser values are clamped to them.
struct DecodeLimits {
    int maxDimension = kMaxDimension;
    uint64_t maxDecodedBytes = kMaxDecodedBytes;
};

namespace detail {
struct ImageAccess;  // the decoders' back door, see codec.h

// Leaves new elements uninitialised, so decoders that write every sample skip a memset.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
}  // namespace detail

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Straight (not premultiplied) colour plus opacity, 255 when the image has no opacity plane.
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// A 32-bit destination: blue, green, red, opacity bytes per pixel, rows top-down, with a clip
// box (right and bottom exclusive) that drawing never leaves.
struct BgraTarget {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
};

class Image {
public:
    Image() = default;

    bool IsValid() const { return m_width > 0 && m_height > 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bpp; }  // 1, 4, 8 (palette) or 24
    const std::vector<Rgb>& Palette() const { return m_palette; }
    // True when the image has a plane of exactly one byte per pixel.
    bool HasOpacity() const {
        return m_width > 0 &&
               m_opacity.size() == static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    }
    std::optional<int> ColourKey() const { return m_colourKey; }

    // 40 + 4 x palette entries + height x stride, stride = ((width x bpp + 31) / 32) x 4.
    uint64_t UncompressedSize() const;

    // 0 <= x < Width(), 0 <= y < Height(); y = 0 is the top row. Out of range gives {0,0,0,0}.
    // A colour-key pixel reports opacity 0, since it is never drawn.
    Pixel GetPixel(int x, int y) const;

    // Nearest-pixel resampling; the same size gives a copy. Empty image on bad sizes.
    Image Resample(int width, int height) const;
    // The rectangle [left, right) x [top, bottom), clipped to the image; empty when nothing is
    // left.
    Image Crop(int left, int top, int right, int bottom) const;

    // Draws at (x, y) scaled to width x height (nearest pixel), clipped to the target's clip
    // box, with the opacity rule: a = 0 keeps the surface pixel, a = 255 replaces it (opacity
    // 255), otherwise each colour channel becomes (src*a + dst*(255-a)) / 256 and the surface
    // opacity u becomes u + (255-u)*a / 256. Without an opacity plane pixels are copied with
    // opacity 255. Colour-key pixels are skipped.
    void DrawInto(const BgraTarget& target, int x, int y, int width, int height) const;

    // Raw access for the decoders and tests. Samples are stored one per pixel, rows top-down:
    // three bytes r, g, b for 24 bits, one palette index for 1, 4 and 8 bits (always below
    // 1 << bpp). Make gives zeroed samples, or an empty image when the sizes are refused.
    static Image Make(int width, int height, int bpp);
    // As Make, but the samples are left unset: only for code that writes every one.
    static Image MakeUninitialized(int width, int height, int bpp);
    size_t RowBytes() const { return static_cast<size_t>(m_width) * (m_bpp == 24 ? 3 : 1); }
    uint8_t* Samples() { return m_samples.data(); }
    const uint8_t* Samples() const { return m_samples.data(); }
    std::vector<Rgb>& MutablePalette() { return m_palette; }
    std::vector<uint8_t>& MutableOpacity() { return m_opacity; }  // empty or width x height
    const std::vector<uint8_t>& Opacity() const { return m_opacity; }
    void SetColourKey(std::optional<int> key) { m_colourKey = key; }
    void AddOpacityPlane(uint8_t value);  // gives the image a plane filled with value

private:
    friend void PasteAt(Image& canvas, const Image& source, int x);
    friend struct detail::ImageAccess;

    int m_width = 0;
    int m_height = 0;
    int m_bpp = 24;
    std::vector<uint8_t, detail::DefaultInitAllocator<uint8_t>> m_samples;
    std::vector<Rgb> m_palette;
    std::vector<uint8_t> m_opacity;
    std::optional<int> m_colourKey;
    // Canvas only: which pixels a paste has written while there was no opacity plane, so a
    // plane added later keeps them opaque. Empty otherwise.
    std::vector<uint8_t> m_written;
};

// Decodes as the named format; Any tries BMP, then JPEG, then GIF, then PNG.
std::optional<Image> DecodeMemory(std::span<const uint8_t> bytes, Format format,
                                  const DecodeLimits& limits = {});
inline std::optional<Image> DecodeMemory(const uint8_t* bytes, size_t size, Format format) {
    if (!bytes) return std::nullopt;
    return DecodeMemory(std::span<const uint8_t>(bytes, size), format);
}
// A picture as 32-bit pixels a << 24 | r << 16 | g << 8 | b, the opacity straight (not
// premultiplied), rows top-down.
struct Argb32Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
// Decodes a PNG straight into that layout, with no sample planes in between: the pixels
// GetPixel gives for DecodeMemory(bytes, Format::Png, limits), which refuses the same bytes.
std::optional<Argb32Picture> DecodePngArgb32(std::span<const uint8_t> bytes,
                                             const DecodeLimits& limits = {});
// Reads a regular file (never a FIFO or device) and decodes it.
std::optional<Image> DecodeFile(const std::string& path, Format format,
                                const DecodeLimits& limits = {});

// A 24-bit canvas without opacity plane; callers cover it completely.
Image CreateCanvas(int width, int height);
// Copies source into canvas with its left edge at column x and its top at row 0, clipped.
// A source with an opacity plane or a colour key gives a plane-less canvas a plane that is
// transparent where nothing was pasted yet; pasted pixels take the source opacity (opaque for
// sources without a plane), key pixels are not pasted.
void PasteAt(Image& canvas, const Image& source, int x);

// PNG with the opacity plane as alpha; a palette image with a colour key keeps its palette and
// marks the key transparent. The file is created or truncated first, even when the image is
// empty (then the result is false and the file stays empty).
bool EncodePngFile(const Image& image, const std::string& path);
bool EncodePng(const Image& image, std::vector<uint8_t>& out);

}  // namespace kv::image
