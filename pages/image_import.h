// The picture import helpers every page with an "导入" button uses: choosing a picture, checking
// and converting it, building state strips and scaled previews, loading them into image slots,
// and drawing slots and files into picture boxes (CMyStatic, pages/my_static.h).
//
// How a page uses it (the import of one picture into a slot):
//   if (auto imported = ImportImageIntoSlot(*m_owner, this, slot, m_box)) {
//       m_currentFile = imported->path;
//       ... page's own document changes from imported->size ...
//       m_owner->RebuildPreview();
//   }
// A state strip (page-turn buttons: 4 states, status-bar icons: 3):
//   const QString path = ChooseImageFile(m_owner->Interaction(), this);
//   if (path.isEmpty()) return;
//   ... remember it as state k, fill the empty state paths with it, m_boxes[k]->SetPath(path) ...
//   if (auto first = ImportStateStrip(m_owner->Interaction(), m_owner->Document(), slot, paths))
//       ... sizes from *first ...
//   DrawStateStripInBoxes(m_boxes, m_owner->Document().SlotBytes(slot));
// A scaled preview (the info page's two pictures):
//   const QString chosen = ChooseImageFile(...);
//   const QString copy = MakeScaledPreviewFile(interaction, chosen, 96, 72);
//   if (!copy.isEmpty() && LoadImageIntoSlot(interaction, doc, 7, copy)) box->SetPath(copy);
//
// Every refusal has already been told to the user (through IUserInteraction) when a helper
// returns empty; the page then changes nothing. A slot is only replaced when its new bytes were
// read completely.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <span>

#include "pages/image_files.h"

class QWidget;

namespace kv::document {
class SkinDocument;
}

namespace kv::pages {

class CMyStatic;
class IDlgOwner;
class IUserInteraction;

inline constexpr QStringView kImageFileFilter = u"Korvane输入法预览文件 (*.png;*.bmp;*.jpg;*.jpeg)";
inline constexpr QStringView kImageTooLargeMessage = u"图片尺寸不要超过800*600。";
inline constexpr QStringView kImageTooManyBytesMessage = u"图片大小超过限制，请重新选择。";
inline constexpr QStringView kImageUnreadableMessage = u"图片无法读取，请重新选择。";

// The file-open dialog for pictures (owned by parent's window), then PrepareImageFile on the
// choice. Empty when cancelled or refused.
QString ChooseImageFile(IUserInteraction& interaction, QWidget* parent);

// The path whose bytes may be stored for a chosen picture (the PNG itself, or a converted copy
// in the private temporary folder), or empty after telling the user why not.
QString PrepareImageFile(IUserInteraction& interaction, const QString& path);

// A copy of the picture at exactly width x height in the private temporary folder, named after
// the file; empty when it cannot be read (the user has been told).
QString MakeScaledPreviewFile(IUserInteraction& interaction, const QString& path, int width,
                              int height);

// Loads a prepared file into the slot and includes the slot in the skin. On failure the user is
// told "图片无法读取，请重新选择。" and the slot keeps its picture. Slots outside 0 … 101 are
// left alone and give false.
bool LoadImageIntoSlot(IUserInteraction& interaction, document::SkinDocument& doc, int slot,
                       const QString& path);

struct ImportedImage {
    QString path;      // the stored file (the page remembers it as its current file)
    PictureSize size;  // its natural size
};

// The whole "导入" sequence up to the page's own changes: choose, check, load into the slot,
// show in the box (may be null). nullopt when cancelled or refused: nothing has changed then.
std::optional<ImportedImage> ImportImageIntoSlot(IDlgOwner& owner, QWidget* parent, int slot,
                                                 CMyStatic* box);

// Joins the state pictures into a strip, loads it into the slot and deletes the strip file.
// Returns the normal state's natural size; nullopt (after the message) when nothing was stored.
std::optional<PictureSize> ImportStateStrip(IUserInteraction& interaction,
                                            document::SkinDocument& doc, int slot,
                                            const QStringList& statePaths);

// The plain helpers on Qt types. Paths are local file names (QFile::encodeName).
struct StripFile {
    QString path;  // empty when the first state does not decode
    PictureSize first;
};
StripFile ComposeStateStrip(int slot, const QStringList& statePaths);

// Drawing into images of a box's size (converted to 32-bit ARGB first when needed).
PictureSize DrawImageFileInBox(QImage& box, const QString& path);
std::optional<PictureSize> DrawImageDataInBox(QImage& box, std::span<const uint8_t> bytes);
// Draws state k of the strip into boxes[k] (each shown at once) and reports the state size.
PictureSize DrawStateStripInBoxes(std::span<CMyStatic* const> boxes,
                                  std::span<const uint8_t> bytes);

// Local file name conversions between Qt paths and the plain helpers.
std::string LocalPath(const QString& path);
QString FromLocalPath(const std::string& path);

}  // namespace kv::pages
