// Helpers shared by the document tests: little-endian reads at literal offsets (independent of
// the record structs), and taking skin files apart and putting them back together.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "document/skin_document.h"
#include "document/skin_file.h"

namespace kv::document::testing {

inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    EXPECT_LE(at + 4, b.size());
    if (at + 4 > b.size()) return 0;
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
inline uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    EXPECT_LE(at + 2, b.size());
    if (at + 2 > b.size()) return 0;
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline int32_t I32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(U32(b, at));
}
inline int16_t I16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(U16(b, at));
}
inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
// NUL-terminated UTF-16 text at a byte offset, at most `units` units.
inline std::u16string Text(const std::vector<uint8_t>& b, size_t at, size_t units) {
    std::u16string s;
    for (size_t i = 0; i < units; ++i) {
        const char16_t c = U16(b, at + 2 * i);
        if (!c) break;
        s.push_back(c);
    }
    return s;
}

// A skin file split into its 656 header bytes and its uncompressed blob.
struct Unpacked {
    std::vector<uint8_t> header;
    std::vector<uint8_t> blob;

    uint16_t EntryCount() const { return U16(header, 10); }
    size_t DataStart() const { return size_t{EntryCount()} * 12; }
    // Blob offset of the first byte of the entry with this index, or SIZE_MAX.
    size_t Section(uint16_t index) const {
        for (size_t i = 0; i < EntryCount(); ++i) {
            if (U16(blob, i * 12) == index) return DataStart() + U32(blob, i * 12 + 4);
        }
        return SIZE_MAX;
    }
    size_t EntryPosition(uint16_t index) const {
        for (size_t i = 0; i < EntryCount(); ++i) {
            if (U16(blob, i * 12) == index) return i * 12;
        }
        return SIZE_MAX;
    }
};

inline Unpacked Unpack(const std::vector<uint8_t>& file) {
    Unpacked u;
    if (file.size() < 656) {
        ADD_FAILURE() << "not a skin file";
        return u;
    }
    u.header.assign(file.begin(), file.begin() + 656);
    u.blob.resize(U32(u.header, 12));
    uLongf length = u.blob.size();
    EXPECT_EQ(uncompress(u.blob.data(), &length, file.data() + 656, file.size() - 656), Z_OK);
    EXPECT_EQ(length, u.blob.size());
    return u;
}

// Compresses the blob behind the header; blobSize follows the blob unless told otherwise.
inline std::vector<uint8_t> Pack(Unpacked u, bool keepBlobSize = false) {
    if (!keepBlobSize) PutU32(u.header, 12, static_cast<uint32_t>(u.blob.size()));
    std::vector<uint8_t> file = u.header;
    uLongf length = compressBound(u.blob.size());
    file.resize(656 + length);
    EXPECT_EQ(compress(file.data() + 656, &length, u.blob.data(), u.blob.size()), Z_OK);
    file.resize(656 + length);
    return file;
}

// A new skin, signed, as the editor saves it.
inline std::vector<uint8_t> NewSkinFile() {
    SkinDocument skin;
    SignHeader(skin.header);
    std::vector<uint8_t> file;
    EXPECT_TRUE(skin.SaveToBytes(file));
    return file;
}

// A folder under the test's temporary directory, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        char name[] = "/tmp/kv-document-XXXXXX";
        m_path = ::mkdtemp(name);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    // Writes content to a file of the folder and gives its path.
    std::string Write(const std::string& name, std::string_view content) const {
        std::ofstream(Path(name), std::ios::binary) << content;
        return Path(name);
    }
    std::filesystem::path Folder() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace kv::document::testing
