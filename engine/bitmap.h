// A decoded picture as the renders draw it: 32-bit pixels in the surface's byte order (blue,
// green, red, opacity in memory), straight opacity, rows top-down without padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // width x height, value = a << 24 | r << 16 | g << 8 | b

    bool IsValid() const { return width > 0 && height > 0; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace kv::engine
