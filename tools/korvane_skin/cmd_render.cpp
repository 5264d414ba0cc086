// korvane-skin render: draws a skin with the skin engine into a transparent PNG, the way the
// editor's preview (a skin image from memory) or a host input method (an installed skin by name,
// or the built-in default) would.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "command.h"
#include "document/skin_document.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "image/image.h"
#include "scenes/document_link.h"
#include "scenes/preview_sheet.h"
#include "scenes/sample_scenes.h"
#include "window_picture.h"

namespace {

using kv::engine::CInputSkinImpl;

// Printed whole by RunRender when any argument is --help or -h, before parsing, so help wins even
// when other arguments are wrong.
constexpr const char* kUsage =
    "Usage: korvane-skin render (FILE.kvskn | --new | --default | --installed NAME)\n"
    "                           (--status | --mode M | --sheet | --check-step N)\n"
    "                           [--scene NAME] -o OUT.png [settings]\n"
    "Draws a skin with the skin engine into a transparent PNG of the measured size.\n"
    "\n"
    "Skin:\n"
    "  FILE.kvskn        a skin file, loaded from memory as the editor does\n"
    "  --new             the new default skin of the editor\n"
    "  --default         the built-in default skin, as a host input method without a skin\n"
    "  --installed NAME  the installed skin NAME, found as a host input method finds it\n"
    "                    (falls back to the built-in default when there is none)\n"
    "\n"
    "What to draw:\n"
    "  --status          the status bar, with the editor's status switches\n"
    "  --mode M          one input window alone in window mode M: 0 one window with\n"
    "                    horizontal candidates, 1 one window vertical, 2 split window\n"
    "                    horizontal, 3 split window vertical\n"
    "  --sheet           the editor's preview on its \"信息\" tab: the status bar at (80, 20),\n"
    "                    then the four window modes one under another, 20 pixels apart\n"
    "  --check-step N    the preview of check wizard step N (0..6): the four window modes\n"
    "                    with the step's scene (0 default, 2 long, 3 three, 4 nine,\n"
    "                    5 and 6 paging); step 1 shows the status bar\n"
    "  --scene NAME      the sample input for --mode, --sheet and --check-step: default\n"
    "                    (\"Korvaneshu'ru'fa\", five candidates), long (a long composition\n"
    "                    and candidate), three (three candidates), nine (nine candidates)\n"
    "                    or paging (a long pinyin with two candidates)\n"
    "  -o, --output OUT  the PNG to write\n"
    "\n"
    "Settings (--default and --installed only):\n"
    "  --button-mask N       status buttons of the built-in default (default 0x407)\n"
    "  --status-vertical N   1: vertical built-in status bar (default 0)\n"
    "  --theme-color N       colour theme, 0xAABBGGRR (default 0xFFB67337)\n";

// None means not given yet: Parse refuses a second choice of either kind and refuses None once all
// arguments are read.
enum class Source { None, File, New, Default, Installed };
enum class Drawing { None, Status, Mode, Sheet, CheckStep };

// The three setting defaults match the usage text; settingsGiven records that any of them was
// named, so Parse can refuse them for a file or --new even when the value equals the default.
struct Options {
    Source source = Source::None;
    std::string file;
    std::string installedName;
    Drawing drawing = Drawing::None;
    int mode = 0;
    int checkStep = 0;
    bool sceneGiven = false;
    kv::scenes::Scene scene = kv::scenes::Scene::kDefault;
    std::string output;
    uint32_t buttonMask = 0x407;
    uint32_t statusVertical = 0;
    uint32_t themeColor = 0xFFB67337;
    bool settingsGiven = false;
};

// Base 0 takes decimal, 0x hex and leading-zero octal: "0x407" gives 1031 and "010" gives 8. Empty
// text is refused first, because strtoull would read it as 0 with nothing left over.
std::optional<uint32_t> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // A leading '-' is refused because strtoull would otherwise wrap a negative value instead of
    // failing; trailing characters and values beyond 32 bits are refused too.
    if (errno || *end || v > 0xFFFFFFFFull || text[0] == '-') return std::nullopt;
    return static_cast<uint32_t>(v);
}

