/*
 * Forwards each paint and mouse event to the handler set by SetHandlers; an unset handler makes
 * that event do nothing, except the wheel, which then takes QWidget's default handling so it can
 * reach a parent. Every paint is counted and announced through Painted, even with no paint
 * handler.
 */
#include "editor/paint_area.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace kv::editor {

PaintArea::PaintArea(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    // Each paint covers the whole area itself; there is no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking sends move events with no button pressed, so the move handler can follow hovering.
    setMouseTracking(true);
}

void PaintArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_handlers.paint) m_handlers.paint(painter);
    // Counted after the handler has drawn, so a listener on Painted sees the finished paint.
    ++m_paintCount;
    emit Painted();
}

void PaintArea::mousePressEvent(QMouseEvent* event) {
    if (m_handlers.mousePress) m_handlers.mousePress(event);
}

void PaintArea::mouseMoveEvent(QMouseEvent* event) {
    if (m_handlers.mouseMove) m_handlers.mouseMove(event);
}

void PaintArea::mouseReleaseEvent(QMouseEvent* event) {
    if (m_handlers.mouseRelease) m_handlers.mouseRelease(event);
}

void PaintArea::wheelEvent(QWheelEvent* event) {
    if (m_handlers.wheel) {
        m_handlers.wheel(event);
    } else {
        QWidget::wheelEvent(event);
    }
}

void PaintArea::leaveEvent(QEvent*) {
    if (m_handlers.leave) m_handlers.leave();
}

}  // namespace kv::editor
