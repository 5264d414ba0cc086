// CVeloriaDlg, the editor's main window: the six tab pages on the left, the live preview on the
// right with its scroll bars, element picture and background colour chooser, the file, install
// and help commands of the menu, dropped files and the single-instance activation.
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QTimer>
#include <QUrl>
#include <array>
#include <deque>
#include <functional>
#include <memory>

#include "editor/counting_interaction.h"
#include "editor/preview_logic.h"
#include "editor/preview_renderer.h"
#include "pages/idlg.h"
#include "pages/user_interaction.h"
#include "upload/dialog/upload_skin.h"

class QFrame;
class QScrollBar;
class QTabBar;

namespace kv::editor {

class PaintArea;
class StartPreview;

// What a save command achieved. Only kWritten means a file now holds the skin.
enum class SaveOutcome { kRefused, kCancelled, kFailed, kWritten };

class CVeloriaDlg final : public QMainWindow, public pages::IDlgOwner {
    Q_OBJECT
public:
    // interaction: the dialogs to use; null means the desktop's own. The window keeps the
    // pointer, which must outlive it. start: the program's start of the new skin's preview,
    // used only while the window is built; null when there is none.
    explicit CVeloriaDlg(pages::IUserInteraction* interaction = nullptr, QWidget* parent = nullptr,
                         StartPreview* start = nullptr);
    ~CVeloriaDlg() override;

    // ---- services for pages ----
    void RebuildPreview() override;
    void RefreshPreview(bool rebuild) override;
    void SetSplitBackground(int kind, bool split) override;
    void SetBackgroundSelected(int kind, bool selected) override;
    void SetGuideGeometry(const QRect& image, int left, int right, int top, int bottom) override;
    void SetCheckStep(int step) override;
    void OpenSkinPath(const QString& path) override;
    void UploadSkin() override;
    int CurrentTab() const override { return m_currentTab; }
    bool IsDragging() const override { return m_drag.IsDragging(); }
    int PreviewBackgroundIndex() const override { return m_backgroundIndex; }
    QColor PreviewBackgroundColour() const override;
    void SetPreviewBackgroundIndex(int index) override;
    void SaveCommand() override { Save(); }
    QWidget* ElementPictureArea() override;
    pages::IUserInteraction& Interaction() override { return *m_interaction; }
    document::SkinDocument& Document() override;

    // ---- menu commands ----
    void NewCommand();
    void OpenCommand();
    SaveOutcome Save();
    SaveOutcome SaveAs();
    void SaveAndInstall();
    void HelpCommand();
    void AboutCommand();        // "关于"
    void SystemAboutCommand();  // "关于Korvane输入法 皮肤编辑器"
    // Dropped files: the first one is opened when it is a skin file.
    void DropFiles(const QStringList& paths);
    // A second start asked this window to come forward.
    void ActivateFromRequest();
    // A second start handed over a file: the window comes forward, and once no dialog or
    // question is open the file goes through Open (the save question, then OpenSkinPath).
    // Files handed over meanwhile wait their turn.
    void HandOver(const QString& path);
    // True while a dialog, a question or a menu is open or a guide is dragged.
    bool IsBusy() const;
    int WaitingHandOvers() const { return static_cast<int>(m_handOvers.size()); }
    // Sizes and centres the window so that its frame (the client area plus the window
    // manager's margins) fits the work area `available`, and keeps the minimum size inside it.
    // The window does this itself at start, with the margins the window manager reports.
    void FitToScreen(const QRect& available, const QMargins& frame);
    void SelectTab(int index);

    // ---- for the program and for tests ----
    using ProgramStarter = std::function<bool(const QString& program, const QStringList& args)>;
    using UrlOpener = std::function<bool(const QUrl& url)>;
    void SetProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }
    void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // Runs the upload dialog; the program shows it modally.
    void SetUploadDialogRunner(upload::DialogRunner runner) {
        m_uploadDialogRunner = std::move(runner);
    }

