/*
 * Serialises the built-in default skin as a blob of packed records: a 16-bit section count, one
 * DirectoryEntry per section, then the sections' bytes back to back. Each layout section is a
 * header record, then its ChildEntry records, then the children's own records, whose offsets count
 * from the end of the entries. The window builders take reserves, background slots and button
 * places from a WindowLayoutSpec. The status bar builder adds one button per set mask bit. Records
 * are copied byte for byte from the structs, so each section's size is the sum of its structs'
 * sizes.
 */
#include "engine/default_skin_builder.h"

#include <cstring>
#include <string_view>

#include "document/records.h"
#include "engine/section_table.h"

namespace kv::engine {

namespace {

using namespace kv::document;

constexpr std::u16string_view kSongTi = u"宋体";
constexpr std::u16string_view kArial = u"Arial";
constexpr std::u16string_view kHelp = u"帮助";

// Zero-fills the whole field first and copies at most N - 1 characters, so the field always ends
// in NUL and a longer text is cut short.
template <size_t N>
void CopyText(char16_t (&dst)[N], std::u16string_view text) {
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, text.data(), std::min(text.size(), N - 1) * sizeof(char16_t));
}

// Appends the object's bytes as they lie in memory, padding included, at the end of out.
template <class T>
void Append(std::vector<uint8_t>& out, const T& record) {
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &record, sizeof(T));
}

struct Reserves {
    uint16_t top, bottom, left, right;
};

struct ButtonPlace {
    uint32_t anchor;
    int16_t dx, dy;
};

// Reserves are top, bottom, left, right, and a button place is anchor, dx, dy; candidateBackground
// is read only by SplitWindowLayout.
struct WindowLayoutSpec {
    int32_t backgroundSlot;       // one-window, or the composition part of a split window
    int32_t candidateBackground;  // split windows
    Reserves composition;
    Reserves candidates;
    ButtonPlace next;
    ButtonPlace prev;
};

// Entries 0 and 1 build one-window layouts and entries 2 and 3 split-window layouts, which Build
// places as sections 0 to 3 in that order.
constexpr WindowLayoutSpec kLayouts[4] = {
    {9, 0, {6, 3, 11, 70}, {6, 11, 11, 35}, {8, 17, 24}, {8, 31, 24}},
    {10, 0, {7, 2, 11, 80}, {7, 27, 11, 60}, {6, 26, 24}, {6, 12, 24}},
    {11, 12, {9, 10, 11, 120}, {7, 12, 11, 30}, {2, 16, 11}, {2, 30, 11}},
    {13, 14, {9, 10, 11, 120}, {7, 25, 11, 70}, {6, 26, 22}, {6, 12, 22}},
};

constexpr NineGrid kWindowGrid{0, 4, 7, 4, 4};
constexpr ShadowBlock kWindowShadow{0, 0, 1, 4, 1, 1};
constexpr uint32_t kCaretColour = 0xFF0000FF;
constexpr uint32_t kFocusColour = 0xFF0000FF;
constexpr uint32_t kHintColour = 0xFFBEBEBE;

TextAreaRecord TextArea(const Reserves& r, std::u16string_view latinFace, uint32_t colour) {
    TextAreaRecord t{};
    t.topReserve = r.top;
    t.bottomReserve = r.bottom;
    t.leftReserve = r.left;
    t.rightReserve = r.right;
    CopyText(t.chineseFontFace, kSongTi);
    CopyText(t.latinFontFace, latinFace);
    t.chineseFontSize = 16;
    t.latinFontSize = 16;
    t.bold = 0;
    t.textColour = colour;
    return t;
}

ButtonRecord Button(ButtonPlace p, uint16_t w, uint16_t h, int32_t slot) {
    ButtonRecord b{};
    b.placement = Placement{p.anchor, p.dx, p.dy, w, h};
    b.imageSlot = slot;
    b.arrowColour = 0;
    CopyText(b.tipText, kHelp);
    return b;
}

ChildEntry Child(uint16_t id, uint16_t type, uint32_t offset, uint32_t size) {
    return ChildEntry{id, type, offset, size};
}

