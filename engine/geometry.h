// The engine's controls and renders share the drawing layer's geometry, so rectangles pass to
// surfaces and fonts unchanged. Rectangles are left/top inclusive, right/bottom exclusive, in
// window coordinates.
#pragma once

#include <algorithm>

#include "engine/gfx/geometry.h"

namespace kv::engine {

using gfx::Point;
using gfx::Rect;
using gfx::Size;

// Bounding box of both rectangles.
inline Rect UnionRect(const Rect& a, const Rect& b) {
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Overlap of both rectangles; empty (possibly inverted) when they do not meet. Unlike
// gfx::Intersect, an empty result keeps its edges rather than becoming all zero.
inline Rect IntersectRect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

}  // namespace kv::engine
