// A 32-bit drawing surface: blue, green, red, opacity bytes per pixel, rows top-down, with a
// clip box that every drawing operation of this layer stays inside.
//
// The byte order is that of QImage::Format_ARGB32 on little-endian machines, so the editor can
// wrap a QImage's bits (Wrap) or show a Surface without copying, and the image layer can draw
// into it through Target().
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/gfx/geometry.h"
#include "image/image.h"

namespace kv::gfx {

// Upper bounds for one surface; larger requests give an invalid surface.
inline constexpr int kMaxSurfaceDimension = 32767;
inline constexpr uint64_t kMaxSurfaceBytes = 512ull << 20;

class Surface {
public:
    Surface() = default;
    // Owned pixels, all 0 (transparent black). Invalid when a side is not in 1..32767 or the
    // pixels would exceed kMaxSurfaceBytes. The zeros come from the allocator, so a large
    // surface costs memory only for the rows that are ever drawn or read.
    Surface(int width, int height);
    // Borrows pixels someone else owns (a QImage, a window buffer); they must outlive the
    // surface. Invalid unless bits is 4-byte aligned, stride is a multiple of 4 and at least
    // 4 x width, and the sizes are in range.
    static Surface Wrap(uint8_t* bits, int width, int height, int stride);

    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool IsValid() const { return m_bits != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }  // bytes per row
    uint8_t* Bits() { return m_bits; }
    const uint8_t* Bits() const { return m_bits; }
    Rect Bounds() const { return {0, 0, m_width, m_height}; }

    // Row y as 0xAARRGGBB words; y must be in 0..Height()-1.
    uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(m_bits + ptrdiff_t(y) * m_stride); }
    const uint32_t* Row(int y) const {
        return reinterpret_cast<const uint32_t*>(m_bits + ptrdiff_t(y) * m_stride);
    }
    // Bounds-checked single pixels (ignore the clip box): reads outside give 0, writes are dropped.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t argb);

    // The clip box is always inside Bounds(); a new surface clips to its bounds.
    const Rect& ClipBox() const { return m_clip; }
    void SetClipBox(const Rect& clip) { m_clip = Intersect(clip, Bounds()); }
    void ResetClipBox() { m_clip = Bounds(); }

    // The same pixels as a destination for the image layer, clipped to the clip box.
    image::BgraTarget Target();

    // Sets every pixel of area inside the clip box to argb.
    void Fill(const Rect& area, uint32_t argb);
    // An owned copy of area inside Bounds() (the clip box is ignored); invalid when nothing is
    // left.
    Surface Copy(const Rect& area) const;
    // Copies source so that its top-left pixel lands at (x, y), inside the clip box only.
    void CopyFrom(const Surface& source, int x, int y);

private:
    struct FreeDeleter {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint32_t[], FreeDeleter> m_storage;  // null when the pixels are borrowed
    uint8_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    Rect m_clip;
};

}  // namespace kv::gfx
