/*
 * Implements the nearest-neighbour blit, nine-grid spreading and changed-pixel composition.
 * DrawScaled and DrawTiledArea each build one source column per destination column and one source
 * row per destination row, with -1 marking sources outside the picture. They hand both tables to
 * BlitMapped, which composes the pixels. DrawNineGridPixels cuts the picture into nine pieces:
 * corners go through DrawScaled at natural size, and edges and centre go through DrawScaled or
 * DrawTiledArea by mode.
 */
#include "engine/pixel_ops.h"

#include <algorithm>
#include <vector>

namespace kv::engine {

namespace {

// A non-negative tintRgb becomes the whole colour part while the source's opacity byte is kept, so
// the caller must pass only the low 24 bits; -1 leaves the pixel as it is.
inline uint32_t SourcePixel(uint32_t p, int64_t tintRgb) {
    return tintRgb >= 0 ? ((p & 0xFF000000u) | static_cast<uint32_t>(tintRgb)) : p;
}

// Draws bm's pixels where the destination column x maps to source column sxOf[x - area.left]
// and row y to syOf[y - area.top]; negative entries are not drawn.
void BlitMapped(const PixelView& view, const Bitmap& bm, const Rect& area,
                const std::vector<int>& sxOf, const std::vector<int>& syOf, int64_t tintRgb) {
    // Both tables must have exactly area.Width() and area.Height() entries, because they are
    // indexed by the offset from area's top-left.
    for (int y = area.top; y < area.bottom; ++y) {
        const int sy = syOf[static_cast<size_t>(y - area.top)];
        if (sy < 0) continue;
        const uint32_t* src = bm.pixels.data() + static_cast<size_t>(sy) * bm.width;
        uint32_t* dst = view.Row(y);
        for (int x = area.left; x < area.right; ++x) {
            const int sx = sxOf[static_cast<size_t>(x - area.left)];
            if (sx < 0) continue;
            const uint32_t p = src[sx];
            const uint32_t a = p >> 24;
            // Fully transparent source pixels leave the destination untouched; the others compose
            // with their own opacity, so an opaque source replaces the pixel.
            if (a == 0) continue;
            dst[x] = ComposePixel(dst[x], SourcePixel(p, tintRgb), a);
        }
    }
}

// Repeats the source tile [tile.left, tile.right) x [tile.top, tile.bottom) from origin over
// area (already limited); pieces are unscaled.
void DrawTiledArea(const PixelView& view, const Bitmap& bm, const Rect& tile, Point origin,
                   const Rect& area) {
    const Rect a = ClipTo(view, area);
    if (a.IsEmpty() || tile.IsEmpty()) return;
    const int tw = tile.Width();
    const int th = tile.Height();
    std::vector<int> sxOf(static_cast<size_t>(a.Width()));
    std::vector<int> syOf(static_cast<size_t>(a.Height()));
    for (int x = a.left; x < a.right; ++x) {
        // For example, tile columns 4..7 (tw 4) with origin.x 10: x = 13 gives 4 + 3 = 7 and x =
        // 14 gives 4 + 0 = 4, so the tile repeats every 4 columns counted from the origin.
        const int sx = tile.left + (x - origin.x) % tw;
        sxOf[static_cast<size_t>(x - a.left)] = (sx >= 0 && sx < bm.width) ? sx : -1;
    }
    for (int y = a.top; y < a.bottom; ++y) {
        const int sy = tile.top + (y - origin.y) % th;
        syOf[static_cast<size_t>(y - a.top)] = (sy >= 0 && sy < bm.height) ? sy : -1;
    }
    BlitMapped(view, bm, a, sxOf, syOf, -1);
}

// An unscaled piece: source rectangle src drawn with its top-left at (x, y).
void DrawPiece(const PixelView& view, const Bitmap& bm, const Rect& src, int x, int y,
               const Rect& limit) {
    // Equal source and destination sizes make DrawScaled copy one to one; passing limit keeps the
    // corner inside r.
    DrawScaled(view, bm, src, Rect{x, y, x + src.Width(), y + src.Height()}, limit);
}

}  // namespace

void DrawScaled(const PixelView& view, const Bitmap& bm, const Rect& src, const Rect& dst,
                const Rect& limit, int64_t tintRgb) {
    // An empty dst also returns here, which keeps the divisions by dw and dh below from dividing
    // by zero.
    if (!bm.IsValid() || src.IsEmpty() || dst.IsEmpty()) return;
    const Rect a = IntersectRect(ClipTo(view, dst), limit);
    if (a.IsEmpty()) return;
    const int64_t sw = src.Width(), sh = src.Height();
    const int64_t dw = dst.Width(), dh = dst.Height();
    std::vector<int> sxOf(static_cast<size_t>(a.Width()));
    std::vector<int> syOf(static_cast<size_t>(a.Height()));
    for (int x = a.left; x < a.right; ++x) {
        // For example, source width 10 into destination width 20 at dst.left 0: x = 0 and 1 both
        // read column 0, and x = 19 reads 19 * 10 / 20 = 9. The 64-bit product cannot overflow for
        // 32-bit sizes.
        const int64_t sx = src.left + (x - dst.left) * sw / dw;
        sxOf[static_cast<size_t>(x - a.left)] =
            (sx >= 0 && sx < bm.width) ? static_cast<int>(sx) : -1;
    }
    for (int y = a.top; y < a.bottom; ++y) {
        const int64_t sy = src.top + (y - dst.top) * sh / dh;
        syOf[static_cast<size_t>(y - a.top)] =
            (sy >= 0 && sy < bm.height) ? static_cast<int>(sy) : -1;
    }
    BlitMapped(view, bm, a, sxOf, syOf, tintRgb);
}

//   +------+---------------+-------+
//   |  TL  |      top      |  TR   |   corners: natural size
//   +------+---------------+-------+
//   | left |    centre     | right |   edges and centre: stretched (mode 0) or tiled
//   +------+---------------+-------+
//   |  BL  |    bottom     |  BR   |
//   +------+---------------+-------+
void DrawNineGridPixels(const PixelView& view, const Bitmap& bm, const Rect& r, uint32_t mode,
                        int top, int bottom, int left, int right) {
    if (!bm.IsValid()) return;
    const int W = bm.width, H = bm.height;
    // Corners.
    DrawPiece(view, bm, Rect{0, 0, left, top}, r.left, r.top, r);
    DrawPiece(view, bm, Rect{W - right, 0, W, top}, r.right - right, r.top, r);
    DrawPiece(view, bm, Rect{W - right, H - bottom, W, H}, r.right - right, r.bottom - bottom, r);
    DrawPiece(view, bm, Rect{0, H - bottom, left, H}, r.left, r.bottom - bottom, r);

    const int innerLeft = r.left + left, innerTop = r.top + top;
    const int innerRight = r.right - right, innerBottom = r.bottom - bottom;
    // Stretch mode: the left and right edges stretch only vertically, the top and bottom only
    // horizontally, and the centre both ways.
    if (mode == 0) {
        DrawScaled(view, bm, Rect{0, top, left, H - bottom},
                   Rect{r.left, innerTop, r.left + left, innerBottom}, r);
        DrawScaled(view, bm, Rect{left, 0, W - right, top},
                   Rect{innerLeft, r.top, innerRight, r.top + top}, r);
        DrawScaled(view, bm, Rect{W - right, top, W, H - bottom},
                   Rect{innerRight, innerTop, r.right, innerBottom}, r);
        DrawScaled(view, bm, Rect{left, H - bottom, W - right, H},
                   Rect{innerLeft, innerBottom, innerRight, r.bottom}, r);
        DrawScaled(view, bm, Rect{left, top, W - right, H - bottom},
                   Rect{innerLeft, innerTop, innerRight, innerBottom}, r);
        return;
    }

    // The tile is the picture's middle strip; when the margins cover the whole picture, a 1-pixel
    // tile keeps the modulo in DrawTiledArea and the divisions below from seeing zero.
    const int tw = left + right < W ? W - left - right : 1;
    const int th = top + bottom < H ? H - top - bottom : 1;
    const int64_t rw = r.Width(), rh = r.Height();
    // For example, rw 100 with left 10, right 10 and tw 30: (80 + 29) / 30 = 3 tiles covering 90
    // columns from innerLeft, which tilesRight cuts to innerRight. The count is 0 when the margins
    // fill r.
    const int64_t nx = left + right < rw ? (rw - left - right + tw - 1) / tw : 0;
    const int64_t ny = top + bottom < rh ? (rh - top - bottom + th - 1) / th : 0;
    // The tiles cover nx x tw columns from innerLeft, cut at innerRight (likewise rows).
    const int tilesRight = static_cast<int>(std::min<int64_t>(innerLeft + nx * tw, innerRight));
    const int tilesBottom = static_cast<int>(std::min<int64_t>(innerTop + ny * th, innerBottom));
    const Point origin{innerLeft, innerTop};
    if (ny > 0) {
        // The left and right edges repeat only vertically, with their origin at innerTop so their
        // rows line up with the centre tiles.
        DrawTiledArea(view, bm, Rect{0, top, left, top + th}, Point{r.left, innerTop},
                      IntersectRect(r, Rect{r.left, innerTop, r.left + left, tilesBottom}));
        DrawTiledArea(
            view, bm, Rect{W - right, top, W, top + th}, Point{innerRight, innerTop},
            IntersectRect(r, Rect{innerRight, innerTop, innerRight + right, tilesBottom}));
    }
    if (nx > 0) {
        // The top and bottom edges repeat only horizontally, with their origin at innerLeft,
        // matching the centre's columns.
        DrawTiledArea(view, bm, Rect{left, 0, left + tw, top}, Point{innerLeft, r.top},
                      IntersectRect(r, Rect{innerLeft, r.top, tilesRight, r.top + top}));
        DrawTiledArea(
            view, bm, Rect{left, H - bottom, left + tw, H}, Point{innerLeft, innerBottom},
            IntersectRect(r, Rect{innerLeft, innerBottom, tilesRight, innerBottom + bottom}));
    }
    if (nx > 0 && ny > 0) {
        DrawTiledArea(view, bm, Rect{left, top, left + tw, top + th}, origin,
                      IntersectRect(r, Rect{innerLeft, innerTop, tilesRight, tilesBottom}));
    }
}

void ComposeChangedPixels(const PixelView& view, const Rect& area, const PixelView& drawn,
                          uint32_t s) {
    // The area is also cut to drawn's size, so every read from drawn stays inside its pixels.
    Rect a = ClipTo(view, area);
    a.right = std::min(a.right, area.left + drawn.width);
    a.bottom = std::min(a.bottom, area.top + drawn.height);
    if (a.IsEmpty() || s == 0) return;
    for (int y = a.top; y < a.bottom; ++y) {
        uint32_t* dst = view.Row(y);
        const uint32_t* src = drawn.Row(y - area.top);
        for (int x = a.left; x < a.right; ++x) {
            const uint32_t d = src[x - area.left];
            // Only pixels the shape changed are composed, so pixels it did not touch keep their
            // exact values even when s is below 255.
            if (d != dst[x]) dst[x] = ComposePixel(dst[x], d, s);
        }
    }
}

}  // namespace kv::engine
