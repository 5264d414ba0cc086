// The skin file (.kvskn): a 656-byte header, then the skin image compressed with zlib. Opening
// and saving the document are SkinDocument members; this header holds the checks and pieces
// that work without a document.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/layouts.h"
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

// How a file is read. The editor edits only files it wrote: a valid signature and format version
// 2. The input method draws any file whose body it can read; its leniency is this one option,
// never a second reader.
enum class SkinFileUse {
    kEdit,  // the editor's open, CanEditSkinFile
    kDraw,  // the engine's load of an installed skin: signature and lowest version not checked
};

// The newest format version any part of the system reads; the editor writes it.
inline constexpr uint16_t kSkinFormatVersion = 2;
// A skin image inflates to at most this many bytes.
inline constexpr uint64_t kMaxSkinImageSize = 256ull << 20;

enum class SkinFileError {
    kNone,
    kUnreadable,    // the file cannot be read
    kNotAFile,      // a folder, FIFO, socket or device
    kTooShort,      // not longer than the header
    kBadSignature,  // signature does not match name, author and date
    kBadMagic,
    kBadVersion,    // format version below 2
    kNewerVersion,  // format version above 2
    kBadBody,       // body does not decompress to exactly blobSize bytes
    kBadDirectory,  // directory does not fit, or an entry points outside the data
    kBadLayout,     // a layout does not fit the document's places
};
const char* DescribeSkinFileError(SkinFileError error);

// The quick test before opening: the header checks of SkinFileUse::kEdit, reading only the
// header.
bool CanEditSkinFile(const std::string& path);
bool CanEditSkinBytes(std::span<const uint8_t> file);

// A checked, decompressed skin file.
struct SkinFileImage {
    SkinFileHeader header{};
    std::vector<uint8_t> blob;              // uncompressed: directory, then data area
    std::vector<DirectoryEntry> directory;  // entryCount entries, in file order
    // The directory by index 0..101 (a later entry wins; size 0: absent).
    std::array<DirectoryEntry, kSlotCount> entries{};
    SkinLayouts layouts;  // read over the defaults of a new skin

    size_t DataOffset() const { return directory.size() * kEntrySize; }
    std::span<const uint8_t> Data() const {
        return std::span<const uint8_t>(blob).subspan(DataOffset());
    }
    // The bytes of directory index 0..101; empty when absent.
    std::span<const uint8_t> Entry(int index) const;
};

// The one reader of the skin format: checks the header as `use` asks, inflates the body once into
// its final buffer, reads the directory (every entry naming an index 0..101 must lie inside the
// data area) and the layouts.
SkinFileError ReadSkinFile(std::span<const uint8_t> file, SkinFileImage& out,
                           SkinFileUse use = SkinFileUse::kEdit);
// The same for a file; only regular files are read.
SkinFileError ReadSkinFile(const std::string& path, SkinFileImage& out,
                           SkinFileUse use = SkinFileUse::kEdit);

// The whole of a regular file; false for anything else (a folder, FIFO, device) or on errors.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Writes a temporary file beside path, checks every write, flushes and syncs it, then renames
// it over path. On failure the temporary file is removed and an existing file is untouched.
// Refuses targets that exist and are not regular files. The temporary file's name carries the
// writer's process id, so a later save can tell that a killed save left it behind.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
// Removes the temporary files of saves into folder whose writer process is gone and which are
// older than ten minutes; every save runs it first.
void RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace kv::document
