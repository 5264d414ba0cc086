#include "document/skin_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "document/byte_reader.h"
#include "document/skin_document.h"
#include "document/text.h"

namespace kv::document {

namespace {

std::u16string Field(const char16_t* field, size_t units) {
    return FixedText(field, units);
}

std::string_view AsciiField(const char* field, size_t size) {
    size_t n = 0;
    while (n < size && field[n] != 0) ++n;
    return std::string_view(field, n);
}

// ---- zlib limits ----

// Deflate cannot expand data more than about 1032 times; a larger claimed size is a lie and
// must not decide an allocation.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kMaxBlobSize = 256ull << 20;

}  // namespace

std::string ComputeTextDigest(std::u16string_view text) {
    const std::string bytes = ToGbk(text);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLength = 0;
    std::string hex;
    if (EVP_Digest(bytes.data(), bytes.size(), md, &mdLength, EVP_md5(), nullptr) != 1) {
        return hex;
    }
    static const char kDigits[] = "0123456789abcdef";
    for (unsigned int i = 0; i < mdLength; ++i) {
        hex.push_back(kDigits[md[i] >> 4]);
        hex.push_back(kDigits[md[i] & 15]);
    }
    return hex;
}

bool VerifySkinSignature(std::u16string_view name, std::u16string_view author,
                         std::u16string_view date, std::string_view signature) {
    std::u16string text(name);
    text.append(author);
    text.append(date);
    return ComputeTextDigest(text) == signature;
}

bool VerifySkinSignature(const SkinFileHeader& h) {
    return VerifySkinSignature(Field(h.skinName, 32), Field(h.authorName, 32),
                               Field(h.editDate, 32), AsciiField(h.signature, 32));
}

bool VerifyAuthorDigest(const SkinFileHeader& h) {
    std::u16string text = Field(h.skinName, 32);
    text += Field(h.authorName, 32);
    return ComputeTextDigest(text) == AsciiField(h.authorDigest, 32);
}

void SignHeader(SkinFileHeader& h) {
    std::u16string text = Field(h.skinName, 32);
    text += Field(h.authorName, 32);
    const std::string author = ComputeTextDigest(text);
    text += Field(h.editDate, 32);
    const std::string signature = ComputeTextDigest(text);
    std::memset(h.authorDigest, 0, sizeof h.authorDigest);
    std::memcpy(h.authorDigest, author.data(), std::min(author.size(), sizeof h.authorDigest));
    std::memset(h.signature, 0, sizeof h.signature);
    std::memcpy(h.signature, signature.data(), std::min(signature.size(), sizeof h.signature));
}

namespace {

SkinFileError CheckHeader(std::span<const uint8_t> file, SkinFileHeader& header) {
    if (file.size() <= kSkinFileHeaderSize) return SkinFileError::kTooShort;
    std::memcpy(&header, file.data(), kSkinFileHeaderSize);
    if (!VerifySkinSignature(header)) return SkinFileError::kBadSignature;
    if (header.magic != kSkinMagic) return SkinFileError::kBadMagic;
    if (header.formatVersion < 2) return SkinFileError::kBadVersion;
    return SkinFileError::kNone;
}

}  // namespace

bool CanEditSkinBytes(std::span<const uint8_t> file) {
    SkinFileHeader header;
    return CheckHeader(file, header) == SkinFileError::kNone;
}

bool CanEditSkinFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff length = in.tellg();
    if (length <= static_cast<std::streamoff>(kSkinFileHeaderSize)) return false;
    // The header is all the test needs; one byte more tells the length check it is there.
    std::vector<uint8_t> head(kSkinFileHeaderSize + 1);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
        return false;
    return CanEditSkinBytes(head);
}

const char* DescribeSkinFileError(SkinFileError error) {
    switch (error) {
        case SkinFileError::kNone:
            return "no error";
        case SkinFileError::kUnreadable:
            return "cannot read the file";
        case SkinFileError::kTooShort:
            return "file is too short to be a skin";
        case SkinFileError::kBadSignature:
            return "signature does not match name, author and date";
        case SkinFileError::kBadMagic:
            return "not a skin file (wrong magic number)";
        case SkinFileError::kBadVersion:
            return "format version below 2";
        case SkinFileError::kBadBody:
            return "body does not decompress to the recorded size";
        case SkinFileError::kBadDirectory:
            return "directory does not fit the skin image";
        case SkinFileError::kBadLayout:
            return "a layout does not fit the skin image";
    }
    return "unknown error";
}

