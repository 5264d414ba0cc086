// The skin file (.kvskn): a 656-byte header, then the skin image compressed with zlib. Opening
// and saving the document are SkinDocument members; this header holds the checks and pieces
// that work without a document.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/records.h"

namespace kv::document {

// MD5 over the text's GBK (code page 936) bytes, as 32 lower-case hexadecimal characters.
// Characters GBK cannot represent count as "?".
std::string ComputeTextDigest(std::u16string_view text);

// True when signature equals ComputeTextDigest(name + author + date).
bool VerifySkinSignature(std::u16string_view name, std::u16string_view author,
                         std::u16string_view date, std::string_view signature);
// The same over a header's fields (each text at most 32 units, signature at most 32 bytes).
bool VerifySkinSignature(const SkinFileHeader& header);
// True when the header's authorDigest equals ComputeTextDigest(name + author).
bool VerifyAuthorDigest(const SkinFileHeader& header);
// Stores the author digest and the signature of the header's current name, author and date,
// as saving through the editor does.
void SignHeader(SkinFileHeader& header);

// The quick test before opening: longer than the header, right magic, format version 2 or more,
// valid signature.
bool CanEditSkinFile(const std::string& path);
bool CanEditSkinBytes(std::span<const uint8_t> file);

enum class SkinFileError {
    kNone,
    kUnreadable,    // the file cannot be read
    kTooShort,      // not longer than the header
    kBadSignature,  // signature does not match name, author and date
    kBadMagic,
    kBadVersion,    // format version below 2
    kBadBody,       // body does not decompress to exactly blobSize bytes
    kBadDirectory,  // directory does not fit, or an entry points outside the data
    kBadLayout,     // a layout does not fit the document's places
};
const char* DescribeSkinFileError(SkinFileError error);

// A checked, decompressed skin file.
struct SkinFileImage {
    SkinFileHeader header{};
    std::vector<uint8_t> blob;              // uncompressed: directory, then data area
    std::vector<DirectoryEntry> directory;  // entryCount entries, in file order

    std::span<const uint8_t> Data() const {
        return std::span<const uint8_t>(blob).subspan(directory.size() * kEntrySize);
    }
};

// Checks the header, decompresses the body and reads the directory. Every entry naming an
// index 0..101 must lie inside the data area.
SkinFileError ReadSkinFile(std::span<const uint8_t> file, SkinFileImage& out);

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Writes a temporary file beside path, checks every write, flushes and syncs it, then renames
// it over path. On failure the temporary file is removed and an existing file is untouched.
// Refuses targets that exist and are not regular files.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace kv::document
