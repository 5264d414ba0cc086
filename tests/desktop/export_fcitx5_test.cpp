// korvane-skin export-fcitx5, run as a program; the written theme is checked against the option
// names of fcitx5 5.0's classic UI theme and, when installed, fcitx5's own INI reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "desktop_test_util.h"
#include "document/text.h"
#include "fixtures.h"

#ifdef KV_HAVE_FCITX5_CONFIG
#include <fcitx-config/iniparser.h>
#include <fcitx-config/rawconfig.h>
#include <fcitx-utils/color.h>
#endif

namespace kv::desktop::testing {
namespace {

// What a value of the theme is.
enum class Kind { Colour, Margin, Int, Bool, Text, Picture };
using KeyTable = std::map<std::string, Kind>;

// The sections and keys of fcitx5 5.0.21's classic UI theme (src/ui/classic/theme.h), each
// configuration struct as one function.
void MarginConfig(KeyTable& k, const std::string& at) {
    // Adds the four side keys below a prefix, so MarginConfig(k, "InputPanel/ContentMargin")
    // yields "InputPanel/ContentMargin/Left" through ".../Bottom", each checked as a bare digit
    // count.
    for (const char* side : {"Left", "Right", "Top", "Bottom"}) k[at + "/" + side] = Kind::Margin;
}
// One call adds nine keys directly under the prefix plus four each for Margin and
// OverlayClipMargin, seventeen in all; the test only looks keys up here, so a key listed here is
// accepted in the export.
void BackgroundImageConfig(KeyTable& k, const std::string& at) {
    k[at + "/Image"] = Kind::Picture;
    k[at + "/Color"] = Kind::Colour;
    k[at + "/BorderColor"] = Kind::Colour;
    // BorderWidth shares the Margin kind, so it too must be written as unsigned digits.
    k[at + "/BorderWidth"] = Kind::Margin;
    k[at + "/Overlay"] = Kind::Picture;
    // Text keys such as Gravity are accepted with any value; only Colour, Margin, Int and Picture
    // values are checked.
    k[at + "/Gravity"] = Kind::Text;
    k[at + "/OverlayOffsetX"] = Kind::Int;
    k[at + "/OverlayOffsetY"] = Kind::Int;
    k[at + "/HideOverlayIfOversize"] = Kind::Bool;
    MarginConfig(k, at + "/Margin");
    MarginConfig(k, at + "/OverlayClipMargin");
}
// Image plus the four ClickMargin sides; used for both page buttons.
void ActionImageConfig(KeyTable& k, const std::string& at) {
    k[at + "/Image"] = Kind::Picture;
    MarginConfig(k, at + "/ClickMargin");
}
const KeyTable& Fcitx5ThemeKeys() {
    // The lambda builds the table once, on the first call; later calls return the same map, which
    // the tests search by the full "Section/Key" path.
    static const KeyTable keys = [] {
        KeyTable k;
        for (const char* key : {"Name", "Author", "Description"})
            k["Metadata/" + std::string(key)] = Kind::Text;
        // Version must be digits: the installed-skin test expects the skin's revision 7 to come
        // back as "7".
        k["Metadata/Version"] = Kind::Int;
        const std::string panel = "InputPanel";
        k[panel + "/NormalColor"] = Kind::Colour;
        k[panel + "/HighlightCandidateColor"] = Kind::Colour;
        k[panel + "/EnableBlur"] = Kind::Bool;
        k[panel + "/BlurMask"] = Kind::Picture;
        MarginConfig(k, panel + "/BlurMargin");
        k[panel + "/FullWidthHighlight"] = Kind::Bool;
        k[panel + "/HighlightColor"] = Kind::Colour;
        k[panel + "/HighlightBackgroundColor"] = Kind::Colour;
        BackgroundImageConfig(k, panel + "/Background");
        BackgroundImageConfig(k, panel + "/Highlight");
        // Nested below Highlight beside the keys BackgroundImageConfig wrote there, giving
        // "InputPanel/Highlight/HighlightClickMargin/Left" and so on.
        MarginConfig(k, panel + "/Highlight/HighlightClickMargin");
        MarginConfig(k, panel + "/ContentMargin");
        MarginConfig(k, panel + "/TextMargin");
        ActionImageConfig(k, panel + "/PrevPage");
        ActionImageConfig(k, panel + "/NextPage");
        MarginConfig(k, panel + "/ShadowMargin");
        const std::string menu = "Menu";
        k[menu + "/NormalColor"] = Kind::Colour;
        k[menu + "/HighlightCandidateColor"] = Kind::Colour;
        k[menu + "/Spacing"] = Kind::Int;
        // Each of the five menu parts gets the full seventeen-key background set.
        for (const char* part : {"Background", "Highlight", "Separator", "CheckBox", "SubMenu"}) {
            BackgroundImageConfig(k, menu + "/" + part);
        }
        MarginConfig(k, menu + "/ContentMargin");
        MarginConfig(k, menu + "/TextMargin");
        return k;
    }();
    return keys;
}

// "Section/Key" -> value as written (no unescaping; the values checked here are never quoted).
// A line that is neither a section nor a key is kept under "?" so the test sees it.
std::map<std::string, std::string> ReadTheme(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string line, section;
    // getline drops the '\n' but keeps any '\r', so a CRLF section line ends in '\r', fails the
    // bracket test and lands under "?".
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            // A header must span the whole line; keys met before any header are stored as "/Key",
            // which no table entry matches.
            section = line.substr(1, line.size() - 2);
        } else if (const auto eq = line.find('='); eq != std::string::npos && eq > 0) {
            // The key is everything before the first '=' and the value everything after,
            // untrimmed: "A=b=c" gives "A" and "b=c", while "A = b" gives the key "A " and fails
            // the lookup. A later duplicate overwrites the earlier value, and a line starting with
            // '=' fails eq > 0 and goes to "?".
            out[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
        } else {
            // Each unparsed line is appended with its newline, so the one "?" entry holds them all
            // in order for the failure message.
            out["?"] += line + "\n";
        }
    }
    return out;
}

struct Size {
    int w = 0, h = 0;
};

// Returns the decoded width and height, or nullopt when the bytes don't begin with the standard
// eight-byte PNG signature (a shorter file compares unequal too) or the decoder rejects them.
std::optional<Size> PngSize(const fs::path& p) {
    const std::string bytes = Slurp(p);
    static const std::string kSignature = "\x89PNG\r\n\x1a\n";
    if (bytes.compare(0, kSignature.size(), kSignature) != 0) return std::nullopt;
    const auto img = image::DecodeMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size(), image::Format::Png);
    if (!img) return std::nullopt;
    return Size{img->Width(), img->Height()};
}

