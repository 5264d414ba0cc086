/*
 * Paints a fixed-size button filled with one colour, framed by the style's sunken panel, with a
 * dotted rectangle while it has focus. SetColour stores the colour and schedules a repaint. The
 * two free functions pack red, green and blue into the low three bytes with red lowest, and unpack
 * them again.
 */
#include "pages/colour_swatch.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace kv::pages {

ColourSwatch::ColourSwatch(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColourSwatch::SetColour(const QColor& colour) {
    m_colour = colour;
    update();
}

QSize ColourSwatch::sizeHint() const {
    return {48, 20};
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::Panel;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    if (hasFocus()) {
        // A dotted inner rectangle in the colour's contrast, visible on any fill.
        painter.setPen(QPen(m_colour.lightness() > 128 ? Qt::black : Qt::white, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

uint32_t ToColourRef(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    // Example: red 0x12, green 0x34 and blue 0x56 give 0x00563412.
    return static_cast<uint32_t>(rgb.red()) | static_cast<uint32_t>(rgb.green()) << 8 |
           static_cast<uint32_t>(rgb.blue()) << 16;
}

QColor FromColourRef(uint32_t colour) {
    // Each byte is masked after its shift, so an opacity byte on top is ignored. For example,
    // 0xFF563412 gives red 0x12, green 0x34 and blue 0x56.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                  static_cast<int>(colour >> 16 & 0xFF));
}

}  // namespace kv::pages
