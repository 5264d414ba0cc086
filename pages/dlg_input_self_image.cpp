#include "pages/dlg_input_self_image.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/skin_document.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "pages/number_edit.h"
#include "pages/window_records.h"

namespace kv::pages {

CDlgInputSelfImage::CDlgInputSelfImage(IInputWindowTree& tree, QWidget* parent)
    : WindowSubPage(parent),
      m_tree(tree),
      m_group(MakeGroup(QStringLiteral("自定义图片"), this)),
      m_box(new CMyStatic(QSize(120, 80), m_group)),
      m_anchor(MakeAnchorList(m_group)),
      m_x(new NumberEdit(NumberEdit::Range::kOffset, m_group)),
      m_y(new NumberEdit(NumberEdit::Range::kOffset, m_group)) {
    m_element.slot = -1;
    NameControl(m_box, QStringLiteral("自定义图片"));
    auto* add = MakeButton(QStringLiteral("添加"), m_group);
    auto* clear = MakeButton(QStringLiteral("清除"), m_group);

    auto* picture = new QHBoxLayout;
    picture->addWidget(m_box);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(clear);
    buttons->addStretch();
    picture->addLayout(buttons);
    auto* form = new QFormLayout;
    AddRow(form, QStringLiteral("对齐"), m_anchor);
    AddRow(form, QStringLiteral("X轴"), m_x);
    AddRow(form, QStringLiteral("Y轴"), m_y);
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addLayout(picture);
    groupLayout->addLayout(form);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addStretch();

    connect(add, &QPushButton::clicked, this, &CDlgInputSelfImage::OnImport);
    connect(clear, &QPushButton::clicked, this, &CDlgInputSelfImage::OnClear);
    connect(m_anchor, &QComboBox::activated, this, &CDlgInputSelfImage::OnAnchorChosen);
    connect(m_x, &NumberEdit::Changed, this, &CDlgInputSelfImage::OnOffsetChanged);
    connect(m_y, &NumberEdit::Changed, this, &CDlgInputSelfImage::OnOffsetChanged);
}

void CDlgInputSelfImage::SetElement(const WindowElement& element) {
    m_element = element;
    if (!element.text.isEmpty()) m_group->setTitle(element.text);
}

document::ImageRecord* CDlgInputSelfImage::Record() const {
    if (!m_owner || m_element.slot < 0) return nullptr;
    return CustomImageRecord(m_owner->Document(), m_element.slot);
}

int CDlgInputSelfImage::RefreshPage() {
    if (m_element.slot < 0 || !m_owner) return 0;
    const Filling filling(*this);
    m_box->SetBytes(m_owner->Document().SlotBytes(m_element.slot));
    if (const document::ImageRecord* record = Record()) {
        // Copied first: filling X writes X and Y together, with Y still as shown before.
        const document::Placement p = record->placement;
        m_x->SetValue(p.offsetX);
        m_y->SetValue(p.offsetY);
        m_anchor->setCurrentIndex(static_cast<int>(p.anchor));
    }
    return 1;
}

void CDlgInputSelfImage::OnOffsetChanged() {
    bool changed = false;
    if (document::ImageRecord* record = Record()) {
        changed = Store(record->placement.offsetX, m_x->SignedValue());
        changed = Store(record->placement.offsetY, m_y->SignedValue()) || changed;
    }
    EditDone(changed);
}

void CDlgInputSelfImage::OnAnchorChosen(int index) {
    if (!m_owner) return;
    if (document::ImageRecord* record = Record())
        record->placement.anchor = static_cast<uint32_t>(index);
    m_owner->RebuildPreview();
}

void CDlgInputSelfImage::OnImport() {
    if (!m_owner) return;
    const auto imported = ImportImageIntoSlot(*m_owner, this, m_element.slot, m_box);
    if (!imported) return;
    m_currentFile = imported->path;
    if (document::ImageRecord* record = Record()) {
        record->placement.length = static_cast<uint16_t>(imported->size.width);
        record->placement.width = static_cast<uint16_t>(imported->size.height);
    }
    m_owner->RebuildPreview();
}

void CDlgInputSelfImage::OnClear() {
    if (!m_owner) return;
    document::SkinDocument& doc = m_owner->Document();
    if (m_element.slot >= 0 && m_element.slot < document::kSlotCount) {
        // The record keeps its place and size; without its slot it leaves the skin image.
        doc.slotIncluded[m_element.slot] = false;
        doc.SetSlotBytes(m_element.slot, {});
    }
    m_box->SetBytes(doc.SlotBytes(m_element.slot));
    if (m_tree.HasCurrentItem())
        m_tree.RemoveCustomImageItem(m_element.slot, m_element.kind, m_element.split);
    m_owner->RebuildPreview();
}

}  // namespace kv::pages
