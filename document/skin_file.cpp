/*
 * Reads, checks, signs and writes skin files, and moves a SkinDocument to and from them. A skin
 * file is a fixed header followed by a zlib body that inflates to the skin image: a directory of
 * entries, then a data area that the entries' offsets point into. Reading checks the header, caps
 * the claimed image size, inflates once into the caller's buffer, checks every directory range and
 * parses the layouts. Saving compresses the window-mode-0 blob behind the header and writes a
 * fresh temporary file in the target's folder, which is then renamed over the target. Opening
 * fills a separate staging document, which replaces this one only once filled, and the engine
 * hooks are carried across.
 */
#include "document/skin_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <md5.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "document/skin_document.h"
#include "document/text.h"
#include "platform/byte_reader.h"
#include "platform/file_read.h"

namespace kv::document {

namespace {

std::u16string Field(const char16_t* field, size_t units) {
    return FixedText(field, units);
}

// Stops at the first NUL or after size bytes, so a field filled to the end with no terminator
// still yields all of its characters.
std::string_view AsciiField(const char* field, size_t size) {
    size_t n = 0;
    while (n < size && field[n] != 0) ++n;
    return std::string_view(field, n);
}

// ---- zlib limits ----

// Deflate cannot expand data more than about 1032 times; a larger claimed size is a lie and
// must not decide an allocation.
constexpr uint64_t kMaxInflateRatio = 1032;

}  // namespace

// The text is converted to GBK before hashing, so the digest depends on those bytes and not on the
// UTF-16 units.
std::string ComputeTextDigest(std::u16string_view text) {
    const std::string bytes = ToGbk(text);
    // MD5Data writes the digest as 32 lower-case hexadecimal characters and a terminator.
    char hex[MD5_DIGEST_STRING_LENGTH];
    MD5Data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), hex);
    // Drops the terminator, leaving exactly the 32 hexadecimal characters.
    return std::string(hex, MD5_DIGEST_STRING_LENGTH - 1);
}

// The signature is the digest of name, author and date joined with no separator.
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

// The author digest covers name and author only, without the date.
bool VerifyAuthorDigest(const SkinFileHeader& h) {
    std::u16string text = Field(h.skinName, 32);
    text += Field(h.authorName, 32);
    return ComputeTextDigest(text) == AsciiField(h.authorDigest, 32);
}

// One growing string serves both digests: it is hashed after name and author for the author
// digest, then again with the date appended for the signature. Each field is zeroed first and the
// copy is capped at its size, so a digest that fills the field has no terminator, which AsciiField
// allows for.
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

// A skin file is never much larger than the image it inflates to.
constexpr uint64_t kMaxSkinFileSize = kSkinFileHeaderSize + kMaxSkinImageSize + (1u << 20);

// The order of the tests decides which error is reported: in edit mode a file without a valid
// signature reports kBadSignature even when its magic is wrong too. The file must be strictly
// longer than the header, so a header with no body is kTooShort. The header is copied out even
// when a later test fails.
SkinFileError CheckHeader(std::span<const uint8_t> file, SkinFileUse use, SkinFileHeader& header) {
    if (file.size() <= kSkinFileHeaderSize) return SkinFileError::kTooShort;
    std::memcpy(&header, file.data(), kSkinFileHeaderSize);
    const bool edit = use == SkinFileUse::kEdit;
    if (edit && !VerifySkinSignature(header)) return SkinFileError::kBadSignature;
    if (header.magic != kSkinMagic) return SkinFileError::kBadMagic;
    // Editing needs exactly the current version; other uses also accept older ones, and every use
    // rejects newer ones.
    if (edit && header.formatVersion < kSkinFormatVersion) return SkinFileError::kBadVersion;
    if (header.formatVersion > kSkinFormatVersion) return SkinFileError::kNewerVersion;
    return SkinFileError::kNone;
}

SkinFileError FromReadError(platform::FileReadError e) {
    switch (e) {
        case platform::FileReadError::kNone:
            return SkinFileError::kNone;
        case platform::FileReadError::kNotRegular:
            return SkinFileError::kNotAFile;
        // A file above the read limit is reported as a bad body, since the limit comes from the
        // largest skin image a body may inflate to.
        case platform::FileReadError::kTooLarge:
            return SkinFileError::kBadBody;
        default:
            return SkinFileError::kUnreadable;
    }
}

}  // namespace

bool CanEditSkinBytes(std::span<const uint8_t> file) {
    SkinFileHeader header;
    return CheckHeader(file, SkinFileUse::kEdit, header) == SkinFileError::kNone;
}

