#include "document/skin_document.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <utility>

#include "document/default_images.h"
#include "document/text.h"

namespace kv::document {

namespace {

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kSlotCount;
}

void SetTextArea(TextAreaRecord& r, uint16_t top, uint16_t bottom, uint16_t left, uint16_t right,
                 std::u16string_view latinFace, uint32_t colour) {
    r.topReserve = top;
    r.bottomReserve = bottom;
    r.leftReserve = left;
    r.rightReserve = right;
    SetFixedText(r.chineseFontFace, u"宋体");
    SetFixedText(r.latinFontFace, latinFace);
    r.chineseFontSize = 16;
    r.latinFontSize = 16;
    r.bold = 0;
    r.textColour = colour;
}

void SetButton(ButtonRecord& b, uint32_t anchor, int16_t x, int16_t y, uint16_t length,
               uint16_t width, int32_t slot) {
    b.placement = {anchor, x, y, length, width};
    b.imageSlot = slot;
    b.arrowColour = 0;
    SetFixedText(b.tipText, u"帮助");
}

void SetMultiState(MultiStateButtonRecord& b, int16_t x, int16_t y,
                   std::initializer_list<int> slots) {
    b.placement = {0, x, y, 22, 22};
    int i = 0;
    for (int s : slots) b.imageSlot[i++] = s;
    b.imageCount = static_cast<uint32_t>(slots.size());
    SetFixedText(b.tipText, u"帮助");
}

void SetStretch(NineGrid& g) {
    g = {0, 4, 7, 4, 4};
}

void DefaultSingleWindow(SingleWindowLayout& w, bool vertical) {
    w.header.textAnchorX = 0;
    w.header.textAnchorY = 5;
    SetStretch(w.header.background);
    w.header.caretColour = 0xFFE8863E;
    w.header.focusedCandidateColour = 0xFF1434DE;
    w.header.hintColour = 0xFFBEBEBE;
    w.header.backgroundSlot = vertical ? 10 : 9;
    SetTextArea(w.composition, 9, 5, 11, 70, u"Arial", 0xFFC76B1A);
    if (vertical) {
        SetTextArea(w.candidates, 8, 25, 11, 50, u"宋体", 0xFFE47A1C);
        SetButton(w.rightButton, 6, 26, 22, 6, 10, 16);
        SetButton(w.leftButton, 6, 12, 22, 6, 10, 17);
    } else {
        SetTextArea(w.candidates, 8, 12, 11, 35, u"宋体", 0xFFE47A1C);
        SetButton(w.rightButton, 8, 17, 25, 6, 10, 16);
        SetButton(w.leftButton, 8, 31, 25, 6, 10, 17);
    }
    w.splitLine.lineColour = 0xFFF8ECDB;
    w.toolbox.placement.anchor = 2;

    const ChildEntry base[4] = {
        {3, kTypeCompositionText, 0, kTextAreaSize},
        {4, kTypeCandidateList, 156, kTextAreaSize},
        {0, kTypePageButton, 312, kButtonSize},
        {1, kTypePageButton, 396, kButtonSize},
    };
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
    w.header.compositionBackgroundSlot = vertical ? 13 : 11;
    w.header.focusedCandidateColour = 0xFF1434DE;
    w.header.hintColour = 0xFFBEBEBE;
    w.header.candidateBackgroundSlot = vertical ? 14 : 12;
    SetTextArea(w.composition, 9, 10, 11, 120, u"Arial", 0xFFC76B1A);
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
    s.header.backgroundSlot = 61;
    SetMultiState(s.imeMode, 32, 2, {62, 63, 64});
    SetMultiState(s.fullWidth, 55, 2, {65, 66});
    SetMultiState(s.punctuation, 78, 2, {67, 68});
    SetButton(s.softKeyboard, 0, 71, 0, 22, 24, 69);
    SetMultiState(s.account, 32, 2, {71, 70});
    SetButton(s.skinPanel, 0, 101, 2, 22, 22, 72);
    SetButton(s.symbolPanel, 0, 101, 2, 22, 22, 73);
    SetButton(s.search, 0, 101, 2, 22, 22, 74);
    SetMultiState(s.pinyinScheme, 32, 2, {75, 76});
    SetMultiState(s.simplifiedTraditional, 32, 2, {77, 78});
    SetButton(s.settings, 0, 101, 2, 22, 22, 79);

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
    s.header.childCount = 11;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Status bar records by id.

MultiStateButtonRecord* StatusBarLayout::MultiState(int id) {
    return const_cast<MultiStateButtonRecord*>(std::as_const(*this).MultiState(id));
}
const MultiStateButtonRecord* StatusBarLayout::MultiState(int id) const {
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
    if (id >= 49 && id <= 53) return &customImages[id - 49].placement;
    return nullptr;
}

int StatusElementOfKey(int key) {
    if (key >= 62 && key <= 64) return 38;
    if (key >= 65 && key <= 66) return 39;
    if (key >= 67 && key <= 68) return 40;
    if (key == 69) return 41;
    if (key >= 70 && key <= 71) return 42;
    if (key == 72) return 43;
    if (key == 73) return 44;
    if (key == 74) return 45;
    if (key >= 75 && key <= 76) return 46;
    if (key >= 77 && key <= 78) return 47;
    if (key == 79) return 48;
    if (key >= 81 && key <= 85) return 49 + (key - 81);
    return -1;
}

// ---------------------------------------------------------------------------------------------

SkinDocument::SkinDocument() {
    ResetImageTable();
    ApplyDefaults();
}

SkinDocument::~SkinDocument() = default;
SkinDocument::SkinDocument(SkinDocument&&) noexcept = default;
SkinDocument& SkinDocument::operator=(SkinDocument&&) noexcept = default;

SkinDocument& GetSkinDocument() {
    static SkinDocument document;
    return document;
}

void SkinDocument::ApplyDefaults() {
    openedFromFile = false;
    std::fill(std::begin(splitLineEnabled), std::end(splitLineEnabled), false);
    std::fill(std::begin(toolboxShown), std::end(toolboxShown), false);

    horizontalWindow = {};
    verticalWindow = {};
    horizontalSplitWindow = {};
    verticalSplitWindow = {};
    statusBar = {};

    std::fill(std::begin(statusElementEnabled), std::end(statusElementEnabled), false);
    for (int id : {38, 39, 40, 48}) statusElementEnabled[id - kFirstStatusElement] = true;

    std::fill(std::begin(slotIncluded), std::end(slotIncluded), true);

    header = {};
    header.magic = kSkinMagic;
    header.revision = 1;
    header.formatVersion = 2;
    header.imagesInBlob = 1;
    header.entryCount = 0;

    initialColours[0] = {0, 0xC76B1A};
    initialColours[1] = {1, 0xE8863E};
    initialColours[2] = {2, 0xE47A1C};
    initialColours[3] = {3, 0x1434DE};
    for (auto& f : fontChoices) f = {};
    fontChoices[0] = {0, {}, 16, 0};
    SetFixedText(fontChoices[0].face, u"宋体");
    fontChoices[1] = {1, {}, 16, 0};
    SetFixedText(fontChoices[1].face, u"Arial");
    fontChoices[2] = {2, {}, 16, 0};
    SetFixedText(fontChoices[2].face, u"宋体");

    SetFixedText(header.skinName, u"Korvane输入法");
    SetFixedText(header.authorName, u"Author");
    SetFixedText(header.editDate, FormatToday());

    ApplyLayoutDefaults();
}

void SkinDocument::ApplyLayoutDefaults() {
    directory = {};
    auto append = [this](uint16_t index, uint32_t size) {
        directory.entries[directory.count] = {index, 0, directory.dataSize, size};
        ++directory.count;
        directory.dataSize += size;
    };
    DefaultSingleWindow(horizontalWindow, false);
    append(0, horizontalWindow.ByteSize());
    DefaultSingleWindow(verticalWindow, true);
    append(1, verticalWindow.ByteSize());
    DefaultSplitWindow(horizontalSplitWindow, false);
    append(2, horizontalSplitWindow.ByteSize());
    DefaultSplitWindow(verticalSplitWindow, true);
    append(3, verticalSplitWindow.ByteSize());
    cloudImages = {{19, 20, 21, 22}, 23, -1};
    append(5, kCloudImageSize);
    DefaultStatusBar(statusBar);
    append(6, statusBar.ByteSize());
}

void SkinDocument::ResetToNewSkin() {
    ApplyDefaults();
    ReleaseOwnedImages();
    ResetImageTable();
    BuildSkinBlob(0);
}

// ---------------------------------------------------------------------------------------------
// Image slots.

bool SkinDocument::LoadSlotFromFile(int slot, const std::string& path) {
    if (!ValidSlot(slot)) return false;
    ImageSlot& s = imageSlots[slot];
    m_slotPaths[slot] = path;
    m_slotBuffers[slot].reset();
    s.data = nullptr;
    s.size = 0;
    s.owned = true;

    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return true;  // the slot stays empty; pages check files before loading
    const std::streamoff length = in.tellg();
    if (length <= 0 || static_cast<uint64_t>(length) > UINT32_MAX) return true;
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.get()), length)) return true;
    m_slotBuffers[slot] = std::move(bytes);
    s.data = m_slotBuffers[slot].get();
    s.size = static_cast<uint32_t>(length);
    return true;
}

