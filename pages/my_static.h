// CMyStatic: the picture box of the pages, a fixed-size widget that shows a picture file, the
// bytes of an image slot, or one state of a state strip, on white.
//
// How a page uses it:
//   auto* box = new CMyStatic(QSize(96, 72), this);
//   NameControl(box, u"预览图1"_s);                 // it has no label beside it
//   box->SetBytes(doc.SlotBytes(7));               // again whenever the slot changes
//   box->SetPath(importedPath);                    // after an import
//   DrawStateStripInBoxes(boxes, doc.SlotBytes(16));  // page-turn and status-bar states
//   box->NaturalSize();                            // the picture's own size, for the page
//
// The box draws its picture when it is given one and keeps only that drawing (and the path in
// file mode): it never holds on to the slot's bytes, so the document may replace them at will.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <span>

class QFrame;

#include "pages/image_files.h"

namespace kv::pages {

class CMyStatic final : public QWidget {
    Q_OBJECT

public:
    enum class Mode { kEmpty, kFile, kBytes, kStripState };

    explicit CMyStatic(QSize boxSize, QWidget* parent = nullptr);

    // File mode: draws the file and takes its natural size.
    void SetPath(const QString& path);
    // Bytes mode: draws the PNG bytes (a slot's) and takes their natural size; no bytes leave
    // the box white and the natural size as it was.
    void SetBytes(std::span<const uint8_t> bytes);
    // A picture already drawn at the box's size by DrawStateStripInBoxes.
    void SetStripState(const QImage& drawn, PictureSize stateSize);
    // White, no picture.
    void Clear();

    Mode CurrentMode() const { return m_mode; }
    QString Path() const { return m_path; }
    PictureSize NaturalSize() const { return m_natural; }
    // What the box shows, at its own size.
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Show(Mode mode);

    Mode m_mode = Mode::kEmpty;
    QString m_path;
    PictureSize m_natural;
    QImage m_picture;
};

// The box inside a sunken frame of the given parent: the frame shows where the picture goes
// while the box has none to draw.
QFrame* FramedBox(CMyStatic* box, QWidget* parent);

}  // namespace kv::pages
