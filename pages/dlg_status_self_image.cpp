/*
 * Edits one custom picture of the status bar: its placement fields and the picture in its slot.
 * The tree's selection gives the page an element and a slot. The slot's offset from
 * kFirstStatusCustomSlot picks the placement record of the matching custom element. Import and
 * clear write the document at once, and clearing also asks the tree to remove the entry.
 */
#include "pages/dlg_status_self_image.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/skin_document.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "pages/number_edit.h"

namespace kv::pages {

namespace {

bool IsCustomSlot(int slot) {
    return slot >= kFirstStatusCustomSlot && slot < kFirstStatusCustomSlot + kStatusCustomCount;
}

}  // namespace

CDlgStatusSelfImage::CDlgStatusSelfImage(QWidget* parent) : Page(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QGroupBox* group = MakeGroup(QStringLiteral("自定义图片"), this);
    auto* inside = new QVBoxLayout(group);
    m_box = new CMyStatic(QSize(260, 80), group);
    NameControl(m_box, group->title());
    inside->addWidget(FramedBox(m_box, group), 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    m_import = MakeButton(QStringLiteral("导入"), group);
    m_clear = MakeButton(QStringLiteral("清除"), group);
    buttons->addStretch(1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_clear);
    inside->addLayout(buttons);
    auto* form = new QFormLayout;
    for (size_t f = 0; f < m_fields.size(); ++f) {
        m_fields[f] = new NumberEdit(NumberEdit::Range::kOffset, group);
        AddRow(form, kPlacementFields[f].label.toString(), m_fields[f]);
        connect(m_fields[f], &NumberEdit::Changed, this, [this, f] { OnFieldChanged(f); });
    }
    inside->addLayout(form);
    layout->addWidget(group);
    layout->addStretch(1);

    connect(m_import, &QPushButton::clicked, this, &CDlgStatusSelfImage::OnImport);
    connect(m_clear, &QPushButton::clicked, this, &CDlgStatusSelfImage::OnClear);
}

void CDlgStatusSelfImage::SelectStatusElement(int element, int slot) {
    m_element = element;
    // Only stores the selection; RefreshPage, called after it, fills the controls.
    m_slot = slot;
}

document::Placement* CDlgStatusSelfImage::SelectedPlacement() {
    if (!m_owner || !IsCustomSlot(m_slot)) return nullptr;
    // The slot and the element share the offset: slot kFirstStatusCustomSlot + 2 gives element
    // kFirstStatusCustomElement + 2.
    return m_owner->Document().statusBar.ElementPlacement(kFirstStatusCustomElement +
                                                          (m_slot - kFirstStatusCustomSlot));
}

int CDlgStatusSelfImage::RefreshPage() {
    if (!m_owner || m_slot < 0) return 0;
    const bool custom = m_element >= kFirstStatusCustomElement &&
                        m_element < kFirstStatusCustomElement + kStatusCustomCount;
    for (size_t f = 0; f < m_fields.size(); ++f) {
        // The fields show 0 when the selected element is not a custom one.
        const document::Placement* p = custom ? SelectedPlacement() : nullptr;
        m_fields[f]->SetValue(p ? kPlacementFields[f].read(*p) : 0);
    }
    m_box->SetBytes(m_owner->Document().SlotBytes(m_slot));
    return 1;
}

void CDlgStatusSelfImage::OnFieldChanged(size_t field) {
    if (!m_owner) return;
    if (document::Placement* p = SelectedPlacement())
        kPlacementFields[field].write(*p, m_fields[field]->UnsignedValue());
    m_owner->RebuildPreview();
}

void CDlgStatusSelfImage::OnImport() {
    // Only custom slots can take an import here.
    if (!m_owner || !IsCustomSlot(m_slot)) return;
    const auto imported = ImportImageIntoSlot(*m_owner, this, m_slot, m_box);
    if (!imported) return;
    // The picture's size; the position stays where it was.
    document::Placement* p = SelectedPlacement();
    // The picture's width goes into the record's length and its height into the record's width.
    p->length = static_cast<uint16_t>(imported->size.width);
    p->width = static_cast<uint16_t>(imported->size.height);
    m_owner->RebuildPreview();
}

void CDlgStatusSelfImage::OnClear() {
    if (!m_owner || !m_tree) return;
    // Only a slot inside the document's range is emptied, but the tree is asked to remove the
    // entry either way.
    if (m_slot >= 0 && m_slot < document::kSlotCount) {
        document::SkinDocument& doc = m_owner->Document();
        // The record keeps its size; without its slot the picture leaves the skin image.
        doc.slotIncluded[m_slot] = false;
        doc.SetSlotBytes(m_slot, {});
        m_box->SetBytes(doc.SlotBytes(m_slot));
    }
    // The tree removes the entry only if it is the current one with this slot, and then puts the
    // index back on its free list.
    m_tree->RemoveCustomImage(m_slot);
    m_owner->RebuildPreview();
}

}  // namespace kv::pages
