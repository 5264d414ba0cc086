// A plain child widget whose painting and mouse input the main window handles: the preview
// canvas, the element picture area and the colour chooser.
#pragma once

#include <QWidget>
#include <functional>

namespace kv::editor {

class PaintArea final : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(QPainter&)> paint;
        std::function<void(QMouseEvent*)> mousePress;
        std::function<void(QMouseEvent*)> mouseMove;
        std::function<void(QMouseEvent*)> mouseRelease;
        std::function<void(QWheelEvent*)> wheel;
        std::function<void()> leave;
    };

    PaintArea(const QString& name, QWidget* parent);
    void SetHandlers(Handlers handlers) { m_handlers = std::move(handlers); }
    int PaintCount() const { return m_paintCount; }

signals:
    void Painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Handlers m_handlers;
    int m_paintCount = 0;
};

}  // namespace kv::editor
