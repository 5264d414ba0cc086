/*
 * Implements the four render classes and their factory. CFTBaseRender decodes an image slot from
 * EngineResources, tinting some built-in icons, and stores the colour slot; each of its drawing
 * primitives returns 0. The image, text, button and tip renders override only the primitives they
 * support. Shapes are drawn onto a copy of the area and composed back by opacity. Text takes one
 * of two paths, depending on whether the resources came from an installed file or from memory.
 */
#include "engine/renders.h"

#include <algorithm>
#include <string_view>

#include "document/records.h"
#include "engine/engine_resources.h"
#include "engine/gfx/font.h"
#include "engine/gfx/shapes.h"
#include "engine/gfx/surface.h"
#include "engine/pixel_ops.h"

namespace kv::engine {

namespace {

PixelView ViewOf(gfx::Surface& s) {
    return PixelView{s.Bits(), s.Width(), s.Height(), s.Stride(), s.ClipBox()};
}

// Clip box and r in common; empty when the surface has no pixels.
Rect DrawArea(gfx::Surface* s, const Rect& r) {
    // A null or pixel-less surface yields an empty area, which each caller treats as nothing to
    // draw.
    if (!s || !s->IsValid()) return Rect{};
    return IntersectRect(s->ClipBox(), r);
}

// Theme tint of built-in icons: status icons whenever a tint colour is set, cloud icons only
// when it differs from the default theme.
bool TintApplies(int slot, uint32_t tint) {
    // A tint of 0 turns tinting off for every slot.
    if (tint == 0) return false;
    if (slot >= 62 && slot <= 80) return true;
    return tint != kDefaultThemeColor && slot >= 19 && slot <= 22;
}

// Draws a shape opaquely over a snapshot of area, then composes the pixels it changed with
// opacity s: 0 leaves the surface, 255 takes the shape's colour, others mix.
template <class DrawShape>
int ComposeShape(gfx::Surface* surface, const Rect& area, uint32_t s, DrawShape draw) {
    if (area.IsEmpty()) return 0;
    if (s == 0) return 1;
    gfx::Surface snapshot = surface->Copy(area);
    if (!snapshot.IsValid()) return 0;
    // The offsets move the caller's coordinates into the snapshot, whose pixel (0, 0) is area's
    // top-left.
    draw(snapshot, -area.left, -area.top);
    ComposeChangedPixels(ViewOf(*surface), area, ViewOf(snapshot), s);
    return 1;
}

Point Moved(Point p, int dx, int dy) {
    return Point{p.x + dx, p.y + dy};
}

// Text for a skin image from memory (the editor): the text is drawn over a copy of the area and
// every pixel it changed is written back opaque. The colour's opacity is not used.
int DrawTextOverCopy(gfx::Surface* surface, const Rect& area, const Rect& box,
                     std::u16string_view text, uint32_t flags, const gfx::Font& font,
                     uint32_t colour) {
    gfx::Surface scratch = surface->Copy(area);
    if (!scratch.IsValid()) return 0;
    // The text box is shifted the same way, so the glyphs land where they would on the surface.
    font.Draw(scratch, box.Offset(-area.left, -area.top), text, flags, colour);
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* dst = surface->Row(y);
        const uint32_t* src = scratch.Row(y - area.top);
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = src[x - area.left];
            // Any pixel the font touched, even partly, replaces the surface pixel and becomes
            // fully opaque.
            if (p != dst[x]) dst[x] = p | 0xFF000000u;
        }
    }
    return 1;
}

