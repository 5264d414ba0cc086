/*
 * Runs the font tab: a size list, Chinese and Latin face lists, and four colour swatches whose
 * colours are kept in m_colours as 0x00BBGGRR. RefreshPage reads the colours from the horizontal
 * window and the size and faces from the first two font choices. ApplyPage writes the lists and
 * colours back into all five font choices and into the caret, focused-candidate and text-area
 * fields of the four window layouts, then rebuilds the preview. Only user actions call ApplyPage:
 * activating a list, choosing a colour, or "恢复". A refresh therefore writes nothing.
 */
#include "pages/dlg_skin_font.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/skin_document.h"
#include "document/text.h"
#include "pages/colour_swatch.h"
#include "pages/idlg.h"
#include "pages/number_edit.h"
#include "pages/user_interaction.h"

namespace kv::pages {

namespace {

constexpr QStringView kDefaultSize = u"默认大小";
constexpr QStringView kDefaultFace = u"默认字体";
// Size that the default size item stands for in the text areas; RefreshPage also shows a stored 16
// as the default item.
constexpr int kDefaultSizeValue = 16;
// Faces written into the text areas in place of "默认字体", and recognised again by RefreshPage.
constexpr std::u16string_view kDefaultChineseFace = u"宋体";
constexpr std::u16string_view kDefaultLatinFace = u"Arial";

// Red, green, blue of the swatches' defaults as 0x00BBGGRR, in swatch order.
constexpr std::array<uint32_t, CDlgSkinFont::kColourCount> kDefaultColours = {0xC76B1A, 0x1434DE,
                                                                              0xE47A1C, 0xE8863E};

// initialColours entry of each swatch: 0 composition, 1 caret, 2 other candidates, 3 focused.
constexpr std::array<int, CDlgSkinFont::kColourCount> kInitialColourEntry = {0, 3, 2, 1};

// Selects the first item that begins with text (letter case ignored); keeps the selection when
// none does.
void SelectByPrefix(QComboBox* list, const QString& text) {
    // Example: with "Arial Black" listed before "Arial", the text "Arial" selects "Arial Black". A
    // size of 14 matches no item and leaves the current one selected.
    const int index = list->findText(text, Qt::MatchStartsWith);
    if (index >= 0) list->setCurrentIndex(index);
}

// The fields the page writes in one layout.
struct LayoutFields {
    // References into the document, valid only while the document passed to FieldsOf is alive and
    // unchanged in layout.
    uint32_t& caretColour;
    uint32_t& focusedCandidateColour;
    document::TextAreaRecord& composition;
    document::TextAreaRecord& candidates;
};

// Two lambdas are used because the single and split layouts are different types that share these
// field names. The order is horizontal, vertical, horizontal split, vertical split.
std::array<LayoutFields, 4> FieldsOf(document::SkinDocument& doc) {
    auto single = [](document::SingleWindowLayout& w) {
        return LayoutFields{w.header.caretColour, w.header.focusedCandidateColour, w.composition,
                            w.candidates};
    };
    auto split = [](document::SplitWindowLayout& w) {
        return LayoutFields{w.header.caretColour, w.header.focusedCandidateColour, w.composition,
                            w.candidates};
    };
    return {single(doc.horizontalWindow), single(doc.verticalWindow),
            split(doc.horizontalSplitWindow), split(doc.verticalSplitWindow)};
}

}  // namespace

QStringList FontFaceList(QFontDatabase::WritingSystem system) {
    QStringList faces{kDefaultFace.toString()};
    for (const QString& family : QFontDatabase::families(system)) {
        // Empty names and names starting with '@' are dropped.
        if (family.isEmpty() || family.startsWith(u'@')) continue;
        faces.append(family);
    }
    return faces;
}

CDlgSkinFont::CDlgSkinFont(QWidget* parent)
    : Page(parent),
      m_size(new QComboBox(this)),
      m_chinese(new QComboBox(this)),
      m_latin(new QComboBox(this)),
      m_restore(MakeButton(QStringLiteral("恢复"), this)) {
    // Item 0 is always the default entry, which ApplyPage and RefreshPage compare against by text.
    m_size->addItems({kDefaultSize.toString(), QStringLiteral("12"), QStringLiteral("16"),
                      QStringLiteral("20")});
    m_chinese->addItems(FontFaceList(QFontDatabase::SimplifiedChinese));
    m_latin->addItems(FontFaceList(QFontDatabase::Latin));
    for (QComboBox* list : {m_size, m_chinese, m_latin}) {
        // Every list starts on its default item.
        list->setCurrentIndex(0);
        // Long face names must not widen the page beyond its column.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(10);
        // Only the user's choices apply; a refresh selecting items writes nothing.
        connect(list, &QComboBox::activated, this, [this] { ApplyPage(); });
    }

    QGroupBox* fonts = MakeGroup(QStringLiteral("字体设置"), this);
    auto* fontForm = new QFormLayout(fonts);
    fontForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    AddRow(fontForm, QStringLiteral("字体大小"), m_size);
    AddRow(fontForm, QStringLiteral("中文字体"), m_chinese);
    AddRow(fontForm, QStringLiteral("英文字体"), m_latin);

    QGroupBox* colours = MakeGroup(QStringLiteral("颜色设置"), this);
    auto* colourForm = new QFormLayout(colours);
    const QStringView labels[kColourCount] = {u"拼音串颜色", u"焦点候选词", u"非焦点候选词",
                                              u"光标颜色"};
    for (int i = 0; i < kColourCount; ++i) {
        auto* swatch = new ColourSwatch(colours);
        m_swatches[i] = swatch;
        AddRow(colourForm, labels[i].toString(), swatch);
        connect(swatch, &ColourSwatch::clicked, this,
                [this, i] { OnSwatchClicked(static_cast<ColourIndex>(i)); });
    }
    m_restore->setEnabled(false);
    auto* restoreRow = new QHBoxLayout;
    restoreRow->addStretch(1);
    restoreRow->addWidget(m_restore);
    colourForm->addRow(restoreRow);
    connect(m_restore, &QPushButton::clicked, this, &CDlgSkinFont::OnRestore);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts);
    layout->addWidget(colours);
    layout->addStretch(1);
    // Shows all-zero colours until RefreshPage reads the document.
    ShowColours();
}