SkinFileError ReadSkinFile(std::span<const uint8_t> file, SkinFileImage& out) {
    if (const SkinFileError e = CheckHeader(file, out.header); e != SkinFileError::kNone) return e;
    const std::span<const uint8_t> body = file.subspan(kSkinFileHeaderSize);
    const uint64_t blobSize = out.header.blobSize;
    if (blobSize > kMaxBlobSize || blobSize > body.size() * kMaxInflateRatio + 64)
        return SkinFileError::kBadBody;

    out.blob.resize(static_cast<size_t>(blobSize));
    uLongf length = static_cast<uLongf>(blobSize);
    // zlib wants a non-null destination even for an empty one.
    uint8_t empty = 0;
    const int rc = uncompress(out.blob.empty() ? &empty : out.blob.data(), &length, body.data(),
                              static_cast<uLong>(body.size()));
    if (rc != Z_OK || length != blobSize) return SkinFileError::kBadBody;

    const uint64_t count = out.header.entryCount;
    if (count * kEntrySize > blobSize) return SkinFileError::kBadDirectory;
    out.directory.resize(static_cast<size_t>(count));
    if (count > 0) std::memcpy(out.directory.data(), out.blob.data(), count * kEntrySize);
    const uint64_t dataSize = blobSize - count * kEntrySize;
    for (const DirectoryEntry& e : out.directory) {
        if (e.index >= kSlotCount) continue;  // ignored, like the engine does
        if (e.size > dataSize || e.offset > dataSize - e.size) return SkinFileError::kBadDirectory;
    }
    return SkinFileError::kNone;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff length = in.tellg();
    if (length < 0) return false;
    out.resize(static_cast<size_t>(length));
    in.seekg(0);
    return length == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), length));
}

namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.empty()) return false;
    // Saving through a link replaces the file it points at, not the link.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return false;

    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::random_device random;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", random());
        std::string name(1, '.');
        name += target.filename().string();
        name += suffix;
        temporary = (folder / name).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = true;
    if (exists) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; the file is already complete, so errors here are moot.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Saving the document.

bool SkinDocument::SaveToBytes(std::vector<uint8_t>& out) {
    BuildSkinBlob(0);
    const std::span<const uint8_t> blob = LastBlob();
    if (blob.empty()) return false;
    const uLong bound = compressBound(static_cast<uLong>(blob.size()));
    std::vector<uint8_t> file;
    file.resize(kSkinFileHeaderSize + bound);
    uLongf compressed = bound;
    if (compress(file.data() + kSkinFileHeaderSize, &compressed, blob.data(),
                 static_cast<uLong>(blob.size())) != Z_OK) {
        return false;
    }
    std::memcpy(file.data(), &header, kSkinFileHeaderSize);
    file.resize(kSkinFileHeaderSize + compressed);
    out = std::move(file);
    return true;
}

bool SkinDocument::SaveSkinFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    return SaveToBytes(bytes) && WriteFileAtomically(path, bytes);
}

// ---------------------------------------------------------------------------------------------
// Opening: everything is checked and parsed into a separate document, which replaces this one
// only when every step succeeded.

bool SkinDocument::OpenSkinFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes) && OpenFromBytes(bytes);
}

bool SkinDocument::OpenFromBytes(std::span<const uint8_t> file) {
    SkinFileImage image;
    if (ReadSkinFile(file, image) != SkinFileError::kNone) return false;

    SkinDocument staging;
    staging.ResetToNewSkin();
    if (!staging.FillFromImage(std::move(image))) return false;

    EngineLoadHook hook = std::move(m_engineLoad);
    *this = std::move(staging);
    m_engineLoad = std::move(hook);
    return true;
}

namespace {

// Reads a layout's records one after another, never past its section.
class SectionCursor {
public:
    SectionCursor(std::span<const uint8_t> section, uint64_t start)
        : m_reader(section), m_position(start) {}
    template <typename T>
    bool Next(T& record) {
        if (!m_reader.Read(m_position, record)) return false;
        m_position += sizeof(T);
        return true;
    }

private:
    ByteReader m_reader;
    uint64_t m_position;
};

// Custom pictures go to the place their child id names, so a picture whose earlier neighbours
// were removed keeps its place and its image index. An id outside the group (never written by
// the editor) takes the first free place.
class CustomPlaces {
public:
    explicit CustomPlaces(int firstId) : m_firstId(firstId) {}
    int Take(int id) {
        int place = id - m_firstId;
        if (place < 0 || place >= 5 || m_taken[place]) {
            place = 0;
            while (place < 5 && m_taken[place]) ++place;
            if (place == 5) return -1;
        }
        m_taken[place] = true;
        return place;
    }

private:
    int m_firstId;
    bool m_taken[5] = {};
};

bool ReadChildren(const ByteReader& r, uint64_t at, uint32_t count, ChildEntry* children) {
    for (uint32_t i = 0; i < count; ++i) {
        if (!r.Read(at + uint64_t{i} * kEntrySize, children[i])) return false;
    }
    return true;
}

}  // namespace

