// CDlgStatusItemIcon: the status tab's page for one button or icon of the status bar (elements
// 38..48): whether it is shown, where it sits, and the three mouse-state pictures (normal,
// hover, pressed) of the mode chosen in the tree, kept in the mode's image slot as one strip of
// three equal frames. Every change goes into the document at once.
#pragma once

#include <QStringList>
#include <array>

#include "pages/page_kit.h"
#include "pages/status_sub_page.h"

class QCheckBox;
class QPushButton;

namespace kv::pages {

class CMyStatic;
class NumberEdit;

class CDlgStatusItemIcon final : public Page<IStatusSubPage> {
public:
    static constexpr int kStateCount = 3;

    explicit CDlgStatusItemIcon(QWidget* parent = nullptr);

    void SetTree(IStatusTree*) override {}
    void SelectStatusElement(int element, int slot) override;
    // Every change is already in the document.
    int ApplyPage() override { return 0; }
    // 0 while nothing has been selected.
    int RefreshPage() override;

    int Element() const { return m_element; }
    int Slot() const { return m_slot; }

private:
    void OnHiddenClicked(bool hidden);
    void OnFieldChanged(size_t field);
    void OnImport(int state);
    void OnRestore();
    void EnableControls(bool shown);
    document::Placement* SelectedPlacement();

    QCheckBox* m_hidden;
    std::array<NumberEdit*, kPlacementFields.size()> m_fields{};
    std::array<CMyStatic*, kStateCount> m_boxes{};
    std::array<QPushButton*, kStateCount> m_imports{};
    QPushButton* m_restore;

    int m_element = -1;
    int m_slot = -1;
    // The file chosen for each state since the element was selected; empty ones take the
    // next file chosen.
    QStringList m_statePaths;
    // The size edits' buttons work until the controls are first disabled.
    bool m_sizeButtonsLocked = false;
};

}  // namespace kv::pages
