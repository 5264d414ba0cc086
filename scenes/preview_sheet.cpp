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

// Where area of source lands when its top-left corner goes to (x, y) of target, limited by the
// target's clip box; source pixel (tx - dx, ty - dy) lands on target pixel (tx, ty).
struct Placement {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t dx = 0, dy = 0;
    bool IsEmpty() const { return left >= right || top >= bottom; }
};

Placement Place(const gfx::Surface& target, int x, int y, const gfx::Surface& source,
                const engine::Rect& area) {
    const engine::Rect src =
        engine::IntersectRect(area, engine::Rect{0, 0, source.Width(), source.Height()});
    if (src.IsEmpty() || !target.IsValid()) return {};
    const gfx::Rect& clip = target.ClipBox();
    Placement p;
    p.dx = int64_t(x) - src.left;
    p.dy = int64_t(y) - src.top;
    p.left = std::max<int64_t>(src.left + p.dx, clip.left);
    p.top = std::max<int64_t>(src.top + p.dy, clip.top);
    p.right = std::min<int64_t>(src.right + p.dx, clip.right);
    p.bottom = std::min<int64_t>(src.bottom + p.dy, clip.bottom);
    return p;
}

// Calls put(target pixel, source pixel) for every pixel of area of source placed at (x, y) of
// target, inside its clip box.
template <typename Put>
void PutPlaced(gfx::Surface& target, int x, int y, const gfx::Surface& source,
               const engine::Rect& area, Put put) {
    const Placement p = Place(target, x, y, source, area);
    for (int64_t ty = p.top; ty < p.bottom; ++ty) {
        const uint32_t* in = source.Row(static_cast<int>(ty - p.dy));
        uint32_t* out = target.Row(static_cast<int>(ty));
        for (int64_t tx = p.left; tx < p.right; ++tx) put(out[tx], in[tx - p.dx]);
    }
}

// Puts area of source onto target at (x, y) where every target pixel is transparent: the same
// pixels as BlendOver, a fully transparent source pixel included (it stays 0). Each pixel is
// written without being read first, so a fresh page of the composition costs one page fault,
// not a read fault and then a write fault.
void CopyOntoTransparent(gfx::Surface& target, int x, int y, const gfx::Surface& source,
                         const engine::Rect& area) {
    PutPlaced(target, x, y, source, area, [](uint32_t& d, uint32_t s) { d = s >> 24 ? s : 0; });
}

// How a painted window goes onto the composition: blended over what is there, or copied where
// the caller knows the composition is transparent.
enum class Onto { kBlend, kTransparent };

// Measures and paints a window of windowType in engineTarget, with ctx prepared by the caller,
// and puts it onto composition at (x, y). Returns the measured size; (0, 0) when there is none.
engine::Size PutWindow(const SheetSource& source, int windowType, engine::SkinLayoutContext& ctx,
                       gfx::Surface& engineTarget, gfx::Surface& composition, int x, int y,
                       Onto onto) {
    ctx.dc = &engineTarget;
    if (!source.engine->Measure(windowType, &ctx)) return {};
    const engine::Size size{ctx.width, ctx.height};
    const engine::Rect area = PrepareTarget(engineTarget, size);
    if (!area.IsEmpty()) {
        source.engine->Paint(windowType, &engineTarget, nullptr);
        if (onto == Onto::kBlend) {
            BlendOver(composition, x, y, engineTarget, area);
        } else {
            CopyOntoTransparent(composition, x, y, engineTarget, area);
        }
    }
    engineTarget.ResetClipBox();
    return size;
}

engine::Size PutInputWindow(const SheetSource& source, int mode, engine::ISchemeInfo& provider,
                            gfx::Surface& engineTarget, gfx::Surface& composition, int x, int y,
                            Onto onto) {
    if (!source.engine || !engineTarget.IsValid()) return {};
    if (source.load) source.load(mode);
    engine::SkinLayoutContext ctx;
    ctx.schemeInfo = &provider;
    return PutWindow(source, engine::kWindowInput, ctx, engineTarget, composition, x, y, onto);
}

engine::Size PutStatusBar(const SheetSource& source, gfx::Surface& engineTarget,
                          gfx::Surface& composition, int x, int y, Onto onto) {
    if (!source.engine || !engineTarget.IsValid()) return {};
    engine::SkinLayoutContext ctx;
    ctx.SetStatusFlags(engine::kPreviewStatusFlags);
    return PutWindow(source, engine::kWindowStatus, ctx, engineTarget, composition, x, y, onto);
}

// The four layouts one under another from y on; returns the bottom of the last one.
int DrawFourLayouts(const SheetSource& source, engine::ISchemeInfo& provider,
                    gfx::Surface& engineTarget, gfx::Surface& composition, int y,
                    engine::Size& content, engine::Rect& drawn) {
    int bottom = y;
    for (int mode = 0; mode < 4; ++mode) {
        const engine::Size size = PutInputWindow(source, mode, provider, engineTarget, composition,
                                                 kSheetLeft, y, Onto::kTransparent);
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
    PutPlaced(target, x, y, source, area, [](uint32_t& d, uint32_t s) {
        const uint32_t a = s >> 24;
        if (a == 0) return;
        if (a == 255) {
            d = s;
            return;
        }
        const uint32_t inv = 255 - a;
        uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t c = (s >> shift & 0xFF) + MulDiv255(d >> shift & 0xFF, inv);
            result |= std::min<uint32_t>(c, 255) << shift;
        }
        d = result;
    });
}

engine::Size DrawInputWindow(const SheetSource& source, int mode, engine::ISchemeInfo& provider,
                             gfx::Surface& engineTarget, gfx::Surface& composition, int x, int y) {
    return PutInputWindow(source, mode, provider, engineTarget, composition, x, y, Onto::kBlend);
}

engine::Size DrawStatusBar(const SheetSource& source, gfx::Surface& engineTarget,
                           gfx::Surface& composition, int x, int y) {
    return PutStatusBar(source, engineTarget, composition, x, y, Onto::kBlend);
}

engine::Size DrawPreviewSheet(const SheetSource& source, const SheetRequest& request,
                              gfx::Surface& engineTarget, gfx::Surface& composition,
                              engine::Rect* drawn) {
    composition.ResetClipBox();
    composition.Fill(drawn ? *drawn : composition.Bounds(), 0);
    // Cleared, and the sheet's windows never overlap: each lands on transparent pixels.
    constexpr Onto onto = Onto::kTransparent;
    engine::Rect ownDrawn;
    engine::Rect& area = drawn ? *drawn : ownDrawn;
    area = engine::Rect{};
    engine::Size content;
    engine::ISchemeInfo* provider = request.provider;

    switch (request.tab) {
        case kTabInfo: {
            if (source.load) source.load(0);
            const engine::Size bar =
                PutStatusBar(source, engineTarget, composition, kSheetLeft, kSheetTop, onto);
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
                    PutStatusBar(source, engineTarget, composition, kSheetLeft, kSheetTop, onto);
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
            const engine::Size size = PutInputWindow(source, mode, *provider, engineTarget,
                                                     composition, kSheetLeft, kWindowPageTop, onto);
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
