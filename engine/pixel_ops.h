// Pixel rules of the renders, as pure functions over a 32-bit surface view. Every function
// draws only inside the view's clip box (and the destination rectangle where it says so).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bitmap.h"
#include "engine/geometry.h"

namespace kv::engine {

// A 32-bit destination: blue, green, red, opacity bytes per pixel, with a clip box that is
// already limited to the pixel area.
struct PixelView {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    Rect clip;

    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(y) * stride);
    }
};

// Packs and unpacks pixel values (a << 24 | r << 16 | g << 8 | b, the surface's byte order).
inline uint32_t MakePixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return a << 24 | r << 16 | g << 8 | b;
}
// A colour value (red lowest, opacity on top) as a pixel value.
inline uint32_t ColorToPixel(uint32_t color) {
    return (color & 0xFF000000u) | (color & 0xFFu) << 16 | (color & 0xFF00u) |
           (color >> 16 & 0xFFu);
}

// The composition rule: colour rgb (the pixel's opacity byte ignored) composed onto dst with
// opacity s. 255 replaces the pixel and makes it opaque, 0 leaves it, anything else mixes
// c = (src * s + dst * (255 - s)) / 256 and d = d + (255 - d) * s / 256, truncated.
inline uint32_t ComposePixel(uint32_t dst, uint32_t src, uint32_t s) {
    if (s == 0) return dst;
    if (s >= 255) return (src & 0x00FFFFFFu) | 0xFF000000u;
    const uint32_t inv = 255 - s;
    const uint32_t b = ((src & 0xFF) * s + (dst & 0xFF) * inv) / 256;
    const uint32_t g = ((src >> 8 & 0xFF) * s + (dst >> 8 & 0xFF) * inv) / 256;
    const uint32_t r = ((src >> 16 & 0xFF) * s + (dst >> 16 & 0xFF) * inv) / 256;
    const uint32_t d = dst >> 24;
    const uint32_t a = d + (255 - d) * s / 256;
    return a << 24 | r << 16 | g << 8 | b;
}

// The part of view's clip box that lies in r.
inline Rect ClipTo(const PixelView& view, const Rect& r) {
    return IntersectRect(view.clip, r);
}

// Draws the source rectangle src of bm scaled by nearest neighbour into dst (source x =
// src.left + floor(dx * src width / dst width), likewise y), skipping pixels of opacity 0 and
// composing the others with their own opacity. Only pixels inside limit and the clip box are
// written; source pixels outside the picture are not drawn. tintRgb, when not negative, replaces
// every pixel's colour (the opacity stays).
void DrawScaled(const PixelView& view, const Bitmap& bm, const Rect& src, const Rect& dst,
                const Rect& limit, int64_t tintRgb = -1);

// Nine-grid spreading of bm over r: mode 0 stretches the edges and centre, any other mode
// tiles them. Draws nothing outside r.
void DrawNineGridPixels(const PixelView& view, const Bitmap& bm, const Rect& r, uint32_t mode,
                        int top, int bottom, int left, int right);

// Composes the pixels of area that differ between drawn (a shape drawn opaquely over a copy of
// area, its pixel (0, 0) at area's top-left) and the surface, with the colour's opacity s.
void ComposeChangedPixels(const PixelView& view, const Rect& area, const PixelView& drawn,
                          uint32_t s);

}  // namespace kv::engine
