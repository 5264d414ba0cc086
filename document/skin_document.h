// The skin being edited: five window layouts, the cloud image list, the file header, 102 image
// slots and the flags that decide what reaches the skin image. Editing pages read and write the
// public fields in place; the operations below keep the slots, the inclusion flags and the blob
// consistent. Plain C++, used from one thread; no operation talks to the user.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/records.h"

namespace kv::document {

// Element ids of the status bar: 38..48 buttons, 49..53 custom pictures, 54 the engine's own.
inline constexpr int kFirstStatusElement = 38;
inline constexpr int kStatusElementCount = 17;

// One numbered picture: the encoded file bytes (PNG or BMP), never decoded here. The path it
// was loaded from is GetSlotPath(slot); it lives beside the table so that the serializer's scan
// of all 102 slots stays within a few cache lines.
struct ImageSlot {
    const uint8_t* data = nullptr;  // owned buffer, built-in default, or inside the opened file
    uint32_t size = 0;              // 0: empty
    bool owned = false;             // the document allocated data

    bool HoldsData() const { return data != nullptr && size > 0; }
};

// One-window layout (blob entries 0 and 1). Every element keeps its record place whether or not
// it is present.
struct SingleWindowLayout {
    WindowHeader header;
    TextAreaRecord composition;   // id 3
    TextAreaRecord candidates;    // id 4
    ButtonRecord rightButton;     // id 0, next page
    ButtonRecord leftButton;      // id 1, previous page
    SplitLineRecord splitLine;    // id 2
    ImageRecord toolbox;          // id 5
    ImageRecord customImages[5];  // ids 6..10
    ChildEntry children[11];
    uint32_t childDataSize;
    // The always-present children as built by the defaults; every build starts from them.
    ChildEntry baseChildren[4];
    uint32_t baseChildCount;
    uint32_t baseDataSize;

    // Bytes the layout takes in the skin image: header, child directory and child records.
    uint32_t ByteSize() const {
        return kWindowHeaderSize + kEntrySize * header.childCount + childDataSize;
    }
};

// Split layout (blob entries 2 and 3): composition part (group A) and candidate part (group B).
struct SplitWindowLayout {
    SplitWindowHeader header;
    TextAreaRecord composition;        // id 12
    TextAreaRecord candidates;         // id 19
    ImageRecord toolbox;               // id 13
    ButtonRecord rightButton;          // id 20
    ButtonRecord leftButton;           // id 21
    ImageRecord compositionImages[5];  // ids 14..18
    ImageRecord candidateImages[5];    // ids 22..26
    ChildEntry children[15];           // A entries, then B entries
    uint32_t childDataSize;
    ChildEntry baseChildren[1];
    uint32_t baseChildCountA;
    uint32_t baseChildCountB;
    uint32_t baseDataSize;

    uint32_t ByteSize() const {
        return kSplitWindowHeaderSize +
               kEntrySize * (header.compositionChildCount + header.candidateChildCount) +
               childDataSize;
    }
};

// Status bar (blob entry 6).
struct StatusBarLayout {
    StatusBarHeader header;
    MultiStateButtonRecord imeMode;                // 38 "中英文切换"
    MultiStateButtonRecord fullWidth;              // 39 "全半角"
    MultiStateButtonRecord punctuation;            // 40 "中英文标点切换"
    MultiStateButtonRecord account;                // 42 "账户登录"
    MultiStateButtonRecord simplifiedTraditional;  // 47 "简繁切换"
    MultiStateButtonRecord pinyinScheme;           // 46 "全拼双拼切换"
    ButtonRecord softKeyboard;                     // 41 "软键盘"
    ButtonRecord settings;                         // 48 "设置"
    ButtonRecord search;                           // 45 "搜索"
    ButtonRecord skinPanel;                        // 43 "皮肤面板"
    ButtonRecord symbolPanel;                      // 44 "符号面板"
    ImageRecord customImages[5];                   // 49..53
    ChildEntry children[17];
    uint32_t childDataSize;
    ChildEntry baseChildren[11];  // ids 38..48 as built by the defaults
    uint32_t baseDataSize;

    uint32_t ByteSize() const {
        return kStatusBarHeaderSize + kEntrySize * header.childCount + childDataSize;
    }

    // Records by element id; null for ids without that kind of record.
    MultiStateButtonRecord* MultiState(int id);
    const MultiStateButtonRecord* MultiState(int id) const;
    ButtonRecord* Single(int id);
    const ButtonRecord* Single(int id) const;
    Placement* ElementPlacement(int id);  // 38..53
    const Placement* ElementPlacement(int id) const;
};

struct FontChoice {
    int32_t index;
    char16_t face[32];
    int32_t size;
    int32_t bold;
};

struct InitialColour {
    int32_t index;
    uint32_t colour;  // without opacity
};

struct BlobDirectory {
    uint16_t count;
    DirectoryEntry entries[kSlotCount];
    uint32_t dataSize;
};

struct ElementRect {
    int16_t offsetX;
    int16_t offsetY;
    uint16_t length;
    uint16_t width;
};

// Receives every built (or re-sent) skin image: window mode, first directory entry, entry count.
// Returns what the engine answers. The bytes stay valid only during the call.
struct SkinFileImage;

using EngineLoadHook =
    std::function<int(int windowMode, const uint8_t* entries, uint32_t entryCount)>;

class SkinDocument {
public:
    // A new skin with its default pictures; no blob is built yet.
    SkinDocument();
    ~SkinDocument();
    SkinDocument(SkinDocument&&) noexcept;
    SkinDocument& operator=(SkinDocument&&) noexcept;
    SkinDocument(const SkinDocument&) = delete;
    SkinDocument& operator=(const SkinDocument&) = delete;

