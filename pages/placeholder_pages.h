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

// The info page until its edits exist: it accepts every save and signs the header from the
// name and author the document already holds, so saved files open again.
class PlaceholderInfoPage final : public PlaceholderPage<ISkinInfoPage> {
public:
    using PlaceholderPage::PlaceholderPage;
    int ApplyPage() override;
    void ClearPage() override {}
    void ComputeAuthorDigest(char out[33]) override;
    std::string GetSkinNameA() const override;
    std::string GetAuthorNameA() const override;
    std::string GetAuthorEmailA() const override;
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

}  // namespace kv::pages
