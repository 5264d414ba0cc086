// The engine's view of one skin image while it is being loaded: the top-level directory and the
// data area it points into. Lives only during one load; controls copy what they keep.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/skin_file.h"

namespace kv::engine {

// Sections and image slots share the directory's index space.
inline constexpr int kSectionCount = document::kSlotCount;
inline constexpr int kSectionCloudImages = document::kLayoutCloudImages;
inline constexpr int kSectionStatusBar = document::kLayoutStatusBar;

struct SectionTable {
    struct Entry {
        uint32_t offset = 0;  // from the start of the data area
        uint32_t size = 0;    // 0: absent
    };

    std::array<Entry, kSectionCount> entries{};
    // The data area: the first byte after the directory, and how many bytes follow it. Every
    // read of the engine stays inside [data, data + dataSize).
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    int32_t imagesInBlob = 0;       // 1: image slots come from the blob; 0: built-in pictures
    int32_t verticalList = 0;       // set when section 1 or 3 is fetched for a window
    int32_t verticalStatusBar = 0;  // set by the default skin builder only
    // Bytes 16..655 of a skin file header, not interpreted.
    std::array<uint8_t, document::kSkinFileHeaderSize - 16> headerInfo{};
    static_assert(offsetof(document::SkinFileHeader, authorDigest) == 16);
    std::vector<uint8_t> owned;  // the skin image when the table owns it (an installed skin)
    // Per index, the owner's version of a picture section (see LentSkinImage); may be empty.
    std::span<const uint64_t> pictureVersions;

    // The version of a picture section; 0 when the owner gave none.
    uint64_t PictureVersion(int index) const {
        return index >= 0 && static_cast<size_t>(index) < pictureVersions.size()
                   ? pictureVersions[static_cast<size_t>(index)]
                   : 0;
    }

    // The bytes of a section, or an empty span when it is absent. Entries whose range does not
    // lie inside the data area were refused when the table was filled, so they are absent too.
    std::span<const uint8_t> Section(int index) const;
    bool Has(int index) const { return !Section(index).empty(); }
    // As Section, for a window layout: fetching 1 or 3 sets verticalList.
    std::span<const uint8_t> FetchWindowSection(int index);

    // A memory image: count 12-byte directory entries at the start of blob, then the data area
    // up to blobSize. Nothing is copied; imagesInBlob = 1. False when the directory does not fit.
    bool ReadMemoryImage(const uint8_t* blob, uint32_t count, size_t blobSize);
    // The built-in default blob: a 16-bit count, the entries, then the data area, which is
    // copied; imagesInBlob = 0.
    bool ReadDefaultBlob(std::span<const uint8_t> blob);
    // A skin file the document's reader has checked and inflated: the table takes over its skin
    // image without copying it.
    void AdoptSkinFile(document::SkinFileImage&& image);

private:
    // Copies the directory entries with index below 102 (a later entry wins). An entry whose
    // range leaves the data area is dropped.
    void ReadDirectory(const uint8_t* dir, uint32_t count);
};

}  // namespace kv::engine
