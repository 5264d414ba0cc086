// Picture files behind every "导入" button: the checks and conversions that decide which file's
// bytes may enter an image slot, state strips, scaled previews, and drawing pictures into the
// small picture boxes of the pages.
//
// Plain C++ on the image facility: no Qt and no messages. Every refusal comes back as an
// ImportError; pages do not call this layer directly but the Qt helpers of
// pages/image_import.h, which turn the errors into the user's messages and the picture boxes
// into widgets. Tests and tools may use it on its own.
//
// Files the helpers write (converted pictures, scaled previews, strips) go to the editor's
// private temporary folder (PrivateTempFolder), never straight into the shared /tmp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/image.h"
#include "platform/temp_folder.h"

namespace kv::pages {

// Limits on pictures that are converted to PNG. PNG sources are stored as they are.
inline constexpr int kMaxImportWidth = 800;
inline constexpr int kMaxImportHeight = 600;
inline constexpr uint64_t kMaxImportBytes = 4000000;

enum class ImportError {
    kNone,
    kTooLarge,      // wider than 800 or taller than 600
    kTooManyBytes,  // uncompressed size above 4,000,000 bytes
    kUnreadable,    // not a regular readable file, or it does not decode
};

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// A picture file's bytes, read with the platform's regular-file reader: a folder, FIFO or device
// is refused without blocking.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out);

// The running editor's folder, made on first use and removed when the program exits.
const std::string& PrivateTempFolder();

// The parts of a picture path beside its file name (platform::FileNameOf): the base name is the
// file name up to its first dot, the extension the text after the last dot of the whole path (the
// whole path when it has none), in lower-case ASCII.
using platform::FileNameOf;
std::string BaseNameOf(const std::string& path);
std::string ExtensionOf(const std::string& path);

struct PreparedImage {
    ImportError error = ImportError::kNone;
    std::string path;  // the file to store: the source itself for PNG, else a converted copy
};

// Checks a chosen picture and makes sure a PNG file may be stored for it. PNG sources are kept
// byte for byte and unlimited in size, but must decode. BMP, GIF and JPEG sources (by extension,
// falling back to content detection) are checked against the limits and converted into
// <folder><base name>.png. Anything that does not decode is kUnreadable.
PreparedImage PrepareImage(const std::string& path, const std::string& folder);

struct StateStrip {
    std::string path;   // the strip file; empty when the first state does not decode
    PictureSize first;  // the normal state's natural size (0 x 0 when it does not decode)
};

// Joins paths.size() state pictures side by side into <folder><slot>.png: each later state
// resampled to the first one's size. A later state that does not decode leaves its part fully
// transparent. The caller loads the strip into the slot and deletes the file.
StateStrip ComposeStateStrip(int slot, std::span<const std::string> paths,
                             const std::string& folder);

// A copy of the picture resampled to exactly width x height, written to <folder><file name of
// path> as PNG. Empty when the picture does not decode.
std::string MakeScaledPreviewFile(const std::string& path, int width, int height,
                                  const std::string& folder);

// Drawing into a picture box: the box is cleared to white, then the picture is drawn centred at
// its natural size, or at 0, 0 scaled down to the box when it is larger in either direction.
// A null box only measures. Results are natural sizes (0 x 0 when nothing decodes).
PictureSize DrawImageInBox(const image::BgraTarget* box, const image::Image& picture);
PictureSize DrawImageFileInBox(const image::BgraTarget* box, const std::string& path);
// Slot bytes (PNG). Without bytes the box is only cleared and nothing is reported.
std::optional<PictureSize> DrawImageDataInBox(const image::BgraTarget* box,
                                              std::span<const uint8_t> bytes);
// One strip of boxes.size() states (every box the size of the first; null entries are skipped):
// state k into box k. Reports the state width (strip width / count) and the strip height.
PictureSize DrawStateStripInBoxes(std::span<const image::BgraTarget* const> boxes,
                                  std::span<const uint8_t> bytes);
// Natural size of the PNG held in a slot; 0 x 0 when it does not decode.
PictureSize GetImageDataSize(std::span<const uint8_t> bytes);

// Fills the whole target with opaque white.
void ClearToWhite(const image::BgraTarget& box);

}  // namespace kv::pages
