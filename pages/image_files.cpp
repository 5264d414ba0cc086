/*
 * Decides whether a chosen picture file may enter an image slot, and produces the file to store.
 * PNG sources are only checked to decode and are kept as they are. BMP, GIF and JPEG sources are
 * decoded, checked against the width, height and uncompressed-size limits, and re-encoded as PNG
 * into the given folder. Strips and scaled previews are read through the same bounded regular-file
 * reader and written as PNGs into that folder. The drawing helpers clear a BGRA target to white,
 * then place a picture, or each state of a strip, centred at natural size or stretched to the box;
 * a null target only measures.
 */
#include "pages/image_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/environment.h"
#include "platform/file_read.h"

namespace kv::pages {

namespace {

using image::BgraTarget;
using image::Format;
using image::Image;

// The expected format is tried first, then content detection, so a file whose extension does not
// match its content still decodes; with Format::Any there is nothing left to retry.
std::optional<Image> DecodeBytes(std::span<const uint8_t> bytes, Format first) {
    if (auto picture = image::DecodeMemory(bytes, first)) return picture;
    if (first == Format::Any) return std::nullopt;
    return image::DecodeMemory(bytes, Format::Any);
}

std::optional<Image> DecodeRegularFile(const std::string& path, Format first) {
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(path, bytes)) return std::nullopt;
    return DecodeBytes(bytes, first);
}

// Expects the lower-case text ExtensionOf returns, so a file ending in ".JPG" arrives here as
// "jpg".
std::optional<Format> ConvertibleFormat(const std::string& extension) {
    if (extension == "bmp") return Format::Bmp;
    if (extension == "gif") return Format::Gif;
    if (extension == "jpg" || extension == "jpeg") return Format::Jpeg;
    return std::nullopt;
}

// Centred at natural size, or scaled down to the whole box when the picture is larger.
void DrawCentredOrScaled(const BgraTarget& box, const Image& picture) {
    const int w = picture.Width();
    const int h = picture.Height();
    // Example: a 200 x 100 picture in a 150 x 150 box is too wide, so it is stretched to 150 x 150
    // at 0, 0; in a 300 x 200 box it is drawn at 50, 50 at 200 x 100.
    if (box.width < w || box.height < h)
        picture.DrawInto(box, 0, 0, box.width, box.height);
    else
        picture.DrawInto(box, (box.width - w) / 2, (box.height - h) / 2, w, h);
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out) {
    // Any result other than kNone counts as failure, and the caller must not use out then.
    return platform::ReadRegularFile(path, out, image::kMaxFileBytes) ==
           platform::FileReadError::kNone;
}

const std::string& PrivateTempFolder() {
    // A function-local static: the folder is made on the first call only, and every later caller
    // gets the same path.
    static const platform::TempFolder folder("korvane-skin-editor-");
    return folder.Path();
}

std::string BaseNameOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    // Cuts at the first dot, so "photo.v2.bmp" gives "photo"; a name without a dot is kept whole,
    // because find returns npos.
    return name.substr(0, name.find('.'));
}

std::string ExtensionOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
    for (char& c : extension) {
        // Only ASCII A..Z are lowered, so "Pics/Photo.JPG" gives "jpg"; other bytes pass
        // unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

PreparedImage PrepareImage(const std::string& path, const std::string& folder) {
    const std::string extension = ExtensionOf(path);
    const std::optional<Format> format = ConvertibleFormat(extension);
    // Refused before any read: every extension other than png, bmp, gif, jpg or jpeg.
    if (extension != "png" && !format) return {ImportError::kUnreadable, {}};

    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(path, bytes)) return {ImportError::kUnreadable, {}};
    if (extension == "png") {
        // Stored as the user's file, but the engine must be able to show it.
        if (!image::DecodeMemory(bytes, Format::Png)) return {ImportError::kUnreadable, {}};
        // The source path itself comes back, so the stored bytes are the user's file unchanged and
        // the limits below never apply to PNG.
        return {ImportError::kNone, path};
    }

    // format is set here, because the png case has already returned.
    const std::optional<Image> picture = DecodeBytes(bytes, *format);
    if (!picture || !picture->IsValid()) return {ImportError::kUnreadable, {}};
    // Dimensions are checked before the byte count, so a 900 x 100 picture gives kTooLarge even if
    // it is also too many bytes.
    if (picture->Width() > kMaxImportWidth || picture->Height() > kMaxImportHeight)
        return {ImportError::kTooLarge, {}};
    if (picture->UncompressedSize() > kMaxImportBytes) return {ImportError::kTooManyBytes, {}};

    if (folder.empty()) return {ImportError::kUnreadable, {}};
    // The folder is joined without a separator: folder "/t/" and source "/p/photo.v2.bmp" give
    // "/t/photo.png".
    const std::string converted = folder + BaseNameOf(path) + ".png";
    if (!image::EncodePngFile(*picture, converted)) return {ImportError::kUnreadable, {}};
    return {ImportError::kNone, converted};
}

