// ColourSwatch: a small framed box painted entirely in one colour that reports clicks; the
// pages open the colour chooser from it. It is a button, so it takes the keyboard focus and
// Space presses it, and screen readers announce it by the label beside it (AddRow).
//
// How a page uses it:
//   m_caret = new ColourSwatch(this);
//   AddRow(form, u"光标颜色"_s, m_caret);
//   connect(m_caret, &ColourSwatch::clicked, this, [this] { OnPick(m_caret); });
//   m_caret->SetColour(FromColourRef(layout.header.caretColour));
//
// The document keeps colours as 0x00BBGGRR (red in the low byte) with an opacity byte on top;
// ToColourRef and FromColourRef convert between that and QColor, leaving the opacity out; the
// pages store kOpaqueColour | ToColourRef(colour). A disabled swatch still shows its colour.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <cstdint>

namespace kv::pages {

class ColourSwatch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit ColourSwatch(QWidget* parent = nullptr);

    QColor Colour() const { return m_colour; }
    void SetColour(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour = Qt::black;
};

// The opacity byte of every colour the pages store.
inline constexpr uint32_t kOpaqueColour = 0xFF000000;

// 0x00BBGGRR from a colour; the top byte is 0.
uint32_t ToColourRef(const QColor& colour);
// The colour of the low 24 bits, opaque.
QColor FromColourRef(uint32_t colour);

}  // namespace kv::pages