bool CanEditSkinFile(const std::string& path) {
    // The header is all the test needs; one byte more tells the length check it is there.
    std::vector<uint8_t> head;
    // Any read error, including a file shorter than header plus one byte, makes the answer false.
    return platform::ReadRegularFilePrefix(path, kSkinFileHeaderSize + 1, head) ==
               platform::FileReadError::kNone &&
           CanEditSkinBytes(head);
}

const char* DescribeSkinFileError(SkinFileError error) {
    switch (error) {
        case SkinFileError::kNone:
            return "no error";
        case SkinFileError::kUnreadable:
            return "cannot read the file";
        case SkinFileError::kNotAFile:
            return "not a regular file";
        case SkinFileError::kTooShort:
            return "file is too short to be a skin";
        case SkinFileError::kBadSignature:
            return "signature does not match name, author and date";
        case SkinFileError::kBadMagic:
            return "not a skin file (wrong magic number)";
        case SkinFileError::kBadVersion:
            return "format version below 2";
        case SkinFileError::kNewerVersion:
            return "format version above 2";
        case SkinFileError::kBadBody:
            return "body does not decompress to the recorded size";
        case SkinFileError::kBadDirectory:
            return "directory does not fit the skin image";
        case SkinFileError::kBadLayout:
            return "a layout does not fit the skin image";
    }
    return "unknown error";
}

std::span<const uint8_t> SkinFileImage::Entry(int index) const {
    if (index < 0 || index >= kSlotCount) return {};
    const DirectoryEntry& e = entries[static_cast<size_t>(index)];
    // A missing place has a zeroed entry of size 0 and so gives an empty span.
    return platform::ByteReader(Data()).Slice(e.offset, e.size);
}

SkinFileError ReadSkinFile(std::span<const uint8_t> file, SkinFileImage& out, SkinFileUse use) {
    if (const SkinFileError e = CheckHeader(file, use, out.header); e != SkinFileError::kNone)
        return e;
    const std::span<const uint8_t> body = file.subspan(kSkinFileHeaderSize);
    const uint64_t blobSize = out.header.blobSize;
    // The claimed size is checked before it sizes the allocation: for a 100-byte body at most 100
    // × 1032 + 64 = 103,264 bytes may be claimed.
    if (blobSize > kMaxSkinImageSize || blobSize > body.size() * kMaxInflateRatio + 64)
        return SkinFileError::kBadBody;

    // Inflated once, straight into the buffer the document or the engine keeps.
    out.blob.assign(static_cast<size_t>(blobSize), 0);
    uLongf length = static_cast<uLongf>(blobSize);
    // zlib wants a non-null destination even for an empty one.
    uint8_t empty = 0;
    // The destination is exactly the claimed size, so a body that inflates to more fails inside
    // uncompress, and one that inflates to less fails the length test.
    const int rc = uncompress(out.blob.empty() ? &empty : out.blob.data(), &length, body.data(),
                              static_cast<uLong>(body.size()));
    if (rc != Z_OK || length != blobSize) return SkinFileError::kBadBody;

    const uint64_t count = out.header.entryCount;
    // The directory fills the first count × kEntrySize bytes of the image; the rest is the data
    // area that the offsets are measured in.
    if (count * kEntrySize > blobSize) return SkinFileError::kBadDirectory;
    out.directory.resize(static_cast<size_t>(count));
    if (count > 0) std::memcpy(out.directory.data(), out.blob.data(), count * kEntrySize);
    const uint64_t dataSize = blobSize - count * kEntrySize;
    out.entries = {};
    for (const DirectoryEntry& e : out.directory) {
        // Out-of-range places are skipped without checking their ranges, so they never fail the
        // read.
        if (e.index >= kSlotCount) continue;  // no such place; skipped by every reader
        if (!platform::RangeFits(dataSize, e.offset, e.size)) return SkinFileError::kBadDirectory;
        // When two entries name the same place, the later one wins.
        out.entries[e.index] = e;  // a later entry wins
    }
    // Defaults come first so that a layout the file does not hold keeps its default records.
    ApplyDefaultLayouts(out.layouts);
    if (!ReadLayouts(out.entries, out.Data(), out.layouts)) return SkinFileError::kBadLayout;
    return SkinFileError::kNone;
}

SkinFileError ReadSkinFile(const std::string& path, SkinFileImage& out, SkinFileUse use) {
    std::vector<uint8_t> bytes;
    // Only a regular file no larger than kMaxSkinFileSize is read.
    const auto read = platform::ReadRegularFile(path, bytes, kMaxSkinFileSize);
    if (read != platform::FileReadError::kNone) return FromReadError(read);
    return ReadSkinFile(bytes, out, use);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    return platform::ReadRegularFile(path, out) == platform::FileReadError::kNone;
}

