// CDlgStatusSelfImage: the status tab's page for one of the five custom pictures of the status
// bar (elements 49..53, image slots 81..85): its picture and its position. A custom picture is
// part of the skin while its slot is included and its record has a size, which an import gives
// it.
#pragma once

#include <array>

#include "pages/page_kit.h"
#include "pages/status_sub_page.h"

class QPushButton;

namespace kv::pages {

class CMyStatic;
class NumberEdit;

class CDlgStatusSelfImage final : public Page<IStatusSubPage> {
public:
    explicit CDlgStatusSelfImage(QWidget* parent = nullptr);

    void SetTree(IStatusTree* tree) override { m_tree = tree; }
    void SelectStatusElement(int element, int slot) override;
    int ApplyPage() override { return 1; }
    // 0 while no custom picture has been selected.
    int RefreshPage() override;

    int Slot() const { return m_slot; }

private:
    void OnImport();
    void OnClear();
    void OnFieldChanged(size_t field);
    // The record of the selected custom picture; null for any other slot.
    document::Placement* SelectedPlacement();

    CMyStatic* m_box;
    QPushButton* m_import;
    QPushButton* m_clear;
    std::array<NumberEdit*, kPositionFieldCount> m_fields{};
    IStatusTree* m_tree = nullptr;
    int m_element = -1;
    int m_slot = -1;
};

}  // namespace kv::pages