// A skin as an author would make it: a BMP background with tiled borders wider than the picture,
// imported page-turn strips whose four frames have different colours, a highlight picture
// smaller than its border, a custom picture, a split line and a description fcitx5's reader must
// get back exactly.
constexpr char16_t kDescription[] = u"  引号\"和\\反斜杠\r\n第二行 ";
// One colour per ten-pixel column of a 40-pixel strip, the fourth half transparent; the export
// must keep only the first.
constexpr image::Pixel kFrameColours[4] = {
    {200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}, {90, 90, 90, 128}};

class ExportFcitx5 : public ScratchFolder {
protected:
    // Builds the skin from files written into the scratch folder and returns the saved skin's path
    // for the command line.
    std::string CustomSkin() {
        document::SkinDocument doc;
        image::test::BmpFixture bmp;
        bmp.width = 40;
        bmp.height = 30;
        // Multiplication binds before the shifts, so each pixel is (x*6)<<16 | (row*8)<<8 | 0x40;
        // at x 39 and row 29 the channels are 234 and 232, both still within a byte.
        bmp.pixels = image::test::BmpRows(40, 30, 24, [](int x, int r) {
            return static_cast<uint32_t>(x * 6 << 16 | r * 8 << 8 | 0x40);
        });
        auto& w = doc.horizontalWindow;
        EXPECT_TRUE(doc.LoadSlotFromFile(9, Put("background.bmp", image::test::WriteBmp(bmp))));
        // Borders of 20+20 against a height of 30 and 30+30 against a width of 40 exceed the
        // picture; the report must say "background borders (30, 30, 20, 20)", and the export
        // test's margin check requires the written margins to fit.
        w.header.background = {1, 20, 20, 30, 30};  // tiled; top, bottom, left, right
        // x / 10 picks the frame colour; the strips are 40 wide, so the index stays within 0..3,
        // and each is expected back as a single 10x12 frame.
        const auto strip = [](int x, int) { return kFrameColours[x / 10]; };
        EXPECT_TRUE(doc.LoadSlotFromFile(16, PutPng("next.png", 40, 12, strip)));
        EXPECT_TRUE(doc.LoadSlotFromFile(17, PutPng("prev.png", 40, 12, strip)));
        // A 5x5 highlight: the report must call it too small, and its written margins must sum to
        // at most 4 per axis.
        EXPECT_TRUE(doc.LoadSlotFromFile(24, PutPng("highlight.png", 5, 5, [](int, int) {
                                             return image::Pixel{1, 2, 3, 255};
                                         })));
        doc.cloudImages.highlightEnabled = 1;
        EXPECT_TRUE(doc.LoadSlotFromFile(26, PutPng("custom.png", 8, 8, [](int, int) {
                                             return image::Pixel{9, 9, 9, 255};
                                         })));
        // kCases lists no custom picture among the written files; the export must instead report
        // "1 custom picture".
        w.customImages[0].placement = {0, 4, 4, 8, 8};
        // Likewise reported ("the split line") rather than written.
        doc.splitLineEnabled[0] = true;
        document::SetFixedText(doc.header.description, kDescription);
        return SaveSkin(doc, "custom.kvskn");
    }
};