// Text for an installed skin file: black text on white gives the coverage of each pixel, which
// lays the text colour over the pixel ("over" with the pixel's own opacity); the result is
// composed with the colour's opacity.
int DrawTextCoverage(gfx::Surface* surface, const Rect& area, const Rect& box,
                     std::u16string_view text, uint32_t flags, const gfx::Font& font,
                     uint32_t colour) {
    const uint32_t s = colour >> 24;
    // Opacity 0 draws nothing but still reports success.
    if (s == 0) return 1;
    gfx::Surface scratch(area.Width(), area.Height());
    if (!scratch.IsValid()) return 0;
    // A white background lets coverage be read back: pixels still white were not touched, black is
    // full coverage and greys are partial.
    scratch.Fill(scratch.Bounds(), 0xFFFFFFFFu);
    font.Draw(scratch, box.Offset(-area.left, -area.top), text, flags, 0xFF000000u);

    // Colour values keep red in the low byte, as ColorToPixel reads them, so the channels are
    // taken from the low byte upwards.
    const uint32_t tr = colour & 0xFF, tg = colour >> 8 & 0xFF, tb = colour >> 16 & 0xFF;
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* dst = surface->Row(y);
        const uint32_t* cov = scratch.Row(y - area.top);
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t v = cov[x - area.left] & 0x00FFFFFFu;
            if (v == 0x00FFFFFFu) continue;
            const uint32_t d = dst[x];
            uint32_t r, g, b, a;
            if (v == 0) {
                r = tr, g = tg, b = tb, a = 255;
            } else {
                // The three weights add up to 65536, so L is a level from 0 to 255. For example, L
                // = 128 gives w = 11 * (255 - 115) / 10 = 154, and L = 0 gives 280, capped at 255.
                const uint32_t L =
                    ((v & 0xFF) * 19595 + (v >> 8 & 0xFF) * 38469 + (v >> 16 & 0xFF) * 7472) >> 16;
                const uint32_t w = std::min<uint32_t>(255, 11 * (255 - 9 * L / 10) / 10);
                const uint32_t u = d >> 24;
                // This is the "over" opacity. For example, u = 0 gives a = w, so the text shows
                // with its coverage alone, and u = 255 gives a = 255.
                a = u + w - u * w / 255;
                if (a == 0) continue;
                const auto over = [&](uint32_t t, uint32_t dc) {
                    return (t * 256 * w + dc * u * (256 - w)) / (256 * a);
                };
                r = over(tr, d >> 16 & 0xFF);
                g = over(tg, d >> 8 & 0xFF);
                b = over(tb, d & 0xFF);
            }
            if (s >= 255) {
                dst[x] = a << 24 | r << 16 | g << 8 | b;
            } else {
                // Channels by the composition rule; the opacity moves towards the text's by s.
                const uint32_t mixed = ComposePixel(d, r << 16 | g << 8 | b, s);
                const uint32_t da = d >> 24;
                // The opacity only rises: when the text's opacity is not above the pixel's own,
                // the pixel keeps its opacity.
                const uint32_t na = a > da ? da + (a - da) * s / 256 : da;
                dst[x] = (mixed & 0x00FFFFFFu) | na << 24;
            }
        }
    }
    return 1;
}

int DrawTextWithFont(gfx::Surface* surface, const Rect& r, const char16_t* text, int length,
                     uint32_t flags, int fontSlot, int colorSlot) {
    // Null text, a non-positive length or a missing surface draws nothing and returns 0.
    if (!text || length <= 0 || !surface || !surface->IsValid()) return 0;
    const EngineResources& res = EngineResources::Get();
    const gfx::Font* font = res.GetFont(fontSlot);
    if (!font) return 0;
    const Rect area = DrawArea(surface, r);
    if (area.IsEmpty()) return 0;
    const std::u16string_view units(text, static_cast<size_t>(length));
    const uint32_t colour = res.GetColor(colorSlot);
    // Resources loaded from an installed file use the coverage path; skin images from memory use
    // the copy path.
    return res.LoadedFromFile() ? DrawTextCoverage(surface, area, r, units, flags, *font, colour)
                                : DrawTextOverCopy(surface, area, r, units, flags, *font, colour);
}

int DrawFrameIn(gfx::Surface* surface, const Rect& r, int colorSlot) {
    const uint32_t colour = EngineResources::Get().GetColor(colorSlot);
    return ComposeShape(surface, DrawArea(surface, r), colour >> 24,
                        [&](gfx::Surface& snap, int dx, int dy) {
                            // The outline is drawn in the snapshot's coordinates.
                            gfx::DrawRectOutline(snap, r.Offset(dx, dy), colour);
                        });
}

}  // namespace

// ---- base ----

int CFTBaseRender::LoadImage(int slot, const Size*) {
    // An out-of-range slot or an empty slot returns 0 before m_image is assigned, so any picture
    // loaded earlier stays.
    if (slot < 0 || slot >= kImageSlotCount) return 0;
    EngineResources& res = EngineResources::Get();
    if (res.ImageBytes(slot).empty()) return 0;
    const uint32_t tint = res.GetColor(kColorThemeTint);
    m_image = TintApplies(slot, tint) ? res.DecodeSlotTinted(slot, ColorToPixel(tint))
                                      : res.DecodeSlot(slot);
    // A failed decode leaves m_image null, so later image draws return 0.
    return m_image ? 1 : 0;
}

