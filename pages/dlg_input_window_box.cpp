/*
 * Edits the toolbox of an input window. Its picture lives in the element's slot, while its shown
 * flag and placement belong to the current layout's toolbox record. RefreshPage reads the picture,
 * the placement, the size and the shown flag. Importing a picture and restoring both go through
 * SetSizeEverywhere, which writes the toolbox size into all four layouts, so the size never
 * differs between layouts. The size edits are display-only, and the anchor and offsets are handled
 * by the PlacedElementPage base through EditedPlacement.
 */
#include "pages/dlg_input_window_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/skin_document.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "pages/number_edit.h"
#include "pages/window_records.h"

namespace kv::pages {

namespace {

// The toolbox has no built-in picture; restoring gives it this size in every layout.
constexpr int kRestoredSize = 10;

}  // namespace

CDlgInputWindowBox::CDlgInputWindowBox(QWidget* parent)
    : PlacedElementPage(parent),
      m_shown(new QCheckBox(QStringLiteral("显示工具箱"), this)),
      m_box(new CMyStatic(QSize(120, 60), this)),
      m_import(MakeButton(QStringLiteral("导入"), this)),
      m_restore(MakeButton(QStringLiteral("恢复"), this)),
      m_width(new NumberEdit(NumberEdit::Range::kOffset, this)),
      m_height(new NumberEdit(NumberEdit::Range::kOffset, this)) {
    // A slot of -1 means no element yet: EditedPlacement returns null and RefreshPage returns 0
    // until SetElement gives a slot.
    m_element.slot = -1;
    m_shown->setAccessibleName(m_shown->text());
    NameControl(m_box, QStringLiteral("显示图片"));
    m_restore->setEnabled(false);
    // The size follows the picture; typing there has no effect.
    m_width->setEnabled(false);
    m_height->setEnabled(false);

    auto* picture = MakeGroup(QStringLiteral("显示图片"), this);
    picture->setLayout(PictureWithButtons(m_box, {m_import, m_restore}));

    auto* place = MakeGroup(QStringLiteral("位置"), this);
    auto* form = new QFormLayout(place);
    AddPlaceRows(form, place, QStringLiteral("X偏移"), QStringLiteral("Y偏移"));
    m_anchor->setCurrentIndex(2);
    // "长度" shows placement.length and "宽度" shows placement.width.
    AddRow(form, QStringLiteral("长度"), m_width);
    AddRow(form, QStringLiteral("宽度"), m_height);

    auto* layout = new QVBoxLayout(this);
    // Flush with the tree above, whose page already keeps the margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shown);
    layout->addWidget(picture);
    layout->addWidget(place);
    layout->addStretch();

    connect(m_shown, &QCheckBox::clicked, this, &CDlgInputWindowBox::OnShownClicked);
    connect(m_import, &QPushButton::clicked, this, &CDlgInputWindowBox::OnImport);
    connect(m_restore, &QPushButton::clicked, this, &CDlgInputWindowBox::OnRestore);
}

// Gives the placement in the toolbox record of the element's kind and split layout, or null with
// no owner or no slot.
document::Placement* CDlgInputWindowBox::EditedPlacement() const {
    if (!m_owner || m_element.slot < 0) return nullptr;
    return &ToolboxRecord(m_owner->Document(), LayoutOf(m_element.kind, m_element.split)).placement;
}

int CDlgInputWindowBox::RefreshPage() {
    if (m_element.slot < 0 || !m_owner) return 0;
    const Filling filling(*this);
    document::SkinDocument& doc = m_owner->Document();
    m_box->SetBytes(doc.SlotBytes(m_element.slot));
    // The check above means EditedPlacement cannot be null here; the placement is copied before it
    // is shown.
    const document::Placement p = *EditedPlacement();
    ShowPlace(p);
    m_width->SetValue(p.length);
    m_height->SetValue(p.width);
    const bool shown = ToolboxShown(doc, LayoutOf(m_element.kind, m_element.split));
    m_shown->setChecked(shown);
    // Import works only while the toolbox is shown. Hiding it also disables Restore, and showing
    // it again does not re-enable Restore.
    m_import->setEnabled(shown);
    if (!shown) m_restore->setEnabled(false);
    return 1;
}

// The edits change even without a slot. For example, importing a 48×24 picture sets length 48 and
// width 24 in every layout.
void CDlgInputWindowBox::SetSizeEverywhere(int width, int height) {
    m_width->SetValue(width);
    m_height->SetValue(height);
    if (m_element.slot < 0) return;
    document::SkinDocument& doc = m_owner->Document();
    for (WindowLayout layout : kWindowLayouts)
        ToolboxRecord(doc, layout).placement.length = static_cast<uint16_t>(width);
    m_owner->RebuildPreview();
    for (WindowLayout layout : kWindowLayouts)
        ToolboxRecord(doc, layout).placement.width = static_cast<uint16_t>(height);
    m_owner->RebuildPreview();
}

void CDlgInputWindowBox::OnImport() {
    if (!m_owner || m_element.slot < 0) return;
    const auto imported = ImportImageIntoSlot(*m_owner, this, m_element.slot, m_box);
    if (!imported) return;
    m_currentFile = imported->path;
    // The picture's pixel size becomes the toolbox size in all layouts before Restore is enabled.
    SetSizeEverywhere(imported->size.width, imported->size.height);
    m_owner->RebuildPreview();
    m_restore->setEnabled(true);
}

void CDlgInputWindowBox::OnRestore() {
    if (!m_owner) return;
    document::SkinDocument& doc = m_owner->Document();
    if (m_element.slot >= 0) doc.ResetSlot(m_element.slot);
    // Restoring gives every layout a 10×10 toolbox, because there is no built-in picture size to
    // return to.
    SetSizeEverywhere(kRestoredSize, kRestoredSize);
    m_box->SetBytes(doc.SlotBytes(m_element.slot));
    m_owner->RebuildPreview();
    m_restore->setEnabled(false);
}

void CDlgInputWindowBox::OnShownClicked(bool checked) {
    if (!m_owner) return;
    // ToolboxShown yields the current layout's flag by reference, so only this layout changes.
    ToolboxShown(m_owner->Document(), LayoutOf(m_element.kind, m_element.split)) = checked;
    m_owner->RebuildPreview();
    // The refresh enables or disables Import according to the new flag.
    RefreshPage();
}

}  // namespace kv::pages