struct Case {
    const char* name;
    bool custom;
    // The exact set of picture files the theme may name; an extra or missing file fails the test.
    std::map<std::string, Size> pictures;  // the size each written picture must have
    // Substrings looked for anywhere in stderr, in any order.
    std::vector<const char*> reported;     // texts the stderr report must hold
};

const Case kCases[] = {
    {"NewSkin",
     false,
     {{"background.png", {36, 66}}, {"prev.png", {6, 10}}, {"next.png", {6, 10}}},
     {"the status bar", "split input windows", "hover, pressed and disabled frames",
      "fcitx5 has no caret colour"}},
    {"CustomSkin",
     true,
     {{"background.png", {40, 30}},
      {"prev.png", {10, 12}},
      {"next.png", {10, 12}},
      {"highlight.png", {5, 5}}},
     {"1 custom picture", "the split line", "tiled in the skin",
      "background borders (30, 30, 20, 20)", "highlight picture is too small"}},
};

// gtest calls this to show a Case in failure messages and test listings, so only its name is
// printed.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ExportCase : public ExportFcitx5, public ::testing::WithParamInterface<Case> {};

TEST_P(ExportCase, WritesOnlyFcitx5KeysAndThePicturesTheyName) {
    const Case& c = GetParam();
    // "--new" is passed where a skin path would go.
    const std::string skin = c.custom ? CustomSkin() : "--new";
    const fs::path dir = m_dir / "theme";
    // On failure the captured stderr is printed and the test stops, since there is no theme to
    // read.
    ASSERT_EQ(Run(Tool() + " export-fcitx5 " + skin + " -o " + dir.string()), 0) << m_stderr;
    for (const char* text : c.reported) EXPECT_NE(m_stderr.find(text), std::string::npos) << text;

    const auto theme = ReadTheme(Slurp(dir / "theme.conf"));
    ASSERT_FALSE(theme.empty());
    // Any line the reader could not classify fails here.
    EXPECT_EQ(theme.count("?"), 0u) << theme.count("?");
    // regex_match needs the whole value to match: lowercase "#rrggbb" or "#rrggbbaa"; "#FFFFFF" or
    // a missing '#' fails.
    static const std::regex colour("#[0-9a-f]{6}([0-9a-f]{2})?");
    // Digits only, so a negative or blank value fails.
    static const std::regex count("[0-9]+");
    std::map<std::string, Size> named;
    for (const auto& [key, value] : theme) {
        const auto known = Fcitx5ThemeKeys().find(key);
        // A key outside the table stops the test at once, naming the key.
        ASSERT_NE(known, Fcitx5ThemeKeys().end()) << key << " is not an fcitx5 5.0 theme key";
        switch (known->second) {
            case Kind::Colour:
                EXPECT_TRUE(std::regex_match(value, colour)) << key << "=" << value;
                break;
            case Kind::Margin:
            case Kind::Int:
                EXPECT_TRUE(std::regex_match(value, count)) << key << "=" << value;
                break;
            // The value is a file name inside the theme folder; several keys naming one file add a
            // single entry to named.
            case Kind::Picture: {
                const auto size = PngSize(dir / value);
                ASSERT_TRUE(size) << key << ": " << value << " is missing or not a PNG";
                named[value] = *size;
                break;
            }
            // Bool and Text values are not checked.
            default:
                break;
        }
    }
    // Compares the distinct files the theme names with the expected list, then each size.
    ASSERT_EQ(named.size(), c.pictures.size());
    for (const auto& [file, size] : c.pictures) {
        ASSERT_EQ(named.count(file), 1u) << file;
        EXPECT_EQ(named[file].w, size.w) << file;
        EXPECT_EQ(named[file].h, size.h) << file;
    }
    // fcitx5 keeps the margins and stretches what lies between; at least a pixel must remain.
    for (const auto& [part, file] :
         {std::pair{"Background", "background.png"}, std::pair{"Highlight", "highlight.png"}}) {
        // The new skin writes no highlight.png, so only its background is checked.
        if (!named.count(file)) continue;
        const std::string m = "InputPanel/" + std::string(part) + "/Margin/";
        // at() throws if a margin side is absent, which gtest reports as an error; for the custom
        // background Left+Right must stay under 40 and Top+Bottom under 30, though the skin's
        // borders summed to 60 and 40.
        EXPECT_LT(std::stoi(theme.at(m + "Left")) + std::stoi(theme.at(m + "Right")), named[file].w)
            << part;
        EXPECT_LT(std::stoi(theme.at(m + "Top")) + std::stoi(theme.at(m + "Bottom")), named[file].h)
            << part;
    }
}