bool SkinDocument::SetSlotData(int slot, const uint8_t* bytes, uint32_t size) {
    if (!ValidSlot(slot)) return false;
    ImageSlot& s = imageSlots[slot];
    std::unique_ptr<uint8_t[]> previous = std::move(m_slotBuffers[slot]);
    const uint8_t* previousEnd = previous ? s.data + s.size : nullptr;
    s.data = bytes;
    s.size = bytes ? size : 0;
    s.owned = false;
    m_slotPaths[slot].clear();
    // Bytes taken from the slot's own buffer keep that buffer alive.
    if (previous && bytes >= previous.get() && bytes < previousEnd)
        m_slotBuffers[slot] = std::move(previous);
    return true;
}

void SkinDocument::LoadDefaultSlotImage(int slot) {
    if (!ValidSlot(slot)) return;
    ImageSlot& s = imageSlots[slot];
    m_slotPaths[slot].clear();
    s.owned = false;
    const auto bytes = DefaultSlotImage(slot);
    if (!bytes.empty()) {
        m_slotBuffers[slot].reset();
        s.data = bytes.data();
        s.size = static_cast<uint32_t>(bytes.size());
    }
}

void SkinDocument::ResetSlot(int slot) {
    if (!ValidSlot(slot)) return;
    if (openedFromFile) {
        const DirectoryEntry& e = m_openedDirectory[slot];
        // Entries were checked against the data area when the file was opened.
        if (e.size > 0) {
            SetSlotData(slot, m_openedData.data() + e.offset, e.size);
        } else {
            SetSlotData(slot, nullptr, 0);
        }
        return;
    }
    ImageSlot& s = imageSlots[slot];
    m_slotBuffers[slot].reset();
    s.data = nullptr;
    s.size = 0;
    LoadDefaultSlotImage(slot);
}