int CFTBaseRender::SetFontIndex(int) {
    return 0;
}

int CFTBaseRender::SetColorIndex(int colorSlot) {
    m_colorSlot = colorSlot;
    // -1 is stored like any other slot but reported as failure.
    return colorSlot != -1 ? 1 : 0;
}

int CFTBaseRender::GetColorIndex() {
    return m_colorSlot;
}
// The base primitives draw nothing and return 0, so a render answers 0 for every primitive its
// class does not override.
int CFTBaseRender::DrawImage(gfx::Surface*, const Rect&, int) {
    return 0;
}
int CFTBaseRender::DrawNineGrid(gfx::Surface*, const Rect&, const document::NineGrid&) {
    return 0;
}
int CFTBaseRender::DrawText(gfx::Surface*, const Rect&, const char16_t*, int, uint32_t) {
    return 0;
}
int CFTBaseRender::MeasureText(gfx::Surface*, const char16_t*, int, Size*) {
    return 0;
}
int CFTBaseRender::DrawFrame(gfx::Surface*, const Rect&) {
    return 0;
}
int CFTBaseRender::DrawTinted(gfx::Surface*, const Rect&, int) {
    return 0;
}
int CFTBaseRender::DrawArrow(gfx::Surface*, const Rect&, const Point[3], int) {
    return 0;
}
int CFTBaseRender::DrawRoundFrame(gfx::Surface*, const Rect&) {
    return 0;
}

int CFTBaseRender::GetImageSize(Size* out) {
    if (!out) return 0;
    // Without a picture, the size is reported as 0 x 0 and the result is 0.
    if (!m_image) {
        *out = Size{};
        return 0;
    }
    *out = Size{m_image->width, m_image->height};
    return 1;
}

// ---- image ----

int CFTImageRender::DrawImage(gfx::Surface* s, const Rect& r, int) {
    if (!m_image) return 0;
    const Rect area = DrawArea(s, r);
    if (area.IsEmpty()) return 0;
    // The whole picture is scaled into r, while area (r within the clip box) limits the writes.
    DrawScaled(ViewOf(*s), *m_image, Rect{0, 0, m_image->width, m_image->height}, r, area);
    return 1;
}

int CFTImageRender::DrawNineGrid(gfx::Surface* s, const Rect& r, const document::NineGrid& g) {
    if (!m_image) return 0;
    // DrawNineGridPixels itself limits every piece to r; this check only rejects draws that cannot
    // show.
    if (DrawArea(s, r).IsEmpty()) return 0;
    DrawNineGridPixels(ViewOf(*s), *m_image, r, g.stretchMode, g.stretchTop, g.stretchBottom,
                       g.stretchLeft, g.stretchRight);
    return 1;
}

int CFTImageRender::DrawFrame(gfx::Surface* s, const Rect& r) {
    return DrawFrameIn(s, r, m_colorSlot);
}

int CFTImageRender::DrawTinted(gfx::Surface* s, const Rect& r, int colorSlot) {
    if (!m_image) return 0;
    const Rect area = DrawArea(s, r);
    if (area.IsEmpty()) return 0;
    // Only the slot's colour is used; the picture's own opacities give the shape.
    const uint32_t rgb = ColorToPixel(EngineResources::Get().GetColor(colorSlot)) & 0x00FFFFFFu;
    DrawScaled(ViewOf(*s), *m_image, Rect{0, 0, m_image->width, m_image->height}, r, area, rgb);
    return 1;
}

// ---- text ----

int CFTTextRender::SetFontIndex(int fontSlot) {
    m_fontSlot = fontSlot;
    return 1;
}

int CFTTextRender::DrawText(gfx::Surface* s, const Rect& r, const char16_t* text, int length,
                            uint32_t flags) {
    return DrawTextWithFont(s, r, text, length, flags, m_fontSlot, m_colorSlot);
}