// Names each instance after Case::name, so failures read as .../NewSkin or .../CustomSkin.
INSTANTIATE_TEST_SUITE_P(Skins, ExportCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportFcitx5, PicturesAreTheDecodedSourceAndTheNormalFrame) {
    const fs::path dir = m_dir / "theme";
    ASSERT_EQ(Run(Tool() + " export-fcitx5 " + CustomSkin() + " -o " + dir.string()), 0)
        << m_stderr;
    // The BMP that CustomSkin wrote via Put is decoded again as the reference.
    const auto source = image::DecodeFile((m_dir / "background.bmp").string(), image::Format::Bmp);
    const auto background =
        image::DecodeFile((dir / "background.png").string(), image::Format::Png);
    ASSERT_TRUE(source && background);
    // Equal pixels mean the background is written at its source size without tiling, stretching or
    // colour change.
    EXPECT_EQ(image::test::AllPixels(*background), image::test::AllPixels(*source));
    for (const char* file : {"prev.png", "next.png"}) {
        const auto frame = image::DecodeFile((dir / file).string(), image::Format::Png);
        ASSERT_TRUE(frame) << file;
        for (const image::Pixel& p : image::test::AllPixels(*frame)) {
            // ASSERT ends the test on the first wrong pixel instead of reporting up to 120 in a
            // 10x12 frame; each must equal the opaque first colour.
            ASSERT_EQ(p, kFrameColours[0]) << file;
        }
    }
}