void CDlgSkinFont::ShowColours() {
    for (int i = 0; i < kColourCount; ++i) m_swatches[i]->SetColour(FromColourRef(m_colours[i]));
}

int CDlgSkinFont::ApplyPage() {
    // Without an owner it still returns 1, unlike RefreshPage, which returns 0.
    if (!m_owner) return 1;
    document::SkinDocument& doc = m_owner->Document();

    const QString sizeText = m_size->currentText();
    const bool defaultSize = sizeText == kDefaultSize;
    const int sizeValue = LeadingNumber(document::ToGbk(sizeText.toStdU16String()));
    // With the default item, the text areas get 16 while the font choices below store size 0;
    // sizeValue is used only for other items.
    const int effectiveSize = defaultSize ? kDefaultSizeValue : sizeValue;

    const QString chineseText = m_chinese->currentText();
    const QString latinText = m_latin->currentText();
    // All five choices get their index, bold off and the same size. Only choices 0 to 2 get a face
    // below.
    for (int i = 0; i < 5; ++i) {
        document::FontChoice& choice = doc.fontChoices[i];
        choice.index = i;
        choice.bold = 0;
        choice.size = defaultSize ? 0 : sizeValue;
    }
    // The choices keep the list texts, "默认字体" included, so the page shows them again.
    document::SetFixedText(doc.fontChoices[0].face, chineseText.toStdU16String());
    // Choices 0 and 2 take the Chinese face and choice 1 the Latin face; 0 and 1 are what
    // RefreshPage reads back.
    document::SetFixedText(doc.fontChoices[2].face, chineseText.toStdU16String());
    document::SetFixedText(doc.fontChoices[1].face, latinText.toStdU16String());

    const std::u16string chineseFace = chineseText == kDefaultFace
                                           ? std::u16string(kDefaultChineseFace)
                                           : chineseText.toStdU16String();
    const std::u16string latinFace =
        latinText == kDefaultFace ? std::u16string(kDefaultLatinFace) : latinText.toStdU16String();
    for (const LayoutFields& layout : FieldsOf(doc)) {
        // kOpaqueColour is ORed over the 0x00BBGGRR value, and RefreshPage masks it off again with
        // 0xFFFFFF.
        layout.focusedCandidateColour = kOpaqueColour | m_colours[kFocusedCandidate];
        layout.caretColour = kOpaqueColour | m_colours[kCaret];
        layout.composition.textColour = kOpaqueColour | m_colours[kComposition];
        layout.candidates.textColour = kOpaqueColour | m_colours[kOtherCandidates];
        for (document::TextAreaRecord* text : {&layout.composition, &layout.candidates}) {
            text->chineseFontSize = effectiveSize;
            text->latinFontSize = effectiveSize;
            document::SetFixedText(text->chineseFontFace, chineseFace);
            document::SetFixedText(text->latinFontFace, latinFace);
        }
    }
    m_owner->RebuildPreview();
    return 1;
}

