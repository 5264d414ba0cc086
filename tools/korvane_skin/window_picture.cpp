/*
 * Renders a skin's one-window horizontal input window through the engine and turns the result into
 * a straight-alpha picture. DrawHorizontalWindow builds the skin blob, draws once onto 1 x 1
 * surfaces only to learn the window size, then draws again at that size. It passes the composition
 * surface to SurfacePicture, which un-premultiplies each ARGB pixel into RGB samples plus an
 * opacity plane.
 */
#include "window_picture.h"

#include <algorithm>

#include "document/skin_document.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "scenes/document_link.h"
#include "scenes/preview_sheet.h"
#include "scenes/sample_scenes.h"

namespace kv::cli {

image::Image SurfacePicture(const gfx::Surface& s, int left, int top, int right, int bottom) {
    image::Image img = image::Image::Make(right - left, bottom - top, 24);
    if (!img.IsValid()) return img;
    img.AddOpacityPlane(0);
    uint8_t* rgb = img.Samples();
    uint8_t* alpha = img.MutableOpacity().data();
    // Undoes premultiplication with rounding: c=64, a=128 gives (64*255+64)/128 = 128. Opacity 0
    // or 255 keeps c as it is, and the min clamps a channel that exceeds its own opacity.
    const auto straight = [](uint32_t c, uint32_t a) {
        return static_cast<uint8_t>(
            a == 0 || a == 255 ? c : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    };
    for (int y = top; y < bottom; ++y) {
        const uint32_t* row = s.Row(y);
        for (int x = left; x < right; ++x, rgb += 3) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            rgb[0] = straight(p >> 16 & 0xFF, a);
            rgb[1] = straight(p >> 8 & 0xFF, a);
            rgb[2] = straight(p & 0xFF, a);
            *alpha++ = static_cast<uint8_t>(a);
        }
    }
    return img;
}

std::optional<image::Image> DrawHorizontalWindow(document::SkinDocument& doc) {
    scenes::ConnectToEngine(doc);
    if (!doc.BuildSkinBlob(engine::kModeHorizontal)) return std::nullopt;
    scenes::SheetSource source;
    source.engine = &engine::GetInputSkin();
    // The drawing pulls the skin through this callback, which resends the blob built just above
    // rather than building it again.
    source.load = [&doc](int mode) { return doc.ResendLastBlob(mode); };
    engine::ISchemeInfo& provider = scenes::SceneProvider(scenes::Scene::kDefault);
    // Nothing fits a 1 x 1 surface, so the first pass only measures.
    gfx::Surface probe(1, 1), probeComposition(1, 1);
    const engine::Size size = scenes::DrawInputWindow(source, engine::kModeHorizontal, provider,
                                                      probe, probeComposition, 0, 0);
    // An empty measured size means there is nothing to draw, so no picture is made.
    if (size.cx <= 0 || size.cy <= 0) return std::nullopt;
    gfx::Surface target(size.cx, size.cy), composition(size.cx, size.cy);
    if (!target.IsValid() || !composition.IsValid()) return std::nullopt;
    scenes::DrawInputWindow(source, engine::kModeHorizontal, provider, target, composition, 0, 0);
    image::Image picture = SurfacePicture(composition, 0, 0, size.cx, size.cy);
    if (!picture.IsValid()) return std::nullopt;
    return picture;
}

}  // namespace kv::cli
