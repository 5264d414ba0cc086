// korvane-skin info FILE.kvskn: the header, the directory and each layout's child entries of a
// skin file, and whether the editor can edit it. Exits 1 with one line when the file is not a
// skin at all; a skin the input method can draw but the editor cannot edit is shown with a note.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "platform/byte_reader.h"
#include "platform/file_read.h"

namespace {

using namespace kv::document;
using kv::platform::ByteReader;

// Converts a fixed-size UTF-16 header field of the given number of units to UTF-8.
std::string Text(const char16_t* field, size_t units) {
    return Utf16ToUtf8(FixedText(field, units));
}

// Stops at the first zero or at size bytes. A full field with no terminator is therefore still
// read within its bounds.
std::string Ascii(const char* field, size_t size) {
    size_t n = 0;
    while (n < size && field[n] != 0) ++n;
    return std::string(field, n);
}

// Index 4, and any index not listed, gets the generic word "layout".
const char* LayoutName(uint16_t index) {
    switch (index) {
        case 0:
            return "one window, horizontal";
        case 1:
            return "one window, vertical";
        case 2:
            return "split, horizontal";
        case 3:
            return "split, vertical";
        case 5:
            return "cloud images";
        case 6:
            return "status bar";
        default:
            return "layout";
    }
}

// The header type follows the layout index: 0 and 1 a window header, 2 and 3 a split header whose
// two child counts are added, and 6 a status bar header. Any other index prints nothing. Child i
// is read at headSize + i * kEntrySize; for example, the third child is at headSize + 2 *
// kEntrySize.
void PrintChildren(const SkinFileImage& image, const DirectoryEntry& e) {
    const ByteReader r(image.Entry(e.index));
    uint32_t headSize = 0;
    uint32_t count = 0;
    std::string counts;
    if (e.index == 0 || e.index == 1) {
        WindowHeader h{};
        // A layout entry too short for its header is skipped without output.
        if (!r.Read(0, h)) return;
        headSize = kWindowHeaderSize;
        count = h.childCount;
    } else if (e.index == 2 || e.index == 3) {
        SplitWindowHeader h{};
        if (!r.Read(0, h)) return;
        headSize = kSplitWindowHeaderSize;
        count = h.compositionChildCount + h.candidateChildCount;
        counts = " (composition part " + std::to_string(h.compositionChildCount) +
                 ", candidate part " + std::to_string(h.candidateChildCount) + ")";
    } else if (e.index == 6) {
        StatusBarHeader h{};
        if (!r.Read(0, h)) return;
        headSize = kStatusBarHeaderSize;
        count = h.childCount;
    } else {
        return;
    }
    std::printf("layout %u (%s): %u children%s\n", e.index, LayoutName(e.index), count,
                counts.c_str());
    std::printf("  %5s %5s %8s %6s\n", "id", "type", "offset", "size");
    for (uint32_t i = 0; i < count; ++i) {
        ChildEntry c{};
        // The offset is computed in 64 bits. A read past the entry's bytes ends the table early,
        // so a count larger than the stored entries lists only those present.
        if (!r.Read(headSize + uint64_t{i} * kEntrySize, c)) break;
        std::printf("  %5u %5u %8u %6u\n", c.id, c.controlType, c.offset, c.size);
    }
}

int RunInfo(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf(
            "Usage: korvane-skin info FILE.kvskn\n"
            "Prints the header, the directory and the layouts of a skin file.\n");
        return 0;
    }
    if (args.size() != 1) return kv::cli::Fail("info: expected one FILE.kvskn (see info --help)");
    const std::string& path = args[0];

    std::vector<uint8_t> bytes;
    if (const auto e = kv::platform::ReadRegularFile(path, bytes);
        e != kv::platform::FileReadError::kNone)
        return kv::cli::Fail(path + ": " + kv::platform::DescribeFileReadError(e));
    // The same reader as the editor's open and the engine's load decides.
    SkinFileImage image;
    // The stricter edit reading is tried first. Only when it fails is the draw reading tried, and
    // the command exits 1 only if both fail. editError is kept for the "editable" line.
    const SkinFileError editError = ReadSkinFile(bytes, image, SkinFileUse::kEdit);
    if (editError != SkinFileError::kNone) {
        // The same image is filled again by the second reading.
        if (const SkinFileError e = ReadSkinFile(bytes, image, SkinFileUse::kDraw);
            e != SkinFileError::kNone)
            return kv::cli::Fail(path + ": not a valid skin: " + DescribeSkinFileError(e));
    }

    const SkinFileHeader& h = image.header;
    std::printf("file:           %s (%zu bytes)\n", path.c_str(), bytes.size());
    std::printf("name:           %s\n", Text(h.skinName, 32).c_str());
    std::printf("author:         %s\n", Text(h.authorName, 32).c_str());
    std::printf("e-mail:         %s\n", Text(h.authorEmail, 32).c_str());
    std::printf("description:    %s\n", Text(h.description, 128).c_str());
    std::printf("date:           %s\n", Text(h.editDate, 32).c_str());
    std::printf("revision:       %u\n", h.revision);
    std::printf("format version: %u\n", h.formatVersion);
    std::printf("images in blob: %u\n", h.imagesInBlob);
    std::printf("entry count:    %u\n", h.entryCount);
    std::printf("blob size:      %u\n", h.blobSize);
    std::printf("author digest:  %s (%s)\n", Ascii(h.authorDigest, 32).c_str(),
                VerifyAuthorDigest(h) ? "verifies" : "does not verify");
    std::printf("signature:      %s (%s)\n", Ascii(h.signature, 32).c_str(),
                VerifySkinSignature(h) ? "verifies" : "does not verify");
    // The note depends on editError alone. A file reaching this point has passed at least the draw
    // reading.
    if (editError == SkinFileError::kNone) {
        std::printf("editable:       yes\n");
    } else {
        std::printf("editable:       no (%s); the input method can still draw it\n",
                    DescribeSkinFileError(editError));
    }

    std::printf("\ndirectory: %zu entries\n", image.directory.size());
    std::printf("  %5s %5s %-6s %8s %8s\n", "#", "index", "kind", "offset", "size");
    for (size_t i = 0; i < image.directory.size(); ++i) {
        const DirectoryEntry& e = image.directory[i];
        // Kind 0 is a layout and 1 an image. Any other value is shown as "?".
        const char* kind = e.kind == 0 ? "layout" : e.kind == 1 ? "image" : "?";
        std::printf("  %5zu %5u %-6s %8u %8u\n", i, e.index, kind, e.offset, e.size);
    }
    // Second pass over layout entries only. Layout 5 holds a cloud image record rather than child
    // entries, so it is printed here. Every other layout goes to PrintChildren, after a blank line
    // that is printed even when PrintChildren prints nothing.
    for (const DirectoryEntry& e : image.directory) {
        if (e.kind != 0) continue;
        if (e.index == 5) {
            const ByteReader r(image.Entry(e.index));
            CloudImageRecord c{};
            if (r.Read(0, c)) {
                // Prints the four state image slots, the fifth slot and the highlight flag as
                // plain numbers.
                std::printf("\nlayout 5 (%s): %d %d %d %d %d %d\n", LayoutName(5),
                            c.stateImageSlot[0], c.stateImageSlot[1], c.stateImageSlot[2],
                            c.stateImageSlot[3], c.fifthImageSlot, c.highlightEnabled);
            }
            continue;
        }
        std::printf("\n");
        PrintChildren(image, e);
    }
    return 0;
}

}  // namespace

KV_COMMAND(info, "info", "print the header, directory and layouts of a skin file", RunInfo);
