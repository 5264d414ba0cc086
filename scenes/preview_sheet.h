// The preview the editor shows beside its pages, drawn by the skin engine into a transparent
// 32-bit composition image: the status bar and the four input window layouts one under another
// ("信息" tab), the four layouts alone ("字体" tab and the check wizard's scenes), or the one
// layout a window page edits. The command line draws the same sheet into a PNG.
#pragma once

#include <functional>

#include "engine/control.h"
#include "engine/geometry.h"

namespace kv::gfx {
class Surface;
}
namespace kv::document {
class SkinDocument;
}
namespace kv::engine {
class IInputSkinEdit;
class ISchemeInfo;
}  // namespace kv::engine

namespace kv::scenes {

// The editor's tabs whose preview the sheet draws.
inline constexpr int kTabInfo = 0;        // "信息": status bar, then the four layouts
inline constexpr int kTabFont = 1;        // "字体": the four layouts
inline constexpr int kTabHorizontal = 3;  // "横排窗口": one layout at y = 100
inline constexpr int kTabVertical = 4;    // "竖排窗口"
inline constexpr int kTabCheck = 5;       // "检错": the check wizard's scene

// Every window of the sheet is drawn this far from the left, the first this far from the top,
// and the next one this far below the one before.
inline constexpr int kSheetLeft = 80;
inline constexpr int kSheetTop = 20;
inline constexpr int kSheetGap = 20;
inline constexpr int kWindowPageTop = 100;

inline constexpr int kCheckStepCount = 7;  // steps 0..6; step 6 (saving) keeps step 5's scene
inline constexpr int kStatusCheckStep = 1;

// The provider of a check step's scene (step 1, the status bar scene, uses the default).
engine::ISchemeInfo& CheckStepProvider(int step);

// Draws the check wizard's status bar scene into the composition image and reports the size of
// its content. The status bar pages supply it.
using StatusCheckScene = std::function<engine::Size(gfx::Surface& composition)>;

struct SheetRequest {
    int tab = kTabInfo;
    bool splitBackground = false;  // tabs 3 and 4: the split layout of that direction
    int checkStep = 0;             // tab 5
    // The sample input; null means the default scene, or the check step's on tab 5.
    engine::ISchemeInfo* provider = nullptr;
    // Tab 5, step 1. Without it the status bar is drawn alone, as at the top of the "信息" tab.
    StatusCheckScene statusCheckScene;
};

// How the sheet gets the skin into the engine for a window mode: the editor re-sends its last
// skin image with that mode; a host-style load re-reads the installed skin in that mode.
struct SheetSource {
    std::function<int(int windowMode)> load;
    engine::IInputSkinEdit* engine = nullptr;
};

// Draws what the request asks for into composition, which is first cleared to transparent.
// engineTarget is the surface the engine measures and paints each window in; windows larger
// than it are cut. Returns the size of the content (from the composition's top-left corner),
// (0, 0) for the window pages' tabs, whose preview is not scrolled.
// With drawn, only *drawn is cleared (the caller vouches that every other pixel is already
// transparent), and on return *drawn covers every pixel the sheet may have drawn.
engine::Size DrawPreviewSheet(const SheetSource& source, const SheetRequest& request,
                              gfx::Surface& engineTarget, gfx::Surface& composition,
                              engine::Rect* drawn = nullptr);

// The editor's way: re-sends the document's last skin image (building one when there is none)
// for every layout drawn. The document's engine hook must load into engine.
engine::Size DrawPreviewSheet(document::SkinDocument& doc, engine::IInputSkinEdit& engine,
                              const SheetRequest& request, gfx::Surface& engineTarget,
                              gfx::Surface& composition, engine::Rect* drawn = nullptr);

// Loads window mode mode, measures and paints the input window in engineTarget and blends it
// onto composition at (x, y). Returns the measured size; (0, 0) when there is no window.
engine::Size DrawInputWindow(const SheetSource& source, int mode, engine::ISchemeInfo& provider,
                             gfx::Surface& engineTarget, gfx::Surface& composition, int x, int y);
// The same for the status bar, with the editor's status flags.
engine::Size DrawStatusBar(const SheetSource& source, gfx::Surface& engineTarget,
                           gfx::Surface& composition, int x, int y);

// Source-over with premultiplied opacity: area of source onto target with its top-left corner
// at (x, y), inside the target's clip box.
void BlendOver(gfx::Surface& target, int x, int y, const gfx::Surface& source,
               const engine::Rect& area);

}  // namespace kv::scenes
