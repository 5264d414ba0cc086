// korvane-skin render: draws a skin with the skin engine into a transparent PNG, the way the
// editor's preview (a skin image from memory) or a host input method (an installed skin by name,
// or the built-in default) would.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "command.h"
#include "document/skin_document.h"
#include "engine/document_link.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "image/image.h"

namespace {

using kv::engine::CInputSkinImpl;

constexpr const char* kUsage =
    "Usage: korvane-skin render (FILE.kvskn | --new | --default | --installed NAME)\n"
    "                           --status -o OUT.png [settings]\n"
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
    "  -o, --output OUT  the PNG to write\n"
    "\n"
    "Settings (--default and --installed only):\n"
    "  --button-mask N       status buttons of the built-in default (default 0x407)\n"
    "  --status-vertical N   1: vertical built-in status bar (default 0)\n"
    "  --theme-color N       colour theme, 0xAABBGGRR (default 0xFFB67337)\n";

enum class Source { None, File, New, Default, Installed };

struct Options {
    Source source = Source::None;
    std::string file;
    std::string installedName;
    bool status = false;
    std::string output;
    uint32_t buttonMask = 0x407;
    uint32_t statusVertical = 0;
    uint32_t themeColor = 0xFFB67337;
    bool settingsGiven = false;
};

std::optional<uint32_t> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno || *end || v > 0xFFFFFFFFull || text[0] == '-') return std::nullopt;
    return static_cast<uint32_t>(v);
}

// Parses the arguments; an error message, or empty when they are fine.
std::string Parse(const std::vector<std::string>& args, Options& o) {
    const auto setSource = [&o](Source s) {
        if (o.source != Source::None) return false;
        o.source = s;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--new" || a == "--default") {
            if (!setSource(a == "--new" ? Source::New : Source::Default)) return "give one skin only";
        } else if (a == "--installed") {
            if (!hasValue) return "--installed needs a skin name";
            if (!setSource(Source::Installed)) return "give one skin only";
            o.installedName = args[++i];
        } else if (a == "--status") {
            o.status = true;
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
    if (o.source == Source::None) return "no skin given (FILE.kvskn, --new, --default or --installed NAME)";
    if (!o.status) return "nothing to draw (--status)";
    if (o.output.empty()) return "missing -o OUT.png";
    if (o.installedName.size() >= sizeof(kv::engine::SkinSettings{}.installedSkinName)) {
        return "skin name too long (at most 31 bytes)";
    }
    if (o.statusVertical > 255) return "--status-vertical must be 0..255";
    if (o.settingsGiven && (o.source == Source::File || o.source == Source::New)) {
        return "settings apply to --default and --installed only";
    }
    return {};
}

bool WritePng(const kv::gfx::Surface& s, const std::string& path) {
    kv::image::Image img = kv::image::Image::Make(s.Width(), s.Height(), 24);
    if (!img.IsValid()) return false;
    img.AddOpacityPlane(0);
    uint8_t* rgb = img.Samples();
    uint8_t* alpha = img.MutableOpacity().data();
    for (int y = 0; y < s.Height(); ++y) {
        const uint32_t* row = s.Row(y);
        for (int x = 0; x < s.Width(); ++x, rgb += 3) {
            const uint32_t p = row[x];
            rgb[0] = static_cast<uint8_t>(p >> 16);
            rgb[1] = static_cast<uint8_t>(p >> 8);
            rgb[2] = static_cast<uint8_t>(p);
            *alpha++ = static_cast<uint8_t>(p >> 24);
        }
    }
    return kv::image::EncodePngFile(img, path);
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

    CInputSkinImpl& engine = kv::engine::GetInputSkin();
    kv::document::SkinDocument doc;
    if (o.source == Source::File || o.source == Source::New) {
        if (o.source == Source::File && !doc.OpenSkinFile(o.file)) {
            return kv::cli::Fail("render: cannot open " + o.file + " as a skin");
        }
        kv::engine::ConnectToEngine(doc);
        if (!doc.BuildSkinBlob(kv::engine::kModeHorizontal)) {
            return kv::cli::Fail("render: the engine refused the skin image");
        }
    } else {
        kv::engine::SkinSettings settings{};
        settings.buttonMask = o.buttonMask;
        settings.themeColor = o.themeColor;
        settings.statusVertical = static_cast<uint8_t>(o.statusVertical);
        std::memcpy(settings.installedSkinName, o.installedName.data(), o.installedName.size());
        engine.Initialize(nullptr, &settings);
    }

    kv::engine::SkinLayoutContext ctx;
    ctx.SetStatusFlags(kv::engine::kPreviewStatusFlags);
    if (!engine.Measure(kv::engine::kWindowStatus, &ctx) || ctx.width <= 0 || ctx.height <= 0) {
        return kv::cli::Fail("render: the skin has no status bar");
    }
    kv::gfx::Surface surface(ctx.width, ctx.height);
    if (!surface.IsValid()) {
        return kv::cli::Fail("render: the status bar is too large (" + std::to_string(ctx.width) +
                             "x" + std::to_string(ctx.height) + ")");
    }
    ctx.dc = &surface;
    engine.Paint(kv::engine::kWindowStatus, &surface, nullptr);
    if (!WritePng(surface, o.output)) return kv::cli::Fail("render: cannot write " + o.output);
    return 0;
}

}  // namespace

KV_COMMAND(render, "render", "draw a skin's status bar with the skin engine into a PNG", RunRender);
