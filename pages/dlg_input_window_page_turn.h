// CDlgInputWindowPageTurn: one page-turn button of the candidate window ("左翻页" or "右翻页"):
// its anchor and offsets in the current layout, its size (shared by all four layouts), and its
// four state pictures, joined into one strip in the button's image slot. A sub-page of the
// input window tree page.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "pages/page_kit.h"
#include "pages/window_sub_page.h"

class QGroupBox;
class QPushButton;

namespace kv::pages {

class CMyStatic;
class NumberEdit;

class CDlgInputWindowPageTurn final : public PlacedElementPage {
public:
    explicit CDlgInputWindowPageTurn(QWidget* parent = nullptr);

    void SetElement(const WindowElement& element) override;
    int ApplyPage() override { return 0; }
    int RefreshPage() override;

    static constexpr int kStateCount = 4;

private:
    bool RightButton() const { return m_element.id == 0 || m_element.id == 20; }
    document::Placement* EditedPlacement() const override;
    void OnImport(int state);
    void OnRestore();
    void OnSizeChanged(bool width);
    // Draws the slot's strip into the four boxes and decides "恢复" from what it shows.
    void ShowStrip();

    WindowElement m_element;
    // The files of the states, normal, mouse over, pressed, disabled; empty until imported.
    QStringList m_statePaths;
    QGroupBox* m_group;
    NumberEdit* m_width;
    NumberEdit* m_height;
    std::array<CMyStatic*, kStateCount> m_boxes{};
    QPushButton* m_restore;
};

}  // namespace kv::pages
