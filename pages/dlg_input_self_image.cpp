/*
 * Edits one custom picture slot of an input window. The element given by SetElement names the
 * slot. RefreshPage loads the slot's bytes into the picture box and the record's placement into
 * the place rows. The add and clear buttons import or empty the picture, and both rebuild the
 * preview afterwards. Neither button acts until an owner is set. Clearing also asks the tree page
 * to drop the matching tree item.
 */
#include "pages/dlg_input_self_image.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/skin_document.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "pages/window_records.h"

namespace kv::pages {

CDlgInputSelfImage::CDlgInputSelfImage(IInputWindowTree& tree, QWidget* parent)
    : PlacedElementPage(parent),
      m_tree(tree),
      m_group(MakeGroup(QStringLiteral("自定义图片"), this)),
      m_box(new CMyStatic(QSize(120, 80), m_group)) {
    // A slot of -1 means no element yet, so RefreshPage and EditedPlacement return early until
    // SetElement supplies a real slot.
    m_element.slot = -1;
    NameControl(m_box, QStringLiteral("自定义图片"));
    auto* add = MakeButton(QStringLiteral("添加"), m_group);
    auto* clear = MakeButton(QStringLiteral("清除"), m_group);

    auto* form = new QFormLayout;
    AddPlaceRows(form, m_group, QStringLiteral("X轴"), QStringLiteral("Y轴"));
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addLayout(PictureWithButtons(m_box, {add, clear}));
    groupLayout->addLayout(form);
    auto* layout = new QVBoxLayout(this);
    // Flush with the tree above, whose page already keeps the margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
    layout->addStretch();

    connect(add, &QPushButton::clicked, this, &CDlgInputSelfImage::OnImport);
    connect(clear, &QPushButton::clicked, this, &CDlgInputSelfImage::OnClear);
}

void CDlgInputSelfImage::SetElement(const WindowElement& element) {
    m_element = element;
    // An element without text keeps the group's current title.
    if (!element.text.isEmpty()) m_group->setTitle(element.text);
}

document::Placement* CDlgInputSelfImage::EditedPlacement() const {
    if (!m_owner || m_element.slot < 0) return nullptr;
    document::ImageRecord* record = CustomImageRecord(m_owner->Document(), m_element.slot);
    return record ? &record->placement : nullptr;
}

int CDlgInputSelfImage::RefreshPage() {
    // Returning 0 signals that nothing was refreshed, either because there is no slot or no owner.
    if (m_element.slot < 0 || !m_owner) return 0;
    const Filling filling(*this);
    m_box->SetBytes(m_owner->Document().SlotBytes(m_element.slot));
    if (const document::Placement* p = EditedPlacement()) ShowPlace(*p);
    return 1;
}

void CDlgInputSelfImage::OnImport() {
    if (!m_owner) return;
    // An empty result, from a cancelled or failed import, leaves the file, placement and preview
    // untouched.
    const auto imported = ImportImageIntoSlot(*m_owner, this, m_element.slot, m_box);
    if (!imported) return;
    m_currentFile = imported->path;
    if (document::Placement* p = EditedPlacement()) {
        // The picture's width is stored as length and its height as width, each truncated to 16
        // bits.
        p->length = static_cast<uint16_t>(imported->size.width);
        p->width = static_cast<uint16_t>(imported->size.height);
    }
    m_owner->RebuildPreview();
}

void CDlgInputSelfImage::OnClear() {
    if (!m_owner) return;
    document::SkinDocument& doc = m_owner->Document();
    // The bounds check guards the array index. A slot outside the range still refreshes the box,
    // the tree and the preview below.
    if (m_element.slot >= 0 && m_element.slot < document::kSlotCount) {
        // The record keeps its place and size; without its slot it leaves the skin image.
        doc.slotIncluded[m_element.slot] = false;
        doc.SetSlotBytes(m_element.slot, {});
    }
    m_box->SetBytes(doc.SlotBytes(m_element.slot));
    // The tree removes an item only when its current item is this slot's picture of the same kind
    // and split mode.
    if (m_tree.HasCurrentItem())
        m_tree.RemoveCustomImageItem(m_element.slot, m_element.kind, m_element.split);
    m_owner->RebuildPreview();
}

}  // namespace kv::pages
