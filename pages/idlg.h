// The page protocol between the main window and its six tab pages.
//
// Every page implements IDlg. The main window implements IDlgOwner: the services pages call
// after they change the document (RebuildPreview ...), and the few things of the window a page
// needs (the current tab, the preview background, the user interaction). The extended
// interfaces below name the extra operations the main window calls on particular pages.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <string>

class QPainter;
class QWidget;

namespace kv::gfx {
class Surface;
}
namespace kv::document {
class SkinDocument;
}

namespace kv::pages {

class IUserInteraction;

// Tab indices of the main window.
inline constexpr int kTabInfo = 0;
inline constexpr int kTabFont = 1;
inline constexpr int kTabStatus = 2;
inline constexpr int kTabHorizontal = 3;
inline constexpr int kTabVertical = 4;
inline constexpr int kTabCheck = 5;
inline constexpr int kTabCount = 6;

// Window kinds of the two input window pages: the tab they sit on.
inline constexpr int kKindHorizontal = 3;
inline constexpr int kKindVertical = 4;

class IDlgOwner {
public:
    // Repaint the preview and rebuild the skin image from the document (postponed while the
    // user drags a guide line).
    virtual void RebuildPreview() = 0;
    virtual void RefreshPreview(bool rebuild) = 0;
    // kind 3 or 4: whether that window now uses the split background.
    virtual void SetSplitBackground(int kind, bool split) = 0;
    // kind 3 or 4: whether a background element is selected (shows the element picture).
    virtual void SetBackgroundSelected(int kind, bool selected) = 0;
    // Where the element picture's image and its four guides are, in element picture pixels:
    // image is QRect(x0, y0, width, height); the guides are x or y positions.
    virtual void SetGuideGeometry(const QRect& image, int left, int right, int top, int bottom) = 0;
    // Check wizard step 0..6.
    virtual void SetCheckStep(int step) = 0;
    virtual void OpenSkinPath(const QString& path) = 0;
    virtual void UploadSkin() = 0;

    virtual int CurrentTab() const = 0;
    // True while a guide drag postpones rebuilding.
    virtual bool IsDragging() const = 0;
    // Preview background: index 0..3 into white, green, black, red.
    virtual int PreviewBackgroundIndex() const = 0;
    virtual QColor PreviewBackgroundColour() const = 0;
    virtual void SetPreviewBackgroundIndex(int index) = 0;
    // The Save command of the file menu (the check wizard's last step runs it).
    virtual void SaveCommand() = 0;
    // The element picture area pages draw into, for its size and for repaints.
    virtual QWidget* ElementPictureArea() = 0;
    virtual IUserInteraction& Interaction() = 0;
    // The skin the window works on. Pages edit it in place and then call RebuildPreview.
    virtual document::SkinDocument& Document() = 0;

protected:
    ~IDlgOwner() = default;
};

class IDlg {
public:
    virtual ~IDlg() = default;
    virtual void ShowPage(bool show) = 0;
    virtual void SetOwner(IDlgOwner* owner) = 0;
    // Validates the page's entries and writes them into the document; 0 when they are invalid
    // (the page has told the user why).
    virtual int ApplyPage() = 0;
    // Reloads every control from the document.
    virtual int RefreshPage() = 0;
    // The page's widget, which the main window places in the tab area.
    virtual QWidget* PageWidget() = 0;
};

// "信息": the gate before every save.
class ISkinInfoPage : public IDlg {
public:
    // Empties the edits and picture boxes (after New).
    virtual void ClearPage() = 0;
    // The digest of the name and author as they stand in the page: 32 hexadecimal characters
    // and a terminating zero.
    virtual void ComputeAuthorDigest(char out[33]) = 0;
    // The name, author and e-mail in code page 936 as they stood at the last ApplyPage (for
    // the upload mail).
    virtual std::string GetSkinNameA() const = 0;
    virtual std::string GetAuthorNameA() const = 0;
    virtual std::string GetAuthorEmailA() const = 0;
};

// "状态栏".
class IStatusPage : public IDlg {
public:
    virtual void ResetCustomImages() = 0;
    virtual void LoadCustomImages() = 0;
    virtual void MoveSelectedElement(int dx, int dy) = 0;
    // Draws the element picture area (size `area`), reporting the guides with SetGuideGeometry.
    virtual void DrawStatusEditPreview(QPainter& painter, const QSize& area) = 0;
    // Draws the status bar check scene into the composition surface (already cleared) and
    // returns the content size; an invalid size (QSize()) when the page cannot draw it. The skin
    // image is already built: the page re-sends it (SkinDocument::ResendLastBlob), never rebuilds.
    virtual QSize DrawStatusCheckScene(gfx::Surface& composition) = 0;
};

// "横排窗口" and "竖排窗口".
class IWindowPage : public IDlg {
public:
    // kind 3 or 4, set before SetOwner.
    virtual void SetWindowKind(int kind) = 0;
    virtual void ResetCustomImageItems() = 0;
    virtual void RebuildCustomImageItems() = 0;
    // Draws the selected background into the element picture area (size `area`) and reports
    // its guides with SetGuideGeometry.
    virtual void DrawElementPicture(QPainter& painter, const QSize& area) = 0;
    virtual void SetStretchFromGuides(int left, int right, int top, int bottom) = 0;
};

// The six pages in tab order; a page not made yet is null. The widgets are children of the
// parent handed to CreatePage, which deletes them.
struct PageSet {
    ISkinInfoPage* info = nullptr;
    IDlg* font = nullptr;
    IStatusPage* status = nullptr;
    IWindowPage* horizontal = nullptr;
    IWindowPage* vertical = nullptr;
    IDlg* check = nullptr;

    IDlg* At(int tab) const;
};

// Makes the page of tab `tab` into its place in `set`, unless it is there already, and returns
// it. A window page is made without its kind.
IDlg* CreatePage(PageSet& set, int tab, QWidget* parent);

}  // namespace kv::pages
