// Fixed-layout records of a skin. They are held in memory in exactly the byte layout in which
// they travel inside the skin image and the skin file, so every offset and width here is part of
// the file format. All integers are little-endian; texts are NUL-padded UTF-16 arrays.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kv::document {

static_assert(std::endian::native == std::endian::little,
              "records are copied byte for byte to and from little-endian files");

// This is also the length of the directory that ReadLayouts takes, with one entry per index.
inline constexpr int kSlotCount = 102;    // image slots 0..101
// 102 is one past the last slot, 101, so it never names a real picture.
inline constexpr int32_t kNoImage = 102;  // image index meaning "plain arrow / plain line"
inline constexpr uint32_t kSkinMagic = 0x0815B506;

// Shared by buttons, toolboxes and custom pictures; the status bar's ElementPlacement hands these
// out for ids 38..53.
struct Placement {
    uint32_t anchor;  // 0..8: top-left ... bottom-right of the parent
    int16_t offsetX;
    int16_t offsetY;
    uint16_t length;  // horizontal size
    uint16_t width;   // vertical size
};

// Also overlaid on the first 12 bytes of StatusBarHeader, where sizeMode and the four margins take
// the places of these five fields.
struct NineGrid {
    uint32_t stretchMode;  // 0 stretch, anything else tile
    uint16_t stretchTop;
    uint16_t stretchBottom;
    uint16_t stretchLeft;
    uint16_t stretchRight;
};

// The first four bytes carry nothing the code reads; only top through right have pinned offsets.
struct ShadowBlock {
    uint16_t unused1;
    uint16_t unused2;
    uint16_t top;
    uint16_t bottom;
    uint16_t left;
    uint16_t right;
};

// ChildWalker requires offset to equal the total size of the records listed before this one, and
// size to match the record of controlType. With two text areas first, the third entry must say
// offset 312.
struct ChildEntry {
    uint16_t id;
    uint16_t controlType;
    uint32_t offset;  // from the end of the layout's child directory
    uint32_t size;
};

// Same 12-byte shape as ChildEntry, so kEntrySize serves both.
struct DirectoryEntry {
    uint16_t index;   // layout number or image slot
    uint16_t kind;    // 0 layout, 1 image
    uint32_t offset;  // from the start of the data area
    uint32_t size;
};

// Control types 7 (composition text) and 8 (candidate list).
struct TextAreaRecord {
    // Four bytes with no meaning in this code; the reserves start at byte 4.
    uint16_t unused1;
    uint16_t unused2;
    uint16_t topReserve;
    uint16_t bottomReserve;
    uint16_t leftReserve;
    uint16_t rightReserve;
    // 32 UTF-16 units each, 64 bytes, which is why latinFontFace starts at 12 + 64 = 76.
    char16_t chineseFontFace[32];
    char16_t latinFontFace[32];
    int32_t chineseFontSize;
    int32_t latinFontSize;
    uint32_t bold;
    uint32_t textColour;
};

// Control types 12 (page-turn button) and 11 (single-image status button).
struct ButtonRecord {
    // 12 + 4 + 4 + 64 = 84 bytes, the one record size for both control types 11 and 12.
    Placement placement;
    // The defaults give page buttons slots 16 and 17; kNoImage here means a plain arrow.
    int32_t imageSlot;
    uint32_t arrowColour;
    char16_t tipText[32];
};

// Control type 13.
struct MultiStateButtonRecord {
    Placement placement;
    // Up to three states, with imageCount saying how many are used; 12 + 12 + 4 + 64 = 92 bytes.
    int32_t imageSlot[3];
    uint32_t imageCount;
    char16_t tipText[32];
};

// Control type 14: toolbox and custom pictures.
struct ImageRecord {
    Placement placement;
    // For custom pictures, ReadLayouts overwrites this with the group's slot for the picture's
    // place.
    int32_t imageSlot;
};

// Control type 15.
struct SplitLineRecord {
    NineGrid grid;
    uint16_t unused1;
    uint16_t unused2;
    uint16_t thicknessA;
    uint16_t thicknessB;
    uint16_t leftReserve;
    uint16_t rightReserve;
    // kNoImage here means a plain line.
    int32_t imageSlot;
    uint32_t lineColour;
};

// The defaults are {19, 20, 21, 22}, 23 and -1.
struct CloudImageRecord {
    int32_t stateImageSlot[4];
    int32_t fifthImageSlot;
    int32_t highlightEnabled;  // other than -1 switches the candidate highlight image on
};

