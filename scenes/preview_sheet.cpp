#include "scenes/preview_sheet.h"

#include <algorithm>

#include "document/skin_document.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "scenes/sample_scenes.h"

namespace kv::scenes {

namespace {

// x * y / 255, rounded, for bytes.
inline uint32_t MulDiv255(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Clears the part of the engine target a window of this size covers, limits drawing to it, and
// hands back that part.
engine::Rect PrepareTarget(gfx::Surface& target, engine::Size size) {
    const engine::Rect area =
        engine::IntersectRect(engine::Rect{0, 0, std::max(size.cx, 0), std::max(size.cy, 0)},
                              engine::Rect{0, 0, target.Width(), target.Height()});
    target.ResetClipBox();
    if (area.IsEmpty()) return engine::Rect{};
    target.Fill(area, 0);
    target.SetClipBox(area);
    return area;
}

void Grow(engine::Size& content, int right, int bottom) {
    content.cx = std::max(content.cx, right);
    content.cy = std::max(content.cy, bottom);
}

// Adds a window of size placed at (x, y) to the area drawn, inside the composition.
void AddDrawn(engine::Rect& drawn, const gfx::Surface& composition, int x, int y,
              engine::Size size) {
    const engine::Rect placed =
        gfx::Intersect(engine::Rect{x, y, x + std::max(size.cx, 0), y + std::max(size.cy, 0)},
                       composition.Bounds());
    if (placed.IsEmpty()) return;
    drawn = drawn.IsEmpty() ? placed : engine::UnionRect(drawn, placed);
}

// The four layouts one under another from y on; returns the bottom of the last one.
int DrawFourLayouts(const SheetSource& source, engine::ISchemeInfo& provider,
                    gfx::Surface& engineTarget, gfx::Surface& composition, int y,
                    engine::Size& content, engine::Rect& drawn) {
    int bottom = y;
    for (int mode = 0; mode < 4; ++mode) {
        const engine::Size size =
            DrawInputWindow(source, mode, provider, engineTarget, composition, kSheetLeft, y);
        AddDrawn(drawn, composition, kSheetLeft, y, size);
        Grow(content, kSheetLeft + size.cx, 0);
        bottom = y + size.cy;
        y = bottom + kSheetGap;
    }
    return bottom;
}

}  // namespace

engine::ISchemeInfo& CheckStepProvider(int step) {
    switch (step) {
        case 2:
            return SceneProvider(Scene::kLong);
        case 3:
            return SceneProvider(Scene::kThree);
        case 4:
            return SceneProvider(Scene::kNine);
        case 5:
        case 6:
            return SceneProvider(Scene::kPaging);
        default:
            return SceneProvider(Scene::kDefault);
    }
}

void BlendOver(gfx::Surface& target, int x, int y, const gfx::Surface& source,
               const engine::Rect& area) {
    const engine::Rect src =
        engine::IntersectRect(area, engine::Rect{0, 0, source.Width(), source.Height()});
    if (src.IsEmpty() || !target.IsValid()) return;
    const gfx::Rect& clip = target.ClipBox();
    // The source rectangle moved to its place in the target, then limited by the clip box.
    const int64_t dx = int64_t(x) - src.left, dy = int64_t(y) - src.top;
    const int64_t left = std::max<int64_t>(src.left + dx, clip.left);
    const int64_t top = std::max<int64_t>(src.top + dy, clip.top);
    const int64_t right = std::min<int64_t>(src.right + dx, clip.right);
    const int64_t bottom = std::min<int64_t>(src.bottom + dy, clip.bottom);
    for (int64_t ty = top; ty < bottom; ++ty) {
        const uint32_t* in = source.Row(static_cast<int>(ty - dy));
        uint32_t* out = target.Row(static_cast<int>(ty));
        for (int64_t tx = left; tx < right; ++tx) {
            const uint32_t s = in[tx - dx];
            const uint32_t a = s >> 24;
            if (a == 0) continue;
            uint32_t& d = out[tx];
            if (a == 255) {
                d = s;
                continue;
            }
            const uint32_t inv = 255 - a;
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t c = (s >> shift & 0xFF) + MulDiv255(d >> shift & 0xFF, inv);
                result |= std::min<uint32_t>(c, 255) << shift;
            }
            d = result;
        }
    }
}

engine::Size DrawInputWindow(const SheetSource& source, int mode, engine::ISchemeInfo& provider,
                             gfx::Surface& engineTarget, gfx::Surface& composition, int x, int y) {
    if (!source.engine || !engineTarget.IsValid()) return {};
    if (source.load) source.load(mode);
    engine::SkinLayoutContext ctx;
    ctx.dc = &engineTarget;
    ctx.schemeInfo = &provider;
    if (!source.engine->Measure(engine::kWindowInput, &ctx)) return {};
    const engine::Size size{ctx.width, ctx.height};
    const engine::Rect area = PrepareTarget(engineTarget, size);
    if (!area.IsEmpty()) {
        source.engine->Paint(engine::kWindowInput, &engineTarget, nullptr);
        BlendOver(composition, x, y, engineTarget, area);
    }
    engineTarget.ResetClipBox();
    return size;
}

engine::Size DrawStatusBar(const SheetSource& source, gfx::Surface& engineTarget,
                           gfx::Surface& composition, int x, int y) {
    if (!source.engine || !engineTarget.IsValid()) return {};
    engine::SkinLayoutContext ctx;
    ctx.dc = &engineTarget;
    ctx.SetStatusFlags(engine::kPreviewStatusFlags);
    if (!source.engine->Measure(engine::kWindowStatus, &ctx)) return {};
    const engine::Size size{ctx.width, ctx.height};
    const engine::Rect area = PrepareTarget(engineTarget, size);
    if (!area.IsEmpty()) {
        source.engine->Paint(engine::kWindowStatus, &engineTarget, nullptr);
        BlendOver(composition, x, y, engineTarget, area);
    }
    engineTarget.ResetClipBox();
    return size;
}

engine::Size DrawPreviewSheet(const SheetSource& source, const SheetRequest& request,
                              gfx::Surface& engineTarget, gfx::Surface& composition,
                              engine::Rect* drawn) {
    composition.ResetClipBox();
    composition.Fill(drawn ? *drawn : composition.Bounds(), 0);
    engine::Rect ownDrawn;
    engine::Rect& area = drawn ? *drawn : ownDrawn;
    area = engine::Rect{};
    engine::Size content;
    engine::ISchemeInfo* provider = request.provider;

    switch (request.tab) {
        case kTabInfo: {
            if (source.load) source.load(0);
            const engine::Size bar =
                DrawStatusBar(source, engineTarget, composition, kSheetLeft, kSheetTop);
            AddDrawn(area, composition, kSheetLeft, kSheetTop, bar);
            Grow(content, kSheetLeft + bar.cx, 0);
            const int y = bar.cy + 2 * kSheetGap;
            if (!provider) provider = &SceneProvider(Scene::kDefault);
            const int bottom =
                DrawFourLayouts(source, *provider, engineTarget, composition, y, content, area);
            // The content ends one gap below the last window.
            Grow(content, 0, bottom + kSheetGap);
            break;
        }
        case kTabFont:
        case kTabCheck: {
            if (request.tab == kTabCheck && request.checkStep == kStatusCheckStep) {
                if (request.statusCheckScene) {
                    // The scene may draw anywhere.
                    area = composition.Bounds();
                    return request.statusCheckScene(composition);
                }
                if (source.load) source.load(0);
                const engine::Size bar =
                    DrawStatusBar(source, engineTarget, composition, kSheetLeft, kSheetTop);
                AddDrawn(area, composition, kSheetLeft, kSheetTop, bar);
                return engine::Size{kSheetLeft + bar.cx, bar.cy + 2 * kSheetGap};
            }
            if (!provider) {
                provider = request.tab == kTabCheck ? &CheckStepProvider(request.checkStep)
                                                    : &SceneProvider(Scene::kDefault);
            }
            const int bottom = DrawFourLayouts(source, *provider, engineTarget, composition,
                                               kSheetTop, content, area);
            Grow(content, 0, bottom);
            break;
        }
        case kTabHorizontal:
        case kTabVertical: {
            const bool vertical = request.tab == kTabVertical;
            const int mode = (vertical ? 1 : 0) + (request.splitBackground ? 2 : 0);
            if (!provider) provider = &SceneProvider(Scene::kDefault);
            const engine::Size size = DrawInputWindow(source, mode, *provider, engineTarget,
                                                      composition, kSheetLeft, kWindowPageTop);
            AddDrawn(area, composition, kSheetLeft, kWindowPageTop, size);
            return engine::Size{};
        }
        default:
            break;
    }
    return content;
}

engine::Size DrawPreviewSheet(document::SkinDocument& doc, engine::IInputSkinEdit& engine,
                              const SheetRequest& request, gfx::Surface& engineTarget,
                              gfx::Surface& composition, engine::Rect* drawn) {
    SheetSource source;
    source.engine = &engine;
    // The skin image does not change while the sheet is drawn, so re-sending it for the mode
    // the engine already holds (the status bar's mode 0, then window mode 0) changes nothing.
    int loaded = -1;
    source.load = [&doc, &loaded](int mode) {
        if (mode == loaded) return 1;
        loaded = mode;
        return doc.ResendLastBlob(mode);
    };
    return DrawPreviewSheet(source, request, engineTarget, composition, drawn);
}

}  // namespace kv::scenes
