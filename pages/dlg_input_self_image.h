// CDlgInputSelfImage: one custom picture of an input window background ("自定义图片1" … "5"):
// its picture, anchor and offsets; "清除" empties it and removes its item from the tree. A
// sub-page of the input window tree page.
#pragma once

#include <QString>

#include "pages/page_kit.h"
#include "pages/window_sub_page.h"

class QGroupBox;

namespace kv::pages {

class CMyStatic;

class CDlgInputSelfImage final : public PlacedElementPage {
public:
    CDlgInputSelfImage(IInputWindowTree& tree, QWidget* parent = nullptr);

    void SetElement(const WindowElement& element) override;
    int ApplyPage() override { return 1; }
    int RefreshPage() override;

private:
    // The placement of the page's slot; null for a slot that is no custom picture's.
    document::Placement* EditedPlacement() const override;
    void OnImport();
    void OnClear();

    IInputWindowTree& m_tree;
    WindowElement m_element;
    QString m_currentFile;
    QGroupBox* m_group;
    CMyStatic* m_box;
};

}  // namespace kv::pages
