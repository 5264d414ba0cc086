/*
 * Builds the shared anchor and offset rows of the placed-element sub-pages and writes their edits
 * into the placement the concrete page names. A user's anchor choice always rebuilds the preview;
 * offset changes go through Store and EditDone, so a refresh that writes back an unchanged value
 * does not rebuild it.
 */
#include "pages/window_sub_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/records.h"
#include "pages/my_static.h"
#include "pages/number_edit.h"

namespace kv::pages {

void PlacedElementPage::AddPlaceRows(QFormLayout* form, QWidget* parent, const QString& x,
                                     const QString& y) {
    m_anchor = MakeAnchorList(parent);
    m_x = new NumberEdit(NumberEdit::Range::kOffset, parent);
    m_y = new NumberEdit(NumberEdit::Range::kOffset, parent);
    AddRow(form, QStringLiteral("对齐"), m_anchor);
    AddRow(form, x, m_x);
    AddRow(form, y, m_y);
    // Only the user's choice writes; a refresh selecting the anchor writes nothing.
    connect(m_anchor, &QComboBox::activated, this, &PlacedElementPage::OnAnchorChosen);
    connect(m_x, &NumberEdit::Changed, this, [this] { OnOffsetChanged(true); });
    connect(m_y, &NumberEdit::Changed, this, [this] { OnOffsetChanged(false); });
}

// The offsets are set first, and each SetValue writes back through OnOffsetChanged;
// setCurrentIndex does not emit activated, so the anchor shown is never written back by a refresh.
void PlacedElementPage::ShowPlace(document::Placement placement) {
    m_x->SetValue(placement.offsetX);
    m_y->SetValue(placement.offsetY);
    m_anchor->setCurrentIndex(static_cast<int>(placement.anchor));
}

void PlacedElementPage::OnAnchorChosen(int index) {
    if (!m_owner) return;
    // The preview is rebuilt even when no placement is named or the anchor did not change, since
    // this runs only on a user's choice.
    if (document::Placement* p = EditedPlacement()) p->anchor = static_cast<uint32_t>(index);
    m_owner->RebuildPreview();
}

void PlacedElementPage::OnOffsetChanged(bool x) {
    bool changed = false;
    if (document::Placement* p = EditedPlacement())
        changed = Store(x ? p->offsetX : p->offsetY, (x ? m_x : m_y)->SignedValue());
    EditDone(changed);
}

QHBoxLayout* PictureWithButtons(CMyStatic* box, std::initializer_list<QPushButton*> buttons) {
    // Returned without a parent; the caller must add it to a layout that owns it.
    auto* row = new QHBoxLayout;
    row->addWidget(FramedBox(box, box->parentWidget()), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    for (QPushButton* button : buttons) column->addWidget(button);
    // The stretch keeps the buttons packed at the top next to the picture.
    column->addStretch();
    row->addLayout(column);
    return row;
}

}  // namespace kv::pages
