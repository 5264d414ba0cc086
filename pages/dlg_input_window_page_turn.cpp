/*
 * Edits one page-turn button of the candidate window: its place in the current layout, its size,
 * which is written into every window layout, and four state pictures imported into the element's
 * image slot. SetElement stores the element and forgets earlier imports, and RefreshPage then
 * fills the edits from the placement of the button that RightButton picks and draws the slot's
 * strip. Size edits write back through OnSizeChanged, while imports and "恢复" change the slot, set
 * the size fields and redraw the strip. Until SetElement gives a slot of zero or more,
 * RefreshPage, OnImport and the size edits leave the document alone.
 */
#include "pages/dlg_input_window_page_turn.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/default_images.h"
#include "document/skin_document.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "pages/number_edit.h"
#include "pages/window_records.h"

namespace kv::pages {

namespace {

// Display names of the four states, in the order shared by m_boxes, m_statePaths and the columns
// of the grid.
constexpr std::array<const char16_t*, CDlgInputWindowPageTurn::kStateCount> kStateNames = {
    u"标准状态", u"鼠标悬停", u"鼠标按下", u"不可点击"};

// One state of the built-in strips, which "恢复" puts back.
constexpr PictureSize kDefaultState{6, 10};

}  // namespace

CDlgInputWindowPageTurn::CDlgInputWindowPageTurn(QWidget* parent)
    : PlacedElementPage(parent),
      m_statePaths(kStateCount),
      m_group(MakeGroup(QStringLiteral("左翻页面"), this)),
      m_width(new NumberEdit(NumberEdit::Range::kOffset, m_group)),
      m_height(new NumberEdit(NumberEdit::Range::kOffset, m_group)),
      m_restore(MakeButton(QStringLiteral("恢复"), m_group)) {
    // A negative slot means no element yet, so EditedPlacement returns null and RefreshPage
    // returns 0 until SetElement runs.
    m_element.slot = -1;
    // The size follows the pictures.
    m_width->setEnabled(false);
    m_height->setEnabled(false);
    // Stays off until ShowStrip sees a slot that differs from its built-in strip in bytes and in
    // both state dimensions.
    m_restore->setEnabled(false);

    auto* form = new QFormLayout;
    AddPlaceRows(form, m_group, QStringLiteral("X偏移"), QStringLiteral("Y偏移"));
    AddRow(form, QStringLiteral("长度"), m_width);
    AddRow(form, QStringLiteral("宽度"), m_height);

    auto* states = new QGridLayout;
    // Column k holds the state's label, its picture box and its import button; k is captured by
    // value so each button imports its own state.
    for (int k = 0; k < kStateCount; ++k) {
        const QString name = QString::fromUtf16(kStateNames[static_cast<size_t>(k)]);
        m_boxes[static_cast<size_t>(k)] = new CMyStatic(QSize(50, 40), m_group);
        NameControl(m_boxes[static_cast<size_t>(k)], name);
        auto* import = MakeButton(QStringLiteral("导入"), m_group);
        // Four "导入" buttons: each is told apart by the state it imports.
        import->setAccessibleName(QStringLiteral("导入") + name);
        // Four side by side must fit the tab column.
        import->setFixedWidth(58);
        states->addWidget(new QLabel(name, m_group), 0, k, Qt::AlignHCenter);
        states->addWidget(m_boxes[static_cast<size_t>(k)], 1, k, Qt::AlignHCenter);
        states->addWidget(import, 2, k);
        connect(import, &QPushButton::clicked, this, [this, k] { OnImport(k); });
    }

    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addLayout(form);
    groupLayout->addLayout(states);
    groupLayout->addWidget(m_restore, 0, Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    // Flush with the tree above, whose page already keeps the margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
    layout->addStretch();

    // Both edits go to one handler, and the flag tells it whether the length or the width changed.
    connect(m_width, &NumberEdit::Changed, this, [this] { OnSizeChanged(true); });
    connect(m_height, &NumberEdit::Changed, this, [this] { OnSizeChanged(false); });
    connect(m_restore, &QPushButton::clicked, this, &CDlgInputWindowPageTurn::OnRestore);
}

void CDlgInputWindowPageTurn::SetElement(const WindowElement& element) {
    m_element = element;
    // Without this reset, paths picked for the previous element would fill this element's unchosen
    // states in OnImport.
    m_statePaths = QStringList(kStateCount);
    m_group->setTitle(element.text);
}

document::Placement* CDlgInputWindowPageTurn::EditedPlacement() const {
    // Null without an owner or an element; RefreshPage tests the same conditions before it
    // dereferences the result.
    if (!m_owner || m_element.slot < 0) return nullptr;
    return &PageButtonRecord(m_owner->Document(), LayoutOf(m_element.kind, m_element.split),
                             RightButton())
                .placement;
}

int CDlgInputWindowPageTurn::RefreshPage() {
    if (m_element.slot < 0 || !m_owner) return 0;
    const Filling filling(*this);
    // Copied first: every edit filled writes its field back, the sizes into all four layouts.
    const document::Placement p = *EditedPlacement();
    ShowPlace(p);
    m_width->SetValue(p.length);
    m_height->SetValue(p.width);
    ShowStrip();
    return 1;
}

// Writes the edited value into the placement of this button in each entry of kWindowLayouts, so
// the size stays equal across the four layouts, then passes EditDone whether any layout actually
// changed.
void CDlgInputWindowPageTurn::OnSizeChanged(bool width) {
    if (!m_owner) return;
    bool changed = false;
    if (m_element.slot >= 0) {
        const uint16_t value = (width ? m_width : m_height)->UnsignedValue();
        for (WindowLayout layout : kWindowLayouts) {
            document::Placement& p =
                PageButtonRecord(m_owner->Document(), layout, RightButton()).placement;
            // Store is called before the `||`, so every layout is written even after an earlier
            // one reported a change.
            changed = Store(width ? p.length : p.width, value) || changed;
        }
    }
    EditDone(changed);
}

// Example: importing p for state 2 first turns the paths into p, p, p, p. Importing q for state 0
// afterwards gives q, p, p, p, and the whole strip is rebuilt from these four files.
void CDlgInputWindowPageTurn::OnImport(int state) {
    if (!m_owner || m_element.slot < 0) return;
    const QString path = ChooseImageFile(m_owner->Interaction(), this);
    // An empty path means the user chose no file, and nothing changes.
    if (path.isEmpty()) return;
    m_statePaths[state] = path;
    m_boxes[static_cast<size_t>(state)]->SetPath(path);
    // A first import stands in for the states not chosen yet.
    for (QString& other : m_statePaths) {
        if (other.isEmpty()) other = path;
    }
    const auto first =
        ImportStateStrip(m_owner->Interaction(), m_owner->Document(), m_element.slot, m_statePaths);
    // The edits show the size only when ImportStateStrip yields a result; otherwise they keep
    // their values.
    if (first) {
        m_width->SetValue(first->width);
        m_height->SetValue(first->height);
    }
    ShowStrip();
}

void CDlgInputWindowPageTurn::OnRestore() {
    if (!m_owner) return;
    // The slot is reset only when there is an element. The paths, edits, preview and strip are
    // reset either way.
    if (m_element.slot >= 0) m_owner->Document().ResetSlot(m_element.slot);
    m_statePaths = QStringList(kStateCount);
    m_width->SetValue(kDefaultState.width);
    m_height->SetValue(kDefaultState.height);
    m_owner->RebuildPreview();
    ShowStrip();
}

void CDlgInputWindowPageTurn::ShowStrip() {
    const std::span<const uint8_t> bytes = m_owner->Document().SlotBytes(m_element.slot);
    const PictureSize state = DrawStateStripInBoxes(m_boxes, bytes);
    // "恢复" is offered while the slot does not look like its built-in strip; a picture that
    // matches it only in part leaves the button as it was.
    const size_t defaultBytes = document::DefaultSlotImage(m_element.slot).size();
    const bool sameBytes = bytes.size() == defaultBytes;
    const bool sameWidth = state.width == kDefaultState.width;
    const bool sameHeight = state.height == kDefaultState.height;
    // Example: a slot with a byte count other than the default's whose state is 6 wide but 12 high
    // matches only in part, so neither branch runs and the button keeps its state.
    if (!sameBytes && !sameWidth && !sameHeight) {
        m_restore->setEnabled(true);
    } else if (sameBytes && sameWidth && sameHeight) {
        m_restore->setEnabled(false);
    }
}

}  // namespace kv::pages
