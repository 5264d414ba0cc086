// Every control draws through renders: a render holds at most one decoded picture, a font slot
// and a colour slot (indices into EngineResources) and offers the engine's drawing primitives.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/geometry.h"

namespace kv::gfx {
class Surface;
}
namespace kv::document {
struct NineGrid;
}

namespace kv::engine {

// Text format flags the engine uses (the common text-box convention).
inline constexpr uint32_t kDtLeft = 0x0;
inline constexpr uint32_t kDtCenter = 0x1;
inline constexpr uint32_t kDtRight = 0x2;
inline constexpr uint32_t kDtVCenter = 0x4;
inline constexpr uint32_t kDtBottom = 0x8;
inline constexpr uint32_t kDtSingleLine = 0x20;
inline constexpr uint32_t kDtNoPrefix = 0x800;

class IRender {
public:
    virtual ~IRender() = default;  // 0
    // frame: the frame size of a button strip (button render only), else ignored; may be null.
    virtual int LoadImage(int slot, const Size* frame) = 0;                                     // 1
    virtual int SetFontIndex(int fontSlot) = 0;                                                 // 2
    virtual int SetColorIndex(int colorSlot) = 0;                                               // 3
    virtual int GetColorIndex() = 0;                                                            // 4
    virtual int DrawImage(gfx::Surface* s, const Rect& r, int frame) = 0;                       // 5
    virtual int DrawNineGrid(gfx::Surface* s, const Rect& r, const document::NineGrid& g) = 0;  // 6
    virtual int DrawText(gfx::Surface* s, const Rect& r, const char16_t* text, int length,
                         uint32_t flags) = 0;                                                   // 7
    virtual int MeasureText(gfx::Surface* s, const char16_t* text, int length, Size* out) = 0;  // 8
    virtual int DrawFrame(gfx::Surface* s, const Rect& r) = 0;                                  // 9
    virtual int DrawTinted(gfx::Surface* s, const Rect& r, int colorSlot) = 0;  // 10
    virtual int GetImageSize(Size* out) = 0;                                    // 11
    virtual int DrawArrow(gfx::Surface* s, const Rect& r, const Point points[3],
                          int state) = 0;                            // 12
    virtual int DrawRoundFrame(gfx::Surface* s, const Rect& r) = 0;  // 13
};

// Render classes created by the render factory.
enum class RenderKind { None, Image, Text, Button, Tip };

// The render class a control of this type gets: none for types 1, 16, 17 and above 19.
RenderKind RenderKindForType(int controlType);

// The render for a control type, or null when the type has none or imagesInBlob is above 1.
std::unique_ptr<IRender> CreateRender(int controlType, int32_t imagesInBlob);

}  // namespace kv::engine
