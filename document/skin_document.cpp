/*
 * Keeps the editable skin state: header, colours and fonts, the default layouts and their
 * directory, and a table of image slots. Each slot views bytes that are built in, lie in an opened
 * file, or sit in a buffer the slot owns, and it carries a version number. BuildSkinBlob compares
 * slot, version and size to decide whether the packed pictures must be copied again. Status-bar
 * calls switch elements on and off and keep `slotIncluded` in step, so the next build packs only
 * the pictures of elements that are shown.
 */
#include "document/skin_document.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "document/default_images.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "platform/file_read.h"

namespace kv::document {

namespace {

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kSlotCount;
}

}  // namespace

// Counting starts at 1 so that 0 stays free; AssignSlot gives version 0 to empty slots. Relaxed
// order is enough because only the uniqueness of each number matters, not its order against other
// memory.
uint64_t NewContentVersion() {
    // Shared by every document, so two documents never give different bytes the same number.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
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

// A function-local static, built on the first call; C++ makes that first construction thread-safe.
SkinDocument& GetSkinDocument() {
    static SkinDocument document;
    return document;
}

void SkinDocument::ApplyDefaults() {
    openedFromFile = false;
    // Every slot starts included. BuildSkinBlob and the status calls later clear the slots whose
    // element or custom picture is absent.
    std::fill(std::begin(slotIncluded), std::end(slotIncluded), true);

    header = {};
    header.magic = kSkinMagic;
    header.revision = 1;
    header.formatVersion = kSkinFormatVersion;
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
    ApplyDefaultLayouts(*this);
    // Clearing the directory resets count and dataSize, so each entry's offset is the size of the
    // layouts before it. For example, layouts of 100 and 80 bytes get offsets 0 and 100. Kind 0
    // marks a layout; BuildSkinBlob rebuilds this directory with the status bar before the cloud
    // images and adds pictures as kind 1.
    directory = {};
    auto append = [this](uint16_t index, uint32_t size) {
        directory.entries[directory.count] = {index, 0, directory.dataSize, size};
        ++directory.count;
        directory.dataSize += size;
    };
    append(kLayoutHorizontal, horizontalWindow.ByteSize());
    append(kLayoutVertical, verticalWindow.ByteSize());
    append(kLayoutSplitHorizontal, horizontalSplitWindow.ByteSize());
    append(kLayoutSplitVertical, verticalSplitWindow.ByteSize());
    append(kLayoutCloudImages, kCloudImageSize);
    append(kLayoutStatusBar, statusBar.ByteSize());
}

// The table is reset before the build, so the new blob packs the built-in pictures. The build is
// sent with window mode 0, and its result is not used.
void SkinDocument::ResetToNewSkin() {
    ApplyDefaults();
    ResetImageTable();  // replaces every slot, owned buffers included
    BuildSkinBlob(0);
}

// ---------------------------------------------------------------------------------------------
// Image slots.

void SkinDocument::AssignSlot(int slot, SlotSource source, std::span<const uint8_t> bytes,
                              std::unique_ptr<uint8_t[]> buffer) {
    // No range check here: every caller has checked the slot or loops over 0..kSlotCount. An empty
    // span always gives a null view, kEmpty and version 0, whatever source was passed.
    ImageSlot& s = m_imageSlots[slot];
    const bool empty = bytes.empty();
    s.data = empty ? nullptr : bytes.data();
    s.size = static_cast<uint32_t>(bytes.size());
    s.source = empty ? SlotSource::kEmpty : source;
    // Built-in pictures never change, so their slot keeps one number; other bytes get a new one
    // even when they happen to be equal.
    if (empty)
        m_slotVersions[slot] = 0;
    else if (source == SlotSource::kBuiltin)
        m_slotVersions[slot] = kBuiltinSlotVersion | static_cast<uint64_t>(slot);
    else
        m_slotVersions[slot] = NewContentVersion();
    // Set last: the new view may not point into the buffer it replaces.
    m_slotBuffers[slot] = std::move(buffer);
}

void SkinDocument::PointSlotAtOpened(int slot, int image) {
    // Copies nothing: the slot views the opened file's bytes. A zero-size entry leaves the slot
    // empty, and passing no buffer frees any buffer the slot owned.
    const DirectoryEntry& e = m_openedEntries[image];
    // Entries were checked against the data area when the file was read.
    AssignSlot(slot, SlotSource::kOpenedFile, OpenedData().subspan(e.offset, e.size));
}

bool SkinDocument::LoadSlotFromFile(int slot, const std::string& path) {
    if (!ValidSlot(slot)) return false;
    std::vector<uint8_t> bytes;
    // The size limit matches the slot's 32-bit size field. An empty file is refused, so loading a
    // file never clears a slot.
    if (platform::ReadRegularFile(path, bytes, UINT32_MAX) != platform::FileReadError::kNone ||
        bytes.empty())
        return false;
    if (!SetSlotBytes(slot, bytes)) return false;
    // The path is recorded after SetSlotBytes, because SetSlotBytes clears it.
    m_slotPaths[slot] = path;
    return true;
}

bool SkinDocument::SetSlotBytes(int slot, std::span<const uint8_t> bytes) {
    // The bytes are copied, so the caller's span may be freed afterwards. The buffer need not be
    // zero-filled, because memcpy writes every byte. Moving the unique_ptr keeps its address, so
    // the view stays valid. Empty input gives a null buffer and an empty slot.
    if (!ValidSlot(slot) || bytes.size() > UINT32_MAX) return false;
    std::unique_ptr<uint8_t[]> buffer;
    if (!bytes.empty()) {
        buffer = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
    }
    const std::span<const uint8_t> view(buffer.get(), bytes.size());
    AssignSlot(slot, SlotSource::kOwned, view, std::move(buffer));
    m_slotPaths[slot].clear();
    return true;
}

void SkinDocument::LoadDefaultSlotImage(int slot) {
    if (!ValidSlot(slot)) return;
    // The path is cleared even when the slot has no built-in picture.
    m_slotPaths[slot].clear();
    // A slot without a built-in picture keeps what it has.
    const auto bytes = DefaultSlotImage(slot);
    if (!bytes.empty()) AssignSlot(slot, SlotSource::kBuiltin, bytes);
}

void SkinDocument::ResetSlot(int slot) {
    if (!ValidSlot(slot)) return;
    m_slotPaths[slot].clear();
    // Slot i goes back to the opened file's entry i. Otherwise the slot is emptied first, because
    // LoadDefaultSlotImage leaves a slot with no built-in picture untouched.
    if (openedFromFile) {
        // A slot the file did not hold becomes empty.
        PointSlotAtOpened(slot, slot);
        return;
    }
    AssignSlot(slot, SlotSource::kEmpty, {});
    LoadDefaultSlotImage(slot);
}

// Empties every slot: built-in and opened views too, not only owned buffers. Versions become 0,
// and paths are kept.
void SkinDocument::ReleaseOwnedImages() {
    for (int i = 0; i < kSlotCount; ++i) AssignSlot(i, SlotSource::kEmpty, {});
}

void SkinDocument::ResetImageTable() {
    for (int i = 0; i < kSlotCount; ++i) {
        m_slotPaths[i].clear();
        AssignSlot(i, SlotSource::kBuiltin, DefaultSlotImage(i));
    }
}

const ImageSlot& SkinDocument::Slot(int slot) const {
    // Returning a static empty slot for a bad index means callers always get a reference.
    static const ImageSlot kNone;
    return ValidSlot(slot) ? m_imageSlots[slot] : kNone;
}

std::span<const uint8_t> SkinDocument::SlotBytes(int slot) const {
    if (!ValidSlot(slot) || !m_imageSlots[slot].HoldsData()) return {};
    return {m_imageSlots[slot].data, m_imageSlots[slot].size};
}

uint64_t SkinDocument::SlotVersion(int slot) const {
    return ValidSlot(slot) ? m_slotVersions[slot] : 0;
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
    // Offsets are kept in 16 bits, so the moved position is converted back to int16_t.
    p->offsetX = static_cast<int16_t>(p->offsetX + dx);
    p->offsetY = static_cast<int16_t>(p->offsetY + dy);
}

bool SkinDocument::GetBackgroundStretch(int backgroundId, uint16_t& left, uint16_t& right,
                                        uint16_t& top, uint16_t& bottom) const {
    const NineGrid* g = nullptr;
    // Background ids 9 to 14 choose one of the six window grids. Any other id returns false and
    // leaves the outputs as they were.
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

// Returns the new state, so both an id out of range and switching an element off give false.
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
    // Only elements 38 to 48 are handled here. Custom pictures 49 to 53 are decided in the blob
    // build, from their placement. Switching an element on sets its slots back to true, undoing
    // what an earlier build cleared.
    for (int id = 38; id <= 48; ++id) {
        const bool on = statusElementEnabled[id - kFirstStatusElement];
        for (int slot : StatusElementSlots(id)) slotIncluded[slot] = on;
    }
}

}  // namespace kv::document