    const QString& CurrentPath() const { return m_currentPath; }
    bool IsUntitled() const { return m_untitled; }
    bool SavedForClose() const { return m_savedForClose; }
    int CheckStep() const { return m_checkStep; }
    bool IsColourCycling() const { return m_colourTimer.isActive(); }
    // Every page, each made now if it was not yet.
    const pages::PageSet& Pages();
    // The pages made so far.
    const pages::PageSet& MadePages() const { return m_pages; }
    PaintArea* Canvas() const { return m_canvas; }
    PaintArea* ElementPicture() const { return m_elementPicture; }
    PaintArea* ColourChooser() const { return m_chooser; }
    QScrollBar* HorizontalBar() const { return m_hbar; }
    QScrollBar* VerticalBar() const { return m_vbar; }
    QTabBar* Tabs() const { return m_tabBar; }
    const PreviewRenderer& Renderer() const { return m_renderer; }
    const GuideDrag& Drag() const { return m_drag; }
    // The content size and scroll offset of the last canvas paint.
    QSize ContentSize() const { return m_contentSize; }
    QPoint ScrollOffset() const { return m_scroll.offset; }
    // The canvas painted afresh, as a repaint would paint it now (which may lay the scroll bars
    // out again).
    QImage CanvasImage() const;

signals:
    // Emitted once, after the first paint of the preview canvas.
    void FirstPreviewPainted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateMenus();
    void CreateClientArea();
    // The page of a tab, made when first asked for: a start builds only what it shows.
    pages::IDlg& Page(int tab);
    pages::IStatusPage& StatusPage() {
        return static_cast<pages::IStatusPage&>(Page(pages::kTabStatus));
    }
    void LayoutClient();
    // Where the pages sit, under the tab bar.
    QRect PageArea() const;
    void OnTabChanged(int index);
    void PaintCanvas(QPainter& painter);
    void PaintElementPicture(QPainter& painter);
    void PaintChooser(QPainter& painter);
    void OnChooserPress(QMouseEvent* event);
    void OnScrollAction(QScrollBar* bar, int action);
    void OnCanvasWheel(QWheelEvent* event);
    void OnElementMouse(QMouseEvent* event, int kind);
    void OnElementLeave();
    void OnColourTimer();
    void RepaintPreview();
    void RebuildUnlessDragging();
    void ResendLastBlob();
    void StoreAuthorDigest();
    bool WriteSkin(const QString& path);
    void ReportWrite(bool written, QStringView successText);
    // The save question before New, Open and closing: true when the command may go on.
    bool ConfirmDiscard();
    pages::FileDialogRequest SkinSaveRequest(const QString& title) const;
    void RunHandOvers();
    void FitToCurrentScreen();
    void FollowFrame();
    void Place(const QRect& available, const QMargins& frame);

    std::unique_ptr<pages::IUserInteraction> m_ownInteraction;
    // Every question goes through the counter, so hand-overs know when one is open.
    std::unique_ptr<CountingInteraction> m_interaction;

    QWidget* m_client = nullptr;
    QWidget* m_tabArea = nullptr;
    QFrame* m_tabPane = nullptr;
    QTabBar* m_tabBar = nullptr;
    PaintArea* m_canvas = nullptr;
    PaintArea* m_elementPicture = nullptr;
    PaintArea* m_chooser = nullptr;
    QScrollBar* m_hbar = nullptr;
    QScrollBar* m_vbar = nullptr;

    pages::PageSet m_pages;

    int m_currentTab = 0;
    QString m_currentPath;
    bool m_untitled = true;
    bool m_savedForClose = false;
    bool m_splitBackground[2] = {false, false};   // kinds 3, 4
    bool m_backgroundSelected[2] = {true, true};  // kinds 3, 4
    int m_checkStep = 0;
    int m_backgroundIndex = kBackgroundWhite;
    QTimer m_colourTimer;
    GuideDrag m_drag;
    bool m_closeConfirmed = false;
    std::deque<QString> m_handOvers;
    bool m_runningHandOvers = false;
    QTimer m_handOverTimer;
    // The frame margins the window was last placed with. The start placement follows the
    // frame the window manager reports during the first seconds, and stops for good then.
    QMargins m_placedFrame;
    bool m_placing = true;
    QTimer m_placementTimer;

    // Scroll positions 0..100; they persist while the bars are hidden.
    int m_hpos = 0;
    int m_vpos = 0;
    ScrollState m_scroll;
    QSize m_contentSize;
    PreviewRenderer m_renderer;
    bool m_firstPaintSignalled = false;

    ProgramStarter m_startProgram;
    UrlOpener m_openUrl;
    upload::DialogRunner m_uploadDialogRunner;
};

}  // namespace kv::editor
