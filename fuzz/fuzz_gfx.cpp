// Text and shapes with hostile rectangles, points, clip boxes and UTF-16 text: nothing may be
// written outside the surface, and nothing may hang on far-away coordinates.
//
// Input: 1 byte format, 1 byte font choice, 4 x 4-byte box, 4 x 2-byte clip box,
// 6 x 4-byte triangle points, then UTF-16 text (little-endian units).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/gfx/font.h"
#include "engine/gfx/shapes.h"

namespace {

using namespace kv::gfx;

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    template <class T>
    T Get() {
        T v{};
        if (sizeof(T) <= size && pos <= size - sizeof(T)) std::memcpy(&v, data + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Font fonts[] = {Font(u"宋体", 16), Font(u"Arial", 12, kWeightBold), Font(u"", 7)};
    Reader in{data, size};
    const uint32_t format = in.Get<uint8_t>() | 0x800;
    const Font& font = fonts[in.Get<uint8_t>() % 3];
    Rect box;
    box.left = in.Get<int32_t>();
    box.top = in.Get<int32_t>();
    box.right = in.Get<int32_t>();
    box.bottom = in.Get<int32_t>();
    Rect clip;
    clip.left = in.Get<int16_t>();
    clip.top = in.Get<int16_t>();
    clip.right = in.Get<int16_t>();
    clip.bottom = in.Get<int16_t>();
    Point pts[3];
    for (Point& p : pts) {
        p.x = in.Get<int32_t>();
        p.y = in.Get<int32_t>();
    }
    std::u16string text;
    while (in.pos + 2 <= size) text += char16_t(in.Get<uint16_t>());

    // A guard row above and below the surface's pixels catches stray writes.
    constexpr int kW = 48, kH = 24;
    alignas(4) static uint32_t pixels[(kH + 2) * kW];
    std::memset(pixels, 0, sizeof(pixels));
    Surface s = Surface::Wrap(reinterpret_cast<uint8_t*>(pixels + kW), kW, kH, kW * 4);
    s.SetClipBox(clip);

    font.Measure(text);
    font.Draw(s, box, text, format, 0xFF123456);
    TextMask mask = font.RenderMask(box, text, format, clip);
    if (!mask.Area().IsEmpty() && (mask.Area().left < clip.left || mask.Area().right > clip.right))
        __builtin_trap();
    DrawRectOutline(s, box, 0xFF00FF00);
    DrawRoundRectOutline(s, box, 0xFF0000FF);
    DrawTriangle(s, pts[0], pts[1], pts[2], 0xFFFF0000);

    for (int x = 0; x < kW; ++x) {
        if (pixels[x] != 0 || pixels[(kH + 1) * kW + x] != 0) __builtin_trap();
    }
    return 0;
}