bool SkinDocument::FillFromImage(SkinFileImage&& image) {
    const uint32_t count = static_cast<uint32_t>(image.directory.size());
    // The data area is what follows the directory; keep it without a second copy.
    m_openedData = std::move(image.blob);
    m_openedData.erase(m_openedData.begin(), m_openedData.begin() + count * kEntrySize);
    for (auto& e : m_openedDirectory) e = {};
    for (const DirectoryEntry& e : image.directory) {
        if (e.index < kSlotCount) m_openedDirectory[e.index] = e;  // later entries win
    }
    header = image.header;

    auto present = [this](int index) { return m_openedDirectory[index].size > 0; };
    auto section = [this](int index) {
        const DirectoryEntry& e = m_openedDirectory[index];
        return std::span<const uint8_t>(m_openedData).subspan(e.offset, e.size);
    };
    auto pointSlot = [this](int slot, int fileIndex) {
        const DirectoryEntry& e = m_openedDirectory[fileIndex];
        SetSlotData(slot, m_openedData.data() + e.offset, e.size);
    };

    // One-window layouts: the four fixed records, then split line, toolbox and custom images
    // as the child directory names them.
    auto readSingle = [&](int index, SingleWindowLayout& l, bool& splitLine, bool& toolbox,
                          bool(&placed)[5]) -> int {
        const std::span<const uint8_t> bytes = section(index);
        const ByteReader r(bytes);
        if (!r.Read(0, l.header)) return -1;
        const uint32_t children = l.header.childCount;
        if (children < 4 || children > 11) return -1;
        if (!ReadChildren(r, kWindowHeaderSize, children, l.children)) return -1;
        SectionCursor c(bytes, kWindowHeaderSize + uint64_t{children} * kEntrySize);
        if (!c.Next(l.composition) || !c.Next(l.candidates) || !c.Next(l.rightButton) ||
            !c.Next(l.leftButton))
            return -1;
        uint32_t next = 4;
        splitLine = next < children && l.children[next].id == 2;
        if (splitLine) {
            if (!c.Next(l.splitLine)) return -1;
            ++next;
        }
        toolbox = next < children && l.children[next].id == 5;
        if (toolbox) {
            if (!c.Next(l.toolbox)) return -1;
            ++next;
        }
        if (children - next > 5) return -1;
        CustomPlaces places(6);
        for (uint32_t j = next; j < children; ++j) {
            const int place = places.Take(l.children[j].id);
            if (place < 0 || !c.Next(l.customImages[place])) return -1;
            placed[place] = true;
        }
        return 0;
    };

    if (!present(0) || !present(1) || !present(6)) return false;

    bool horizontalPlaced[5] = {};
    if (readSingle(0, horizontalWindow, splitLineEnabled[0], toolboxShown[0], horizontalPlaced) < 0)
        return false;
    for (int i = 0; i < 5; ++i) {
        if (horizontalPlaced[i]) horizontalWindow.customImages[i].imageSlot = 26 + i;
    }

    bool verticalPlaced[5] = {};
    if (readSingle(1, verticalWindow, splitLineEnabled[1], toolboxShown[2], verticalPlaced) < 0)
        return false;
    for (int i = 0; i < 5; ++i) {
        if (!verticalPlaced[i]) continue;
        ImageRecord& r = verticalWindow.customImages[i];
        const int stored = r.imageSlot;
        if (stored >= 26 && stored <= 30) {
            // Written when the vertical window shared the horizontal one's custom pictures.
            r = horizontalWindow.customImages[i];
            if (present(stored)) pointSlot(stored + 5, stored);
        }
        r.imageSlot = 31 + i;
    }

    auto readSplit = [&](int index, SplitWindowLayout& l, bool& toolbox, int firstA,
                         int firstB) -> bool {
        const std::span<const uint8_t> bytes = section(index);
        const ByteReader r(bytes);
        if (!r.Read(0, l.header)) return false;
        const uint32_t a = l.header.compositionChildCount;
        const uint32_t b = l.header.candidateChildCount;
        if (a < 1 || a > 7 || b < 3 || b > 8) return false;
        if (!ReadChildren(r, kSplitWindowHeaderSize, a + b, l.children)) return false;
        SectionCursor c(bytes, kSplitWindowHeaderSize + uint64_t{a + b} * kEntrySize);
        if (!c.Next(l.composition)) return false;
        uint32_t next = 1;
        toolbox = a >= 2 && l.children[1].id == 13;
        if (toolbox) {
            if (!c.Next(l.toolbox)) return false;
            ++next;
        }
        if (a - next > 5) return false;
        CustomPlaces placesA(14);
        for (uint32_t j = next; j < a; ++j) {
            const int place = placesA.Take(l.children[j].id);
            if (place < 0 || !c.Next(l.compositionImages[place])) return false;
            l.compositionImages[place].imageSlot = firstA + place;
        }
        if (!c.Next(l.candidates) || !c.Next(l.rightButton) || !c.Next(l.leftButton)) return false;
        CustomPlaces placesB(22);
        for (uint32_t j = a + 3; j < a + b; ++j) {
            const int place = placesB.Take(l.children[j].id);
            if (place < 0 || !c.Next(l.candidateImages[place])) return false;
            l.candidateImages[place].imageSlot = firstB + place;
        }
        return true;
    };
    if (present(2) && !readSplit(2, horizontalSplitWindow, toolboxShown[1], 36, 41)) return false;
    if (present(3) && !readSplit(3, verticalSplitWindow, toolboxShown[3], 46, 51)) return false;

    // Status bar: element records for ids 38..48 in directory order, then the custom pictures.
    {
        std::fill(std::begin(statusElementEnabled), std::end(statusElementEnabled), false);
        const std::span<const uint8_t> bytes = section(6);
        const ByteReader r(bytes);
        if (!r.Read(0, statusBar.header)) return false;
        const uint32_t children = statusBar.header.childCount;
        if (children > 17) return false;
        if (!ReadChildren(r, kStatusBarHeaderSize, children, statusBar.children)) return false;
        SectionCursor c(bytes, kStatusBarHeaderSize + uint64_t{children} * kEntrySize);
        int customIds[17];
        uint32_t customs = 0;
        for (uint32_t i = 0; i < children; ++i) {
            const int id = statusBar.children[i].id;
            if (auto* m = statusBar.MultiState(id)) {
                if (!c.Next(*m)) return false;
            } else if (auto* s = statusBar.Single(id)) {
                if (!c.Next(*s)) return false;
            } else {
                customIds[customs++] = id;  // no element bytes; custom pictures come last
                continue;
            }
            statusElementEnabled[id - kFirstStatusElement] = true;
        }
        if (customs > 5) return false;
        CustomPlaces places(49);
        for (uint32_t k = 0; k < customs; ++k) {
            const int place = places.Take(customIds[k]);
            if (place < 0 || !c.Next(statusBar.customImages[place])) return false;
        }
        for (int id = 38; id <= 48; ++id) {
            if (!statusElementEnabled[id - kFirstStatusElement]) continue;
            for (int slot : StatusElementSlots(id)) slotIncluded[slot] = true;
        }
    }

    if (present(5)) {
        const ByteReader r(section(5));
        if (!r.Read(0, cloudImages)) return false;
    }

    // Custom pictures read from the file take part in the next build: the new-skin build above
    // switched their slots off, and only the pages would switch them on again.
    auto includeCustoms = [this](const ImageRecord* records, int firstSlot) {
        for (int i = 0; i < 5; ++i) {
            if (records[i].placement.length != 0 && records[i].placement.width != 0)
                slotIncluded[firstSlot + i] = true;
        }
    };
    includeCustoms(horizontalWindow.customImages, 26);
    includeCustoms(verticalWindow.customImages, 31);
    includeCustoms(horizontalSplitWindow.compositionImages, 36);
    includeCustoms(horizontalSplitWindow.candidateImages, 41);
    includeCustoms(verticalSplitWindow.compositionImages, 46);
    includeCustoms(verticalSplitWindow.candidateImages, 51);
    includeCustoms(statusBar.customImages, 81);

    for (int slot = 7; slot < kSlotCount; ++slot) {
        if (present(slot)) {
            pointSlot(slot, slot);
        } else if (slot == 10 && present(9)) {
            pointSlot(10, 9);
        }
        if (!imageSlots[slot].HoldsData()) LoadDefaultSlotImage(slot);
    }

    const SingleWindowLayout& h = horizontalWindow;
    initialColours[0] = {0, h.composition.textColour & 0xFFFFFF};
    initialColours[1] = {1, h.header.caretColour & 0xFFFFFF};
    initialColours[2] = {2, h.candidates.textColour & 0xFFFFFF};
    initialColours[3] = {3, h.header.focusedCandidateColour & 0xFFFFFF};
    fontChoices[0] = {0, {}, h.composition.chineseFontSize, 0};
    std::copy(std::begin(h.candidates.chineseFontFace), std::end(h.candidates.chineseFontFace),
              fontChoices[0].face);
    fontChoices[1] = {1, {}, h.composition.latinFontSize, 0};
    std::copy(std::begin(h.candidates.latinFontFace), std::end(h.candidates.latinFontFace),
              fontChoices[1].face);
    fontChoices[2] = {2, {}, h.candidates.chineseFontSize, 0};
    std::copy(std::begin(h.candidates.chineseFontFace), std::end(h.candidates.chineseFontFace),
              fontChoices[2].face);

    openedFromFile = true;
    return true;
}

}  // namespace kv::document
