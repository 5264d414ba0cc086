/*
 * Draws opaque 1-pixel rectangle outlines, rounded-rectangle outlines and filled triangles into a
 * surface. Each public function converts the skin colour once with OpaqueArgb and writes only
 * through Plot (one clipped pixel) and Span (one clipped horizontal run), so the clip-box test
 * lives in those two helpers. Triangle coordinates are clamped to +-2^28 first, so their
 * differences (up to 2^29) and the cross products built from them (up to about 2^58) fit in 64-bit
 * integers.
 */
#include "engine/gfx/shapes.h"

#include <algorithm>
#include <cstdlib>

namespace kv::gfx {

namespace {

constexpr int64_t kMaxCoordinate = int64_t(1) << 28;

void Plot(Surface& s, int64_t x, int64_t y, uint32_t argb) {
    const Rect& c = s.ClipBox();
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) s.Row(int(y))[x] = argb;
}

// Pixels [x0, x1) of row y, clipped.
void Span(Surface& s, int64_t y, int64_t x0, int64_t x1, uint32_t argb) {
    const Rect& c = s.ClipBox();
    if (y < c.top || y >= c.bottom) return;
    // Cutting the run to the clip box keeps std::fill inside the row; a run wholly outside leaves
    // x0 >= x1 and returns.
    x0 = std::max<int64_t>(x0, c.left);
    x1 = std::min<int64_t>(x1, c.right);
    if (x0 >= x1) return;
    std::fill(s.Row(int(y)) + x0, s.Row(int(y)) + x1, argb);
}

int64_t Clamp(int v) {
    return std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate);
}

// Integer division rounding half away from zero.
int64_t DivRound(int64_t n, int64_t d) {
    // With the divisor made positive, the magnitude is rounded and the sign put back: -3 / 2 gives
    // -((3 + 1) / 2) = -2, and 3 / 2 gives 2.
    if (d < 0) n = -n, d = -d;
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// A 1-pixel line including both ends: one pixel per step along the longer axis, the other
// coordinate rounded. Only the steps that can land in the clip box are visited.
void Line(Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t argb) {
    const Rect& c = s.ClipBox();
    int64_t dx = x1 - x0, dy = y1 - y0;
    if (std::llabs(dx) >= std::llabs(dy)) {
        if (dx == 0) return Plot(s, x0, y0, argb);
        // Swapping the ends makes x increase, so one loop serves both directions and the visited
        // range is simply [max(x0, left), min(x1, right - 1)].
        if (dx < 0) std::swap(x0, x1), std::swap(y0, y1), dx = -dx, dy = -dy;
        int64_t from = std::max<int64_t>(x0, c.left), to = std::min<int64_t>(x1, c.right - 1);
        // Example: from (0, 0) to (4, 1), y is DivRound(x, 4), so x = 0 and 1 stay on row 0 and x
        // = 2, 3 and 4 go to row 1, the half at x = 2 rounding up.
        for (int64_t x = from; x <= to; ++x) Plot(s, x, y0 + DivRound((x - x0) * dy, dx), argb);
    } else {
        if (dy < 0) std::swap(x0, x1), std::swap(y0, y1), dx = -dx, dy = -dy;
        int64_t from = std::max<int64_t>(y0, c.top), to = std::min<int64_t>(y1, c.bottom - 1);
        for (int64_t y = from; y <= to; ++y) Plot(s, x0 + DivRound((y - y0) * dx, dy), y, argb);
    }
}

}  // namespace

void DrawRectOutline(Surface& surface, const Rect& r, uint32_t colour) {
    if (!surface.IsValid() || r.IsEmpty()) return;
    const uint32_t argb = OpaqueArgb(colour);
    Span(surface, r.top, r.left, r.right, argb);
    Span(surface, r.bottom - 1, r.left, r.right, argb);
    const Rect& c = surface.ClipBox();
    for (int64_t y = std::max(r.top + 1, c.top); y < std::min(r.bottom - 1, c.bottom); ++y) {
        Plot(surface, r.left, y, argb);
        Plot(surface, int64_t(r.right) - 1, y, argb);
    }
}