TEST_F(ExportFcitx5, InstallNamesTheFolderAfterTheSkinOrName) {
    document::SkinDocument doc;
    // A folder name can't hold '/'; the first row expects it written as "夏_日".
    document::SetFixedText(doc.header.skinName, u"夏/日");
    const std::string skin = SaveSkin(doc, "named.kvskn");
    document::SkinDocument unnamed;
    // With an empty name there is nothing to name the folder after, so installing it without
    // --name must fail.
    document::SetFixedText(unnamed.header.skinName, u"");
    const std::string nameless = SaveSkin(unnamed, "nameless.kvskn");
    const fs::path data = m_dir / "data";
    // Prefixed to each command so installs go under data/fcitx5/themes inside the scratch folder.
    const std::string env = "XDG_DATA_HOME=" + data.string() + " ";
    const fs::path themes = data / "fcitx5" / "themes";
    struct Row {
        std::string args;
        int exitCode;
        const char* folder;  // under themes, or null when nothing may be written
    };
    // The failing rows cover a nameless skin without --name, names that climb out of or hide in
    // the themes folder, and --name or --install combined with -o.
    const Row rows[] = {
        {skin + " --install", 0, "夏_日"},
        {skin + " --install --name mine", 0, "mine"},
        {nameless + " --install --name plain", 0, "plain"},
        {nameless + " --install", 1, nullptr},
        {skin + " --install --name ../up", 1, nullptr},
        {skin + " --install --name .hidden", 1, nullptr},
        {skin + " --name mine -o " + (m_dir / "out").string(), 1, nullptr},
        {skin + " --install -o " + (m_dir / "out").string(), 1, nullptr},
    };
    for (const Row& row : rows) {
        // Cleared before each row so a row that must write nothing isn't judged by what an earlier
        // row installed.
        fs::remove_all(data);
        EXPECT_EQ(Run(env + Tool() + " export-fcitx5 " + row.args), row.exitCode) << row.args;
        if (row.folder) {
            EXPECT_TRUE(fs::is_regular_file(themes / row.folder / "theme.conf")) << row.args;
            // stdout must be exactly the installed folder's path and one newline.
            EXPECT_EQ(m_stdout, (themes / row.folder).string() + "\n");
        } else {
            EXPECT_FALSE(fs::exists(data)) << row.args;
            EXPECT_FALSE(fs::exists(m_dir / "out")) << row.args;
        }
    }
}

TEST_F(ExportFcitx5, WithoutDestinationWritesTheNamedFolderHere) {
    document::SkinDocument doc;
    document::SetFixedText(doc.header.skinName, u"秋");
    const std::string skin = SaveSkin(doc, "autumn.kvskn");
    fs::create_directories(m_dir / "here");
    // The tool runs through the shell from the "here" folder, so a folder written without -o lands
    // there.
    const std::string cd = "cd " + (m_dir / "here").string() + " && ";
    ASSERT_EQ(Run(cd + Tool() + " export-fcitx5 " + skin), 0) << m_stderr;
    EXPECT_TRUE(fs::is_regular_file(m_dir / "here" / "秋" / "theme.conf"));
    ASSERT_EQ(Run(cd + Tool() + " export-fcitx5 " + skin + " --name other"), 0) << m_stderr;
    EXPECT_TRUE(fs::is_regular_file(m_dir / "here" / "other" / "theme.conf"));
}

TEST_F(ExportFcitx5, ExportsTheInstalledSkinTheEngineWouldLoad) {
    document::SkinDocument doc;
    document::SetFixedText(doc.header.skinName, u"Installed");
    doc.header.revision = 7;
    const fs::path data = m_dir / "data";
    fs::create_directories(data / "Korvane" / "Skin");
    // Placed in the data folder's Korvane/Skin, named after the skin, which --installed then looks
    // up by name.
    fs::rename(SaveSkin(doc, "x.kvskn"), data / "Korvane" / "Skin" / "Installed.kvskn");
    // XDG_CONFIG_DIRS points at a folder the test never creates.
    const std::string env =
        "XDG_CONFIG_DIRS=" + (m_dir / "noconf").string() + " XDG_DATA_HOME=" + data.string() + " ";
    const fs::path dir = m_dir / "theme";
    ASSERT_EQ(Run(env + Tool() + " export-fcitx5 --installed Installed -o " + dir.string()), 0)
        << m_stderr;
    EXPECT_EQ(ReadTheme(Slurp(dir / "theme.conf")).at("Metadata/Version"), "7");
    // An unknown installed name must exit 1 and write no folder.
    EXPECT_EQ(Run(env + Tool() + " export-fcitx5 --installed Missing -o " + dir.string() + "2"), 1);
    EXPECT_FALSE(fs::exists(dir.string() + "2"));
}

