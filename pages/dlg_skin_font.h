// CDlgSkinFont, the "字体" tab: the text size, the Chinese and the Latin face and four colours,
// for the four arrangements of the input window at once. Every choice is written into the
// document at once and the preview rebuilt; there is no apply step for the user.
#pragma once

#include <QFontDatabase>
#include <QStringList>
#include <array>
#include <cstdint>

#include "pages/idlg.h"
#include "pages/page_kit.h"

class QComboBox;
class QPushButton;

namespace kv::pages {

class ColourSwatch;

// "默认字体" followed by the installed faces that support the writing system, in the order the
// font database reports them, without vertical-writing ("@") faces and empty names.
QStringList FontFaceList(QFontDatabase::WritingSystem system);

class CDlgSkinFont final : public Page<IDlg> {
    Q_OBJECT

public:
    // The four colours, in the order of their swatches.
    enum ColourIndex { kComposition, kFocusedCandidate, kOtherCandidates, kCaret, kColourCount };

    explicit CDlgSkinFont(QWidget* parent = nullptr);

    int ApplyPage() override;
    int RefreshPage() override;

    // The page's colour of a swatch, 0x00BBGGRR.
    uint32_t Colour(ColourIndex index) const { return m_colours[index]; }

private:
    void OnSwatchClicked(ColourIndex index);
    void OnRestore();
    void ShowColours();

    QComboBox* m_size;
    QComboBox* m_chinese;
    QComboBox* m_latin;
    std::array<ColourSwatch*, kColourCount> m_swatches{};
    QPushButton* m_restore;
    std::array<uint32_t, kColourCount> m_colours{};
};

}  // namespace kv::pages