// childCount is 5, matching the five entries appended below. Their offsets 0, 156, 312, 396 and
// 480 are running sums of the records before each one: two 156-byte text areas, two 84-byte
// buttons, then the split line.
std::vector<uint8_t> OneWindowLayout(const WindowLayoutSpec& spec) {
    WindowHeader h{};
    h.textAnchorX = 0;
    h.textAnchorY = 5;
    h.background = kWindowGrid;
    h.shadow = kWindowShadow;
    h.caretColour = kCaretColour;
    h.focusedCandidateColour = kFocusColour;
    h.hintColour = kHintColour;
    h.backgroundSlot = spec.backgroundSlot;
    h.childCount = 5;

    SplitLineRecord line{};
    line.grid = NineGrid{0, 0, 0, 0, 0};
    line.thicknessA = 1;
    line.thicknessB = 1;
    line.leftReserve = 4;
    line.rightReserve = 4;
    line.imageSlot = 18;

    std::vector<uint8_t> out;
    Append(out, h);
    Append(out, Child(3, 7, 0, kTextAreaSize));
    Append(out, Child(4, 8, 156, kTextAreaSize));
    // Types 7 and 8 are the composition and candidate text areas, type 12 the two buttons and type
    // 15 the split line.
    Append(out, Child(0, 12, 312, kButtonSize));
    Append(out, Child(1, 12, 396, kButtonSize));
    Append(out, Child(2, 15, 480, kSplitLineSize));
    Append(out, TextArea(spec.composition, kArial, 0xFFC76B1A));
    Append(out, TextArea(spec.candidates, kSongTi, 0xFFE47A1C));
    // Records follow in the same order as the entries, so each lands at the offset its entry
    // gives.
    Append(out, Button(spec.next, 6, 10, 16));
    Append(out, Button(spec.prev, 6, 10, 17));
    Append(out, line);
    return out;
}

std::vector<uint8_t> SplitWindowLayout(const WindowLayoutSpec& spec) {
    SplitWindowHeader h{};
    h.textAnchorX = 0;
    h.textAnchorY = 5;
    h.compositionBackground = kWindowGrid;
    h.compositionShadow = kWindowShadow;
    h.caretColour = kCaretColour;
    h.compositionBackgroundSlot = spec.backgroundSlot;
    // The composition part owns one child and the candidate part three; the four entries form one
    // directory that both parts share.
    h.compositionChildCount = 1;
    h.candidateBackground = kWindowGrid;
    h.candidateShadow = kWindowShadow;
    h.focusedCandidateColour = kFocusColour;
    h.hintColour = kHintColour;
    h.candidateBackgroundSlot = spec.candidateBackground;
    h.candidateChildCount = 3;

    std::vector<uint8_t> out;
    Append(out, h);
    Append(out, Child(12, 7, 0, kTextAreaSize));
    Append(out, Child(19, 8, 156, kTextAreaSize));
    Append(out, Child(20, 12, 312, kButtonSize));
    Append(out, Child(21, 12, 396, kButtonSize));
    Append(out, TextArea(spec.composition, kArial, 0xFFC76B1A));
    Append(out, TextArea(spec.candidates, kSongTi, 0xFFE47A1C));
    Append(out, Button(spec.next, 6, 10, 16));
    Append(out, Button(spec.prev, 6, 10, 17));
    return out;
}

struct StatusButtonSpec {
    uint32_t bit;
    uint16_t id;
    uint16_t type;  // 11 single picture, 13 image sets
    int32_t slots[3];
    uint32_t count;
};

// Each row gives the mask bit, child id, control type, up to three image slots and how many of
// them are used. Shown buttons are laid out in row order.
constexpr StatusButtonSpec kStatusButtons[] = {
    {0x1, 38, 13, {62, 63, 64}, 3},  {0x2, 39, 13, {65, 66, 0}, 2},
    {0x4, 40, 13, {67, 68, 0}, 2},   {0x8, 41, 11, {69, 0, 0}, 1},
    {0x10, 42, 13, {70, 71, 0}, 2},  {0x20, 43, 11, {72, 0, 0}, 1},
    {0x40, 44, 11, {73, 0, 0}, 1},   {0x80, 45, 11, {74, 0, 0}, 1},
    {0x100, 46, 13, {75, 76, 0}, 2}, {0x200, 47, 13, {77, 78, 0}, 2},
    {0x400, 48, 11, {79, 0, 0}, 1},
};

