// korvane-skin export-fcitx5: writes a skin's horizontal input window as an fcitx5 classic UI
// theme folder, and tells on stderr what fcitx5 cannot show.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"
#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "engine/input_skin.h"
#include "fcitx5_theme.h"
#include "platform/environment.h"

namespace {

// Shown for --help or -h anywhere among the arguments, even before parsing.
constexpr const char* kUsage =
    "Usage: korvane-skin export-fcitx5 (FILE.kvskn | --new | --installed NAME)\n"
    "                                  [-o DIR | --install] [--name NAME]\n"
    "Writes the skin's horizontal input window as an fcitx5 classic UI theme: theme.conf and\n"
    "the PNG pictures it names. What fcitx5 cannot show is listed on stderr.\n"
    "\n"
    "Skin:\n"
    "  FILE.kvskn        a skin file\n"
    "  --new             the new default skin of the editor\n"
    "  --installed NAME  the installed skin NAME, found as the input method finds it\n"
    "\n"
    "Where:\n"
    "  (neither)         the folder NAME in the current folder\n"
    "  -o, --output DIR  the theme folder to write (created when missing)\n"
    "  --install         $XDG_DATA_HOME/fcitx5/themes/NAME/ (default ~/.local/share), where\n"
    "                    fcitx5 finds it; select it with Theme=NAME in classicui.conf\n"
    "  --name NAME       the theme's folder name; by default the skin name with '/' and\n"
    "                    control characters replaced by '_'\n";

// fcitx5 finds a theme by its folder name, so the name must be one folder: '/', '\\' and control
// characters become '_', and a leading '.' too, so the theme is not hidden.
std::string SafeFolderName(std::u16string_view skinName) {
    std::u16string safe(skinName);
    for (char16_t& c : safe) {
        // Works per UTF-16 unit: slashes, backslashes, control units and 0x7F become '_', and
        // every other character is kept.
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) c = u'_';
    }
    // Only the first unit is checked, so ".dark" becomes "_dark" and a later '.' stays.
    if (!safe.empty() && safe.front() == u'.') safe.front() = u'_';
    return kv::document::Utf16ToUtf8(safe);
}

enum class Source { None, File, New, Installed };

struct Options {
    Source source = Source::None;
    std::string skin;  // file or installed name
    std::string output;
    bool install = false;
    std::string name;
};

std::string Parse(const std::vector<std::string>& args, Options& o) {
    // Only one source may be chosen. A second file, --new or --installed is rejected, whichever
    // kind the first one was.
    const auto setSource = [&o](Source s) {
        if (o.source != Source::None) return false;
        o.source = s;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that takes a value consumes the next argument even if it starts with '-'. For
        // example, --name -x sets the name to "-x".
        const bool hasValue = i + 1 < args.size();
        if (a == "--new") {
            if (!setSource(Source::New)) return "give one skin only";
        } else if (a == "--installed") {
            if (!hasValue) return "--installed needs a skin name";
            if (!setSource(Source::Installed)) return "give one skin only";
            o.skin = args[++i];
        } else if (a == "-o" || a == "--output") {
            if (!hasValue) return a + " needs a folder";
            o.output = args[++i];
        } else if (a == "--install") {
            o.install = true;
        } else if (a == "--name") {
            if (!hasValue) return "--name needs a name";
            o.name = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option '" + a + "' (see export-fcitx5 --help)";
        } else {
            if (!setSource(Source::File)) return "give one skin only";
            o.skin = a;
        }
    }
    if (o.source == Source::None) return "no skin given (FILE.kvskn, --new or --installed NAME)";
    // Both -o and --install pick the destination, so only one may be given.
    if (o.install && !o.output.empty()) return "give -o DIR or --install, not both";
    if (!o.name.empty() && !o.output.empty()) return "-o DIR names the folder itself; drop --name";
    // fcitx5 looks the theme up by its folder name, so the name must be one folder.
    if (!o.name.empty() && SafeFolderName(kv::document::Utf8ToUtf16(o.name)) != o.name) {
        return "--name '" + o.name + "' is not a folder name";
    }
    return {};
}

