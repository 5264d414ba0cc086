/*
 * Implements a number field whose text is never validated. Value converts the text to the 8-bit
 * code page and reads its leading decimal number. Step clamps that value into the range, adds the
 * delta and writes the result back through SetValue and SetText. The buttons and the Up and Down
 * keys, caught by an event filter on the edit, both go through Step. Changed is forwarded from
 * textChanged, and SetText emits it itself when the text would not change, so every set runs the
 * page's handler.
 */
#include "pages/number_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "document/text.h"

namespace kv::pages {

int LeadingNumber(const std::string& text) {
    size_t i = 0;
    // The C library's blanks: space, tab, line feed, vertical tab, form feed, carriage return.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    // The sign is consumed whether or not digits follow, so "-" alone yields 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Saturates as the C library does; the digits after that no longer matter.
        if (value > int64_t{INT_MAX} + 1) value = int64_t{INT_MAX} + 1;
    }
    // Saturating at INT_MAX + 1 lets "-2147483648" negate to exactly INT_MIN, while "2147483648"
    // is clamped back to INT_MAX below.
    if (negative) value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

NumberEdit::NumberEdit(Range range, QWidget* parent)
    : QWidget(parent),
      m_edit(new QLineEdit(this)),
      m_up(new QToolButton(this)),
      m_down(new QToolButton(this)),
      m_minimum(range == Range::kOffset ? -500 : 0),
      m_maximum(500) {
    m_edit->setText(QStringLiteral("0"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        // The edit takes the keyboard; Up and Down there do what the buttons do.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
    }
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addLayout(buttons);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);

    connect(m_edit, &QLineEdit::textChanged, this, &NumberEdit::Changed);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

int NumberEdit::Value() const {
    return LeadingNumber(document::ToGbk(m_edit->text().toStdU16String()));
}

QString NumberEdit::Text() const {
    return m_edit->text();
}

void NumberEdit::SetText(const QString& text) {
    // The pages rely on the change handling whenever code fills the edit, as typing would.
    if (m_edit->text() == text)
        emit Changed();
    else
        m_edit->setText(text);
}

void NumberEdit::SetValue(int value) {
    SetText(QString::number(value));
}

void NumberEdit::SetAccessibleName(const QString& name) {
    setAccessibleName(name);
    m_edit->setAccessibleName(name);
    m_up->setAccessibleName(name + QStringLiteral(" 增加"));
    m_down->setAccessibleName(name + QStringLiteral(" 减少"));
}

void NumberEdit::Step(int delta) {
    // Out-of-range text is clamped before the step: with "900" in a 0 … 500 field, Up gives 500
    // and Down 499.
    const int current = std::clamp(Value(), m_minimum, m_maximum);
    SetValue(std::clamp(current + delta, m_minimum, m_maximum));
}

bool NumberEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Returning true consumes the key, so the line edit does not also act on Up or Down.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kv::pages
