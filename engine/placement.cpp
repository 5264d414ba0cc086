/*
 * Turns an element's Placement record into a rectangle inside its parent, and widens a layout
 * context's overflow margins to cover it.
 */
#include "engine/placement.h"

#include <algorithm>

#include "document/records.h"

namespace kv::engine {

bool PlaceRect(const document::Placement& p, int32_t width, int32_t height, Rect* out) {
    if (p.anchor > 8) {
        *out = Rect{};
        return false;
    }
    const int64_t dx = p.offsetX, dy = p.offsetY;
    int64_t x = 0, y = 0;
    // anchor % 3 picks the column: 0 offsets from the left edge, 1 from the centre, and 2 measures
    // offsetX leftwards from the right edge; anchor / 3 picks the row the same way. For example,
    // anchor 5 in a 200 x 40 parent with offsets 30 and 4 gives x = 170 and y = 24.
    switch (p.anchor % 3) {
        case 0:
            x = dx;
            break;
        case 1:
            x = width / 2 + dx;
            break;
        default:
            x = int64_t(width) - dx;
            break;
    }
    switch (p.anchor / 3) {
        case 0:
            y = dy;
            break;
        case 1:
            y = height / 2 + dy;
            break;
        default:
            y = int64_t(height) - dy;
            break;
    }
    // Parents are window-sized; keep hostile sizes from wrapping.
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    *out = Rect{clamp(x), clamp(y), clamp(x + p.length), clamp(y + p.width)};
    return true;
}

void RecordOverflow(SkinLayoutContext* ctx, const Rect& r) {
    // Each field only grows, keeping the largest reach seen across calls; a rectangle inside the
    // parent changes nothing.
    if (r.left < 0) ctx->overflowLeft = std::max(ctx->overflowLeft, -r.left);
    if (r.top < 0) ctx->overflowTop = std::max(ctx->overflowTop, -r.top);
    if (r.right > ctx->width)
        ctx->overflowRight = std::max(ctx->overflowRight, r.right - ctx->width);
    if (r.bottom > ctx->height) {
        ctx->overflowBottom = std::max(ctx->overflowBottom, r.bottom - ctx->height);
    }
}

}  // namespace kv::engine