// The skin, read as the editor opens it; an installed skin is the file the engine would read.
std::string LoadSkin(const Options& o, kv::document::SkinDocument& doc) {
    // --new opens nothing and leaves the document as it was constructed.
    if (o.source == Source::New) return {};
    std::string path = o.skin;
    if (o.source == Source::Installed) {
        kv::engine::SkinSettings settings{};
        // The name must be shorter than the installedSkinName array, so that the zeroed settings
        // keep a terminating zero after the copy.
        if (o.skin.size() >= sizeof settings.installedSkinName) {
            return "skin name too long (at most 31 bytes)";
        }
        std::memcpy(settings.installedSkinName, o.skin.data(), o.skin.size());
        kv::engine::CInputSkinImpl& engine = kv::engine::GetInputSkin();
        // The engine resolves the path the way the input method does. The settings carry only the
        // name.
        engine.Initialize(nullptr, &settings);
        path = engine.InstalledSkinPath();
        // An empty path, or one that is not a regular file, is reported as no such installed skin.
        if (path.empty() || !std::filesystem::is_regular_file(path)) {
            return "no installed skin '" + o.skin + "'";
        }
    }
    if (!doc.OpenSkinFile(path)) return "cannot open " + path + " as a skin";
    return {};
}

// Prints nothing, not even the title, when the list is empty.
void PrintReport(const char* title, const std::vector<std::string>& items) {
    if (items.empty()) return;
    std::fprintf(stderr, "korvane-skin: export-fcitx5: %s\n", title);
    for (const auto& item : items) std::fprintf(stderr, "  - %s\n", item.c_str());
}

int RunExportFcitx5(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    Options o;
    if (const std::string error = Parse(args, o); !error.empty()) {
        return kv::cli::Fail("export-fcitx5: " + error);
    }
    kv::document::SkinDocument doc;
    if (const std::string error = LoadSkin(o, doc); !error.empty()) {
        return kv::cli::Fail("export-fcitx5: " + error);
    }

    // Resolves the destination. -o is used as given. Otherwise the name (--name, or the cleaned
    // skin name) is a folder in the current folder, or under <user data>/fcitx5/themes with
    // --install.
    std::string folder = o.output;
    if (folder.empty()) {
        std::string name = o.name;
        if (name.empty()) {
            name = SafeFolderName(kv::document::FixedText(doc.header.skinName));
        }
        // Covers a skin whose name field is empty. A name made only of replaced characters is not
        // empty and passes.
        if (name.empty()) return kv::cli::Fail("export-fcitx5: the skin has no name; give --name");
        folder = name;
        if (o.install) {
            const auto data = kv::platform::GetUserDataFolder();
            // An empty data folder is refused, since it would turn the path into
            // /fcitx5/themes/NAME.
            if (!data || data->empty()) return kv::cli::Fail("export-fcitx5: no user data folder");
            folder = *data + "/fcitx5/themes/" + name;
        }
    }

    // Everything is made before anything is written, so a skin that fails leaves no folder.
    kv::cli::Fcitx5Theme theme;
    if (!kv::cli::BuildFcitx5Theme(doc, theme)) {
        return kv::cli::Fail("export-fcitx5: cannot encode the skin's pictures");
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Checks afterwards that the path really is a directory, so an existing file at that name
    // fails here.
    if (ec || !std::filesystem::is_directory(folder)) {
        return kv::cli::Fail("export-fcitx5: cannot create " + folder);
    }
    // theme.conf last: fcitx5 never finds a theme naming pictures that are not there yet.
    theme.pictures.push_back({"theme.conf", {theme.conf.begin(), theme.conf.end()}});
    // Files are written one by one. A failure stops at that file and leaves the pictures before it
    // written, but theme.conf, which comes last, is not.
    for (const auto& file : theme.pictures) {
        const std::string path = folder + "/" + file.name;
        if (!kv::document::WriteFileAtomically(path, file.bytes)) {
            return kv::cli::Fail("export-fcitx5: cannot write " + path);
        }
    }
    PrintReport("fcitx5 cannot show", theme.notShown);
    PrintReport("fcitx5 shows differently", theme.changed);
    // stdout carries only the theme folder's path. The reports above go to stderr.
    std::printf("%s\n", folder.c_str());
    return 0;
}

}  // namespace

KV_COMMAND(export_fcitx5, "export-fcitx5",
           "write a skin's input window as an fcitx5 theme (-o DIR or --install)", RunExportFcitx5);
