/*
 * Fills the section directory of one skin image and hands out slices of its data area. Exactly one
 * of ReadMemoryImage, ReadDefaultBlob or AdoptSkinFile sets data, dataSize and the entries; the
 * first two parse the raw directory through ReadDirectory, while AdoptSkinFile copies entries the
 * document reader already produced. Section then re-checks every range against dataSize on each
 * read, and FetchWindowSection is the same lookup with a layout flag as a side effect.
 */
#include "engine/section_table.h"

#include <cstddef>
#include <cstring>

#include "platform/byte_reader.h"

namespace kv::engine {

std::span<const uint8_t> SectionTable::Section(int index) const {
    // A negative or too-large index, or a table none of the readers filled, gives an empty span.
    if (index < 0 || index >= kSectionCount || !data) return {};
    const Entry& e = entries[static_cast<size_t>(index)];
    // Checked again at read time because AdoptSkinFile stores its entries without passing them
    // through ReadDirectory.
    if (e.size == 0 || !platform::RangeFits(dataSize, e.offset, e.size)) return {};
    return {data + e.offset, e.size};
}

std::span<const uint8_t> SectionTable::FetchWindowSection(int index) {
    // The flag is set before the lookup, so it stays set even when section 1 or 3 turns out to be
    // absent.
    if (index == 1 || index == 3) verticalList = 1;
    return Section(index);
}

void SectionTable::ReadDirectory(const uint8_t* dir, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        // Entry i starts i * kEntrySize bytes into the directory: a 16-bit index at byte 0, the
        // offset at byte 4, the size at byte 8.
        const uint8_t* e = dir + static_cast<size_t>(i) * document::kEntrySize;
        const uint16_t index = platform::LoadU16(e);
        // Unknown indexes are skipped, so a directory may carry entries this table does not use.
        if (index >= kSectionCount) continue;
        Entry entry{platform::LoadU32(e + 4), platform::LoadU32(e + 8)};
        // A range outside the data area makes the section absent; nothing reads it.
        if (!platform::RangeFits(dataSize, entry.offset, entry.size)) entry = Entry{};
        entries[index] = entry;
    }
}

bool SectionTable::ReadMemoryImage(const uint8_t* blob, uint32_t count, size_t blobSize) {
    if (!blob || count == 0) return false;
    const size_t dirBytes = static_cast<size_t>(count) * document::kEntrySize;
    if (dirBytes > blobSize) return false;
    data = blob + dirBytes;
    dataSize = blobSize - dirBytes;
    imagesInBlob = 1;
    ReadDirectory(blob, count);
    return true;
}

bool SectionTable::ReadDefaultBlob(std::span<const uint8_t> blob) {
    uint16_t count = 0;
    // Fails when the blob is too short to hold the 16-bit count.
    if (!platform::ByteReader(blob).U16(0, count)) return false;
    const size_t dirBytes = static_cast<size_t>(count) * document::kEntrySize;
    // Layout is 2 + count * kEntrySize bytes before the data area; a count of 0 still succeeds
    // with every section absent.
    if (!platform::RangeFits(blob.size(), 2, dirBytes)) return false;
    data = blob.data() + 2 + dirBytes;
    dataSize = blob.size() - 2 - dirBytes;
    imagesInBlob = 0;
    ReadDirectory(blob.data() + 2, count);
    return true;
}

namespace {
// The header from the author digest on; the engine keeps it uninterpreted.
constexpr size_t kHeaderInfoOffset = offsetof(document::SkinFileHeader, authorDigest);
}  // namespace

void SectionTable::AdoptSkinFile(document::SkinFileImage&& image) {
    // Taken before the blob is moved into owned.
    const size_t dataOffset = image.DataOffset();
    owned = std::move(image.blob);
    data = owned.data() + dataOffset;
    dataSize = owned.size() - dataOffset;
    // Cleared first so no entry from an earlier load survives.
    entries = {};
    for (int i = 0; i < kSectionCount; ++i) {
        const document::DirectoryEntry& e = image.entries[static_cast<size_t>(i)];
        entries[static_cast<size_t>(i)] = Entry{e.offset, e.size};
    }
    imagesInBlob = image.header.imagesInBlob;
    // Copies headerInfo.size() bytes starting at the author digest, byte 16 of the header.
    std::memcpy(headerInfo.data(),
                reinterpret_cast<const uint8_t*>(&image.header) + kHeaderInfoOffset,
                headerInfo.size());
}

}  // namespace kv::engine