// 48 bytes: 4 of text anchor, two 12-byte blocks, four 4-byte values and childCount.
// ReadSingleWindow requires that count to be 4..11.
struct WindowHeader {
    int16_t textAnchorX;
    int16_t textAnchorY;
    NineGrid background;
    ShadowBlock shadow;
    uint32_t caretColour;
    uint32_t focusedCandidateColour;
    uint32_t hintColour;
    int32_t backgroundSlot;
    uint32_t childCount;
};

// Two halves, composition then candidates, each with its own grid, shadow, background slot and
// child count. The child directory lists all of group A's entries before group B's.
struct SplitWindowHeader {
    int16_t textAnchorX;
    int16_t textAnchorY;
    NineGrid compositionBackground;
    ShadowBlock compositionShadow;
    uint32_t caretColour;
    int32_t compositionBackgroundSlot;
    uint32_t compositionChildCount;
    NineGrid candidateBackground;
    ShadowBlock candidateShadow;
    uint32_t focusedCandidateColour;
    uint32_t hintColour;
    int32_t candidateBackgroundSlot;
    uint32_t candidateChildCount;
};

// The first 12 bytes double as the status bar background's NineGrid.
struct StatusBarHeader {
    uint32_t sizeMode;  // 1: size from the buttons (and tile); other: fixed size (and stretch)
    uint16_t topMargin;
    uint16_t bottomMargin;
    uint16_t leftMargin;
    uint16_t rightMargin;
    ShadowBlock shadow;
    // Signed sizes; the defaults use 128 x 27.
    int16_t width;
    int16_t height;
    int32_t backgroundSlot;
    uint32_t childCount;
};

// 656 bytes: 16 of fixed fields, a 32-char digest, four 64-byte texts, a 256-byte description, a
// 32-char signature and 64 reserved.
struct SkinFileHeader {
    uint32_t magic;
    uint16_t revision;
    uint16_t formatVersion;
    uint16_t imagesInBlob;
    uint16_t entryCount;
    uint32_t blobSize;
    // Being unterminated, it has to be handled with its 32-byte length, never as a C string.
    char authorDigest[32];  // lower-case hex, no terminator
    char16_t skinName[32];
    char16_t authorName[32];
    char16_t editDate[32];
    char16_t authorEmail[32];
    char16_t description[128];
    char signature[32];  // lower-case hex, no terminator
    uint8_t reserved[64];
};

// Sizes of the records as stored.
inline constexpr uint32_t kTextAreaSize = 156;
inline constexpr uint32_t kButtonSize = 84;
inline constexpr uint32_t kMultiStateButtonSize = 92;
inline constexpr uint32_t kImageRecordSize = 16;
inline constexpr uint32_t kSplitLineSize = 32;
inline constexpr uint32_t kCloudImageSize = 24;
inline constexpr uint32_t kWindowHeaderSize = 48;
inline constexpr uint32_t kSplitWindowHeaderSize = 80;
inline constexpr uint32_t kStatusBarHeaderSize = 36;
inline constexpr uint32_t kSkinFileHeaderSize = 656;
// Both ChildEntry and DirectoryEntry have this size, so a directory of n entries takes 12 n bytes.
inline constexpr uint32_t kEntrySize = 12;

// Control types as they appear in child entries.
enum ControlType : uint16_t {
    // The values are not contiguous: 9 and 10 are absent. Types 7 and 8, and types 11 and 12, each
    // share one record layout.
    kTypeCompositionText = 7,
    kTypeCandidateList = 8,
    kTypeSingleButton = 11,
    kTypePageButton = 12,
    kTypeMultiStateButton = 13,
    kTypeImage = 14,
    kTypeSplitLine = 15,
};

// Record size of a child of the given control type (0 for types no layout writes).
constexpr uint32_t RecordSizeOfType(uint16_t type) {
    // Returning 0 for any other type makes ChildWalker::Take reject it, since no record has size
    // 0.
    switch (type) {
        case kTypeCompositionText:
        case kTypeCandidateList:
            return kTextAreaSize;
        case kTypeSingleButton:
        case kTypePageButton:
            return kButtonSize;
        case kTypeMultiStateButton:
            return kMultiStateButtonSize;
        case kTypeImage:
            return kImageRecordSize;
        case kTypeSplitLine:
            return kSplitLineSize;
        default:
            return 0;
    }
}

