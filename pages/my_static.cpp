/*
 * Keeps a fixed-size picture box that stores only a QImage drawn at its own size, plus the path in
 * file mode. Each setter rebuilds m_picture and records the natural size, then Show stores the
 * mode and schedules a repaint. paintEvent copies the image unscaled at the top-left corner.
 * FramedBox wraps a box in a one-pixel sunken panel.
 */
#include "pages/my_static.h"

#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

#include "pages/image_import.h"

namespace kv::pages {

CMyStatic::CMyStatic(QSize boxSize, QWidget* parent) : QWidget(parent) {
    setFixedSize(boxSize);
}

void CMyStatic::SetPath(const QString& path) {
    if (path.isEmpty()) {
        Clear();
        return;
    }
    m_path = path;
    // The canvas has the widget's fixed size, so paintEvent can draw it at (0, 0) without scaling.
    m_picture = QImage(size(), QImage::Format_ARGB32);
    m_natural = DrawImageFileInBox(m_picture, path);
    Show(Mode::kFile);
}

void CMyStatic::SetBytes(std::span<const uint8_t> bytes) {
    m_path.clear();
    if (bytes.empty()) {
        // Nothing to draw: the box erases as any other widget and keeps its last size.
        m_picture = QImage();
    } else {
        m_picture = QImage(size(), QImage::Format_ARGB32);
        // The natural size is replaced only when the call returns one, so bytes that give no size
        // keep the previous value.
        if (const auto natural = DrawImageDataInBox(m_picture, bytes)) m_natural = *natural;
    }
    Show(Mode::kBytes);
}

void CMyStatic::SetStripState(const QImage& drawn, PictureSize stateSize) {
    m_path.clear();
    m_picture = drawn;
    m_natural = stateSize;
    Show(Mode::kStripState);
}

void CMyStatic::Clear() {
    m_path.clear();
    m_picture = QImage();
    m_natural = {};
    Show(Mode::kEmpty);
}

void CMyStatic::Show(Mode mode) {
    m_mode = mode;
    update();
}

void CMyStatic::paintEvent(QPaintEvent*) {
    // A null picture, after empty bytes or Clear, paints nothing and leaves the widget's erased
    // background.
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

QFrame* FramedBox(CMyStatic* box, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(1, 1, 1, 1);
    inFrame->addWidget(box);
    return frame;
}

}  // namespace kv::pages
