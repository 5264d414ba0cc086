#include "fcitx5_theme.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "document/records.h"
#include "document/skin_document.h"
#include "document/text.h"
#include "image/image.h"

namespace kv::cli {
namespace {

using document::ButtonRecord;
using document::SingleWindowLayout;
using document::SkinDocument;
using document::TextAreaRecord;

// The engine puts 8 pixels between two candidates of a horizontal list and draws the highlight
// picture 3 pixels beyond the candidate on every side.
constexpr int kCandidateGap = 8;
constexpr int kHighlightGrowth = 3;
// A page-turn strip holds the normal, hover, pressed and disabled frames side by side.
constexpr int kPageButtonFrames = 4;

struct Margins {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class IniWriter {
public:
    void Section(std::string_view name) {
        if (!m_text.empty()) m_text += '\n';
        m_text.append("[").append(name).append("]\n");
    }
    void Key(std::string_view key, std::string_view value) {
        m_text.append(key).append("=").append(Fcitx5IniValue(value)).append("\n");
    }
    void Key(std::string_view key, int value) { Key(key, std::to_string(value)); }
    void MarginSection(const std::string& name, const Margins& m) {
        Section(name);
        Key("Left", m.left);
        Key("Right", m.right);
        Key("Top", m.top);
        Key("Bottom", m.bottom);
    }
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

// Skin colours keep red in the low byte; the top byte is an opacity the engine does not use for
// text, so fcitx5 gets the colour opaque.
std::string Colour(uint32_t c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
    return text;
}

std::string Utf8(const char16_t* field, size_t capacity) {
    return document::Utf16ToUtf8(document::FixedText(field, capacity));
}

// The decoded picture the engine would get for an image index, if any.
std::optional<image::Image> SkinPicture(const SkinDocument& doc, int32_t slot) {
    if (slot < 7 || slot >= document::kSlotCount || !doc.slotIncluded[slot]) return std::nullopt;
    const auto bytes = doc.SlotBytes(slot);
    if (bytes.empty()) return std::nullopt;
    auto picture = image::DecodeMemory(bytes, image::Format::Any);
    if (!picture || !picture->IsValid()) return std::nullopt;
    return picture;
}

// fcitx5 never tiles: it keeps the corners and stretches the rest. From 5.1.22 on, margins that
// leave nothing to stretch break the theme, so at least one pixel stays in each direction.
// Shrinks the pair in proportion; true when it had to.
bool FitMarginPair(int& a, int& b, int size) {
    const int room = std::max(0, size - 1);
    if (a + b <= room) return false;
    const int total = a + b;
    a = static_cast<int>(int64_t{a} * room / total);
    b = room - a;
    return true;
}

bool FitMargins(Margins& m, const image::Image& picture) {
    const bool h = FitMarginPair(m.left, m.right, picture.Width());
    const bool v = FitMarginPair(m.top, m.bottom, picture.Height());
    return h || v;
}

std::string MarginText(const Margins& m) {
    return std::to_string(m.left) + ", " + std::to_string(m.right) + ", " + std::to_string(m.top) +
           ", " + std::to_string(m.bottom);
}

bool AddPicture(Fcitx5Theme& out, const std::string& name, const image::Image& picture) {
    ThemeFile file{name, {}};
    if (!image::EncodePng(picture, file.bytes)) return false;
    out.pictures.push_back(std::move(file));
    return true;
}

// fcitx5 puts TextMargin around every line (composition, candidates) and ContentMargin around
// all of them. The text margins take the gap between the composition and the candidates and
// half the gap between candidates; the content margin takes what is left of the reserves at the
// window's edges, less the page buttons fcitx5 adds beside the candidates.
void TextAreaMargins(const TextAreaRecord& composition, const TextAreaRecord& candidates,
                     int buttonsWidth, Margins& content, Margins& text) {
    text.left = kCandidateGap / 2;
    text.right = kCandidateGap - text.left;
    text.top = candidates.topReserve;
    text.bottom = composition.bottomReserve;
    content.left =
        std::max(0, std::min<int>(composition.leftReserve, candidates.leftReserve) - text.left);
    content.right = std::max(0, std::min<int>(composition.rightReserve, candidates.rightReserve) -
                                    text.right - buttonsWidth);
    content.top = std::max(0, composition.topReserve - text.top);
    content.bottom = std::max(0, candidates.bottomReserve - text.bottom);
}

// The page-turn buttons: fcitx5 shows them only when both pictures load, so both or neither.
struct PageButton {
    const ButtonRecord SingleWindowLayout::*record;
    const char* section;
    const char* file;
};
constexpr PageButton kPageButtons[] = {
    {&SingleWindowLayout::leftButton, "InputPanel/PrevPage", "prev.png"},
    {&SingleWindowLayout::rightButton, "InputPanel/NextPage", "next.png"},
};

struct ButtonFrames {
    image::Image frames[2];  // in kPageButtons order
    int width = 0;           // both side by side
};

// The normal frames, cut out of the strips; nothing when either button has no picture.
std::optional<ButtonFrames> NormalFrames(const SkinDocument& doc) {
    ButtonFrames out;
    for (size_t i = 0; i < std::size(kPageButtons); ++i) {
        const ButtonRecord& record = doc.horizontalWindow.*kPageButtons[i].record;
        const auto strip = SkinPicture(doc, record.imageSlot);
        if (!strip) return std::nullopt;
        const int frameWidth = std::max(1, strip->Width() / kPageButtonFrames);
        out.frames[i] = strip->Crop(0, 0, frameWidth, strip->Height());
        if (!out.frames[i].IsValid()) return std::nullopt;
        out.width += frameWidth;
    }
    return out;
}

// Elements of the horizontal window that have no fcitx5 counterpart.
void ListWindowLosses(const SkinDocument& doc, std::vector<std::string>& notShown) {
    const auto& w = doc.horizontalWindow;
    int custom = 0;
    for (int i = 0; i < 5; ++i) {
        const auto& p = w.customImages[i].placement;
        if (doc.slotIncluded[26 + i] && p.length != 0 && p.width != 0) ++custom;
    }
    if (custom > 0) notShown.push_back(std::to_string(custom) + " custom picture(s)");
    if (doc.toolboxShown[0] && !doc.SlotBytes(25).empty()) notShown.push_back("the toolbox");
    if (doc.splitLineEnabled[0]) notShown.push_back("the split line");
}

}  // namespace

std::string Fcitx5IniValue(std::string_view text) {
    std::string value;
    bool quote = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            value += "\\n";
        } else {
            if (c == '"') {
                value += '\\';
                quote = true;
            }
            quote = quote || c == ' ' || c == '\t' || c == '\f' || c == '\v';
            value += c;
        }
    }
    if (!quote) {
        // The escaped quotes are only read back inside a quoted value.
        return value;
    }
    return "\"" + value + "\"";
}

bool BuildFcitx5Theme(const SkinDocument& doc, Fcitx5Theme& out) {
    out = {};
    const auto& w = doc.horizontalWindow;
    const auto& h = doc.header;
    IniWriter ini;

    ini.Section("Metadata");
    ini.Key("Name", Utf8(h.skinName, std::size(h.skinName)));
    ini.Key("Version", h.revision);
    ini.Key("Author", Utf8(h.authorName, std::size(h.authorName)));
    ini.Key("Description", Utf8(h.description, std::size(h.description)));

    const auto buttons = NormalFrames(doc);
    Margins content, text;
    TextAreaMargins(w.composition, w.candidates, buttons ? buttons->width : 0, content, text);

    ini.Section("InputPanel");
    ini.Key("NormalColor", Colour(w.candidates.textColour));
    ini.Key("HighlightCandidateColor", Colour(w.header.focusedCandidateColour));
    // fcitx5 draws the composition in NormalColor and only the part an input method marks in
    // HighlightColor; the marked part gets the skin's composition colour, on no backdrop.
    ini.Key("HighlightColor", Colour(w.composition.textColour));
    ini.Key("HighlightBackgroundColor", "#00000000");
    ini.MarginSection("InputPanel/ContentMargin", content);
    ini.MarginSection("InputPanel/TextMargin", text);
    const auto& shadow = w.header.shadow;
    ini.MarginSection("InputPanel/ShadowMargin",
                      {shadow.left, shadow.right, shadow.top, shadow.bottom});
    out.changed.push_back(
        "the composition text is drawn in the candidate colour, as fcitx5 draws "
        "unmarked composition text in NormalColor");
    out.changed.push_back("the caret is drawn in the candidate colour: fcitx5 has no caret colour");

    ini.Section("InputPanel/Background");
    const auto& grid = w.header.background;
    Margins margin{grid.stretchLeft, grid.stretchRight, grid.stretchTop, grid.stretchBottom};
    if (const auto background = SkinPicture(doc, w.header.backgroundSlot)) {
        if (!AddPicture(out, "background.png", *background)) return false;
        ini.Key("Image", "background.png");
        if (grid.stretchMode != 0) {
            out.changed.push_back(
                "the background picture is tiled in the skin; fcitx5 stretches it");
        }
        const Margins asked = margin;
        if (FitMargins(margin, *background)) {
            out.changed.push_back("the background borders (" + MarginText(asked) +
                                  ") leave nothing to stretch; written as " + MarginText(margin));
        }
    } else {
        // As the engine, which draws no background when it has no picture.
        ini.Key("Color", "#ffffff00");
        ini.Key("BorderColor", "#ffffff00");
        out.changed.push_back(
            "the background picture is missing or unreadable; the window has "
            "no background");
    }
    ini.MarginSection("InputPanel/Background/Margin", margin);

    ini.Section("InputPanel/Highlight");
    Margins grow{kHighlightGrowth, kHighlightGrowth, kHighlightGrowth, kHighlightGrowth};
    const bool highlightOn = doc.cloudImages.highlightEnabled != -1;
    const auto highlight = highlightOn ? SkinPicture(doc, 24) : std::nullopt;
    if (highlight) {
        if (!AddPicture(out, "highlight.png", *highlight)) return false;
        ini.Key("Image", "highlight.png");
        if (FitMargins(grow, *highlight)) {
            out.changed.push_back(
                "the highlight picture is too small for a 3-pixel border; "
                "written with " +
                MarginText(grow));
        }
    } else {
        // Without a highlight picture the skin marks the focused candidate by its colour alone.
        ini.Key("Color", "#ffffff00");
        ini.Key("BorderColor", "#ffffff00");
        if (highlightOn) out.changed.push_back("the highlight picture is missing or unreadable");
    }
    ini.MarginSection("InputPanel/Highlight/Margin", grow);

    if (buttons) {
        for (size_t i = 0; i < std::size(kPageButtons); ++i) {
            const PageButton& b = kPageButtons[i];
            if (!AddPicture(out, b.file, buttons->frames[i])) return false;
            ini.Section(b.section);
            ini.Key("Image", b.file);
            // The skin's whole button reacts to the mouse, so nothing is taken off the picture.
            ini.MarginSection(std::string(b.section) + "/ClickMargin", {});
        }
        out.notShown.push_back(
            "the hover, pressed and disabled frames of the page buttons "
            "(fcitx5 fades the normal frame)");
    } else {
        out.notShown.push_back(
            "page buttons without pictures (fcitx5 draws page buttons only "
            "from pictures)");
    }

    // fcitx5 draws its menu from the same theme; its defaults there are white text on a white
    // highlight, so the menu takes the candidate colours.
    ini.Section("Menu");
    ini.Key("NormalColor", Colour(w.candidates.textColour));
    ini.Key("HighlightCandidateColor", "#ffffff");
    ini.Section("Menu/Highlight");
    ini.Key("Color", Colour(w.header.focusedCandidateColour));
    out.conf = ini.Take();

    ListWindowLosses(doc, out.notShown);
    out.notShown.push_back("the status bar");
    out.notShown.push_back("the vertical and split input windows");
    out.notShown.push_back("tips and the cloud-candidate icons");
    out.notShown.push_back("the hint text colour");
    out.notShown.push_back("the fonts (" + Utf8(w.candidates.chineseFontFace, 32) + " " +
                           std::to_string(w.candidates.chineseFontSize) +
                           "): fcitx5 takes its font from classicui.conf");
    return true;
}

}  // namespace kv::cli
