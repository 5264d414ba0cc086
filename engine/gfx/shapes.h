// 1-pixel shapes for frames, caret lines, page-turn arrows and tip frames.
//
// Every shape writes its pixels opaquely: the red, green and blue of colour (a skin colour,
// red in the low byte) with opacity 255; colour's own opacity byte is ignored. Callers that
// compose with that opacity snapshot the area first and compare (the engine's renders do).
// Nothing is written outside the surface's clip box.
#pragma once

#include <cstdint>

#include "engine/gfx/geometry.h"
#include "engine/gfx/surface.h"

namespace kv::gfx {

// The border pixels of r: rows top and bottom - 1, columns left and right - 1. A rectangle one
// pixel wide gives a line. Nothing for an empty rectangle.
void DrawRectOutline(Surface& surface, const Rect& r, uint32_t colour);

// The triangle through a, b and c, filled, with its three edges drawn as 1-pixel lines
// including their end points. A point names a pixel: pixel (x, y) is filled when the point
// (x, y) is inside the triangle or on an edge. Collinear points give just the lines.
// Coordinates are limited to +-2^28.
void DrawTriangle(Surface& surface, Point a, Point b, Point c, uint32_t colour);

// Outline of r with corners rounded by a 5 x 5 ellipse, no fill:
//
//     ..XXXX..     the top and bottom rows start two pixels in, the next rows have one
//     .X....X.     pixel one in, and the sides run straight between them.
//     X......X
//     X......X
//     .X....X.
//     ..XXXX..
//
// Rectangles narrower or lower than 5 pixels keep the corners inside their middle.
void DrawRoundRectOutline(Surface& surface, const Rect& r, uint32_t colour);

}  // namespace kv::gfx
