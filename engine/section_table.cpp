#include "engine/section_table.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/record_reader.h"

namespace kv::engine {

namespace {

// Header fields of a skin file.
constexpr size_t kOfsMagic = 0;
constexpr size_t kOfsVersion = 4;  // u32: revision, then formatVersion in the upper half
constexpr size_t kOfsImagesInBlob = 8;
constexpr size_t kOfsEntryCount = 10;
constexpr size_t kOfsBlobSize = 12;
constexpr size_t kOfsHeaderInfo = 16;
constexpr uint32_t kMaxFormatVersion = 2;
// No skin image comes near this; it keeps a hostile header from asking for gigabytes.
constexpr uint32_t kMaxBlobSize = 256u << 20;

}  // namespace

std::span<const uint8_t> SectionTable::Section(int index) const {
    if (index < 0 || index >= kSectionCount || !data) return {};
    const Entry& e = entries[static_cast<size_t>(index)];
    if (e.size == 0 || !RangeFits(dataSize, e.offset, e.size)) return {};
    return {data + e.offset, e.size};
}

std::span<const uint8_t> SectionTable::FetchWindowSection(int index) {
    if (index == 1 || index == 3) verticalList = 1;
    return Section(index);
}

void SectionTable::ReadDirectory(const uint8_t* dir, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = dir + static_cast<size_t>(i) * kDirectoryEntrySize;
        const uint16_t index = LoadU16(e);
        if (index >= kSectionCount) continue;
        Entry entry{LoadU32(e + 4), LoadU32(e + 8)};
        // A range outside the data area makes the section absent; nothing reads it.
        if (!RangeFits(dataSize, entry.offset, entry.size)) entry = Entry{};
        entries[index] = entry;
    }
}

bool SectionTable::ReadMemoryImage(const uint8_t* blob, uint32_t count, size_t blobSize) {
    if (!blob || count == 0) return false;
    const size_t dirBytes = static_cast<size_t>(count) * kDirectoryEntrySize;
    if (dirBytes > blobSize) return false;
    data = blob + dirBytes;
    dataSize = blobSize - dirBytes;
    imagesInBlob = 1;
    ReadDirectory(blob, count);
    return true;
}

bool SectionTable::ReadDefaultBlob(std::span<const uint8_t> blob) {
    uint16_t count = 0;
    if (!ReadU16(blob, 0, &count)) return false;
    const size_t dirBytes = static_cast<size_t>(count) * kDirectoryEntrySize;
    if (!RangeFits(blob.size(), 2, dirBytes)) return false;
    data = blob.data() + 2 + dirBytes;
    dataSize = blob.size() - 2 - dirBytes;
    imagesInBlob = 0;
    ReadDirectory(blob.data() + 2, count);
    return true;
}

bool SectionTable::ReadSkinFileBytes(std::span<const uint8_t> file) {
    if (file.size() <= kSkinFileHeaderSize) return false;
    const uint8_t* h = file.data();
    if (LoadU32(h + kOfsMagic) != kSkinFileMagic) return false;
    if ((LoadU32(h + kOfsVersion) >> 16) > kMaxFormatVersion) return false;

    const uint32_t blobSize = LoadU32(h + kOfsBlobSize);
    if (blobSize == 0 || blobSize > kMaxBlobSize) return false;
    std::vector<uint8_t> body(blobSize);
    uLongf bodyLen = blobSize;
    if (uncompress(body.data(), &bodyLen, file.data() + kSkinFileHeaderSize,
                   static_cast<uLong>(file.size() - kSkinFileHeaderSize)) != Z_OK) {
        return false;
    }

    const uint16_t count = LoadU16(h + kOfsEntryCount);
    const size_t dirBytes = static_cast<size_t>(count) * kDirectoryEntrySize;
    if (dirBytes > bodyLen) return false;
    owned.assign(body.begin() + static_cast<std::ptrdiff_t>(dirBytes),
                 body.begin() + static_cast<std::ptrdiff_t>(bodyLen));
    data = owned.data();
    dataSize = owned.size();
    entries = {};
    ReadDirectory(body.data(), count);
    imagesInBlob = LoadU16(h + kOfsImagesInBlob);
    std::memcpy(headerInfo.data(), h + kOfsHeaderInfo, headerInfo.size());
    return true;
}

bool SectionTable::ReadSkinFile(const std::string& path) {
    if (path.empty()) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f.get());
    if (size <= static_cast<long>(kSkinFileHeaderSize) || size > static_cast<long>(kMaxBlobSize)) {
        return false;
    }
    std::rewind(f.get());
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
    return ReadSkinFileBytes(bytes);
}

}  // namespace kv::engine