void SkinDocument::ReleaseOwnedImages() {
    for (int i = 0; i < kSlotCount; ++i) {
        m_slotBuffers[i].reset();
        imageSlots[i].data = nullptr;
        // A slot without bytes must not claim a size: the serializer copies `size` bytes.
        imageSlots[i].size = 0;
    }
}

void SkinDocument::ResetImageTable() {
    for (int i = 0; i < kSlotCount; ++i) {
        ImageSlot& s = imageSlots[i];
        m_slotBuffers[i].reset();
        s.data = nullptr;
        s.size = 0;
        s.owned = false;
        m_slotPaths[i].clear();
        LoadDefaultSlotImage(i);
    }
}

std::span<const uint8_t> SkinDocument::SlotBytes(int slot) const {
    if (slot < 0 || slot >= kSlotCount || !imageSlots[slot].HoldsData()) return {};
    return {imageSlots[slot].data, imageSlots[slot].size};
}

std::string SkinDocument::GetSlotPath(int slot) const {
    if (!ValidSlot(slot)) return {};
    return m_slotPaths[slot];
}

// ---------------------------------------------------------------------------------------------
// Status bar and backgrounds.

std::optional<ElementRect> SkinDocument::GetStatusElementRect(int elementKey) const {
    const Placement* p = statusBar.ElementPlacement(StatusElementOfKey(elementKey));
    if (!p) return std::nullopt;
    return ElementRect{p->offsetX, p->offsetY, p->length, p->width};
}

void SkinDocument::MoveStatusElement(int elementKey, int dx, int dy) {
    Placement* p = statusBar.ElementPlacement(StatusElementOfKey(elementKey));
    if (!p) return;
    p->offsetX = static_cast<int16_t>(p->offsetX + dx);
    p->offsetY = static_cast<int16_t>(p->offsetY + dy);
}

bool SkinDocument::GetBackgroundStretch(int backgroundId, uint16_t& left, uint16_t& right,
                                        uint16_t& top, uint16_t& bottom) const {
    const NineGrid* g = nullptr;
    switch (backgroundId) {
        case 9:
            g = &horizontalWindow.header.background;
            break;
        case 10:
            g = &verticalWindow.header.background;
            break;
        case 11:
            g = &horizontalSplitWindow.header.compositionBackground;
            break;
        case 12:
            g = &horizontalSplitWindow.header.candidateBackground;
            break;
        case 13:
            g = &verticalSplitWindow.header.compositionBackground;
            break;
        case 14:
            g = &verticalSplitWindow.header.candidateBackground;
            break;
        default:
            return false;
    }
    left = g->stretchLeft;
    right = g->stretchRight;
    top = g->stretchTop;
    bottom = g->stretchBottom;
    return true;
}

bool SkinDocument::SetStatusElementEnabled(int elementId, bool on) {
    if (elementId < kFirstStatusElement || elementId >= kFirstStatusElement + kStatusElementCount)
        return false;
    statusElementEnabled[elementId - kFirstStatusElement] = on;
    UpdateStatusInclusion();
    return on;
}

bool SkinDocument::IsStatusElementEnabled(int elementId) const {
    if (elementId < kFirstStatusElement || elementId >= kFirstStatusElement + kStatusElementCount)
        return false;
    return statusElementEnabled[elementId - kFirstStatusElement];
}

void SkinDocument::UpdateStatusInclusion() {
    for (int id = 38; id <= 48; ++id) {
        const bool on = statusElementEnabled[id - kFirstStatusElement];
        for (int slot : StatusElementSlots(id)) slotIncluded[slot] = on;
    }
}

}  // namespace kv::document
