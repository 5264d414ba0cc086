/*
 * Edits one status bar button: whether it is shown, its placement fields, and the three-state
 * picture strip of the slot chosen in the tree. SelectStatusElement stores the element and slot
 * and forgets the per-state files. RefreshPage then reads the placement, the shown flag and the
 * strip from the document into the controls. Field edits, the hidden box, imports and restore all
 * write the document at once, then rebuild the preview or refresh the page.
 */
#include "pages/dlg_status_item_icon.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/skin_document.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "pages/number_edit.h"

namespace kv::pages {

namespace {

// These are the indexes of the two size fields in kPlacementFields. Fields before
// kPositionFieldCount go in the position group and the rest in the size group.
constexpr size_t kLengthField = 2;
constexpr size_t kWidthField = 3;
constexpr QSize kStateBoxSize(36, 36);
constexpr std::array<QStringView, CDlgStatusItemIcon::kStateCount> kStateNames = {
    u"标注状态", u"鼠标悬停", u"鼠标按下"};

bool IsButtonElement(int element) {
    return element >= 38 && element <= 48;
}

}  // namespace

CDlgStatusItemIcon::CDlgStatusItemIcon(QWidget* parent) : Page(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_hidden = new QCheckBox(QStringLiteral("不显示此按钮"), this);
    NameControl(m_hidden, m_hidden->text());
    layout->addWidget(m_hidden);
    connect(m_hidden, &QCheckBox::clicked, this, &CDlgStatusItemIcon::OnHiddenClicked);

    auto* placement = new QHBoxLayout;
    QFormLayout* forms[2] = {};
    for (int g = 0; g < 2; ++g) {
        QGroupBox* group =
            MakeGroup(g == 0 ? QStringLiteral("位置") : QStringLiteral("大小"), this);
        forms[g] = new QFormLayout(group);
        placement->addWidget(group);
    }
    for (size_t f = 0; f < kPlacementFields.size(); ++f) {
        m_fields[f] = new NumberEdit(NumberEdit::Range::kOffset, this);
        AddRow(forms[f < kPositionFieldCount ? 0 : 1], kPlacementFields[f].label.toString(),
               m_fields[f]);
        connect(m_fields[f], &NumberEdit::Changed, this, [this, f] { OnFieldChanged(f); });
    }
    // The size follows the pictures; only the buttons may change it, see EnableControls.
    m_fields[kLengthField]->Edit()->setEnabled(false);
    m_fields[kWidthField]->Edit()->setEnabled(false);
    layout->addLayout(placement);

    QGroupBox* states = MakeGroup(QStringLiteral("中文"), this);
    auto* grid = new QGridLayout(states);
    for (int k = 0; k < kStateCount; ++k) {
        const QString name = kStateNames[static_cast<size_t>(k)].toString();
        auto* label = new QLabel(name, states);
        grid->addWidget(label, 0, k, Qt::AlignHCenter);
        m_boxes[static_cast<size_t>(k)] = new CMyStatic(kStateBoxSize, states);
        NameControl(m_boxes[static_cast<size_t>(k)], name);
        grid->addWidget(m_boxes[static_cast<size_t>(k)], 1, k, Qt::AlignHCenter);
        QPushButton* import = MakeButton(QStringLiteral("导入"), states);
        NameControl(import, QStringLiteral("导入") + name);
        grid->addWidget(import, 2, k);
        connect(import, &QPushButton::clicked, this, [this, k] { OnImport(k); });
        m_imports[static_cast<size_t>(k)] = import;
    }
    m_restore = MakeButton(QStringLiteral("恢复"), states);
    grid->addWidget(m_restore, 3, kStateCount - 1);
    connect(m_restore, &QPushButton::clicked, this, &CDlgStatusItemIcon::OnRestore);
    layout->addWidget(states);
    layout->addStretch(1);

    // One entry per state, so OnImport can index it by state number.
    m_statePaths.resize(kStateCount);
}

document::Placement* CDlgStatusItemIcon::SelectedPlacement() {
    // Returns null for a non-button element or without an owner. Callers then write nothing and
    // show 0.
    if (!m_owner || !IsButtonElement(m_element)) return nullptr;
    return m_owner->Document().statusBar.ElementPlacement(m_element);
}

void CDlgStatusItemIcon::SelectStatusElement(int element, int slot) {
    m_element = element;
    m_slot = slot;
    // A new selection forgets the files chosen for the previous one.
    m_statePaths.fill(QString());
    const bool shown =
        m_owner && IsButtonElement(element) && m_owner->Document().IsStatusElementEnabled(element);
    // The box is checked when the element is hidden or when no button is selected.
    m_hidden->setChecked(!shown);
    EnableControls(shown);
}

int CDlgStatusItemIcon::RefreshPage() {
    if (!m_owner || m_element < 0 || m_slot < 0) return 0;
    document::SkinDocument& doc = m_owner->Document();
    for (size_t f = 0; f < m_fields.size(); ++f) {
        // Read each field just before its edit writes it back.
        const document::Placement* p = SelectedPlacement();
        m_fields[f]->SetValue(p ? kPlacementFields[f].read(*p) : 0);
    }
    const bool shown = IsButtonElement(m_element) && doc.IsStatusElementEnabled(m_element);
    EnableControls(shown);
    m_hidden->setChecked(!shown);
    DrawStateStripInBoxes(m_boxes, doc.SlotBytes(m_slot));
    // Last, so that it holds for a hidden element too: only an imported picture can be undone.
    m_restore->setEnabled(!doc.GetSlotPath(m_slot).empty());
    return 1;
}

void CDlgStatusItemIcon::EnableControls(bool shown) {
    for (size_t f = 0; f < kPositionFieldCount; ++f) m_fields[f]->setEnabled(shown);
    // The lock is set here and never cleared in this page. Once the controls have been disabled
    // for any element, the size buttons stay disabled.
    if (!shown) m_sizeButtonsLocked = true;
    for (size_t f : {kLengthField, kWidthField}) {
        m_fields[f]->UpButton()->setEnabled(shown && !m_sizeButtonsLocked);
        m_fields[f]->DownButton()->setEnabled(shown && !m_sizeButtonsLocked);
    }
    for (QPushButton* import : m_imports) import->setEnabled(shown);
    // Enabling never turns restore on here; RefreshPage decides that from the slot's path.
    if (!shown) m_restore->setEnabled(false);
}

void CDlgStatusItemIcon::OnHiddenClicked(bool hidden) {
    if (!m_owner) return;
    EnableControls(!hidden);
    // Also takes the element's image slots out of the skin image, or puts them back.
    m_owner->Document().SetStatusElementEnabled(m_element, !hidden);
    m_owner->RebuildPreview();
}

void CDlgStatusItemIcon::OnFieldChanged(size_t field) {
    if (!m_owner) return;
    if (document::Placement* p = SelectedPlacement())
        kPlacementFields[field].write(*p, m_fields[field]->UnsignedValue());
    m_owner->RebuildPreview();
}

void CDlgStatusItemIcon::OnImport(int state) {
    if (!m_owner) return;
    const QString path = ChooseImageFile(m_owner->Interaction(), this);
    if (path.isEmpty()) return;
    // For example, the first import, for hover, fills all three states with that file. A later
    // import for pressed replaces only that state, leaving hover's file in the other two.
    m_statePaths[state] = path;
    for (QString& other : m_statePaths) {
        if (other.isEmpty()) other = path;
    }
    const std::optional<PictureSize> normal =
        ImportStateStrip(m_owner->Interaction(), m_owner->Document(), m_slot, m_statePaths);
    if (normal) {
        m_fields[kLengthField]->SetValue(normal->width);
        m_fields[kWidthField]->SetValue(normal->height);
    }
    RefreshPage();
}

void CDlgStatusItemIcon::OnRestore() {
    if (!m_owner) return;
    document::SkinDocument& doc = m_owner->Document();
    doc.LoadDefaultSlotImage(m_slot);
    m_statePaths.fill(QString());
    const PictureSize strip = GetImageDataSize(doc.SlotBytes(m_slot));
    // The strip holds three frames side by side, so one frame is a third of its width. For
    // example, a 108 by 36 strip gives length 36 and width 36.
    m_fields[kLengthField]->SetValue(strip.width / kStateCount);
    m_fields[kWidthField]->SetValue(strip.height);
    RefreshPage();
}

}  // namespace kv::pages
