// NumberEdit: the pages' number field, an edit with up and down buttons.
//
// How a page uses it:
//   m_left = new NumberEdit(NumberEdit::Range::kBorder, this);   // 0 … 500
//   AddRow(form, u"拉伸区域左端"_s, m_left);                      // label, buddy, accessible name
//   connect(m_left, &NumberEdit::Changed, this, &CDlgX::OnLeftChanged);
//   void CDlgX::OnLeftChanged() { grid.left = m_left->UnsignedValue(); m_owner->RebuildPreview(); }
//   m_left->SetValue(grid.left);           // RefreshPage: runs OnLeftChanged as typing would
//
// The text is free: whatever is typed stays. Its value is the leading decimal number of the
// text in the 8-bit code page (leading blanks and one sign allowed, reading stops at the first
// non-digit, 0 without digits), cut to 16 bits when read as a field: "12ab" gives 12, "abc" 0,
// "70000" 4464. Changed is emitted on every change of the text, typed or set from code, and
// also when code sets the text it already has. The buttons (and the Up and Down keys) step the
// value by one within the range and write it back as text.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QLineEdit;
class QToolButton;

namespace kv::pages {

class NumberEdit final : public QWidget {
    Q_OBJECT

public:
    enum class Range {
        kBorder,  // 0 … 500: borders, reserves, sizes of pictures
        kOffset,  // −500 … 500: offsets
    };

    explicit NumberEdit(Range range, QWidget* parent = nullptr);

    // The leading number of the text, saturated to 32 bits as the C library reads it.
    int Value() const;
    uint16_t UnsignedValue() const { return static_cast<uint16_t>(Value()); }
    int16_t SignedValue() const { return static_cast<int16_t>(UnsignedValue()); }

    QString Text() const;
    // Both run the change handling, even when the text does not change.
    void SetText(const QString& text);
    void SetValue(int value);

    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }

    // The name screen readers give the edit; the buttons are named after it.
    void SetAccessibleName(const QString& name);
    QLineEdit* Edit() const { return m_edit; }
    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int delta);

    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_minimum;
    int m_maximum;
};

// The leading decimal number of 8-bit text, as above.
int LeadingNumber(const std::string& text);

}  // namespace kv::pages