// Parses the arguments; an error message, or empty when they are fine.
std::string Parse(const std::vector<std::string>& args, Options& o) {
    // Returns false when a skin was already chosen, so "--new --default" or two file names both
    // give "give one skin only", whatever their order.
    const auto setSource = [&o](Source s) {
        if (o.source != Source::None) return false;
        o.source = s;
        return true;
    };
    const auto setDrawing = [&o](Drawing d) {
        if (o.drawing != Drawing::None) return false;
        o.drawing = d;
        return true;
    };
    constexpr const char* kOneDrawing = "give one of --status, --mode, --sheet, --check-step";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a value read it with args[++i], so the value is never parsed as an
        // option itself: "-o --status" writes a file named "--status".
        const bool hasValue = i + 1 < args.size();
        if (a == "--new" || a == "--default") {
            if (!setSource(a == "--new" ? Source::New : Source::Default))
                return "give one skin only";
        } else if (a == "--installed") {
            if (!hasValue) return "--installed needs a skin name";
            if (!setSource(Source::Installed)) return "give one skin only";
            o.installedName = args[++i];
        } else if (a == "--status" || a == "--sheet") {
            if (!setDrawing(a == "--status" ? Drawing::Status : Drawing::Sheet)) return kOneDrawing;
        } else if (a == "--mode" || a == "--check-step") {
            if (!hasValue) return a + " needs a number";
            const bool mode = a == "--mode";
            // The drawing is claimed before its number is read, so a second drawing option is
            // reported even when its number is bad.
            if (!setDrawing(mode ? Drawing::Mode : Drawing::CheckStep)) return kOneDrawing;
            const auto v = ParseNumber(args[++i]);
            // Window modes run 0..3 and check steps 0..kCheckStepCount-1; "--mode 4" fails with
            // "(0..3)".
            const uint32_t last = mode ? 3 : kv::scenes::kCheckStepCount - 1;
            if (!v || *v > last) {
                return "bad " + a + " '" + args[i] + "' (0.." + std::to_string(last) + ")";
            }
            (mode ? o.mode : o.checkStep) = static_cast<int>(*v);
        } else if (a == "--scene") {
            if (!hasValue) return "--scene needs a name";
            if (!kv::scenes::SceneFromName(args[++i], &o.scene)) {
                return "unknown scene '" + args[i] + "' (default, long, three, nine, paging)";
            }
            o.sceneGiven = true;
        } else if (a == "-o" || a == "--output") {
            if (!hasValue) return a + " needs a file name";
            o.output = args[++i];
        } else if (a == "--button-mask" || a == "--status-vertical" || a == "--theme-color") {
            if (!hasValue) return a + " needs a number";
            const auto v = ParseNumber(args[++i]);
            if (!v) return "bad number for " + a + ": '" + args[i] + "'";
            if (a == "--button-mask") o.buttonMask = *v;
            if (a == "--status-vertical") o.statusVertical = *v;
            if (a == "--theme-color") o.themeColor = *v;
            o.settingsGiven = true;
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option '" + a + "' (see render --help)";
        } else {
            if (!setSource(Source::File)) return "give one skin only";
            o.file = a;
        }
    }
    if (o.source == Source::None)
        return "no skin given (FILE.kvskn, --new, --default or --installed NAME)";
    if (o.drawing == Drawing::None)
        return "nothing to draw (--status, --mode, --sheet or --check-step)";
    if (o.sceneGiven && o.drawing == Drawing::Status) return "--scene does not apply to --status";
    if (o.output.empty()) return "missing -o OUT.png";
    // The name must leave at least one zero byte in the fixed array, because RunRender copies it
    // without a terminator into zero-initialised settings.
    if (o.installedName.size() >= sizeof(kv::engine::SkinSettings{}.installedSkinName)) {
        return "skin name too long (at most 31 bytes)";
    }
    // RunRender narrows this value to uint8_t, so larger values are refused here rather than
    // wrapping.
    if (o.statusVertical > 255) return "--status-vertical must be 0..255";
    // The settings reach the engine only through Initialize in the --default and --installed
    // branch of RunRender.
    if (o.settingsGiven && (o.source == Source::File || o.source == Source::New)) {
        return "settings apply to --default and --installed only";
    }
    return {};
}

// Copies the given area of the surface into an image; fails when that image is invalid or the PNG
// cannot be encoded or written.
bool WritePng(const kv::gfx::Surface& s, const kv::engine::Rect& area, const std::string& path) {
    const kv::image::Image img =
        kv::cli::SurfacePicture(s, area.left, area.top, area.right, area.bottom);
    return img.IsValid() && kv::image::EncodePngFile(img, path);
}

std::string SizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// Measures first to learn the bar's size, using the editor's preview status flags; a failed
// measure or a zero size means the skin has no status bar.
int RenderStatus(CInputSkinImpl& engine, const std::string& output) {
    kv::engine::SkinLayoutContext ctx;
    ctx.SetStatusFlags(kv::engine::kPreviewStatusFlags);
    if (!engine.Measure(kv::engine::kWindowStatus, &ctx) || ctx.width <= 0 || ctx.height <= 0) {
        return kv::cli::Fail("render: the skin has no status bar");
    }
    kv::gfx::Surface surface(ctx.width, ctx.height);
    if (!surface.IsValid()) {
        return kv::cli::Fail("render: the status bar is too large (" +
                             SizeText(ctx.width, ctx.height) + ")");
    }
    ctx.dc = &surface;
    engine.Paint(kv::engine::kWindowStatus, &surface, nullptr);
    if (!WritePng(surface, {0, 0, ctx.width, ctx.height}, output)) {
        return kv::cli::Fail("render: cannot write " + output);
    }
    return 0;
}

