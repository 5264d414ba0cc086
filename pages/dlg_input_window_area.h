// CDlgInputWindowArea: the four reserves (margins) of the composition box or the candidate box
// of an input window layout. A sub-page of the input window tree page.
#pragma once

#include <array>

#include "pages/page_kit.h"
#include "pages/window_sub_page.h"

class QGroupBox;

namespace kv::document {
struct TextAreaRecord;
}

namespace kv::pages {

class NumberEdit;

class CDlgInputWindowArea final : public WindowSubPage {
public:
    explicit CDlgInputWindowArea(QWidget* parent = nullptr);

    void SetElement(const WindowElement& element) override;
    int ApplyPage() override { return 0; }
    int RefreshPage() override;

private:
    // The record the selection names; null when it names none.
    document::TextAreaRecord* Record() const;
    void OnReserveChanged(int index);

    WindowElement m_element{-1, -1, -1, false, {}};
    QGroupBox* m_group;
    // Left, right, top, bottom.
    std::array<NumberEdit*, 4> m_edits{};
};

}  // namespace kv::pages