StateStrip ComposeStateStrip(int slot, std::span<const std::string> paths,
                             const std::string& folder) {
    // Each path yields an entry, an unreadable one as an invalid Image, so state k stays at index
    // k.
    std::vector<Image> states;
    for (const std::string& path : paths)
        states.push_back(DecodeRegularFile(path, Format::Any).value_or(Image()));
    // Without a readable first state there is no size to match, so the whole strip is abandoned.
    if (states.empty() || !states[0].IsValid() || folder.empty()) return {};

    const int w = states[0].Width();
    const int h = states[0].Height();
    StateStrip strip{{}, {w, h}};
    bool missing = false;
    // Example: a 20 x 16 first state and a 40 x 32 second both end up 20 x 16; three states make a
    // 60 x 16 canvas.
    for (size_t k = 1; k < states.size(); ++k) {
        if (states[k].IsValid())
            states[k] = states[k].Resample(w, h);
        else
            missing = true;
    }

    Image canvas = image::CreateCanvas(static_cast<int>(states.size()) * w, h);
    // A state that could not be read shows nothing rather than a black block.
    if (missing) canvas.AddOpacityPlane(0);
    for (size_t k = 0; k < states.size(); ++k)
        image::PasteAt(canvas, states[k], static_cast<int>(k) * w);

    // Named after the slot, so slot 90 writes <folder>90.png and overwrites any earlier strip of
    // that slot.
    const std::string path = folder + std::to_string(slot) + ".png";
    if (!image::EncodePngFile(canvas, path)) {
        // Any file left by the failed write is removed; the strip comes back with an empty path
        // but with the first state's size.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return strip;
    }
    strip.path = path;
    return strip;
}

std::string MakeScaledPreviewFile(const std::string& path, int width, int height,
                                  const std::string& folder) {
    const std::optional<Image> picture = DecodeRegularFile(path, Format::Png);
    if (!picture || !picture->IsValid() || folder.empty()) return {};
    // Resampled to exactly width x height, whatever the picture's proportions.
    const Image scaled = picture->Resample(width, height);
    const std::string copy = folder + FileNameOf(path);
    if (!image::EncodePngFile(scaled, copy)) return {};
    return copy;
}

void ClearToWhite(const BgraTarget& box) {
    if (!box.bits) return;
    for (int y = 0; y < box.height; ++y) {
        // Rows are stepped by stride, which may exceed width * 4; 0xFF in all four bytes gives
        // opaque white.
        uint8_t* row = box.bits + static_cast<size_t>(y) * box.stride;
        std::fill(row, row + static_cast<size_t>(box.width) * 4, uint8_t{0xFF});
    }
}

PictureSize DrawImageInBox(const BgraTarget* box, const Image& picture) {
    // The box is cleared even for an invalid picture, which leaves it white and reports 0 x 0.
    if (box) ClearToWhite(*box);
    if (!picture.IsValid()) return {};
    if (box) DrawCentredOrScaled(*box, picture);
    return {picture.Width(), picture.Height()};
}

PictureSize DrawImageFileInBox(const BgraTarget* box, const std::string& path) {
    return DrawImageInBox(box, DecodeRegularFile(path, Format::Png).value_or(Image()));
}

std::optional<PictureSize> DrawImageDataInBox(const BgraTarget* box,
                                              std::span<const uint8_t> bytes) {
    if (box) ClearToWhite(*box);
    // Clearing comes first, so missing bytes leave a white box and nullopt, which a caller can
    // tell apart from undecodable bytes (0 x 0).
    if (bytes.empty()) return std::nullopt;
    return DrawImageInBox(box, image::DecodeMemory(bytes, Format::Png).value_or(Image()));
}

PictureSize DrawStateStripInBoxes(std::span<const BgraTarget* const> boxes,
                                  std::span<const uint8_t> bytes) {
    // Every present box is cleared, and the first non-null one gives the size used for all of
    // them.
    const BgraTarget* first = nullptr;
    for (const BgraTarget* box : boxes) {
        if (!box) continue;
        ClearToWhite(*box);
        if (!first) first = box;
    }
    const int count = static_cast<int>(boxes.size());
    if (count == 0 || bytes.empty()) return {};
    const std::optional<Image> strip = image::DecodeMemory(bytes, Format::Png);
    if (!strip || !strip->IsValid()) return {};

    // Example: a 90 x 30 strip over three boxes gives q = 30.
    const int q = strip->Width() / count;
    const int h = strip->Height();
    if (!first) return {q, h};
    const int bw = first->width;
    const int bh = first->height;
    // With 40 x 40 boxes and 30 x 30 states, x0 = y0 = 5 and natural is true; if either side is
    // too small, each state is stretched over the whole box.
    const int x0 = bw > q ? (bw - q) / 2 : 0;
    const int y0 = bh > h ? (bh - h) / 2 : 0;
    const bool natural = bw >= q && bh >= h;
    for (int k = 0; k < count; ++k) {
        if (!boxes[k]) continue;
        // Three-state strips give their last state whatever is left of the strip.
        const int right = count == 3 && k == 2 ? strip->Width() : (k + 1) * q;
        const Image state = strip->Crop(k * q, 0, right, h);
        if (!state.IsValid()) continue;
        if (natural)
            state.DrawInto(*boxes[k], x0, y0, q, h);
        else
            state.DrawInto(*boxes[k], 0, 0, bw, bh);
    }
    return {q, h};
}

PictureSize GetImageDataSize(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return {};
    const std::optional<Image> picture = image::DecodeMemory(bytes, Format::Png);
    if (!picture || !picture->IsValid()) return {};
    return {picture->Width(), picture->Height()};
}

}  // namespace kv::pages