// Input windows: one mode alone, or a whole preview sheet, drawn the way the editor draws them.
int RenderWindows(const Options& o, const kv::scenes::SheetSource& source) {
    using kv::engine::Size;
    // Mode drawings always use the chosen scene; a check step gets it only with --scene, and
    // otherwise the request's provider is left untouched, so the step shows its own scene.
    kv::engine::ISchemeInfo& provider = kv::scenes::SceneProvider(o.scene);
    kv::scenes::SheetRequest request;
    request.tab = o.drawing == Drawing::CheckStep ? kv::scenes::kTabCheck : kv::scenes::kTabInfo;
    request.checkStep = o.checkStep;
    if (o.drawing != Drawing::CheckStep || o.sceneGiven) request.provider = &provider;

    // One lambda serves both passes, so the measured size and the final drawing come from the same
    // call.
    const auto draw = [&](kv::gfx::Surface& target, kv::gfx::Surface& composition) -> Size {
        if (o.drawing == Drawing::Mode) {
            return kv::scenes::DrawInputWindow(source, o.mode, provider, target, composition, 0, 0);
        }
        return kv::scenes::DrawPreviewSheet(source, request, target, composition);
    };
    // The first pass only measures (nothing fits a 1 x 1 surface); the second draws at the size
    // the content needs.
    kv::gfx::Surface probe(1, 1), probeComposition(1, 1);
    const Size size = draw(probe, probeComposition);
    if (size.cx <= 0 || size.cy <= 0) {
        return kv::cli::Fail(o.drawing == Drawing::Mode
                                 ? "render: the skin has no input window in mode " +
                                       std::to_string(o.mode)
                                 : std::string("render: the skin has nothing to draw"));
    }
    // Both surfaces get the measured size; the PNG is taken from composition, not from target.
    kv::gfx::Surface target(size.cx, size.cy), composition(size.cx, size.cy);
    if (!target.IsValid() || !composition.IsValid()) {
        return kv::cli::Fail("render: the drawing is too large (" + SizeText(size.cx, size.cy) +
                             ")");
    }
    // The size this pass returns is ignored, so the drawing must need no more than the first pass
    // measured.
    draw(target, composition);
    if (!WritePng(composition, {0, 0, size.cx, size.cy}, o.output)) {
        return kv::cli::Fail("render: cannot write " + o.output);
    }
    return 0;
}

int RunRender(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    Options o;
    if (const std::string error = Parse(args, o); !error.empty()) {
        return kv::cli::Fail("render: " + error);
    }

    // The engine is the instance GetInputSkin returns; each branch below loads a skin into it
    // before anything is drawn.
    CInputSkinImpl& engine = kv::engine::GetInputSkin();
    kv::document::SkinDocument doc;
    kv::engine::SkinSettings settings{};
    kv::scenes::SheetSource source;
    source.engine = &engine;
    // --new skips OpenSkinFile and renders the default document as constructed.
    if (o.source == Source::File || o.source == Source::New) {
        if (o.source == Source::File && !doc.OpenSkinFile(o.file)) {
            return kv::cli::Fail("render: cannot open " + o.file + " as a skin");
        }
        // The document is connected to the engine before the blob is built; the first image is
        // built in horizontal mode.
        kv::scenes::ConnectToEngine(doc);
        if (!doc.BuildSkinBlob(kv::engine::kModeHorizontal)) {
            return kv::cli::Fail("render: the engine refused the skin image");
        }
        // As the editor's preview: every layout re-sends the skin image just built.
        source.load = [&doc](int mode) { return doc.ResendLastBlob(mode); };
    } else {
        settings.buttonMask = o.buttonMask;
        settings.themeColor = o.themeColor;
        settings.statusVertical = static_cast<uint8_t>(o.statusVertical);
        std::memcpy(settings.installedSkinName, o.installedName.data(), o.installedName.size());
        // Loads the built-in or installed skin from these settings, as a host input method would.
        engine.Initialize(nullptr, &settings);
        // As a host: a new window mode in the settings reloads the skin in that mode.
        source.load = [&engine, &settings](int mode) {
            settings.windowMode = static_cast<uint8_t>(mode);
            engine.UpdateSettings(&settings);
            return 1;
        };
    }

    // The status bar is drawn straight from the skin already loaded and never calls source.load.
    if (o.drawing == Drawing::Status) return RenderStatus(engine, o.output);
    return RenderWindows(o, source);
}

}  // namespace

// Registers the subcommand through a static CommandRegistrar, so "render" is in Commands() before
// main runs.
KV_COMMAND(
    render, "render",
    "draw a skin's status bar, input windows or preview sheet with the skin engine into a PNG",
    RunRender);