    // ---- the skin, edited in place ----
    ImageSlot imageSlots[kSlotCount];
    SingleWindowLayout horizontalWindow;
    SingleWindowLayout verticalWindow;
    SplitWindowLayout horizontalSplitWindow;
    SplitWindowLayout verticalSplitWindow;
    StatusBarLayout statusBar;
    CloudImageRecord cloudImages;
    SkinFileHeader header;
    FontChoice fontChoices[5];        // the font page's remembered choices; not saved
    InitialColour initialColours[4];  // colours as created or opened; not saved
    BlobDirectory directory;
    bool reuseLastBlob = false;
    bool slotIncluded[kSlotCount];
    bool statusElementEnabled[kStatusElementCount];  // ids 38..54
    bool splitLineEnabled[2];                        // horizontal, vertical one-window layout
    bool toolboxShown[4];  // one-window horizontal, split horizontal, one-window vertical,
                           // split vertical
    bool openedFromFile = false;

    // ---- defaults and slots ----
    void ApplyDefaults();  // touches no image slot
    // New and Open: defaults, default pictures, then a blob for window mode 0.
    void ResetToNewSkin();
    bool LoadSlotFromFile(int slot, const std::string& path);
    bool SetSlotData(int slot, const uint8_t* bytes, uint32_t size);
    void ResetSlot(int slot);
    void LoadDefaultSlotImage(int slot);
    void ReleaseOwnedImages();
    void ResetImageTable();
    std::string GetSlotPath(int slot) const;  // the slot's sourcePath
    // The slot's encoded bytes; empty for an empty slot or an index out of range.
    std::span<const uint8_t> SlotBytes(int slot) const;

    // ---- status bar and backgrounds ----
    // Element keys are the image slots the status pages show (62..79, 81..85).
    std::optional<ElementRect> GetStatusElementRect(int elementKey) const;
    void MoveStatusElement(int elementKey, int dx, int dy);
    // 9..14: the backgrounds of the four window layouts; false (outputs untouched) otherwise.
    bool GetBackgroundStretch(int backgroundId, uint16_t& left, uint16_t& right, uint16_t& top,
                              uint16_t& bottom) const;
    bool SetStatusElementEnabled(int elementId, bool on);
    bool IsStatusElementEnabled(int elementId) const;

    // ---- skin image ----
    // Builds the skin image (or re-sends the last one while reuseLastBlob is set) and hands it
    // to the engine hook. Returns the hook's answer; without a hook, 1 when a blob exists.
    int BuildSkinBlob(int windowMode);
    void SetEngineLoadHook(EngineLoadHook hook) { m_engineLoad = std::move(hook); }
    std::span<const uint8_t> LastBlob() const { return {m_lastBlob.get(), m_lastBlobSize}; }

    // ---- skin file ----
    // Builds the blob and writes header + zlib body. The file is replaced atomically: on any
    // failure an existing file is left exactly as it was. Returns whether the file was written.
    bool SaveSkinFile(const std::string& path);
    bool SaveToBytes(std::vector<uint8_t>& out);
    // Replaces this skin by the file's only when the whole file checks out and parses;
    // otherwise returns false and changes nothing.
    bool OpenSkinFile(const std::string& path);
    bool OpenFromBytes(std::span<const uint8_t> file);

    // The data area of the last opened file and its directory, indexed by entry index.
    std::span<const uint8_t> OpenedData() const { return m_openedData; }
    const DirectoryEntry& OpenedEntry(int index) const { return m_openedDirectory[index]; }

private:
    void ApplyLayoutDefaults();
    void UpdateStatusInclusion();
    bool FillFromImage(SkinFileImage&& image);

    EngineLoadHook m_engineLoad;
    std::unique_ptr<uint8_t[]> m_lastBlob;
    uint32_t m_lastBlobSize = 0;
    uint16_t m_lastBlobCount = 0;
    size_t m_lastBlobCapacity = 0;
    std::string m_slotPaths[kSlotCount];                   // sourcePath of each slot
    std::unique_ptr<uint8_t[]> m_slotBuffers[kSlotCount];  // backing store of owned slots
    std::vector<uint8_t> m_openedData;
    DirectoryEntry m_openedDirectory[kSlotCount] = {};
};

// The process-wide skin, created with the defaults on first use.
SkinDocument& GetSkinDocument();

// Status element id (38..53) shown by an element key, or -1.
int StatusElementOfKey(int elementKey);
// The image slots of status elements 38..48 are consecutive: element id's slots run from
// kStatusFirstSlot[id - 38] up to the next element's first slot.
inline constexpr int kStatusSlotList[] = {62, 63, 64, 65, 66, 67, 68, 69, 70,
                                          71, 72, 73, 74, 75, 76, 77, 78, 79};
inline constexpr int kStatusFirstSlot[12] = {62, 65, 67, 69, 70, 72, 73, 74, 75, 77, 79, 80};

// The image slots of status element 38..48 (empty span for others).
inline std::span<const int> StatusElementSlots(int elementId) {
    if (elementId < 38 || elementId > 48) return {};
    const int first = kStatusFirstSlot[elementId - 38];
    const int end = kStatusFirstSlot[elementId - 38 + 1];
    return std::span<const int>(kStatusSlotList + (first - 62), static_cast<size_t>(end - first));
}

}  // namespace kv::document
