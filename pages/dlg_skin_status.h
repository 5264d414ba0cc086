// CDlgSkinStatus: the page behind the tab "状态栏". A tree lists the status bar's elements (the
// background with up to five custom pictures below it, and the eleven buttons, several with one
// entry per mode); selecting an entry shows the background, button or custom picture page under
// the tree. While the tab is shown the page draws the element picture: the bar with the
// selected element framed by guides the user drags to move it. It also draws the check wizard's
// status bar scene.
#pragma once

#include <QSize>
#include <array>
#include <optional>
#include <vector>

#include "pages/page_kit.h"
#include "pages/status_bar_picture.h"
#include "pages/status_sub_page.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace kv::pages {

class CDlgStatusBackG;
class CDlgStatusItemIcon;
class CDlgStatusSelfImage;

inline constexpr QStringView kCustomImageLimitMessage = u"最多只能自定义5张图片。";

class CDlgSkinStatus final : public Page<IStatusPage>, public IStatusTree {
public:
    explicit CDlgSkinStatus(QWidget* parent = nullptr);
    ~CDlgSkinStatus() override;

    // ---- IDlg ----
    void SetOwner(IDlgOwner* owner) override;
    // The sub-pages write every change at once; nothing is left to apply.
    int ApplyPage() override;
    int RefreshPage() override;

    // ---- IStatusPage ----
    void ResetCustomImages() override;
    void LoadCustomImages() override;
    void MoveSelectedElement(int dx, int dy) override;
    void DrawStatusEditPreview(QPainter& painter, const QSize& area) override;
    QSize DrawStatusCheckScene(gfx::Surface& composition) override;

    // ---- IStatusTree ----
    bool AddCustomImage(int slot) override;
    bool RemoveCustomImage(int slot) override;

    // ---- what tests and the main window look at ----
    QTreeWidget* Tree() const { return m_tree; }
    CDlgStatusBackG* BackgroundPage() const { return m_backgroundPage; }
    CDlgStatusItemIcon* ButtonPage() const { return m_buttonPage; }
    CDlgStatusSelfImage* CustomPage() const { return m_customPage; }
    StatusSelection Selection() const { return m_selected; }
    // Custom picture indexes (0..4) free for the next addition, in the order they are taken.
    const std::vector<int>& FreeCustomIndexes() const { return m_freeCustom; }
    // The entry with this text (top-level or below a group); null when there is none.
    QTreeWidgetItem* FindEntry(QStringView text) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelectionChanged();
    // The tree keeps a selection: a deleted selected entry hands it to the new current one.
    void KeepSelection();
    // Tells the main window where the guides are; nullopt puts them where no drag can start.
    void ReportGuides(const std::optional<StatusGuides>& guides);

    QTreeWidgetItem* BackgroundEntry() const;

    QTreeWidget* m_tree;
    CDlgStatusBackG* m_backgroundPage;
    CDlgStatusItemIcon* m_buttonPage;
    CDlgStatusSelfImage* m_customPage;
    std::array<IStatusSubPage*, 3> m_subPages{};

    StatusSelection m_selected;
    int m_customCount = 0;
    std::vector<int> m_freeCustom;
};

}  // namespace kv::pages