namespace {

// A save's temporary file: ".<target name>.<writer's process id>.<8 hex digits>.kvsave-tmp".
constexpr const char* kTemporarySuffix = ".kvsave-tmp";
// A save that has not finished after this long has been killed, or its process is gone.
constexpr time_t kStaleAfterSeconds = 10 * 60;

// The process id in a temporary file's name, or 0 when the name is not one.
long WriterOf(std::string_view name) {
    // Parsing runs from the end: ".a.skin.1234.0a1b2c3d.kvsave-tmp" loses its suffix, then the
    // last dot must be followed by exactly 8 characters, and the digits after the dot before it,
    // 1234, are the writer's process id.
    const std::string_view suffix(kTemporarySuffix);
    if (name.size() <= suffix.size() || name.front() != '.' || !name.ends_with(suffix)) return 0;
    name.remove_suffix(suffix.size());
    const size_t random = name.rfind('.');
    if (random == std::string_view::npos || name.size() - random != 9) return 0;
    name = name.substr(0, random);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return 0;
    long pid = 0;
    for (const char c : name.substr(dot + 1)) {
        // Stopping above 100000000 keeps the accumulation far from overflowing a long.
        if (c < '0' || c > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

}  // namespace

// A file is removed only when its name parses to another process's id, that process is certainly
// gone (ESRCH), the entry is a regular file and it was last modified at least ten minutes ago.
// Unreadable folders are silently skipped.
void RemoveStaleTemporaryFiles(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return;
    const time_t now = ::time(nullptr);
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir.get())) {
        const long pid = WriterOf(entry->d_name);
        // A writer that still exists (or may: no permission to ask) may still be writing.
        if (pid <= 0 || pid == self || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW makes a link with a temporary-looking name fail the regular-file
        // test, so a link is never followed or removed.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || now - st.st_mtime < kStaleAfterSeconds)
            continue;
        ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

namespace {

// Loops over partial writes and retries on EINTR; a zero-byte write counts as failure so the loop
// cannot spin.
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
        // weakly_canonical resolves the whole chain of links; if it fails the link path is kept,
        // and the rename then replaces the link itself.
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    struct stat existing {};
    // stat follows links, so the test applies to what the path finally names; a directory or
    // device there refuses the save.
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return false;

    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    RemoveStaleTemporaryFiles(folder.string());
    std::random_device random;
    const long pid = static_cast<long>(::getpid());
    std::string temporary;
    int fd = -1;
    // O_EXCL never opens an existing file: a name clash (EEXIST) tries a new random part, up to 16
    // times, and any other error ends the save.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%08x%s", pid, random(), kTemporarySuffix);
        std::string name(1, '.');
        name += target.filename().string();
        name += suffix;
        temporary = (folder / name).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = true;
    // The new file takes the existing file's permission bits, including setuid, setgid and sticky;
    // a new file keeps 0666 less the umask.
    if (exists) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    // fsync precedes the rename so the name never points at data not yet on disk.
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after a failed write, and its own failure also fails the save.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    // Until the rename succeeds the target is untouched, so removing the temporary file leaves
    // everything as it was.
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
    // Builds a fresh blob for window mode 0, which is also handed to the engine hook when one is
    // set.
    BuildSkinBlob(0);
    const std::span<const uint8_t> blob = LastBlob();
    if (blob.empty()) return false;
    // compressBound is the worst case, so one compress call always has room; the vector is cut
    // down to the real size afterwards, and out changes only on success.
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
    // Nothing is written when the blob is empty or compression fails.
    return SaveToBytes(bytes) && WriteFileAtomically(path, bytes);
}

// ---------------------------------------------------------------------------------------------
// Opening: everything is checked and parsed into a separate document, which replaces this one
// only when every step succeeded.

bool SkinDocument::OpenSkinFile(const std::string& path) {
    SkinFileImage image;
    return ReadSkinFile(path, image) == SkinFileError::kNone && OpenFromImage(std::move(image));
}

bool SkinDocument::OpenFromBytes(std::span<const uint8_t> file) {
    SkinFileImage image;
    return ReadSkinFile(file, image) == SkinFileError::kNone && OpenFromImage(std::move(image));
}

bool SkinDocument::OpenFromImage(SkinFileImage&& image) {
    SkinDocument staging;
    // The staging document has no hooks, so its new-skin build reaches no engine.
    staging.ResetToNewSkin();
    staging.FillFromImage(std::move(image));

    // The hooks are taken out before the move, which would otherwise replace them with the staging
    // document's empty ones; the old loan is returned through the old release hook while its bytes
    // are still alive.
    EngineLoadHook hook = std::move(m_engineLoad);
    m_blob.TakeBack();  // the engine lets go of the old image before it is freed
    EngineReleaseHook release = std::move(m_blob.release);
    *this = std::move(staging);
    m_engineLoad = std::move(hook);
    m_blob.release = std::move(release);
    // Once the image has been read, opening cannot fail.
    return true;
}

// The order matters: the layouts are assigned first because inclusion, slot pointing and the
// remembered fonts all read them, and slots point into m_openedData only after it owns the
// inflated buffer.
void SkinDocument::FillFromImage(SkinFileImage&& image) {
    header = image.header;
    // A split layout the file lacks keeps the new skin's records as the last build left them.
    SkinLayouts& layouts = image.layouts;
    // An absent split layout has a zero-size entry; its records come from the staging document's
    // new-skin state.
    if (image.entries[kLayoutSplitHorizontal].size == 0)
        layouts.horizontalSplitWindow = horizontalSplitWindow;
    if (image.entries[kLayoutSplitVertical].size == 0)
        layouts.verticalSplitWindow = verticalSplitWindow;
    SkinLayouts::operator=(layouts);
    // The data area stays where it was inflated; slots point into it.
    m_openedEntries = image.entries;
    // The data area's offset is taken before the blob is moved out of image; moving a vector keeps
    // its heap buffer, so the offsets stay valid.
    m_openedDataOffset = image.DataOffset();
    m_openedData = std::move(image.blob);
    IncludeOpenedElements();
    PointSlotsAtOpenedFile();
    RememberOpenedFonts();
    openedFromFile = true;
}

void SkinDocument::IncludeOpenedElements() {
    // Elements 49..53 have no slot list, so only enabled elements 38..48 switch slots on here.
    for (int id = 38; id <= 48; ++id) {
        if (!statusElementEnabled[id - kFirstStatusElement]) continue;
        for (int slot : StatusElementSlots(id)) slotIncluded[slot] = true;
    }
    // Custom pictures read from the file take part in the next build: the new-skin build
    // switched their slots off, and only the pages would switch them on again.
    const struct {
        const ImageRecord* records;
        CustomImageGroup group;
    } groups[] = {
        {horizontalWindow.customImages, kHorizontalCustomImages},
        {verticalWindow.customImages, kVerticalCustomImages},
        {horizontalSplitWindow.compositionImages, kHorizontalSplitCompositionImages},
        {horizontalSplitWindow.candidateImages, kHorizontalSplitCandidateImages},
        {verticalSplitWindow.compositionImages, kVerticalSplitCompositionImages},
        {verticalSplitWindow.candidateImages, kVerticalSplitCandidateImages},
        {statusBar.customImages, kStatusCustomImages},
    };
    for (const auto& g : groups) {
        for (int i = 0; i < kCustomImagesPerGroup; ++i) {
            const Placement& p = g.records[i].placement;
            // A picture counts only when its placement has a nonzero length and width; it turns on
            // slot firstSlot + i of its group.
            if (p.length != 0 && p.width != 0) slotIncluded[g.group.firstSlot + i] = true;
        }
    }
}

void SkinDocument::PointSlotsAtOpenedFile() {
    // Slots 0..6 name layouts in the directory, never pictures.
    constexpr int kFirstPictureSlot = 7;
    // A file without a vertical background shows its horizontal one there.
    constexpr int kHorizontalBackground = 9;
    constexpr int kVerticalBackground = 10;
    // Shared vertical custom pictures first: a picture the file holds for the slot itself wins.
    for (const int32_t image : verticalSharedImage) {
        // A non-negative shared index names a directory image that fills slot image + 5, so image
        // 20 fills slot 25; the loop below replaces it when the file holds slot 25 itself.
        if (image >= 0 && m_openedEntries[image].size > 0) PointSlotAtOpened(image + 5, image);
    }
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        if (m_openedEntries[slot].size > 0) {
            PointSlotAtOpened(slot, slot);
        } else if (slot == kVerticalBackground && m_openedEntries[kHorizontalBackground].size) {
            PointSlotAtOpened(slot, kHorizontalBackground);
        }
    }
    // Any picture slot still empty gets its built-in default picture; slots 0..6 are left alone.
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        if (!m_imageSlots[slot].HoldsData()) LoadDefaultSlotImage(slot);
    }
}

// Everything is taken from the horizontal window layout: colours lose their top byte (opacity),
// bold is left 0, and font choices 3 and 4 are not touched.
void SkinDocument::RememberOpenedFonts() {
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
}

}  // namespace kv::document