TEST_F(ExportFcitx5, BrokenSkinFailsWithOneLineAndWritesNothing) {
    document::SkinDocument doc;
    std::vector<uint8_t> good;
    // Signing first makes good a loadable file, so each row below breaks one thing.
    document::SignHeader(doc.header);
    ASSERT_TRUE(doc.SaveToBytes(good));
    std::vector<uint8_t> badSignature = good;
    // Flipping one bit of the name changes the signed text without changing the file's length.
    badSignature[48] ^= 1;  // a character of the skin name
    std::vector<uint8_t> badBody = good;
    // The header is 656 bytes, so 700 keeps it whole plus 44 bytes of body; the header-only row
    // stops at 656.
    badBody.resize(700);
    const std::pair<const char*, std::vector<uint8_t>> rows[] = {
        {"garbage", std::vector<uint8_t>(2000, 0x5A)},
        {"header-only", std::vector<uint8_t>(good.begin(), good.begin() + 656)},
        {"bad-signature", badSignature},
        {"cut-body", badBody},
    };
    for (const auto& [name, bytes] : rows) {
        const std::string skin = Put(std::string(name) + ".kvskn", bytes);
        const fs::path dir = m_dir / (std::string(name) + "-theme");
        EXPECT_EQ(Run(Tool() + " export-fcitx5 " + skin + " -o " + dir.string()), 1) << name;
        // The report must be a single line.
        EXPECT_EQ(std::count(m_stderr.begin(), m_stderr.end(), '\n'), 1) << name << m_stderr;
        // rfind at position 0 tests that stderr starts with the prefix.
        EXPECT_EQ(m_stderr.rfind("korvane-skin: export-fcitx5: ", 0), 0u) << m_stderr;
        EXPECT_FALSE(fs::exists(dir)) << name;
    }
    // A path that doesn't exist must fail the same way.
    EXPECT_EQ(Run(Tool() + " export-fcitx5 " + (m_dir / "none.kvskn").string() + " -o " +
                  (m_dir / "t").string()),
              1);
    EXPECT_FALSE(fs::exists(m_dir / "t"));
}

TEST_F(ExportFcitx5, Fcitx5ReadsTheThemeAsWritten) {
#ifndef KV_HAVE_FCITX5_CONFIG
    GTEST_SKIP() << "libfcitx5config-dev is not installed, so fcitx5's INI reader is not "
                    "available (scripts/install-deps installs it)";
#else
    const fs::path dir = m_dir / "theme";
    ASSERT_EQ(Run(Tool() + " export-fcitx5 " + CustomSkin() + " -o " + dir.string()), 0)
        << m_stderr;
    fcitx::RawConfig config;
    // fcitx5's own parser undoes escaping and quoting as fcitx5 would.
    fcitx::readAsIni(config, (dir / "theme.conf").string());
    std::map<std::string, std::string> read;
    // A lambda can't name itself, so it receives itself as self to recurse; leaves are stored
    // under their slash-joined path, which matches ReadTheme's "Section/Key" form because the
    // root's path is empty.
    const auto collect = [&read](const fcitx::RawConfig& node, const std::string& path,
                                 const auto& self) -> void {
        if (!node.hasSubItems()) {
            read[path] = node.value();
            return;
        }
        for (const auto& name : node.subItems()) {
            self(*node.get(name), path.empty() ? name : path + "/" + name, self);
        }
    };
    collect(config, "", collect);

    const auto written = ReadTheme(Slurp(dir / "theme.conf"));
    // Equal counts plus the per-key lookup mean fcitx5 neither drops nor adds keys.
    ASSERT_EQ(read.size(), written.size());
    for (const auto& [key, value] : written) {
        ASSERT_EQ(read.count(key), 1u) << key << " is lost by fcitx5's reader";
        if (Fcitx5ThemeKeys().at(key) == Kind::Colour) {
            // Colours are checked by parsing with fcitx::Color, which throws on text it can't
            // read, rather than by comparing strings.
            EXPECT_NO_THROW(fcitx::Color{read[key]}) << key << "=" << read[key];
        } else if (key != "Metadata/Description") {
            EXPECT_EQ(read[key], value) << key;
        }
    }
    // The '\r' of the CRLF is gone; the quote, backslash and surrounding spaces remain.
    EXPECT_EQ(read["Metadata/Description"], "  引号\"和\\反斜杠\n第二行 ");
    // CustomSkin never sets a name, so this is the one a new document starts with.
    EXPECT_EQ(read["Metadata/Name"], "Korvane输入法");
#endif
}

}  // namespace
}  // namespace kv::desktop::testing
