// Stand-in pages for the tabs whose editing pages are not written yet. They follow the page
// protocol so the main window, its commands and its preview work with every tab; they show
// nothing and edit nothing.
#pragma once

#include <QWidget>

#include "pages/idlg.h"

namespace kv::pages {

template <typename Interface>
class PlaceholderPage : public QWidget, public Interface {
public:
    explicit PlaceholderPage(QWidget* parent) : QWidget(parent) { hide(); }

    void ShowPage(bool show) override { setVisible(show); }
    void SetOwner(IDlgOwner* owner) override { m_owner = owner; }
    int ApplyPage() override { return 1; }
    int RefreshPage() override { return 1; }
    QWidget* PageWidget() override { return this; }

protected:
    IDlgOwner* m_owner = nullptr;
};

class PlaceholderStatusPage final : public PlaceholderPage<IStatusPage> {
public:
    using PlaceholderPage::PlaceholderPage;
    void ResetCustomImages() override {}
    void LoadCustomImages() override {}
    void MoveSelectedElement(int, int) override {}
    void DrawStatusEditPreview(QPainter& painter, const QSize& area) override;
    QSize DrawStatusCheckScene(gfx::Surface&) override { return {}; }
};

class PlaceholderWindowPage final : public PlaceholderPage<IWindowPage> {
public:
    using PlaceholderPage::PlaceholderPage;
    void SetWindowKind(int kind) override { m_kind = kind; }
    void ResetCustomImageItems() override {}
    void RebuildCustomImageItems() override {}
    void DrawElementPicture(QPainter& painter, const QSize& area) override;
    void SetStretchFromGuides(int, int, int, int) override {}
    int WindowKind() const { return m_kind; }

private:
    int m_kind = 0;
};

}  // namespace kv::pages
