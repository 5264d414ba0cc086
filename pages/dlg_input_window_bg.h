// CDlgInPutWindowBg: one background of an input window (the whole one-window background or the
// composition or candidate part of a split window): its picture, how it is spread (stretch or
// tile and the four borders that are not stretched), "添加自定义图片", and for one-window
// layouts the split line. A sub-page of the input window tree page.
#pragma once

#include <QColor>
#include <QString>
#include <array>

#include "pages/page_kit.h"
#include "pages/window_sub_page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace kv::document {
class SkinDocument;
struct SplitLineRecord;
}  // namespace kv::document

namespace kv::pages {

class CMyStatic;
class ColourSwatch;
class NumberEdit;
struct Background;

class CDlgInPutWindowBg final : public WindowSubPage {
public:
    CDlgInPutWindowBg(IInputWindowTree& tree, QWidget* parent = nullptr);

    void SetElement(const WindowElement& element) override;
    int ApplyPage() override { return 1; }
    int RefreshPage() override;

    // The colour shown in the split line's colour box.
    QColor SwatchColour() const;
    // Whether the background of slot 9 … 14 has a picture imported since the page was made.
    bool Imported(int backgroundSlot) const;

private:
    const Background& Edited() const;
    bool Merged() const { return !m_element.split; }
    // 0 horizontal, 1 vertical: the index of the kind's split line flag.
    int KindIndex() const { return m_element.kind == kKindVertical ? 1 : 0; }
    document::SplitLineRecord& SplitLine(document::SkinDocument& doc) const;
    void OnImport();
    void OnRestore();
    void OnBorderChanged(int index);
    void OnStretchModeChosen(int index);
    void OnSplitReserveChanged(bool left);
    void OnSplitLineClicked(bool checked);
    void OnColourBoxClicked();
    void EnableSplitLineControls(bool enable);

    IInputWindowTree& m_tree;
    WindowElement m_element{-1, -1, kKindHorizontal, false, {}};
    QString m_currentFile;
    std::array<bool, 6> m_imported{};

    CMyStatic* m_box;
    QPushButton* m_import;
    QPushButton* m_restore;
    QComboBox* m_stretchMode;
    // Left, right, top, bottom.
    std::array<NumberEdit*, 4> m_borders{};
    QPushButton* m_addCustom;
    QGroupBox* m_splitGroup;
    QCheckBox* m_splitLine;
    NumberEdit* m_splitLeft;
    NumberEdit* m_splitRight;
    ColourSwatch* m_colourBox;
};

}  // namespace kv::pages