std::vector<uint8_t> StatusBarLayout(uint32_t buttonMask, bool vertical) {
    constexpr uint16_t kButtonSide = 22;
    // along runs in the bar's direction: a vertical bar puts it into dy, a horizontal one into dx,
    // and the anchor is always 0.
    const auto at = [vertical](int16_t along, int16_t across) {
        return vertical ? ButtonPlace{0, across, along} : ButtonPlace{0, along, across};
    };

    std::vector<ChildEntry> entries;
    std::vector<uint8_t> records;
    const auto add = [&](uint16_t id, uint16_t type, const auto& record) {
        // An entry's offset is the length of records before its record is appended, so offsets
        // count from the start of the records area.
        entries.push_back(Child(id, type, static_cast<uint32_t>(records.size()), sizeof(record)));
        Append(records, record);
    };

    // This button is always present at 5. Masked buttons start at 32, and each one shown moves the
    // next 23 further; for example, mask 0x9 puts id 38 at 32 and id 41 at 55.
    add(54, 11, Button(at(5, 2), kButtonSide, kButtonSide, 80));
    int16_t along = 32;
    for (const StatusButtonSpec& b : kStatusButtons) {
        // Mask bits without a row, above 0x400, have no effect.
        if (!(buttonMask & b.bit)) continue;
        const ButtonPlace p = at(along, 2);
        if (b.type == 11) {
            add(b.id, b.type, Button(p, kButtonSide, kButtonSide, b.slots[0]));
        } else {
            MultiStateButtonRecord m{};
            m.placement = Placement{p.anchor, p.dx, p.dy, kButtonSide, kButtonSide};
            // All three slots are copied, unused ones as 0; imageCount says how many are in use.
            std::memcpy(m.imageSlot, b.slots, sizeof m.imageSlot);
            m.imageCount = b.count;
            CopyText(m.tipText, kHelp);
            add(b.id, b.type, m);
        }
        along = static_cast<int16_t>(along + 23);
    }

    // The two orientations swap width and height, and set margins at the ends of the bar's length:
    // top and bottom when vertical, left and right otherwise.
    StatusBarHeader h{};
    h.sizeMode = 1;
    if (vertical) {
        h.topMargin = 35;
        h.bottomMargin = 4;
        h.shadow = ShadowBlock{0, 0, 1, 1, 1, 2};
        h.width = 27;
        h.height = 62;
    } else {
        h.leftMargin = 35;
        h.rightMargin = 4;
        h.shadow = ShadowBlock{0, 0, 1, 2, 1, 1};
        h.width = 62;
        h.height = 27;
    }
    h.backgroundSlot = 61;
    h.childCount = static_cast<uint32_t>(entries.size());

    std::vector<uint8_t> out;
    Append(out, h);
    for (const ChildEntry& e : entries) Append(out, e);
    // Header, then all entries, then all records, so the records area begins right after the last
    // entry.
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

}  // namespace

std::vector<uint8_t> DefaultSkinBuilder::Build(SectionTable& table, uint32_t buttonMask,
                                               uint8_t statusVertical) {
    // Any value other than 1 gives a horizontal bar.
    const bool vertical = statusVertical == 1;
    table.verticalStatusBar = vertical ? 1 : 0;

    const CloudImageRecord cloud{{19, 20, 21, 22}, 23, -1};
    std::vector<uint8_t> cloudBytes;
    Append(cloudBytes, cloud);
    // By index: two one-window layouts, two split-window layouts, a 44-byte zero section, the
    // cloud picture list and the status bar.
    const std::vector<uint8_t> parts[7] = {
        OneWindowLayout(kLayouts[0]),
        OneWindowLayout(kLayouts[1]),
        SplitWindowLayout(kLayouts[2]),
        SplitWindowLayout(kLayouts[3]),
        std::vector<uint8_t>(44, 0),  // read by nobody
        cloudBytes,
        StatusBarLayout(buttonMask, vertical),
    };

    std::vector<uint8_t> blob;
    const uint16_t count = 7;
    // The count is written as a 16-bit value ahead of the entries.
    Append(blob, count);
    uint32_t offset = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const auto size = static_cast<uint32_t>(parts[i].size());
        // Section offsets count from the start of the data area after the last entry; for example,
        // sections of 100 and 60 bytes get offsets 0 and 100, and a third starts at 160.
        Append(blob, DirectoryEntry{i, 0, offset, size});
        offset += size;
    }
    for (const auto& part : parts) blob.insert(blob.end(), part.begin(), part.end());
    return blob;
}

}  // namespace kv::engine