// Each record must have exactly its stored size, and must be standard-layout and trivially
// copyable so it can be memcpy'd. ByteReader::Read asserts the latter again for whatever it reads.
#define KV_RECORD(T, size)                                                         \
    static_assert(sizeof(T) == (size), #T " size");                                \
    static_assert(std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>, \
                  #T " must be a plain record")

// Field offsets are pinned as well, so a reordered or padded member fails the build instead of
// silently changing the file format.
KV_RECORD(Placement, 12);
static_assert(offsetof(Placement, anchor) == 0);
static_assert(offsetof(Placement, offsetX) == 4);
static_assert(offsetof(Placement, offsetY) == 6);
static_assert(offsetof(Placement, length) == 8);
static_assert(offsetof(Placement, width) == 10);

KV_RECORD(NineGrid, 12);
static_assert(offsetof(NineGrid, stretchMode) == 0);
static_assert(offsetof(NineGrid, stretchTop) == 4);
static_assert(offsetof(NineGrid, stretchBottom) == 6);
static_assert(offsetof(NineGrid, stretchLeft) == 8);
static_assert(offsetof(NineGrid, stretchRight) == 10);

KV_RECORD(ShadowBlock, 12);
static_assert(offsetof(ShadowBlock, top) == 4);
static_assert(offsetof(ShadowBlock, bottom) == 6);
static_assert(offsetof(ShadowBlock, left) == 8);
static_assert(offsetof(ShadowBlock, right) == 10);

KV_RECORD(ChildEntry, kEntrySize);
static_assert(offsetof(ChildEntry, id) == 0);
static_assert(offsetof(ChildEntry, controlType) == 2);
static_assert(offsetof(ChildEntry, offset) == 4);
static_assert(offsetof(ChildEntry, size) == 8);

KV_RECORD(DirectoryEntry, kEntrySize);
static_assert(offsetof(DirectoryEntry, index) == 0);
static_assert(offsetof(DirectoryEntry, kind) == 2);
static_assert(offsetof(DirectoryEntry, offset) == 4);
static_assert(offsetof(DirectoryEntry, size) == 8);

// Bytes 0..3 are not pinned field by field; the asserts start at topReserve.
KV_RECORD(TextAreaRecord, kTextAreaSize);
static_assert(offsetof(TextAreaRecord, topReserve) == 4);
static_assert(offsetof(TextAreaRecord, bottomReserve) == 6);
static_assert(offsetof(TextAreaRecord, leftReserve) == 8);
static_assert(offsetof(TextAreaRecord, rightReserve) == 10);
static_assert(offsetof(TextAreaRecord, chineseFontFace) == 12);
static_assert(offsetof(TextAreaRecord, latinFontFace) == 76);
static_assert(offsetof(TextAreaRecord, chineseFontSize) == 140);
static_assert(offsetof(TextAreaRecord, latinFontSize) == 144);
static_assert(offsetof(TextAreaRecord, bold) == 148);
static_assert(offsetof(TextAreaRecord, textColour) == 152);

KV_RECORD(ButtonRecord, kButtonSize);
static_assert(offsetof(ButtonRecord, placement) == 0);
static_assert(offsetof(ButtonRecord, imageSlot) == 12);
static_assert(offsetof(ButtonRecord, arrowColour) == 16);
static_assert(offsetof(ButtonRecord, tipText) == 20);

KV_RECORD(MultiStateButtonRecord, kMultiStateButtonSize);
static_assert(offsetof(MultiStateButtonRecord, placement) == 0);
static_assert(offsetof(MultiStateButtonRecord, imageSlot) == 12);
static_assert(offsetof(MultiStateButtonRecord, imageCount) == 24);
static_assert(offsetof(MultiStateButtonRecord, tipText) == 28);

KV_RECORD(ImageRecord, kImageRecordSize);
static_assert(offsetof(ImageRecord, placement) == 0);
static_assert(offsetof(ImageRecord, imageSlot) == 12);

KV_RECORD(SplitLineRecord, kSplitLineSize);
static_assert(offsetof(SplitLineRecord, grid) == 0);
static_assert(offsetof(SplitLineRecord, unused1) == 12);
static_assert(offsetof(SplitLineRecord, thicknessA) == 16);
static_assert(offsetof(SplitLineRecord, thicknessB) == 18);
static_assert(offsetof(SplitLineRecord, leftReserve) == 20);
static_assert(offsetof(SplitLineRecord, rightReserve) == 22);
static_assert(offsetof(SplitLineRecord, imageSlot) == 24);
static_assert(offsetof(SplitLineRecord, lineColour) == 28);

KV_RECORD(CloudImageRecord, kCloudImageSize);
static_assert(offsetof(CloudImageRecord, stateImageSlot) == 0);
static_assert(offsetof(CloudImageRecord, fifthImageSlot) == 16);
static_assert(offsetof(CloudImageRecord, highlightEnabled) == 20);

// childCount at 44 is the last field, and 44 + 4 = 48.
KV_RECORD(WindowHeader, kWindowHeaderSize);
static_assert(offsetof(WindowHeader, textAnchorX) == 0);
static_assert(offsetof(WindowHeader, textAnchorY) == 2);
static_assert(offsetof(WindowHeader, background) == 4);
static_assert(offsetof(WindowHeader, shadow) == 16);
static_assert(offsetof(WindowHeader, caretColour) == 28);
static_assert(offsetof(WindowHeader, focusedCandidateColour) == 32);
static_assert(offsetof(WindowHeader, hintColour) == 36);
static_assert(offsetof(WindowHeader, backgroundSlot) == 40);
static_assert(offsetof(WindowHeader, childCount) == 44);

KV_RECORD(SplitWindowHeader, kSplitWindowHeaderSize);
static_assert(offsetof(SplitWindowHeader, textAnchorX) == 0);
static_assert(offsetof(SplitWindowHeader, compositionBackground) == 4);
static_assert(offsetof(SplitWindowHeader, compositionShadow) == 16);
static_assert(offsetof(SplitWindowHeader, caretColour) == 28);
static_assert(offsetof(SplitWindowHeader, compositionBackgroundSlot) == 32);
static_assert(offsetof(SplitWindowHeader, compositionChildCount) == 36);
static_assert(offsetof(SplitWindowHeader, candidateBackground) == 40);
static_assert(offsetof(SplitWindowHeader, candidateShadow) == 52);
static_assert(offsetof(SplitWindowHeader, focusedCandidateColour) == 64);
static_assert(offsetof(SplitWindowHeader, hintColour) == 68);
static_assert(offsetof(SplitWindowHeader, candidateBackgroundSlot) == 72);
static_assert(offsetof(SplitWindowHeader, candidateChildCount) == 76);

// sizeMode through rightMargin at 0..10 line up with NineGrid's stretchMode through stretchRight,
// which the header's double use depends on.
KV_RECORD(StatusBarHeader, kStatusBarHeaderSize);
static_assert(offsetof(StatusBarHeader, sizeMode) == 0);
static_assert(offsetof(StatusBarHeader, topMargin) == 4);
static_assert(offsetof(StatusBarHeader, bottomMargin) == 6);
static_assert(offsetof(StatusBarHeader, leftMargin) == 8);
static_assert(offsetof(StatusBarHeader, rightMargin) == 10);
static_assert(offsetof(StatusBarHeader, shadow) == 12);
static_assert(offsetof(StatusBarHeader, width) == 24);
static_assert(offsetof(StatusBarHeader, height) == 26);
static_assert(offsetof(StatusBarHeader, backgroundSlot) == 28);
static_assert(offsetof(StatusBarHeader, childCount) == 32);

// reserved at 592 plus 64 bytes ends exactly at 656.
KV_RECORD(SkinFileHeader, kSkinFileHeaderSize);
static_assert(offsetof(SkinFileHeader, magic) == 0);
static_assert(offsetof(SkinFileHeader, revision) == 4);
static_assert(offsetof(SkinFileHeader, formatVersion) == 6);
static_assert(offsetof(SkinFileHeader, imagesInBlob) == 8);
static_assert(offsetof(SkinFileHeader, entryCount) == 10);
static_assert(offsetof(SkinFileHeader, blobSize) == 12);
static_assert(offsetof(SkinFileHeader, authorDigest) == 16);
static_assert(offsetof(SkinFileHeader, skinName) == 48);
static_assert(offsetof(SkinFileHeader, authorName) == 112);
static_assert(offsetof(SkinFileHeader, editDate) == 176);
static_assert(offsetof(SkinFileHeader, authorEmail) == 240);
static_assert(offsetof(SkinFileHeader, description) == 304);
static_assert(offsetof(SkinFileHeader, signature) == 560);
static_assert(offsetof(SkinFileHeader, reserved) == 592);

#undef KV_RECORD

}  // namespace kv::document
