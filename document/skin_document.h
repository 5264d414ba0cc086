// The skin being edited: five window layouts, the cloud image list, the file header, 102 image
// slots and the flags that decide what reaches the skin image. Editing pages read and write the
// public fields in place; the operations below keep the slots, the inclusion flags and the blob
// consistent. Plain C++, used from one thread; no operation talks to the user.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/layouts.h"
#include "document/records.h"

namespace kv::document {

// Where a slot's bytes live. Every buffer a slot can point into is owned by the document (the
// slot's own buffer, the opened file's data area) or is part of the program, and only the
// document's operations change a slot, so a slot never outlives its bytes and nothing is freed
// twice.
enum class SlotSource : uint8_t {
    kEmpty,
    kOwned,       // the slot's own buffer: a picture file read by LoadSlotFromFile, or a copy
    kBuiltin,     // a built-in default picture
    kOpenedFile,  // inside the data area of the opened skin file
};

// One numbered picture: the encoded file bytes (PNG or BMP), never decoded here. The path it
// was loaded from is GetSlotPath(slot); it lives beside the table so that the serializer's scan
// of all 102 slots stays within a few cache lines.
struct ImageSlot {
    const uint8_t* data = nullptr;
    uint32_t size = 0;  // 0: empty
    SlotSource source = SlotSource::kEmpty;

    bool HoldsData() const { return data != nullptr && size > 0; }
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
// Returns what the engine answers. The skin image is lent: its bytes stay alive and unchanged
// until the document calls the release hook with LastBlobId() — before it rewrites or frees
// them — so the engine may keep reading its pictures in place until then.
struct SkinFileImage;

using EngineLoadHook =
    std::function<int(int windowMode, const uint8_t* entries, uint32_t entryCount)>;
using EngineReleaseHook = std::function<void(uint64_t blobId)>;

// Slot versions: 0 for an empty slot; a built-in picture's is fixed per slot, so every document
// agrees on it; any other picture gets a number never used before in this process.
inline constexpr uint64_t kBuiltinSlotVersion = uint64_t{1} << 62;
// A number never handed out before in this process (slot versions, skin image ids).
uint64_t NewContentVersion();

// The last skin image. While it is lent to the engine, it is handed back through the release
// hook before its bytes change or are freed (moving the document along moves the loan).
class LastBlobStore {
public:
    LastBlobStore() = default;
    ~LastBlobStore() { TakeBack(); }
    LastBlobStore(LastBlobStore&& other) noexcept { *this = std::move(other); }
    LastBlobStore& operator=(LastBlobStore&& other) noexcept;

    void TakeBack();

    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
    uint16_t count = 0;
    size_t capacity = 0;
    uint64_t id = 0;  // unique in the process for every build
    bool lent = false;
    EngineReleaseHook release;
    // The packed pictures of the build, as (slot, version, size), and where they start: a build
    // with the same list and the same start leaves the picture region as it is.
    std::vector<std::array<uint64_t, 3>> pictures;
    size_t picturesAt = 0;
};

// The skin's layouts and flags are the SkinLayouts it derives from, edited in place.
class SkinDocument : public SkinLayouts {
public:
    // A new skin with its default pictures; no blob is built yet.
    SkinDocument();
    ~SkinDocument();
    SkinDocument(SkinDocument&&) noexcept;
    SkinDocument& operator=(SkinDocument&&) noexcept;
    SkinDocument(const SkinDocument&) = delete;
    SkinDocument& operator=(const SkinDocument&) = delete;

    // ---- the rest of the skin, edited in place ----
    SkinFileHeader header;
    FontChoice fontChoices[5];        // the font page's remembered choices; not saved
    InitialColour initialColours[4];  // colours as created or opened; not saved
    BlobDirectory directory;
    bool slotIncluded[kSlotCount];
    bool openedFromFile = false;

