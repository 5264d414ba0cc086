// Rectangles, points, sizes and the two 32-bit colour layouts of the drawing layer.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kv::gfx {

static_assert(std::endian::native == std::endian::little,
              "surface pixels are read as 32-bit words in blue, green, red, opacity byte order");

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive, as in the skin records.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    // True when this rectangle lies entirely inside outer (edges may touch).
    constexpr bool Inside(const Rect& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right &&
               bottom <= outer.bottom;
    }
    // A moved copy; nodiscard so it is not mistaken for the in-place Move.
    [[nodiscard]] constexpr Rect Offset(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    constexpr void Move(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The common part of a and b; an empty rectangle (all zero) when they do not overlap.
constexpr Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? Rect{} : r;
}

// Two colour layouts meet here:
// - a skin colour (`Colour`): red in the low byte, then green, blue, opacity on top;
// - a surface pixel (`Argb`): the 32-bit word of one surface pixel, whose bytes in memory are
//   blue, green, red, opacity, so as a number it reads 0xAARRGGBB (the QRgb layout).
constexpr uint8_t ColourRed(uint32_t colour) {
    return colour & 0xFF;
}
constexpr uint8_t ColourGreen(uint32_t colour) {
    return (colour >> 8) & 0xFF;
}
constexpr uint8_t ColourBlue(uint32_t colour) {
    return (colour >> 16) & 0xFF;
}
constexpr uint8_t ColourOpacity(uint32_t colour) {
    return colour >> 24;
}

constexpr uint32_t MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}
constexpr uint8_t ArgbAlpha(uint32_t p) {
    return p >> 24;
}
constexpr uint8_t ArgbRed(uint32_t p) {
    return (p >> 16) & 0xFF;
}
constexpr uint8_t ArgbGreen(uint32_t p) {
    return (p >> 8) & 0xFF;
}
constexpr uint8_t ArgbBlue(uint32_t p) {
    return p & 0xFF;
}

// Same colour and opacity, surface layout: swaps the red and blue bytes.
constexpr uint32_t ArgbFromColour(uint32_t colour) {
    return (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | (colour >> 16 & 0xFF);
}

// The drawn colour of shapes and text: red, green and blue of colour, fully opaque.
constexpr uint32_t OpaqueArgb(uint32_t colour) {
    return ArgbFromColour(colour) | 0xFF000000u;
}

}  // namespace kv::gfx
