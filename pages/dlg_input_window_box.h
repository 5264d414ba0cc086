// CDlgInputWindowBox: the toolbox of an input window: whether the current layout shows it, its
// picture (one for all four layouts, image slot 25), its anchor and offsets in the current
// layout, and its size. A sub-page of the input window tree page.
#pragma once

#include <QString>

#include "pages/page_kit.h"
#include "pages/window_sub_page.h"

class QCheckBox;
class QPushButton;

namespace kv::pages {

class CMyStatic;
class NumberEdit;

class CDlgInputWindowBox final : public PlacedElementPage {
public:
    explicit CDlgInputWindowBox(QWidget* parent = nullptr);

    void SetElement(const WindowElement& element) override { m_element = element; }
    int ApplyPage() override { return 0; }
    int RefreshPage() override;

private:
    document::Placement* EditedPlacement() const override;
    void OnImport();
    void OnRestore();
    void OnShownClicked(bool checked);
    // Width and height of the toolbox in all four layouts, each followed by a rebuild.
    void SetSizeEverywhere(int width, int height);

    WindowElement m_element;
    QString m_currentFile;
    QCheckBox* m_shown;
    CMyStatic* m_box;
    QPushButton* m_import;
    QPushButton* m_restore;
    NumberEdit* m_width;
    NumberEdit* m_height;
};

}  // namespace kv::pages
