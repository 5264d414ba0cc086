/*
 * Edits one input-window background, chosen by the slot of the current element (slots 9 … 14, so
 * slot − 9 indexes m_imported). RefreshPage fills the picture, the stretch mode, the four stretch
 * borders and the split-line group from the document. The handlers write back and then call
 * EditDone or the owner's RebuildPreview. Importing a picture also sets the right and bottom
 * reserves of the text areas from the picture's size, and restoring resets the slot, the grid and
 * the reserves. Split-line edits write only in one-window layouts, and the split-line record is
 * the vertical window's for the vertical kind and the horizontal window's otherwise.
 */
#include "pages/dlg_input_window_bg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "document/skin_document.h"
#include "pages/colour_swatch.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "pages/number_edit.h"
#include "pages/user_interaction.h"
#include "pages/window_records.h"

namespace kv::pages {

namespace {

using document::NineGrid;

struct BorderField {
    const char16_t* label;
    uint16_t NineGrid::*field;
};

// This order matches m_borders (left, right, top, bottom); index i links each edit to its grid
// field.
constexpr std::array<BorderField, 4> kBorderFields = {{
    {u"拉伸区域左端", &NineGrid::stretchLeft},
    {u"拉伸区域右端", &NineGrid::stretchRight},
    {u"拉伸区域上端", &NineGrid::stretchTop},
    {u"拉伸区域下端", &NineGrid::stretchBottom},
}};

// The split line's colour when it is off, and the colour box's then: RGB (219, 236, 248).
constexpr uint32_t kDefaultSplitLineColour = 0xFFF8ECDB;
const QColor kDefaultSwatch(219, 236, 248);

// The reserves of a new skin, which "恢复" puts back for both text boxes of the layout.
struct ReserveReset {
    // OnRestore applies only the entry whose layout equals the edited background's layout.
    WindowLayout layout;
    // When this is nullopt (the one-window layouts), restoring leaves the composition box's bottom
    // reserve unchanged.
    std::optional<uint16_t> compositionBottom;
    uint16_t compositionRight;
    uint16_t candidateBottom;
    uint16_t candidateRight;
};

// For example, restoring a background in the horizontal split layout sets composition bottom 10
// and right 120, and candidate bottom 12 and right 30.
constexpr std::array<ReserveReset, 4> kReserveResets = {{
    {WindowLayout::kHorizontal, std::nullopt, 70, 12, 35},
    {WindowLayout::kVertical, std::nullopt, 70, 25, 50},
    {WindowLayout::kHorizontalSplit, 10, 120, 12, 30},
    {WindowLayout::kVerticalSplit, 10, 120, 25, 70},
}};

}  // namespace

CDlgInPutWindowBg::CDlgInPutWindowBg(IInputWindowTree& tree, QWidget* parent)
    : WindowSubPage(parent),
      m_tree(tree),
      m_box(new CMyStatic(QSize(260, 80), this)),
      m_import(MakeButton(QStringLiteral("导入"), this)),
      m_restore(MakeButton(QStringLiteral("恢复"), this)),
      m_stretchMode(new QComboBox(this)),
      m_addCustom(MakeButton(QStringLiteral("添加自定义图片"), this)),
      m_splitGroup(MakeGroup(QStringLiteral("分割线"), this)),
      m_splitLine(new QCheckBox(QStringLiteral("启用分割线"), m_splitGroup)),
      m_splitLeft(new NumberEdit(NumberEdit::Range::kBorder, m_splitGroup)),
      m_splitRight(new NumberEdit(NumberEdit::Range::kBorder, m_splitGroup)),
      m_colourBox(new ColourSwatch(m_splitGroup)) {
    NameControl(m_box, QStringLiteral("背景图片"));
    // Restore stays disabled until a picture is imported into this slot; RefreshPage then follows
    // m_imported.
    m_restore->setEnabled(false);

    auto* picture = MakeGroup(QStringLiteral("背景图片"), this);
    auto* pictureLayout = new QVBoxLayout(picture);
    pictureLayout->addWidget(m_box, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_import);
    buttons->addWidget(m_restore);
    pictureLayout->addLayout(buttons);

    auto* stretch = MakeGroup(QStringLiteral("拉伸"), this);
    auto* stretchForm = new QFormLayout(stretch);
    m_stretchMode->addItem(QStringLiteral("拉伸"));
    m_stretchMode->addItem(QStringLiteral("平铺"));
    AddRow(stretchForm, QStringLiteral("拉伸方式"), m_stretchMode);
    for (size_t i = 0; i < kBorderFields.size(); ++i) {
        m_borders[i] = new NumberEdit(NumberEdit::Range::kBorder, stretch);
        AddRow(stretchForm, QString::fromUtf16(kBorderFields[i].label), m_borders[i]);
        connect(m_borders[i], &NumberEdit::Changed, this,
                [this, i] { OnBorderChanged(static_cast<int>(i)); });
    }

    auto* splitForm = new QFormLayout(m_splitGroup);
    m_splitLine->setAccessibleName(m_splitLine->text());
    splitForm->addRow(m_splitLine);
    AddRow(splitForm, QStringLiteral("左边预留"), m_splitLeft);
    AddRow(splitForm, QStringLiteral("右边预留"), m_splitRight);
    m_colourBox->SetColour(kDefaultSwatch);
    AddRow(splitForm, QStringLiteral("分割线颜色"), m_colourBox);
    // The split-line edits and the colour box start disabled, and RefreshPage enables them from
    // the kind's split-line flag.
    EnableSplitLineControls(false);

    auto* layout = new QVBoxLayout(this);
    // Flush with the tree above, whose page already keeps the margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    layout->addWidget(stretch);
    layout->addWidget(m_addCustom);
    layout->addWidget(m_splitGroup);
    layout->addStretch();

    connect(m_import, &QPushButton::clicked, this, &CDlgInPutWindowBg::OnImport);
    connect(m_restore, &QPushButton::clicked, this, &CDlgInPutWindowBg::OnRestore);
    // Only the user's choice writes; RefreshPage sets the list without writing.
    connect(m_stretchMode, &QComboBox::activated, this, &CDlgInPutWindowBg::OnStretchModeChosen);
    connect(m_addCustom, &QPushButton::clicked, this, [this] { m_tree.AddCustomImageItem(-1); });
    connect(m_splitLeft, &NumberEdit::Changed, this, [this] { OnSplitReserveChanged(true); });
    connect(m_splitRight, &NumberEdit::Changed, this, [this] { OnSplitReserveChanged(false); });
    connect(m_splitLine, &QCheckBox::clicked, this, &CDlgInPutWindowBg::OnSplitLineClicked);
    connect(m_colourBox, &ColourSwatch::clicked, this, &CDlgInPutWindowBg::OnColourBoxClicked);
}

void CDlgInPutWindowBg::SetElement(const WindowElement& element) {
    m_element = element;
    // Only one-window layouts have a split line, so the group is hidden for the split parts.
    m_splitGroup->setVisible(Merged());
}

bool CDlgInPutWindowBg::Imported(int backgroundSlot) const {
    const Background* background = BackgroundOfSlot(backgroundSlot);
    // A slot that BackgroundOfSlot does not know gives null, and so false.
    return background && m_imported[static_cast<size_t>(background->slot - 9)];
}

document::SplitLineRecord& CDlgInPutWindowBg::SplitLine(document::SkinDocument& doc) const {
    return KindIndex() == 1 ? doc.verticalWindow.splitLine : doc.horizontalWindow.splitLine;
}

QColor CDlgInPutWindowBg::SwatchColour() const {
    return m_colourBox->Colour();
}

const Background& CDlgInPutWindowBg::Edited() const {
    return BackgroundFor(m_element.kind, m_element.split, m_element.slot);
}

int CDlgInPutWindowBg::RefreshPage() {
    // With no background or no owner the controls keep their old values and 0 is returned.
    if (m_element.slot < 0 || !m_owner) return 0;
    const Filling filling(*this);
    document::SkinDocument& doc = m_owner->Document();
    const Background& background = Edited();
    m_box->SetBytes(doc.SlotBytes(background.slot));
    const NineGrid& grid = BackgroundGrid(doc, background);
    for (size_t i = 0; i < m_borders.size(); ++i)
        m_borders[i]->SetValue(grid.*kBorderFields[i].field);
    // Any non-zero mode stored in the grid shows as tile (index 1).
    m_stretchMode->setCurrentIndex(grid.stretchMode == 0 ? 0 : 1);
    // Split layouts show the kind's one-window split line in their hidden group.
    const document::SplitLineRecord& line = SplitLine(doc);
    // In split layouts the hidden reserve edits are set to 0 instead of the record's values.
    m_splitLeft->SetValue(Merged() ? line.leftReserve : 0);
    m_splitRight->SetValue(Merged() ? line.rightReserve : 0);
    m_restore->setEnabled(m_imported[static_cast<size_t>(background.slot - 9)]);

    const bool lineOn = doc.splitLineEnabled[KindIndex()];
    m_splitLine->setChecked(lineOn);
    EnableSplitLineControls(lineOn);
    // When the line is off, the box shows the default swatch rather than the stored colour.
    m_colourBox->SetColour(lineOn ? FromColourRef(line.lineColour) : kDefaultSwatch);
    return 1;
}

void CDlgInPutWindowBg::OnBorderChanged(int index) {
    if (!m_owner) return;
    bool changed = false;
    if (m_element.slot >= 0) {
        NineGrid& grid = BackgroundGrid(m_owner->Document(), Edited());
        changed = Store(grid.*kBorderFields[static_cast<size_t>(index)].field,
                        m_borders[index]->UnsignedValue());
    }
    EditDone(changed);
}

void CDlgInPutWindowBg::OnStretchModeChosen(int index) {
    if (!m_owner) return;
    if (m_element.slot >= 0)
        BackgroundGrid(m_owner->Document(), Edited()).stretchMode = static_cast<uint32_t>(index);
    m_owner->RebuildPreview();
}

void CDlgInPutWindowBg::OnSplitReserveChanged(bool left) {
    if (!m_owner) return;
    bool changed = false;
    // A split layout has no split line: its (hidden) edits write nothing.
    if (m_element.slot >= 0 && Merged()) {
        document::SplitLineRecord& line = SplitLine(m_owner->Document());
        changed = Store(left ? line.leftReserve : line.rightReserve,
                        (left ? m_splitLeft : m_splitRight)->UnsignedValue());
    }
    EditDone(changed);
}

void CDlgInPutWindowBg::OnImport() {
    if (!m_owner || m_element.slot < 0) return;
    const Background& background = Edited();
    const auto imported = ImportImageIntoSlot(*m_owner, this, background.slot, m_box);
    if (!imported) return;
    m_currentFile = imported->path;
    // The text boxes keep clear of the picture's right and bottom halves.
    const auto halfWidth = static_cast<uint16_t>(imported->size.width / 2);
    const auto halfHeight = static_cast<uint16_t>(imported->size.height / 2);
    document::SkinDocument& doc = m_owner->Document();
    document::TextAreaRecord& composition = CompositionRecord(doc, background.layout);
    document::TextAreaRecord& candidates = CandidateRecord(doc, background.layout);
    // A whole-window background sets the composition's right reserve and both candidate reserves,
    // and leaves the composition's bottom unchanged. The composition part sets only composition
    // reserves, and the candidate part sets only candidate reserves.
    if (background.part != BackgroundPart::kCandidates) composition.rightReserve = halfWidth;
    if (background.part == BackgroundPart::kComposition) composition.bottomReserve = halfHeight;
    if (background.part != BackgroundPart::kComposition) {
        candidates.rightReserve = halfWidth;
        candidates.bottomReserve = halfHeight;
    }
    m_owner->RebuildPreview();
    // The flag is set before RefreshPage, so the refresh enables Restore.
    m_imported[static_cast<size_t>(background.slot - 9)] = true;
    RefreshPage();
}

void CDlgInPutWindowBg::OnRestore() {
    if (!m_owner || m_element.slot < 0) return;
    document::SkinDocument& doc = m_owner->Document();
    const Background& background = Edited();
    // The slot is reset first, so the box shows the slot's built-in bytes.
    doc.ResetSlot(background.slot);
    m_box->SetBytes(doc.SlotBytes(background.slot));
    NineGrid& grid = BackgroundGrid(doc, background);
    // The grid is set back to stretch mode with borders left 4, right 4, top 4 and bottom 7.
    grid.stretchMode = 0;
    grid.stretchTop = 4;
    grid.stretchBottom = 7;
    grid.stretchLeft = 4;
    grid.stretchRight = 4;
    for (const ReserveReset& reset : kReserveResets) {
        if (reset.layout != background.layout) continue;
        document::TextAreaRecord& composition = CompositionRecord(doc, reset.layout);
        document::TextAreaRecord& candidates = CandidateRecord(doc, reset.layout);
        if (reset.compositionBottom) composition.bottomReserve = *reset.compositionBottom;
        composition.rightReserve = reset.compositionRight;
        candidates.bottomReserve = reset.candidateBottom;
        candidates.rightReserve = reset.candidateRight;
    }
    m_owner->RebuildPreview();
    // Clearing the flag makes the following RefreshPage disable Restore again.
    m_imported[static_cast<size_t>(background.slot - 9)] = false;
    RefreshPage();
}

void CDlgInPutWindowBg::OnSplitLineClicked(bool checked) {
    // The controls follow the click even when nothing can be written.
    EnableSplitLineControls(checked);
    if (!m_owner) return;
    document::SkinDocument& doc = m_owner->Document();
    // In a split layout the click is not stored, so the RefreshPage below sets the checkbox back
    // to the document's flag.
    if (Merged() && m_element.slot >= 0) {
        doc.splitLineEnabled[KindIndex()] = checked;
        // A line switched off forgets its colour.
        if (!checked) SplitLine(doc).lineColour = kDefaultSplitLineColour;
        m_owner->RebuildPreview();
    }
    m_owner->RebuildPreview();
    RefreshPage();
}

void CDlgInPutWindowBg::OnColourBoxClicked() {
    if (!m_owner) return;
    const std::optional<QColor> chosen =
        m_owner->Interaction().ChooseColour(this, m_colourBox->Colour());
    // A cancelled dialog returns nullopt and leaves the swatch and the document unchanged.
    if (!chosen) return;
    m_colourBox->SetColour(*chosen);
    if (m_element.slot < 0) return;
    // In split layouts the swatch shows the choice but the document is not changed; only the
    // preview is rebuilt.
    if (Merged()) SplitLine(m_owner->Document()).lineColour = kOpaqueColour | ToColourRef(*chosen);
    m_owner->RebuildPreview();
}

void CDlgInPutWindowBg::EnableSplitLineControls(bool enable) {
    m_splitLeft->setEnabled(enable);
    m_splitRight->setEnabled(enable);
    m_colourBox->setEnabled(enable);
}

}  // namespace kv::pages
