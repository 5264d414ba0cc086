/*
 * The Qt side of picture import. It turns QString paths into local file names, runs the plain
 * checks of image_files with the private temporary folder, and shows each refusal as a message
 * through IUserInteraction. ImportImageIntoSlot chains choosing, preparing, loading into the
 * document slot and showing in the box. ImportStateStrip composes a strip file, loads it and
 * deletes it. The drawing helpers wrap QImage pixels as BGRA targets, so the plain drawing code
 * writes straight into them.
 */
#include "pages/image_import.h"

#include <QFile>
#include <QPainter>
#include <QWidget>
#include <filesystem>
#include <system_error>
#include <vector>

#include "document/skin_document.h"
#include "pages/idlg.h"
#include "pages/my_static.h"
#include "pages/user_interaction.h"

namespace kv::pages {

namespace {

// The import messages have no owner window and no icon.
void Tell(IUserInteraction& interaction, QStringView text) {
    interaction.ShowMessage(nullptr, text.toString(), MessageIcon::kNone);
}

// kNone falls through to the unreadable message; the only caller shown here never passes it.
QStringView MessageFor(ImportError error) {
    switch (error) {
        case ImportError::kTooLarge:
            return kImageTooLargeMessage;
        case ImportError::kTooManyBytes:
            return kImageTooManyBytesMessage;
        case ImportError::kNone:
        case ImportError::kUnreadable:
            break;
    }
    return kImageUnreadableMessage;
}

// The box's pixels as the image facility's target; the image becomes 32-bit ARGB, whose bytes
// are blue, green, red, opacity on the little-endian machines the editor runs on.
image::BgraTarget TargetOf(QImage& box) {
    // Convert first, then take bits(), because the conversion may give the image new pixel
    // storage.
    if (box.format() != QImage::Format_ARGB32) box.convertTo(QImage::Format_ARGB32);
    image::BgraTarget target;
    target.bits = box.bits();
    target.width = box.width();
    target.height = box.height();
    target.stride = static_cast<int>(box.bytesPerLine());
    // The clip limits are the whole image, so drawing may reach any pixel.
    target.clipRight = box.width();
    target.clipBottom = box.height();
    return target;
}

std::vector<std::string> LocalPaths(const QStringList& paths) {
    std::vector<std::string> local;
    local.reserve(static_cast<size_t>(paths.size()));
    for (const QString& path : paths) local.push_back(LocalPath(path));
    return local;
}

}  // namespace

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString FromLocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString ChooseImageFile(IUserInteraction& interaction, QWidget* parent) {
    FileDialogRequest request;
    request.filter = kImageFileFilter.toString();
    // The dialog belongs to the parent's top-level window; an empty choice means cancelled, and no
    // message is shown.
    const QString chosen = interaction.ChooseOpenFile(parent ? parent->window() : nullptr, request);
    if (chosen.isEmpty()) return {};
    return PrepareImageFile(interaction, chosen);
}

QString PrepareImageFile(IUserInteraction& interaction, const QString& path) {
    const PreparedImage prepared = PrepareImage(LocalPath(path), PrivateTempFolder());
    if (prepared.error != ImportError::kNone) {
        Tell(interaction, MessageFor(prepared.error));
        return {};
    }
    // When nothing was converted, the caller's own QString comes back without a round trip through
    // the local encoding.
    return prepared.path == LocalPath(path) ? path : FromLocalPath(prepared.path);
}

QString MakeScaledPreviewFile(IUserInteraction& interaction, const QString& path, int width,
                              int height) {
    // A refusal here has already shown its message, yet the preview goes on from the original
    // path.
    const QString prepared = PrepareImageFile(interaction, path);
    // A picture refused for its size is still good for a small preview.
    const QString source = prepared.isEmpty() ? path : prepared;
    const std::string copy =
        pages::MakeScaledPreviewFile(LocalPath(source), width, height, PrivateTempFolder());
    // When the check passed, a copy that still fails needs a message of its own.
    if (copy.empty() && !prepared.isEmpty()) Tell(interaction, kImageUnreadableMessage);
    return FromLocalPath(copy);
}

bool LoadImageIntoSlot(IUserInteraction& interaction, document::SkinDocument& doc, int slot,
                       const QString& path) {
    // An out-of-range slot or an empty path gives false without any message.
    if (slot < 0 || slot >= document::kSlotCount || path.isEmpty()) return false;
    if (!doc.LoadSlotFromFile(slot, LocalPath(path))) {
        Tell(interaction, kImageUnreadableMessage);
        return false;
    }
    // Marked included only after the bytes loaded; on failure slotIncluded keeps its earlier
    // value.
    doc.slotIncluded[slot] = true;
    return true;
}

std::optional<ImportedImage> ImportImageIntoSlot(IDlgOwner& owner, QWidget* parent, int slot,
                                                 CMyStatic* box) {
    IUserInteraction& interaction = owner.Interaction();
    const QString path = ChooseImageFile(interaction, parent);
    if (path.isEmpty()) return std::nullopt;
    // A slot outside the range skips loading, so the picture is still chosen, checked and shown
    // without touching the document.
    if (slot >= 0 && slot < document::kSlotCount &&
        !LoadImageIntoSlot(interaction, owner.Document(), slot, path))
        return std::nullopt;
    ImportedImage imported{path, {}};
    if (box) {
        box->SetPath(path);
        // With a box, the size comes from the box's own decode; without one, a null target only
        // measures.
        imported.size = box->NaturalSize();
    } else {
        imported.size = pages::DrawImageFileInBox(nullptr, LocalPath(path));
    }
    return imported;
}

StripFile ComposeStateStrip(int slot, const QStringList& statePaths) {
    const std::vector<std::string> local = LocalPaths(statePaths);
    // Local paths keep their order, so state k of the strip is statePaths[k].
    const StateStrip strip = pages::ComposeStateStrip(slot, local, PrivateTempFolder());
    return {FromLocalPath(strip.path), strip.first};
}

std::optional<PictureSize> ImportStateStrip(IUserInteraction& interaction,
                                            document::SkinDocument& doc, int slot,
                                            const QStringList& statePaths) {
    const StripFile strip = ComposeStateStrip(slot, statePaths);
    // Empty when the first state did not decode or the strip could not be written.
    if (strip.path.isEmpty()) {
        Tell(interaction, kImageUnreadableMessage);
        return std::nullopt;
    }
    const bool loaded = LoadImageIntoSlot(interaction, doc, slot, strip.path);
    std::error_code ignored;
    // The strip file is removed whether or not the load succeeded; errors from the removal are
    // ignored.
    std::filesystem::remove(LocalPath(strip.path), ignored);
    if (!loaded) return std::nullopt;
    return strip.first;
}

PictureSize DrawImageFileInBox(QImage& box, const QString& path) {
    const image::BgraTarget target = TargetOf(box);
    return pages::DrawImageFileInBox(&target, LocalPath(path));
}

std::optional<PictureSize> DrawImageDataInBox(QImage& box, std::span<const uint8_t> bytes) {
    const image::BgraTarget target = TargetOf(box);
    return pages::DrawImageDataInBox(&target, bytes);
}

PictureSize DrawStateStripInBoxes(std::span<CMyStatic* const> boxes,
                                  std::span<const uint8_t> bytes) {
    // The first non-null box's widget size is used for every drawn image, since the plain helper
    // takes every box to be the first one's size.
    QSize size;
    for (CMyStatic* box : boxes) {
        if (box) {
            size = box->size();
            break;
        }
    }
    const size_t count = boxes.size();
    // The vectors are sized once and never grow, so each pointer into targets stays valid and each
    // target points into drawn[k]'s pixels.
    std::vector<QImage> drawn(count);
    std::vector<image::BgraTarget> targets(count);
    std::vector<const image::BgraTarget*> pointers(count, nullptr);
    for (size_t k = 0; k < count; ++k) {
        if (!boxes[k]) continue;
        drawn[k] = QImage(size, QImage::Format_ARGB32);
        targets[k] = TargetOf(drawn[k]);
        pointers[k] = &targets[k];
    }
    const PictureSize state = pages::DrawStateStripInBoxes(pointers, bytes);
    for (size_t k = 0; k < count; ++k) {
        // Every present box gets its image, plain white when decoding failed, along with the
        // shared state size.
        if (boxes[k]) boxes[k]->SetStripState(drawn[k], state);
    }
    return state;
}

}  // namespace kv::pages