int CFTTextRender::MeasureText(gfx::Surface*, const char16_t* text, int length, Size* out) {
    const gfx::Font* font = EngineResources::Get().GetFont(m_fontSlot);
    // Zero length with null text passes and measures the empty string.
    if (!font || !out || length < 0 || (!text && length > 0)) return 0;
    const auto size = font->Measure(std::u16string_view(text, static_cast<size_t>(length)));
    if (!size) return 0;
    *out = Size{size->cx, size->cy};
    return 1;
}

// ---- button ----

int CFTButtonRender::LoadImage(int slot, const Size* frame) {
    if (!frame) return 0;
    if (!CFTBaseRender::LoadImage(slot, frame)) return 0;
    // The frame count is the strip width divided by the frame width, and a non-positive frame
    // width counts as one frame. For example, a strip 120 wide with frames 40 wide has 3 frames.
    m_frames = frame->cx > 0 ? m_image->width / frame->cx : 1;
    return 1;
}

int CFTButtonRender::DrawImage(gfx::Surface* s, const Rect& r, int frame) {
    if (!m_image) return 0;
    const Rect area = DrawArea(s, r);
    if (area.IsEmpty()) return 0;
    // The whole strip scaled to frames x the button's width, shifted so frame k fills r.
    const int64_t w = r.Width();
    // For example, r from 10 to 50 (w 40), frame 2 of 3: left = 10 - 80 = -70 and right = 50, so
    // the third of the strip's thirds lands on 10..50, and area keeps the other frames from being
    // drawn.
    const int64_t left = r.left - w * frame;
    const int64_t right = left + w * m_frames;
    // Offsets beyond the 32-bit range return 0 instead of wrapping.
    if (left < INT32_MIN || right > INT32_MAX) return 0;
    DrawScaled(ViewOf(*s), *m_image, Rect{0, 0, m_image->width, m_image->height},
               Rect{static_cast<int32_t>(left), r.top, static_cast<int32_t>(right), r.bottom},
               area);
    return 1;
}

int CFTButtonRender::DrawArrow(gfx::Surface* s, const Rect& r, const Point points[3], int state) {
    if (!points) return 0;
    uint32_t colour = EngineResources::Get().GetColor(m_colorSlot);
    // State 3 keeps the colour but sets its opacity to 0x55.
    if (state == 3) colour = (colour & 0x00FFFFFFu) | 0x55000000u;
    return ComposeShape(s, DrawArea(s, r), colour >> 24, [&](gfx::Surface& snap, int dx, int dy) {
        gfx::DrawTriangle(snap, Moved(points[0], dx, dy), Moved(points[1], dx, dy),
                          Moved(points[2], dx, dy), colour);
    });
}

// ---- tip ----

int CFTTipRender::SetFontIndex(int fontSlot) {
    m_fontSlot = fontSlot;
    return 1;
}

int CFTTipRender::DrawText(gfx::Surface* s, const Rect& r, const char16_t* text, int length,
                           uint32_t flags) {
    return DrawTextWithFont(s, r, text, length, flags, m_fontSlot, m_colorSlot);
}

int CFTTipRender::DrawFrame(gfx::Surface* s, const Rect& r) {
    return DrawFrameIn(s, r, m_colorSlot);
}

int CFTTipRender::DrawRoundFrame(gfx::Surface* s, const Rect& r) {
    const uint32_t colour = EngineResources::Get().GetColor(m_colorSlot);
    return ComposeShape(s, DrawArea(s, r), colour >> 24, [&](gfx::Surface& snap, int dx, int dy) {
        gfx::DrawRoundRectOutline(snap, r.Offset(dx, dy), colour);
    });
}

// ---- factory ----

std::unique_ptr<IRender> CreateRender(int controlType, int32_t imagesInBlob) {
    // imagesInBlob must be 0 or 1; the class then follows the control type, and types without a
    // render get null.
    if (imagesInBlob < 0 || imagesInBlob > 1) return nullptr;
    switch (RenderKindForType(controlType)) {
        case RenderKind::Image:
            return std::make_unique<CFTImageRender>();
        case RenderKind::Text:
            return std::make_unique<CFTTextRender>();
        case RenderKind::Button:
            return std::make_unique<CFTButtonRender>();
        case RenderKind::Tip:
            return std::make_unique<CFTTipRender>();
        case RenderKind::None:
            break;
    }
    return nullptr;
}

}  // namespace kv::engine
