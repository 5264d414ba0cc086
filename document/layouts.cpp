/*
 * Builds the layouts of a new skin and reads the layouts of a skin image back into the same
 * records. ApplyDefaultLayouts clears everything, then fills each window, the status bar and the
 * cloud pictures with fixed values and child directories whose offsets add up record by record.
 * ReadLayouts parses each layout section as a header, then a child directory read by ChildWalker,
 * then records that must follow each other in directory order. CustomPlaces and TakeCustomImages
 * map custom-picture ids onto the fixed places and image slots of their group. The horizontal
 * window is read before the vertical one because vertical pictures that point at horizontal slots
 * copy the horizontal records.
 */
#include "document/layouts.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "document/text.h"
#include "platform/byte_reader.h"

namespace kv::document {

namespace {

// ---- the layouts of a new skin ----

void SetTextArea(TextAreaRecord& r, uint16_t top, uint16_t bottom, uint16_t left, uint16_t right,
                 std::u16string_view latinFace, uint32_t colour) {
    r.topReserve = top;
    r.bottomReserve = bottom;
    r.leftReserve = left;
    r.rightReserve = right;
    // Every text area gets the same Chinese face and size 16; only the Latin face and the colour
    // differ between callers.
    SetFixedText(r.chineseFontFace, u"宋体");
    SetFixedText(r.latinFontFace, latinFace);
    r.chineseFontSize = 16;
    r.latinFontSize = 16;
    r.bold = 0;
    r.textColour = colour;
}

void SetButton(ButtonRecord& b, uint32_t anchor, int16_t x, int16_t y, uint16_t length,
               uint16_t width, int32_t slot) {
    // Page buttons and status buttons share this helper; arrowColour starts at 0, and every tip
    // gets the same text.
    b.placement = {anchor, x, y, length, width};
    b.imageSlot = slot;
    b.arrowColour = 0;
    SetFixedText(b.tipText, u"帮助");
}

void SetMultiState(MultiStateButtonRecord& b, int16_t x, int16_t y,
                   std::initializer_list<int> slots) {
    // Multi-state status buttons always sit at anchor 0 in a 22 x 22 box. Callers pass two or
    // three slots, which fit the three entries of imageSlot.
    b.placement = {0, x, y, 22, 22};
    int i = 0;
    for (int s : slots) b.imageSlot[i++] = s;
    // Gives how many of the three slots are used, e.g. 3 for {62, 63, 64} and 2 for {65, 66}; the
    // unused one keeps the zero from the clearing in ApplyDefaultLayouts.
    b.imageCount = static_cast<uint32_t>(slots.size());
    SetFixedText(b.tipText, u"帮助");
}

void SetStretch(NineGrid& g) {
    // Mode 0 stretches, with stretch margins top 4, bottom 7, left 4, right 4.
    g = {0, 4, 7, 4, 4};
}

void DefaultSingleWindow(SingleWindowLayout& w, bool vertical) {
    w.header.textAnchorX = 0;
    w.header.textAnchorY = 5;
    SetStretch(w.header.background);
    w.header.caretColour = 0xFFE8863E;
    w.header.focusedCandidateColour = 0xFF1434DE;
    w.header.hintColour = 0xFFBEBEBE;
    // Vertical uses slot 10 and horizontal slot 9, and both default to the same panel picture.
    w.header.backgroundSlot = vertical ? 10 : 9;
    SetTextArea(w.composition, 9, 5, 11, 70, u"Arial", 0xFFC76B1A);
    if (vertical) {
        SetTextArea(w.candidates, 8, 25, 11, 50, u"宋体", 0xFFE47A1C);
        // Right (next page) uses slot 16 and left (previous page) slot 17, the page_next and
        // page_previous defaults. Vertical buttons sit at anchor 6, horizontal ones at anchor 8.
        SetButton(w.rightButton, 6, 26, 22, 6, 10, 16);
        SetButton(w.leftButton, 6, 12, 22, 6, 10, 17);
    } else {
        SetTextArea(w.candidates, 8, 12, 11, 35, u"宋体", 0xFFE47A1C);
        SetButton(w.rightButton, 8, 17, 25, 6, 10, 16);
        SetButton(w.leftButton, 8, 31, 25, 6, 10, 17);
    }
    // The split line and toolbox get values but are not listed in children, so ByteSize counts
    // neither of them.
    w.splitLine.lineColour = 0xFFF8ECDB;
    w.toolbox.placement.anchor = 2;

    // Offsets run back to back from the end of the directory: two 156-byte text areas at 0 and
    // 156, then two 84-byte buttons at 312 and 396, ending at 480.
    const ChildEntry base[4] = {
        {3, kTypeCompositionText, 0, kTextAreaSize},
        {4, kTypeCandidateList, 156, kTextAreaSize},
        {0, kTypePageButton, 312, kButtonSize},
        {1, kTypePageButton, 396, kButtonSize},
    };
    // The same four entries seed both the base copy and the live directory, so the two start out
    // identical.
    std::copy(std::begin(base), std::end(base), w.baseChildren);
    w.baseChildCount = 4;
    w.baseDataSize = 480;
    std::copy(std::begin(base), std::end(base), w.children);
    w.header.childCount = 4;
    w.childDataSize = 480;
}

void DefaultSplitWindow(SplitWindowLayout& w, bool vertical) {
    w.header.textAnchorX = 0;
    w.header.textAnchorY = 5;
    SetStretch(w.header.compositionBackground);
    SetStretch(w.header.candidateBackground);
    w.header.caretColour = 0xFFE8863E;
    // Composition backgrounds use slot 11 (horizontal) or 13 (vertical); candidate backgrounds use
    // 12 or 14.
    w.header.compositionBackgroundSlot = vertical ? 13 : 11;
    w.header.focusedCandidateColour = 0xFF1434DE;
    w.header.hintColour = 0xFFBEBEBE;
    w.header.candidateBackgroundSlot = vertical ? 14 : 12;
    SetTextArea(w.composition, 9, 10, 11, 120, u"Arial", 0xFFC76B1A);
    // Unlike the one-window default, the toolbox gets a full placement here: anchor 2, offset (55,
    // 12), size 10 x 10. It is still not listed in the directory.
    w.toolbox.placement = {2, 55, 12, 10, 10};
    if (vertical) {
        SetTextArea(w.candidates, 7, 25, 11, 70, u"宋体", 0xFFE47A1C);
        SetButton(w.rightButton, 6, 26, 22, 6, 10, 16);
        SetButton(w.leftButton, 6, 12, 22, 6, 10, 17);
    } else {
        SetTextArea(w.candidates, 7, 12, 11, 30, u"宋体", 0xFFE47A1C);
        SetButton(w.rightButton, 2, 16, 11, 6, 10, 16);
        SetButton(w.leftButton, 2, 30, 11, 6, 10, 17);
    }
    // Only the composition text (id 12) is listed. Group A holds one child and group B none, so
    // the data size is one text area, 156 bytes.
    w.baseChildren[0] = {12, kTypeCompositionText, 0, kTextAreaSize};
    w.baseChildCountA = 1;
    w.baseChildCountB = 0;
    w.baseDataSize = kTextAreaSize;
    w.children[0] = w.baseChildren[0];
    w.header.compositionChildCount = 1;
    w.header.candidateChildCount = 0;
    w.childDataSize = kTextAreaSize;
}

void DefaultStatusBar(StatusBarLayout& s) {
    s.header.sizeMode = 0;
    s.header.topMargin = 0;
    s.header.bottomMargin = 0;
    s.header.leftMargin = 35;
    s.header.rightMargin = 4;
    s.header.width = 128;
    s.header.height = 27;
    // Slot 61 is the status panel picture; with sizeMode 0 the bar keeps the fixed 128 x 27 size
    // set above.
    s.header.backgroundSlot = 61;
    // Ime mode, account, pinyin scheme and simplified/traditional all sit at (32, 2). The
    // account's states are listed as 71 then 70.
    SetMultiState(s.imeMode, 32, 2, {62, 63, 64});
    SetMultiState(s.fullWidth, 55, 2, {65, 66});
    SetMultiState(s.punctuation, 78, 2, {67, 68});
    // The soft keyboard alone is 22 x 24 at y 0; the other single buttons share (101, 2) and 22 x
    // 22.
    SetButton(s.softKeyboard, 0, 71, 0, 22, 24, 69);
    SetMultiState(s.account, 32, 2, {71, 70});
    SetButton(s.skinPanel, 0, 101, 2, 22, 22, 72);
    SetButton(s.symbolPanel, 0, 101, 2, 22, 22, 73);
    SetButton(s.search, 0, 101, 2, 22, 22, 74);
    SetMultiState(s.pinyinScheme, 32, 2, {75, 76});
    SetMultiState(s.simplifiedTraditional, 32, 2, {77, 78});
    SetButton(s.settings, 0, 101, 2, 22, 22, 79);

    // Each entry's type and size follow from whether the id has a multi-state record (92 bytes) or
    // a single one (84). So offsets run 0, 92, 184, 276 (id 41), 360, 452 and on to 888 for id 48,
    // ending at 972.
    uint32_t offset = 0;
    for (int id = 38; id <= 48; ++id) {
        const uint16_t type = s.MultiState(id) ? kTypeMultiStateButton : kTypeSingleButton;
        const uint32_t size = RecordSizeOfType(type);
        s.baseChildren[id - 38] = {static_cast<uint16_t>(id), type, offset, size};
        s.children[id - 38] = s.baseChildren[id - 38];
        offset += size;
    }
    s.baseDataSize = offset;
    s.childDataSize = offset;
    // Eleven children, ids 38..48; custom pictures 49..53 start out unlisted.
    s.header.childCount = 11;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Status bar records by id.

MultiStateButtonRecord* StatusBarLayout::MultiState(int id) {
    // The non-const overload reuses the const lookup. The const_cast only restores the constness
    // this non-const object already had.
    return const_cast<MultiStateButtonRecord*>(std::as_const(*this).MultiState(id));
}
const MultiStateButtonRecord* StatusBarLayout::MultiState(int id) const {
    // Ids 38, 39, 40, 42, 46 and 47 have multi-state records. The fields are declared with 47
    // before 46, unlike the id order.
    switch (id) {
        case 38:
            return &imeMode;
        case 39:
            return &fullWidth;
        case 40:
            return &punctuation;
        case 42:
            return &account;
        case 46:
            return &pinyinScheme;
        case 47:
            return &simplifiedTraditional;
        default:
            return nullptr;
    }
}
ButtonRecord* StatusBarLayout::Single(int id) {
    return const_cast<ButtonRecord*>(std::as_const(*this).Single(id));
}
const ButtonRecord* StatusBarLayout::Single(int id) const {
    // Ids 41, 43, 44, 45 and 48 are single-image buttons. With MultiState, this covers each of
    // 38..48 exactly once.
    switch (id) {
        case 41:
            return &softKeyboard;
        case 43:
            return &skinPanel;
        case 44:
            return &symbolPanel;
        case 45:
            return &search;
        case 48:
            return &settings;
        default:
            return nullptr;
    }
}
Placement* StatusBarLayout::ElementPlacement(int id) {
    return const_cast<Placement*>(std::as_const(*this).ElementPlacement(id));
}
const Placement* StatusBarLayout::ElementPlacement(int id) const {
    if (const auto* m = MultiState(id)) return &m->placement;
    if (const auto* b = Single(id)) return &b->placement;
    // Custom pictures 49..53 map to places 0..4; 54 and every other id give null.
    if (id >= 49 && id <= 53) return &customImages[id - 49].placement;
    return nullptr;
}

void ApplyDefaultLayouts(SkinLayouts& l) {
    // Value-initialising first zeroes every field the helpers do not set, such as shadows, unused
    // words and the records of unlisted elements.
    l = {};
    DefaultSingleWindow(l.horizontalWindow, false);
    DefaultSingleWindow(l.verticalWindow, true);
    DefaultSplitWindow(l.horizontalSplitWindow, false);
    DefaultSplitWindow(l.verticalSplitWindow, true);
    DefaultStatusBar(l.statusBar);
    // Cloud states use slots 19..22 and the fifth picture slot 23; -1 leaves the candidate
    // highlight image off.
    l.cloudImages = {{19, 20, 21, 22}, 23, -1};
    // Only ime mode (38), full width (39), punctuation (40) and settings (48) start enabled; the
    // index is the id minus 38.
    for (int id : {38, 39, 40, 48}) l.statusElementEnabled[id - kFirstStatusElement] = true;
    // -1 marks every vertical custom picture as not shared with the horizontal window.
    std::fill(std::begin(l.verticalSharedImage), std::end(l.verticalSharedImage), -1);
}

// ---------------------------------------------------------------------------------------------
// Reading layouts from a skin image.

namespace {

// Walks a layout's child directory and the records behind it together. Each record must be the
// next one after the previous record, of the control type and size its entry names, so the
// engine (which follows the entries) and the document (which follows the order) read the same.
class ChildWalker {
public:
    // Reads all count directory entries up front, and records start right after them: a 48-byte
    // window header with 4 entries puts record 0 at byte 96. Widening count and i to 64 bits keeps
    // the sums from wrapping. A failed entry read stops the loop and leaves the walker failed.
    ChildWalker(std::span<const uint8_t> section, uint64_t directoryOffset, uint32_t count,
                ChildEntry* children)
        : m_reader(section), m_recordsStart(directoryOffset + uint64_t{count} * kEntrySize) {
        m_ok = true;
        for (uint32_t i = 0; i < count && m_ok; ++i) {
            m_ok = m_reader.Read(directoryOffset + uint64_t{i} * kEntrySize, children[i]);
        }
    }
    bool Ok() const { return m_ok; }

    template <typename T>
    bool Take(const ChildEntry& entry, uint16_t type, T& record) {
        // The size check below compares a uint32_t field with sizeof(T), which this guarantees
        // fits.
        static_assert(sizeof(T) <= UINT32_MAX);
        // Rejects an entry whose type differs, whose offset is not the running total of the
        // records taken so far, or whose size does not match the record. A failure sticks, so
        // every later Take fails too.
        if (!m_ok || entry.controlType != type || entry.offset != m_next ||
            entry.size != sizeof(T) || RecordSizeOfType(type) != sizeof(T) ||
            !m_reader.Read(m_recordsStart + m_next, record)) {
            return m_ok = false;
        }
        // Advances the expected offset, e.g. from 156 to 312 after the second text area.
        m_next += static_cast<uint32_t>(sizeof(T));
        return true;
    }

private:
    platform::ByteReader m_reader;
    uint64_t m_recordsStart;
    uint32_t m_next = 0;
    bool m_ok = false;
};

// A custom picture's place in its group: its id names it, and no two share one.
class CustomPlaces {
public:
    explicit CustomPlaces(uint16_t firstId) : m_firstId(firstId) {}
    // The place is the id minus the group's first id. With firstId 6, id 8 is place 2 and id 11 is
    // out of range; a second id 8 is rejected as a duplicate.
    int Take(uint16_t id) {
        const int place = id - m_firstId;
        if (place < 0 || place >= kCustomImagesPerGroup || m_taken[place]) return -1;
        m_taken[place] = true;
        return place;
    }

private:
    uint16_t m_firstId;
    bool m_taken[kCustomImagesPerGroup] = {};
};

// Reads children [first, end) as custom pictures of the group; each record's image slot becomes
// the group's slot for its place. storedImage, when given, receives the image index each place
// was stored with (it stays -1 for places not read).
bool TakeCustomImages(ChildWalker& walker, const ChildEntry* children, uint32_t first, uint32_t end,
                      const CustomImageGroup& group, ImageRecord* records,
                      int32_t* storedImage = nullptr) {
    // More children than the five places can never fit, since each place is taken at most once.
    // Callers always pass first no greater than end, so the unsigned difference does not wrap.
    if (end - first > kCustomImagesPerGroup) return false;
    CustomPlaces places(group.firstId);
    for (uint32_t j = first; j < end; ++j) {
        const int place = places.Take(children[j].id);
        if (place < 0 || !walker.Take(children[j], kTypeImage, records[place])) return false;
        // The caller gets the slot the file stored. The record then gets the group's own slot for
        // that place, e.g. vertical place 2 becomes slot 33 whatever the file said.
        if (storedImage) storedImage[place] = records[place].imageSlot;
        records[place].imageSlot = group.firstSlot + place;
    }
    return true;
}

// One-window layout: the four fixed records, then split line, toolbox and custom pictures as the
// child directory names them.
bool ReadSingleWindow(std::span<const uint8_t> bytes, SingleWindowLayout& l, bool& splitLine,
                      bool& toolbox, const CustomImageGroup& group,
                      int32_t* storedImage = nullptr) {
    // The header's childCount decides how many entries follow.
    if (!platform::ByteReader(bytes).Read(0, l.header)) return false;
    const uint32_t count = l.header.childCount;
    // There are at least the 4 fixed children and at most 11 places: 4 fixed, split line, toolbox
    // and 5 pictures.
    if (count < 4 || count > std::size(l.children)) return false;
    ChildWalker w(bytes, kWindowHeaderSize, count, l.children);
    const ChildEntry* c = l.children;
    // The four fixed children must come first in this order: composition 3, candidates 4, next
    // page 0, previous page 1.
    if (c[0].id != 3 || c[1].id != 4 || c[2].id != 0 || c[3].id != 1) return false;
    if (!w.Take(c[0], kTypeCompositionText, l.composition) ||
        !w.Take(c[1], kTypeCandidateList, l.candidates) ||
        !w.Take(c[2], kTypePageButton, l.rightButton) ||
        !w.Take(c[3], kTypePageButton, l.leftButton))
        return false;
    uint32_t next = 4;
    // The split line (id 2) may only appear right after the fixed four, and the toolbox (id 5)
    // only right after that. An id 5 in position 4 is read as the toolbox, with the split line
    // flag false.
    splitLine = next < count && c[next].id == 2;
    if (splitLine && !w.Take(c[next++], kTypeSplitLine, l.splitLine)) return false;
    toolbox = next < count && c[next].id == 5;
    if (toolbox && !w.Take(c[next++], kTypeImage, l.toolbox)) return false;
    // Every entry that remains must be a custom picture of the group.
    return TakeCustomImages(w, c, next, count, group, l.customImages, storedImage);
}

bool ReadSplitWindow(std::span<const uint8_t> bytes, SplitWindowLayout& l, bool& toolbox,
                     const CustomImageGroup& compositionGroup,
                     const CustomImageGroup& candidateGroup) {
    if (!platform::ByteReader(bytes).Read(0, l.header)) return false;
    const uint32_t a = l.header.compositionChildCount;
    const uint32_t b = l.header.candidateChildCount;
    // Group A holds the composition text plus an optional toolbox and up to five pictures (1..7
    // children). Group B holds the candidate list and two buttons plus up to five pictures (3..8).
    // So a + b never exceeds the 15 children.
    if (a < 1 || a > 7 || b < 3 || b > 8) return false;
    ChildWalker w(bytes, kSplitWindowHeaderSize, a + b, l.children);
    const ChildEntry* c = l.children;
    if (c[0].id != 12 || !w.Take(c[0], kTypeCompositionText, l.composition)) return false;
    uint32_t next = 1;
    // The toolbox is recognised only right after the composition text and only inside group A.
    toolbox = next < a && c[next].id == 13;
    if (toolbox && !w.Take(c[next++], kTypeImage, l.toolbox)) return false;
    if (!TakeCustomImages(w, c, next, a, compositionGroup, l.compositionImages)) return false;
    // Group B must open with candidate list 19, next page 20 and previous page 21; b of at least 3
    // keeps these indexes among the entries read.
    if (c[a].id != 19 || c[a + 1].id != 20 || c[a + 2].id != 21) return false;
    if (!w.Take(c[a], kTypeCandidateList, l.candidates) ||
        !w.Take(c[a + 1], kTypePageButton, l.rightButton) ||
        !w.Take(c[a + 2], kTypePageButton, l.leftButton))
        return false;
    // Entries after those three are the candidate group's pictures.
    return TakeCustomImages(w, c, a + 3, a + b, candidateGroup, l.candidateImages);
}

// Status bar: element records for ids 38..48 in directory order, then the custom pictures.
bool ReadStatusBar(std::span<const uint8_t> bytes, StatusBarLayout& s, bool* enabled) {
    // Elements are enabled only by being listed, so the default flags are cleared before anything
    // is read.
    std::fill(enabled, enabled + kStatusElementCount, false);
    if (!platform::ByteReader(bytes).Read(0, s.header)) return false;
    const uint32_t count = s.header.childCount;
    // Any count up to 17 passes, zero included.
    if (count > std::size(s.children)) return false;
    ChildWalker w(bytes, kStatusBarHeaderSize, count, s.children);
    uint32_t customs[std::size(s.children)];
    uint32_t customCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ChildEntry& e = s.children[i];
        bool read = false;
        if (auto* m = s.MultiState(e.id)) {
            read = w.Take(e, kTypeMultiStateButton, *m);
        } else if (auto* b = s.Single(e.id)) {
            read = w.Take(e, kTypeSingleButton, *b);
        } else {
            customs[customCount++] = i;  // their records follow every element's
            continue;
        }
        // An id listed twice is rejected; flag indexes are the id minus 38, so ids 38..48 fill
        // indexes 0..10.
        if (!read || enabled[e.id - kFirstStatusElement]) return false;
        enabled[e.id - kFirstStatusElement] = true;
    }
    if (customCount > kCustomImagesPerGroup) return false;
    CustomPlaces places(kStatusCustomImages.firstId);
    // Id 54 also lands in this loop and is rejected, because it falls outside places 0..4 of first
    // id 49.
    for (uint32_t k = 0; k < customCount; ++k) {
        const ChildEntry& e = s.children[customs[k]];
        const int place = places.Take(e.id);
        if (place < 0 || !w.Take(e, kTypeImage, s.customImages[place])) return false;
    }
    return w.Ok();
}

}  // namespace

bool ReadLayouts(std::span<const DirectoryEntry, kSlotCount> entries, std::span<const uint8_t> data,
                 SkinLayouts& out) {
    // Each section is the slice of the data area named by the directory entry at that index.
    const auto section = [&](int index) {
        const DirectoryEntry& e = entries[static_cast<size_t>(index)];
        return platform::ByteReader(data).Slice(e.offset, e.size);
    };
    // An empty slice, such as one from a size-0 entry, means the layout is absent.
    const auto present = [&](int index) { return !section(index).empty(); };
    // The two one-window layouts and the status bar are required. The split windows and cloud
    // pictures are optional, and when absent they keep the values out already had.
    if (!present(kLayoutHorizontal) || !present(kLayoutVertical) || !present(kLayoutStatusBar))
        return false;

    // Toolbox flags go to index 0 for horizontal, 2 for vertical, and 1 and 3 for the split
    // windows, matching the order of SkinLayouts::toolboxShown.
    if (!ReadSingleWindow(section(kLayoutHorizontal), out.horizontalWindow, out.splitLineEnabled[0],
                          out.toolboxShown[0], kHorizontalCustomImages))
        return false;

    SingleWindowLayout& v = out.verticalWindow;
    // Places not read keep -1, which lies outside 26..30 below, so they stay unshared.
    int32_t stored[kCustomImagesPerGroup] = {-1, -1, -1, -1, -1};
    if (!ReadSingleWindow(section(kLayoutVertical), v, out.splitLineEnabled[1], out.toolboxShown[2],
                          kVerticalCustomImages, stored))
        return false;
    // A vertical picture stored with one of the horizontal group's slots 26..30 takes the
    // horizontal record at the same place, then its own vertical slot. For example, stored 27 at
    // place 1 gives slot 32 and verticalSharedImage[1] = 27.
    for (int i = 0; i < kCustomImagesPerGroup; ++i) {
        out.verticalSharedImage[i] = -1;
        const int image = stored[i];
        if (image < kHorizontalCustomImages.firstSlot ||
            image >= kHorizontalCustomImages.firstSlot + kCustomImagesPerGroup)
            continue;
        // Written when the vertical window shared the horizontal one's custom pictures.
        v.customImages[i] = out.horizontalWindow.customImages[i];
        v.customImages[i].imageSlot = kVerticalCustomImages.firstSlot + i;
        out.verticalSharedImage[i] = image;
    }

    if (present(kLayoutSplitHorizontal) &&
        !ReadSplitWindow(section(kLayoutSplitHorizontal), out.horizontalSplitWindow,
                         out.toolboxShown[1], kHorizontalSplitCompositionImages,
                         kHorizontalSplitCandidateImages))
        return false;
    if (present(kLayoutSplitVertical) &&
        !ReadSplitWindow(section(kLayoutSplitVertical), out.verticalSplitWindow,
                         out.toolboxShown[3], kVerticalSplitCompositionImages,
                         kVerticalSplitCandidateImages))
        return false;
    if (!ReadStatusBar(section(kLayoutStatusBar), out.statusBar, out.statusElementEnabled))
        return false;
    // The cloud record is copied whole from the start of its section, only when that section is
    // present.
    if (present(kLayoutCloudImages) &&
        !platform::ByteReader(section(kLayoutCloudImages)).Read(0, out.cloudImages))
        return false;
    return true;
}

}  // namespace kv::document
