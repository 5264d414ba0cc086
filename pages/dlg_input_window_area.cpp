/*
 * Edits the four reserves of whichever text-area record the tree's current element names.
 * SetElement keeps the element and puts its text in the group title. RefreshPage reads the
 * record's fields into the edits. Each edit's Changed signal writes its value back into the same
 * field through the shared member-pointer table and then reports to EditDone. Record() decides
 * between the composition record and the candidate record of the element's layout, and it returns
 * null when there is no owner, no element, or an id that names no record.
 */
#include "pages/dlg_input_window_area.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "document/skin_document.h"
#include "pages/number_edit.h"
#include "pages/window_records.h"

namespace kv::pages {

namespace {

using document::TextAreaRecord;

struct ReserveField {
    const char16_t* label;
    uint16_t TextAreaRecord::*field;
};

// Index i ties a label, the edit m_edits[i] and a record field together, so this order must stay
// left, right, top, bottom.
constexpr std::array<ReserveField, 4> kReserveFields = {{
    {u"左边预留", &TextAreaRecord::leftReserve},
    {u"右边预留", &TextAreaRecord::rightReserve},
    {u"上边预留", &TextAreaRecord::topReserve},
    {u"下边预留", &TextAreaRecord::bottomReserve},
}};

}  // namespace

CDlgInputWindowArea::CDlgInputWindowArea(QWidget* parent)
    : WindowSubPage(parent), m_group(MakeGroup(QStringLiteral("候选框设置"), this)) {
    auto* form = new QFormLayout(m_group);
    for (size_t i = 0; i < kReserveFields.size(); ++i) {
        m_edits[i] = new NumberEdit(NumberEdit::Range::kBorder, m_group);
        AddRow(form, QString::fromUtf16(kReserveFields[i].label), m_edits[i]);
        connect(m_edits[i], &NumberEdit::Changed, this,
                [this, i] { OnReserveChanged(static_cast<int>(i)); });
    }
    auto* layout = new QVBoxLayout(this);
    // Flush with the tree above, whose page already keeps the margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
    layout->addStretch();
}

void CDlgInputWindowArea::SetElement(const WindowElement& element) {
    m_element = element;
    m_group->setTitle(element.text);
}

TextAreaRecord* CDlgInputWindowArea::Record() const {
    if (!m_owner || m_element.id < 0) return nullptr;
    // The composition box has id 12 in split layouts and id 3 in one-window layouts; any other
    // accepted id falls through to the candidate record.
    const bool composition = m_element.id == (m_element.split ? 12 : 3);
    // In the horizontal one-window layout only the two box ids name a record.
    if (m_element.kind == kKindHorizontal && !m_element.split && !composition && m_element.id != 4)
        return nullptr;
    document::SkinDocument& doc = m_owner->Document();
    const WindowLayout layout = LayoutOf(m_element.kind, m_element.split);
    return composition ? &CompositionRecord(doc, layout) : &CandidateRecord(doc, layout);
}

int CDlgInputWindowArea::RefreshPage() {
    if (m_element.id < 0) return 0;
    const Filling filling(*this);
    const TextAreaRecord* record = Record();
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i]->SetValue(record ? record->*kReserveFields[i].field : 0);
    return 1;
}

void CDlgInputWindowArea::OnReserveChanged(int index) {
    bool changed = false;
    // Without a record nothing is stored and EditDone gets false; otherwise it gets what Store
    // returns for this field.
    if (TextAreaRecord* record = Record())
        changed = Store(record->*kReserveFields[static_cast<size_t>(index)].field,
                        m_edits[index]->UnsignedValue());
    EditDone(changed);
}

}  // namespace kv::pages