int CDlgSkinFont::RefreshPage() {
    if (!m_owner) return 0;
    const document::SkinDocument& doc = m_owner->Document();
    const document::SingleWindowLayout& window = doc.horizontalWindow;
    // ApplyPage writes the four layouts alike, so only the horizontal one is read back.
    m_colours[kComposition] = window.composition.textColour & 0xFFFFFF;
    m_colours[kFocusedCandidate] = window.header.focusedCandidateColour & 0xFFFFFF;
    m_colours[kOtherCandidates] = window.candidates.textColour & 0xFFFFFF;
    m_colours[kCaret] = window.header.caretColour & 0xFFFFFF;
    ShowColours();

    const int size = doc.fontChoices[0].size;
    // Example: a stored size of 16 or of 0 and below selects "默认大小". A size of 12 selects "12".
    SelectByPrefix(m_size, size == kDefaultSizeValue || size <= 0 ? kDefaultSize.toString()
                                                                  : QString::number(size));
    const std::u16string chinese = document::FixedText(doc.fontChoices[0].face);
    SelectByPrefix(m_chinese, chinese == kDefaultChineseFace ? kDefaultFace.toString()
                                                             : QString::fromStdU16String(chinese));
    const std::u16string latin = document::FixedText(doc.fontChoices[1].face);
    SelectByPrefix(m_latin, latin == kDefaultLatinFace ? kDefaultFace.toString()
                                                       : QString::fromStdU16String(latin));
    update();
    return 1;
}

void CDlgSkinFont::OnSwatchClicked(ColourIndex index) {
    if (!m_owner) return;
    // A cancelled dialog or an invalid colour leaves the colours and "恢复" unchanged.
    const std::optional<QColor> chosen = m_owner->Interaction().ChooseColour(window(), QColor());
    if (!chosen || !chosen->isValid()) return;
    m_colours[index] = ToColourRef(*chosen);
    m_swatches[index]->SetColour(FromColourRef(m_colours[index]));
    // Stays on until "恢复" is pressed, even if the chosen colour equals the old one.
    m_restore->setEnabled(true);
    ApplyPage();
}

void CDlgSkinFont::OnRestore() {
    if (!m_owner) return;
    const document::SkinDocument& doc = m_owner->Document();
    for (int i = 0; i < kColourCount; ++i) {
        // For a skin opened from a file, swatch i reads initialColours at kInitialColourEntry[i].
        // For example, the caret swatch (3) reads entry 1. A new skin uses kDefaultColours
        // instead.
        m_colours[i] = doc.openedFromFile
                           ? doc.initialColours[kInitialColourEntry[i]].colour & 0xFFFFFF
                           : kDefaultColours[i];
    }
    ShowColours();
    m_restore->setEnabled(false);
    ApplyPage();
    update();
}

}  // namespace kv::pages