    // ---- defaults and slots ----
    void ApplyDefaults();  // touches no image slot
    // New and Open: defaults, default pictures, then a blob for window mode 0.
    void ResetToNewSkin();
    // Reads the whole picture file (a regular file) and only then replaces the slot by it, with
    // its path. False, and the slot untouched, when the file cannot be read or is empty.
    bool LoadSlotFromFile(int slot, const std::string& path);
    // Replaces the slot by a copy of bytes (no path); empty bytes empty the slot.
    bool SetSlotBytes(int slot, std::span<const uint8_t> bytes);
    void ResetSlot(int slot);
    void LoadDefaultSlotImage(int slot);
    void ReleaseOwnedImages();
    void ResetImageTable();
    std::string GetSlotPath(int slot) const;  // the slot's sourcePath
    // A slot for reading; an index out of range gives an empty slot.
    const ImageSlot& Slot(int slot) const;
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
    // Builds the skin image and hands it to the engine hook. Returns the hook's answer; without a
    // hook, 1 when a blob exists.
    int BuildSkinBlob(int windowMode);
    // Hands the last skin image to the engine hook again with another window mode, without
    // rebuilding it (builds one when there is none yet).
    int ResendLastBlob(int windowMode);
    void SetEngineLoadHook(EngineLoadHook hook) { m_engineLoad = std::move(hook); }
    void SetEngineReleaseHook(EngineReleaseHook hook) { m_blob.release = std::move(hook); }
    std::span<const uint8_t> LastBlob() const { return {m_blob.bytes.get(), m_blob.size}; }
    // Names the last skin image's bytes: a new number for every build (0 before the first).
    uint64_t LastBlobId() const { return m_blob.id; }
    // How many skin images BuildSkinBlob has built (re-sends do not count).
    uint64_t BlobBuilds() const { return m_blobBuilds; }
    // A number that changes whenever the slot's bytes change (see kBuiltinSlotVersion); the
    // engine finds decoded pictures by it. 0 for an empty slot or an index out of range.
    uint64_t SlotVersion(int slot) const;
    std::span<const uint64_t, kSlotCount> SlotVersions() const { return m_slotVersions; }

    // ---- skin file ----
    // Builds the blob and writes header + zlib body. The file is replaced atomically: on any
    // failure an existing file is left exactly as it was. Returns whether the file was written.
    bool SaveSkinFile(const std::string& path);
    bool SaveToBytes(std::vector<uint8_t>& out);
    // Replaces this skin by the file's only when the whole file checks out and parses;
    // otherwise returns false and changes nothing.
    bool OpenSkinFile(const std::string& path);
    bool OpenFromBytes(std::span<const uint8_t> file);
    // The same for a file ReadSkinFile has already read and checked; its buffers are taken over.
    bool OpenFromImage(SkinFileImage&& image);

    // The data area of the last opened file and its directory, indexed by entry index.
    std::span<const uint8_t> OpenedData() const {
        return std::span<const uint8_t>(m_openedData).subspan(m_openedDataOffset);
    }
    const DirectoryEntry& OpenedEntry(int index) const { return m_openedEntries[index]; }

private:
    void ApplyLayoutDefaults();
    void UpdateStatusInclusion();
    void FillFromImage(SkinFileImage&& image);
    void IncludeOpenedElements();
    void PointSlotsAtOpenedFile();
    void RememberOpenedFonts();
    // The one place a slot changes: its view, its source and the buffer it owns (if any).
    void AssignSlot(int slot, SlotSource source, std::span<const uint8_t> bytes,
                    std::unique_ptr<uint8_t[]> buffer = nullptr);
    // Points slot at the opened file's image with directory index `image` (empty when absent).
    void PointSlotAtOpened(int slot, int image);
    int SendBlob(int windowMode);

    ImageSlot m_imageSlots[kSlotCount];

    EngineLoadHook m_engineLoad;
    LastBlobStore m_blob;
    uint64_t m_blobBuilds = 0;
    std::array<uint64_t, kSlotCount> m_slotVersions{};
    std::string m_slotPaths[kSlotCount];                   // sourcePath of each slot
    std::unique_ptr<uint8_t[]> m_slotBuffers[kSlotCount];  // backing store of owned slots
    std::vector<uint8_t> m_openedData;                     // the opened file's whole skin image
    size_t m_openedDataOffset = 0;                         // where its data area starts
    std::array<DirectoryEntry, kSlotCount> m_openedEntries{};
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
