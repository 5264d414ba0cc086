// CDlgInPutWindow: the page behind "横排窗口" (window kind 3) and "竖排窗口" (kind 4). A tree of
// the window's elements (backgrounds, the two text boxes, page-turn buttons, toolbox and custom
// pictures) with the editing sub-page of the selected element below it, the choice between one
// background for the whole window ("合窗背景") and separate composition and candidate
// backgrounds ("分窗背景"), the custom picture items, and the selected background drawn with its
// stretch guides in the main window's element picture.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "pages/page_kit.h"
#include "pages/window_sub_page.h"

class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv::pages {

struct CustomGroup;
class CDlgInPutWindowBg;
class CDlgInputWindowBox;
class CDlgInputWindowPageTurn;
class CDlgInputWindowArea;
class CDlgInputSelfImage;

class CDlgInPutWindow final : public Page<IWindowPage>, public IInputWindowTree {
public:
    explicit CDlgInPutWindow(QWidget* parent = nullptr);
    ~CDlgInPutWindow() override;

    // ---- page protocol ----
    void ShowPage(bool show) override;
    void SetOwner(IDlgOwner* owner) override;
    int ApplyPage() override;
    int RefreshPage() override;

    // ---- the main window's operations ----
    void SetWindowKind(int kind) override;
    void ResetCustomImageItems() override;
    void RebuildCustomImageItems() override;
    void DrawElementPicture(QPainter& painter, const QSize& area) override;
    void SetStretchFromGuides(int left, int right, int top, int bottom) override;

    // ---- for the sub-pages ----
    bool AddCustomImageItem(int slot) override;
    void RemoveCustomImageItem(int slot, int kind, bool split) override;
    bool HasCurrentItem() const override { return m_current != nullptr; }

    // ---- what the page shows, for tests ----
    enum class SubPage { kBackground, kToolbox, kPageTurn, kArea, kCustomImage };
    QWidget* SubPageWidget(SubPage page) const;
    int WindowKind() const { return m_kind; }
    bool SplitBackground() const { return m_split; }
    QTreeWidget* Tree(bool split) const { return split ? m_splitTree : m_mergedTree; }
    QTreeWidgetItem* CurrentItem() const { return m_current; }
    // The custom picture indices (0 … 4) still free on the background of slot 9 … 14.
    std::vector<int> FreeCustomIndices(int backgroundSlot) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The element an item names.
    struct Element {
        int id = -1;
        int slot = -1;
        QString text;
    };
    // One background that holds custom pictures: its tree item and its free indices, in the
    // order they are handed out.
    struct CustomList {
        const CustomGroup* group = nullptr;
        QTreeWidgetItem* background = nullptr;
        std::vector<int> free;
    };

    void FillTrees();
    void OnSelectionChanged(QTreeWidget* tree);
    void OnMergedClicked();
    void OnSplitClicked();
    // Makes the item current and selected, and its element the current element.
    void MakeCurrent(QTreeWidgetItem* item);
    // Shows the sub-page of the current element and tells the owner whether it is a background.
    void Dispatch();
    IWindowSubPage* SubPageFor(int id) const;
    QTreeWidgetItem* FirstItem(bool split) const;
    CustomList* ListOfBackground(int backgroundSlot);
    void AddToList(CustomList& list, int index);
    void ShowTree();

    int m_kind = kKindHorizontal;
    bool m_split = false;
    QRadioButton* m_mergedRadio;
    QRadioButton* m_splitRadio;
    QTreeWidget* m_mergedTree;
    QTreeWidget* m_splitTree;

    CDlgInPutWindowBg* m_background;
    CDlgInputWindowBox* m_toolbox;
    CDlgInputWindowPageTurn* m_pageTurn;
    CDlgInputWindowArea* m_area;
    CDlgInputSelfImage* m_customImage;
    // The five sub-pages, background first.
    std::array<IWindowSubPage*, 5> m_subPages{};

    // The item last selected or clicked (null after a click on empty space), and the element
    // last selected.
    QTreeWidgetItem* m_current = nullptr;
    std::optional<Element> m_element;
    // The merged background and the two split parts of this kind.
    std::array<CustomList, 3> m_customLists{};
};

}  // namespace kv::pages