void DrawTriangle(Surface& surface, Point a, Point b, Point c, uint32_t colour) {
    if (!surface.IsValid()) return;
    const uint32_t argb = OpaqueArgb(colour);
    const int64_t ax = Clamp(a.x), ay = Clamp(a.y), bx = Clamp(b.x), by = Clamp(b.y);
    const int64_t cx = Clamp(c.x), cy = Clamp(c.y);

    // Fill: a point names a pixel, as the lines do, so a pixel is inside when its own
    // coordinates are inside the triangle or on an edge.
    const int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    // Collinear points give area 0 and skip the fill; the three lines below still draw them.
    if (area != 0) {
        const Rect& clip = surface.ClipBox();
        int64_t x0 = std::max<int64_t>(std::min({ax, bx, cx}), clip.left);
        int64_t x1 = std::min<int64_t>(std::max({ax, bx, cx}) + 1, clip.right);
        int64_t y0 = std::max<int64_t>(std::min({ay, by, cy}), clip.top);
        int64_t y1 = std::min<int64_t>(std::max({ay, by, cy}) + 1, clip.bottom);
        // Multiplying every edge value by the area's sign makes inside non-negative for either
        // winding. Example: a (0, 0), b (4, 0), c (0, 4) gives area 16, and pixel (1, 1) gives
        // edge values 4, 8 and 4, so it is filled.
        const int64_t sign = area > 0 ? 1 : -1;
        auto edge = [sign](int64_t px, int64_t py, int64_t qx, int64_t qy, int64_t x, int64_t y) {
            return sign * ((qx - px) * (y - py) - (qy - py) * (x - px));
        };
        for (int64_t y = y0; y < y1; ++y) {
            int64_t run = -1;
            for (int64_t x = x0; x < x1; ++x) {
                bool inside = edge(ax, ay, bx, by, x, y) >= 0 && edge(bx, by, cx, cy, x, y) >= 0 &&
                              edge(cx, cy, ax, ay, x, y) >= 0;
                if (inside && run < 0) run = x;
                if (!inside && run >= 0) {
                    Span(surface, y, run, x, argb);
                    run = -1;
                }
            }
            if (run >= 0) Span(surface, y, run, x1, argb);
        }
    }
    Line(surface, ax, ay, bx, by, argb);
    Line(surface, bx, by, cx, cy, argb);
    Line(surface, cx, cy, ax, ay, argb);
}

void DrawRoundRectOutline(Surface& surface, const Rect& r, uint32_t colour) {
    if (!surface.IsValid() || r.IsEmpty()) return;
    const uint32_t argb = OpaqueArgb(colour);
    const int64_t left = r.left, right = int64_t(r.right) - 1;  // inclusive columns
    const int64_t width = right - left + 1;
    // maxInset keeps a row's two insets from crossing: width 3 gives 1, so the top row becomes the
    // single middle pixel instead of an inverted span.
    const int64_t maxInset = (width - 1) / 2;
    const Rect& c = surface.ClipBox();
    for (int64_t y = std::max(r.top, c.top); y < std::min(r.bottom, c.bottom); ++y) {
        // k is the distance to the nearer of the top and bottom rows, so both ends get the same
        // corners; for width 8, row k = 0 fills columns 2 to 5 and row k = 1 sets columns 1 and 6.
        const int64_t k =
            std::min<int64_t>(y - r.top, int64_t(r.bottom) - 1 - y);  // rows from the edge
        const int64_t inset = std::min<int64_t>(k == 0 ? 2 : k == 1 ? 1 : 0, maxInset);
        if (k == 0) {
            Span(surface, y, left + inset, right - inset + 1, argb);
        } else {
            Plot(surface, left + inset, y, argb);
            Plot(surface, right - inset, y, argb);
        }
    }
}

}  // namespace kv::gfx
