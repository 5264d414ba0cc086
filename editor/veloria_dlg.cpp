/*
 * Builds and runs the editor's main window: menus, a 320-pixel tab column whose pages are made on
 * first use, and a preview region on the right with canvas, element picture, scroll bars and a
 * colour chooser, all placed by hand in LayoutClient. Tab changes, scrolling, guide drags, the
 * chooser and the colour timer repaint the preview and rebuild or resend the document's skin blob,
 * but neither rebuilding nor resending happens while a guide drag runs. File commands speak to the
 * user only through the interaction object, and every save first asks the info page to accept its
 * fields. Files handed over by later starts are queued until the window is not busy. For a few
 * seconds after the first show, the window's placement follows the frame the window manager
 * reports.
 */
#include "editor/veloria_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QWindow>
#include <cstring>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "editor/about_dlg.h"
#include "editor/app_icon.h"
#include "editor/install.h"
#include "editor/paint_area.h"
#include "editor/qt_user_interaction.h"
#include "editor/start_preview.h"
#include "editor/texts.h"
#include "editor/window_geometry.h"
#include "platform/environment.h"
#include "scenes/document_link.h"
#include "scenes/preview_sheet.h"

namespace kv::editor {

namespace {

using pages::MessageIcon;

// Width of the left tab column; the preview region starts at this x and takes the rest of the
// client width.
constexpr int kTabWidth = 320;
constexpr int kElementSplitY = 400;  // tabs 3, 4: canvas above, element picture below
// The chooser is a 60-pixel square whose top-left corner sits 80 pixels in from the client's right
// and bottom edges, which leaves a 20-pixel margin on both sides.
constexpr int kChooserSize = 60;
constexpr int kChooserInset = 80;
// Period of the check page's background cycle; each tick of OnColourTimer moves to the next of the
// four backgrounds.
constexpr int kColourPeriodMs = 3000;
// How often a waiting hand-over looks again whether the dialog in its way has closed.
constexpr int kHandOverRetryMs = 100;
// The window manager reports its frame only once the window is shown; the start placement
// follows the frame it reports during this time.
constexpr int kPlacementMs = 3000;
// Interval at which FollowFrame polls the frame margins during the placement time: about 60 checks
// in the 3000 ms.
constexpr int kPlacementCheckMs = 50;

// The document's file functions take std::string paths, so names are converted to the local 8-bit
// file name encoding.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Index into the two-entry per-kind arrays: vertical gives 1, every other value gives 0.
int KindIndex(int kind) {
    return kind == pages::kKindVertical ? 1 : 0;
}

// The file a drop would open: the first of its addresses, when that is a local file. The
// others are never opened.
QString DroppedFile(const QMimeData* data) {
    // An empty result means refusal. Only the first address counts, so a drop whose first address
    // is remote yields nothing even when later addresses are local files.
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
    return urls.first().toLocalFile();
}

// The desktop's own tabs with less room beside their texts, so all six fit the 320-pixel tab
// area in one row. (A style sheet does the same at a cost on every polish and paint.) One for
// the process, gone with the application.
QStyle& CompactTabStyle() {
    // QPointer becomes null once the application deletes the style, so a call after that makes a
    // new style instead of using a dangling pointer.
    static QPointer<QProxyStyle> style;
    if (!style) {
        class CompactTabs final : public QProxyStyle {
        public:
            int pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const override {
                // Every tab gets a fixed 16 pixels of horizontal padding; all other metrics come
                // from the desktop style.
                if (metric == PM_TabBarTabHSpace) return 16;
                return QProxyStyle::pixelMetric(metric, option, widget);
            }
        };
        style = new CompactTabs;
        style->setParent(qApp);
    }
    return *style;
}

// A drop is always a copy: a file manager that honours a move deletes the dragged file.
bool AcceptAsCopy(QDropEvent* event) {
    // Refused when the drop names no local file or the source does not offer copying. Forcing
    // CopyAction on an accepted drop keeps the source from choosing a move.
    if (DroppedFile(event->mimeData()).isEmpty() ||
        !event->possibleActions().testFlag(Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

}  // namespace

// Without an interaction object, the window makes its own Qt one and owns it. The order of steps
// matters: menus come first, then the wait for fonts before the tab bar measures text, then pages,
// placement and timers. The renderer is taken from the start preview only after that, and then the
// engine is connected.
CVeloriaDlg::CVeloriaDlg(pages::IUserInteraction* interaction, QWidget* parent, StartPreview* start)
    : QMainWindow(parent) {
    if (!interaction) {
        m_ownInteraction = std::make_unique<QtUserInteraction>();
        interaction = m_ownInteraction.get();
    }
    // Every question and message goes through this wrapper; IsBusy reads its QuestionOpen to see
    // whether a question is open.
    m_interaction = std::make_unique<CountingInteraction>(*interaction);
    // Program starts and address opens are held as functions. SaveAndInstall and HelpCommand call
    // through them and treat an empty one as failure.
    m_startProgram = [](const QString& program, const QStringList& args) {
        return QProcess::startDetached(program, args);
    };
    m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    setWindowTitle(text::kWindowTitle.toString());
    setWindowIcon(AppIcon());
    // Drops are enabled for the whole window; dragEnterEvent and dragMoveEvent then decide for
    // each drag whether to accept it.
    setAcceptDrops(true);

    CreateMenus();
    // The tab bar is the first to measure text, and the start load may still be loading what
    // that needs. (Were Qt to look a font up earlier, it would load the configuration itself.)
    if (start) start->WaitForFonts();
    CreateClientArea();
    // The info page is the gate of every save, so it is always there.
    Page(pages::kTabInfo).ShowPage(true);

    // Placed before the window is shown, when no frame margins may be known yet; showEvent and
    // FollowFrame correct the placement once the frame is reported.
    FitToCurrentScreen();

    m_colourTimer.setInterval(kColourPeriodMs);
    connect(&m_colourTimer, &QTimer::timeout, this, &CVeloriaDlg::OnColourTimer);
    m_handOverTimer.setInterval(kHandOverRetryMs);
    connect(&m_handOverTimer, &QTimer::timeout, this, &CVeloriaDlg::RunHandOvers);
    m_placementTimer.setInterval(kPlacementCheckMs);
    connect(&m_placementTimer, &QTimer::timeout, this, &CVeloriaDlg::FollowFrame);

    // The preview shows what the engine draws from the document's skin image.
    if (start) m_renderer = start->Finish();
    document::SkinDocument& doc = document::GetSkinDocument();
    scenes::ConnectToEngine(doc);
    // A document that already holds a built blob keeps it. Otherwise a first blob is built so the
    // preview has something to draw.
    if (doc.LastBlob().empty()) doc.BuildSkinBlob(0);
    // Sizes the tab column and preview widgets now, before any resize event reaches the event
    // filter.
    LayoutClient();
}

CVeloriaDlg::~CVeloriaDlg() = default;

void CVeloriaDlg::CreateMenus() {
    QMenu* file = menuBar()->addMenu(text::kMenuFile.toString());
    connect(file->addAction(text::kMenuNew.toString()), &QAction::triggered, this,
            &CVeloriaDlg::NewCommand);
    connect(file->addAction(text::kMenuOpen.toString()), &QAction::triggered, this,
            &CVeloriaDlg::OpenCommand);
    connect(file->addAction(text::kMenuSave.toString()), &QAction::triggered, this,
            [this] { Save(); });
    connect(file->addAction(text::kMenuSaveAs.toString()), &QAction::triggered, this,
            [this] { SaveAs(); });
    connect(file->addAction(text::kMenuSaveInstall.toString()), &QAction::triggered, this,
            &CVeloriaDlg::SaveAndInstall);
    // Exit goes through close(), so the save question in closeEvent still runs.
    connect(file->addAction(text::kMenuExit.toString()), &QAction::triggered, this,
            &QWidget::close);

    QMenu* help = menuBar()->addMenu(text::kMenuHelp.toString());
    connect(help->addAction(text::kMenuAbout.toString()), &QAction::triggered, this,
            &CVeloriaDlg::AboutCommand);
    connect(help->addAction(text::kMenuUsage.toString()), &QAction::triggered, this,
            &CVeloriaDlg::HelpCommand);
    // Where a desktop without a window menu of the program's own finds the program's about box.
    help->addSeparator();
    connect(help->addAction(text::kAboutItem.toString()), &QAction::triggered, this,
            &CVeloriaDlg::SystemAboutCommand);

    // The accelerators work wherever the focus is inside the window, pages included. The menu
    // texts already name them, so the actions carry no shortcut of their own.
    const struct {
        QKeySequence keys;
        void (CVeloriaDlg::*command)();
    } accelerators[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), &CVeloriaDlg::NewCommand},
        {QKeySequence(Qt::CTRL | Qt::Key_O), &CVeloriaDlg::OpenCommand},
        {QKeySequence(Qt::CTRL | Qt::Key_S), &CVeloriaDlg::SaveCommand},
        {QKeySequence(QKeySequence::HelpContents), &CVeloriaDlg::HelpCommand},
    };
    // Each shortcut is a child of the window and lives as long as it does; Ctrl+S goes to
    // SaveCommand rather than the menu's lambda.
    for (const auto& a : accelerators) {
        auto* shortcut = new QShortcut(a.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, a.command);
    }
}

// No layouts are used. The event filter on the client calls LayoutClient on every resize, and
// LayoutClient gives each widget its absolute geometry.
void CVeloriaDlg::CreateClientArea() {
    m_client = new QWidget(this);
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    m_tabArea = new QWidget(m_client);
    m_tabPane = new QFrame(m_tabArea);
    m_tabPane->setFrameShape(QFrame::StyledPanel);
    m_tabBar = new QTabBar(m_tabArea);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(true);
    // The shared compact style keeps the six tab names within kTabWidth; the scroll buttons appear
    // if they still do not fit.
    m_tabBar->setStyle(&CompactTabStyle());
    for (QStringView name : text::kTabNames) m_tabBar->addTab(name.toString());

    m_canvas = new PaintArea(QStringLiteral("previewCanvas"), m_client);
    m_elementPicture = new PaintArea(QStringLiteral("elementPicture"), m_client);
    m_chooser = new PaintArea(QStringLiteral("colourChooser"), m_client);
    m_hbar = new QScrollBar(Qt::Horizontal, m_client);
    m_vbar = new QScrollBar(Qt::Vertical, m_client);
    // Both bars run over the range 0 to kScrollMax and start hidden. PaintCanvas later sets their
    // page step and maximum from the content size.
    for (QScrollBar* bar : {m_hbar, m_vbar}) {
        bar->setRange(0, kScrollMax);
        bar->setSingleStep(5);
        bar->hide();
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, bar](int action) { OnScrollAction(bar, action); });
        // A value equal to the stored one returns early, so repeated signals cause no extra
        // repaint or rebuild.
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
            int& pos = bar == m_hbar ? m_hpos : m_vpos;
            if (pos == value) return;
            pos = value;
            RepaintPreview();
            RebuildUnlessDragging();
        });
    }

    PaintArea::Handlers canvas;
    canvas.paint = [this](QPainter& p) { PaintCanvas(p); };
    canvas.wheel = [this](QWheelEvent* e) { OnCanvasWheel(e); };
    m_canvas->SetHandlers(std::move(canvas));

    PaintArea::Handlers element;
    element.paint = [this](QPainter& p) { PaintElementPicture(p); };
    // The kind argument tells OnElementMouse which event it got: 0 for press, 1 for move, 2 for
    // release.
    element.mousePress = [this](QMouseEvent* e) { OnElementMouse(e, 0); };
    element.mouseMove = [this](QMouseEvent* e) { OnElementMouse(e, 1); };
    element.mouseRelease = [this](QMouseEvent* e) { OnElementMouse(e, 2); };
    element.leave = [this] { OnElementLeave(); };
    m_elementPicture->SetHandlers(std::move(element));

    PaintArea::Handlers chooser;
    chooser.paint = [this](QPainter& p) { PaintChooser(p); };
    chooser.mousePress = [this](QMouseEvent* e) { OnChooserPress(e); };
    m_chooser->SetHandlers(std::move(chooser));

    connect(m_tabBar, &QTabBar::currentChanged, this, &CVeloriaDlg::OnTabChanged);
}

// Makes a tab's page on first request and caches it in m_pages; later calls return the cached
// page. A new page starts hidden and is sized to PageArea. Pages for the two window tabs are also
// given their window kind.
pages::IDlg& CVeloriaDlg::Page(int tab) {
    if (pages::IDlg* page = m_pages.At(tab)) return *page;
    pages::IDlg& page = *pages::CreatePage(m_pages, tab, m_tabArea);
    const bool windowPage = tab == pages::kTabHorizontal || tab == pages::kTabVertical;
    if (windowPage) {
        static_cast<pages::IWindowPage&>(page).SetWindowKind(
            tab == pages::kTabHorizontal ? pages::kKindHorizontal : pages::kKindVertical);
    }
    page.SetOwner(this);
    page.ShowPage(false);
    page.PageWidget()->setGeometry(PageArea());
    // A window page made after an Open takes the custom pictures of the skin open now. (Every
    // Open makes the status page.)
    if (windowPage) static_cast<pages::IWindowPage&>(page).RebuildCustomImageItems();
    return page;
}

// Makes every tab's page before returning the set, so the set holds a page for each tab.
const pages::PageSet& CVeloriaDlg::Pages() {
    for (int tab = 0; tab < pages::kTabCount; ++tab) Page(tab);
    return m_pages;
}

// Only resizes of the client drive the manual layout; every event still passes on to QMainWindow.
bool CVeloriaDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) LayoutClient();
    return QMainWindow::eventFilter(watched, event);
}

// Pages sit below the tab bar and inside the pane's one-pixel frame. For example, a 700-pixel-high
// client with a 24-pixel bar gives QRect(1, 24, 318, 675); a client shorter than the bar gives a
// height of 0.
QRect CVeloriaDlg::PageArea() const {
    const int barHeight = m_tabBar->sizeHint().height();
    return QRect(1, barHeight, kTabWidth - 2, std::max(m_client->height() - barHeight - 1, 0));
}

// Does nothing before CreateClientArea has made the client.
void CVeloriaDlg::LayoutClient() {
    if (!m_client) return;
    const int w = m_client->width();
    const int h = m_client->height();
    // Width of the preview region; it is 0 when the client is narrower than the tab column.
    const int right = std::max(w - kTabWidth, 0);

    m_tabArea->setGeometry(0, 0, kTabWidth, h);
    const int barHeight = m_tabBar->sizeHint().height();
    m_tabBar->setGeometry(0, 0, kTabWidth, barHeight);
    // The pane starts one pixel higher so that its frame meets the tab bar's base line.
    m_tabPane->setGeometry(0, barHeight - 1, kTabWidth, std::max(h - barHeight + 1, 0));
    const QRect pageArea = PageArea();
    for (int tab = 0; tab < pages::kTabCount; ++tab) {
        if (pages::IDlg* page = m_pages.At(tab)) page->PageWidget()->setGeometry(pageArea);
    }

    bool canvasShown = true;
    bool elementShown = false;
    bool barsAllowed = false;
    QRect canvasArea(kTabWidth, 0, right, h);
    QRect elementArea;
    // The status tab gives the whole right region to the element picture. A window tab with a
    // background selected gives the canvas the top 400 pixels and the element picture the rest:
    // with h 300, the canvas is 300 high and the element picture 0. Only the remaining tabs may
    // show scroll bars.
    switch (m_currentTab) {
        case pages::kTabStatus:
            canvasShown = false;
            elementShown = true;
            elementArea = canvasArea;
            break;
        case pages::kTabHorizontal:
        case pages::kTabVertical:
            if (m_backgroundSelected[KindIndex(m_currentTab)]) {
                canvasArea = QRect(kTabWidth, 0, right, std::min(kElementSplitY, h));
                elementShown = true;
                elementArea =
                    QRect(kTabWidth, kElementSplitY, right, std::max(h - kElementSplitY, 0));
            }
            break;
        default:
            barsAllowed = true;
            break;
    }

    // A bar shows only on a tab that allows bars and where the last ComputeScroll asked for it.
    // Each shown bar takes kScrollBarThickness off the canvas.
    const bool vShown = canvasShown && barsAllowed && m_scroll.verticalShown;
    const bool hShown = canvasShown && barsAllowed && m_scroll.horizontalShown;
    QRect canvas = canvasArea;
    if (vShown) canvas.setWidth(std::max(canvas.width() - kScrollBarThickness, 0));
    if (hShown) canvas.setHeight(std::max(canvas.height() - kScrollBarThickness, 0));
    m_canvas->setGeometry(canvas);
    m_canvas->setVisible(canvasShown);
    // The vertical bar sits just right of the shrunk canvas and the horizontal bar just below it,
    // each as long as that canvas side, so the two never overlap in the corner.
    m_vbar->setGeometry(canvasArea.x() + canvas.width(), 0, kScrollBarThickness, canvas.height());
    m_vbar->setVisible(vShown);
    m_hbar->setGeometry(canvasArea.x(), canvasArea.y() + canvas.height(), canvas.width(),
                        kScrollBarThickness);
    m_hbar->setVisible(hShown);
    m_elementPicture->setGeometry(elementArea);
    m_elementPicture->setVisible(elementShown);

    // Placed from the client's bottom-right corner and raised so that it stays above the canvas
    // and the element picture.
    m_chooser->setGeometry(w - kChooserInset, h - kChooserInset, kChooserSize, kChooserSize);
    m_chooser->raise();

    const QScreen* screen = this->screen();
    // The renderer's surfaces follow the size of the window's screen, or 1920 by 1080 when the
    // window has no screen.
    m_renderer.EnsureSurfaces(screen ? screen->size() : QSize(1920, 1080));
}

// ---- tabs ----

void CVeloriaDlg::SelectTab(int index) {
    // Out-of-range indices are ignored. A valid index goes through the tab bar, so OnTabChanged
    // runs as it would for a click.
    if (index < 0 || index >= pages::kTabCount) return;
    m_tabBar->setCurrentIndex(index);
}

void CVeloriaDlg::OnTabChanged(int index) {
    // Selecting the tab already shown returns here, so its page is not hidden, refreshed and shown
    // again.
    if (index < 0 || index >= pages::kTabCount || index == m_currentTab) return;
    Page(m_currentTab).ShowPage(false);
    m_currentTab = index;
    pages::IDlg& page = Page(index);
    // The info page keeps what the user typed until the next save, so it is never reloaded here.
    if (index != pages::kTabInfo) page.RefreshPage();
    page.ShowPage(true);
    // Leaving for any tab other than check stops the colour cycle and returns to white, so those
    // tabs always start on a white background.
    if (index != pages::kTabCheck) {
        m_colourTimer.stop();
        m_backgroundIndex = kBackgroundWhite;
    }
    LayoutClient();
    // The layout follows the new tab, and the last blob is sent again rather than rebuilt.
    ResendLastBlob();
}

// ---- services ----

void CVeloriaDlg::RepaintPreview() {
    m_canvas->update();
    m_elementPicture->update();
    m_chooser->update();
}

// Skipped during a guide drag; the end of the drag calls RebuildPreview to catch up.
void CVeloriaDlg::RebuildUnlessDragging() {
    if (!m_drag.IsDragging()) document::GetSkinDocument().BuildSkinBlob(0);
}

// Repaints at once and sends the existing blob again without building a new one; like a rebuild,
// this is skipped during a drag.
void CVeloriaDlg::ResendLastBlob() {
    RepaintPreview();
    if (!m_drag.IsDragging()) document::GetSkinDocument().ResendLastBlob(0);
}

void CVeloriaDlg::RebuildPreview() {
    RefreshPreview(true);
}

// With false it only repaints. Drag steps use that, so the skin is rebuilt once, when the drag
// ends.
void CVeloriaDlg::RefreshPreview(bool rebuild) {
    RepaintPreview();
    if (rebuild) RebuildUnlessDragging();
}

// Kinds other than the two window kinds are ignored.
void CVeloriaDlg::SetSplitBackground(int kind, bool split) {
    if (kind != pages::kKindHorizontal && kind != pages::kKindVertical) return;
    m_splitBackground[KindIndex(kind)] = split;
    RebuildPreview();
}

// The selection changes the layout, because it splits the window tab's right region between the
// canvas and the element picture.
void CVeloriaDlg::SetBackgroundSelected(int kind, bool selected) {
    if (kind != pages::kKindHorizontal && kind != pages::kKindVertical) return;
    m_backgroundSelected[KindIndex(kind)] = selected;
    LayoutClient();
    m_elementPicture->update();
    RebuildUnlessDragging();
}

void CVeloriaDlg::SetGuideGeometry(const QRect& image, int left, int right, int top, int bottom) {
    m_drag.SetGeometry(GuideGeometry{image, left, right, top, bottom});
}

// Step 0 runs the background colour cycle; any other step stops it and keeps the background shown
// at that moment.
void CVeloriaDlg::SetCheckStep(int step) {
    m_checkStep = step;
    // The status page draws that step's scene.
    if (step == scenes::kStatusCheckStep) StatusPage();
    if (step == 0) {
        m_colourTimer.start();
    } else {
        m_colourTimer.stop();
    }
    RepaintPreview();
    RebuildUnlessDragging();
}

QColor CVeloriaDlg::PreviewBackgroundColour() const {
    return editor::PreviewBackgroundColour(m_backgroundIndex);
}

void CVeloriaDlg::SetPreviewBackgroundIndex(int index) {
    // Indices outside 0 to 3 are clamped: 7 gives 3 and -1 gives 0.
    m_backgroundIndex = std::clamp(index, 0, 3);
    RepaintPreview();
}

QWidget* CVeloriaDlg::ElementPictureArea() {
    return m_elementPicture;
}

// ---- painting ----

void CVeloriaDlg::PaintCanvas(QPainter& painter) {
    PreviewScene scene;
    scene.tab = m_currentTab;
    scene.checkStep = m_checkStep;
    scene.splitHorizontal = m_splitBackground[0];
    scene.splitVertical = m_splitBackground[1];
    scene.statusPage = m_pages.status;
    m_contentSize = m_renderer.Render(scene);

    // The bars belong to the tabs that show the whole sheet.
    const QSize scrollArea(std::max(m_client->width() - kTabWidth, 0), m_client->height());
    ScrollState scroll;
    // Only the info, font and check tabs scroll. On other tabs the scroll state keeps its
    // defaults, and both bars hide.
    if (m_currentTab == pages::kTabInfo || m_currentTab == pages::kTabFont ||
        m_currentTab == pages::kTabCheck) {
        scroll = ComputeScroll(m_contentSize, scrollArea, m_hpos, m_vpos);
    }
    const bool barsChanged = scroll.horizontalShown != m_scroll.horizontalShown ||
                             scroll.verticalShown != m_scroll.verticalShown;
    // A shown bar's thumb covers the visible share of the content, and the thumb's far end
    // reaches the last position; hidden bars keep their positions for later.
    bool moved = false;
    for (QScrollBar* bar : {m_hbar, m_vbar}) {
        const bool horizontal = bar == m_hbar;
        if (!(horizontal ? scroll.horizontalShown : scroll.verticalShown)) continue;
        const int page = std::max(horizontal ? scroll.horizontalPage : scroll.verticalPage, 1);
        // Signals are blocked so that setting the range does not run the valueChanged handler,
        // which would repaint and rebuild from inside a paint.
        QSignalBlocker block(bar);
        bar->setPageStep(page);
        // Maximum plus page step spans kScrollMax + 1 positions. For example, with kScrollMax 99
        // and a page of 40, the maximum is 60, and 60 plus 40 covers positions 0 to 99.
        bar->setMaximum(std::max(kScrollMax + 1 - page, 0));
        int& pos = horizontal ? m_hpos : m_vpos;
        // A smaller maximum may clamp the bar's value. The stored position then follows it, and
        // the scroll is computed again from the new position.
        if (bar->value() != pos) {
            pos = bar->value();
            moved = true;
        }
    }
    if (moved) scroll = ComputeScroll(m_contentSize, scrollArea, m_hpos, m_vpos);
    m_scroll = scroll;
    // Showing or hiding a bar changes the canvas size, so the layout runs again from within the
    // paint.
    if (barsChanged) LayoutClient();

    painter.fillRect(m_canvas->rect(), PreviewBackgroundColour());
    DrawComposition(painter, m_canvas->size(), m_renderer.Composition(), m_scroll.offset,
                    m_renderer.Drawn());

    // FirstPreviewPainted is emitted only once, by whichever of the canvas and element picture
    // paints first.
    if (!m_firstPaintSignalled) {
        m_firstPaintSignalled = true;
        emit FirstPreviewPainted();
    }
}

// The base is white. The status page then draws its edit preview, or a window page draws its
// element picture; other tabs leave it white.
void CVeloriaDlg::PaintElementPicture(QPainter& painter) {
    const QSize area = m_elementPicture->size();
    painter.fillRect(QRect(QPoint(0, 0), area), Qt::white);
    if (m_currentTab == pages::kTabStatus) {
        m_pages.status->DrawStatusEditPreview(painter, area);
    } else if (m_currentTab == pages::kTabHorizontal) {
        m_pages.horizontal->DrawElementPicture(painter, area);
    } else if (m_currentTab == pages::kTabVertical) {
        m_pages.vertical->DrawElementPicture(painter, area);
    }
    // The guide being dragged, over whatever the page drew.
    if (m_drag.IsDragging() && m_drag.IsDecided() && m_currentTab != pages::kTabStatus) {
        const GuideGeometry& g = m_drag.Geometry();
        const int code = m_drag.DraggedCode();
        // Left and right guides are drawn as vertical green lines at their x; top and bottom
        // guides as horizontal red lines at their y.
        if (code == kGuideLeft || code == kGuideRight) {
            painter.setPen(QPen(Qt::green, 1));
            const int x = code == kGuideLeft ? g.left : g.right;
            painter.drawLine(x, 0, x, area.height());
        } else if (code == kGuideTop || code == kGuideBottom) {
            painter.setPen(QPen(Qt::red, 1));
            const int y = code == kGuideTop ? g.top : g.bottom;
            painter.drawLine(0, y, area.width(), y);
        }
    }
    if (!m_firstPaintSignalled) {
        m_firstPaintSignalled = true;
        emit FirstPreviewPainted();
    }
}

// Shows the four backgrounds in quadrants. With an odd size, the right and bottom quadrants get
// the extra pixel. The 2-pixel yellow frame is drawn inset by one pixel so that it stays inside
// the widget.
void CVeloriaDlg::PaintChooser(QPainter& painter) {
    const int w = m_chooser->width();
    const int h = m_chooser->height();
    const int hw = w / 2;
    const int hh = h / 2;
    painter.fillRect(0, 0, hw, hh, editor::PreviewBackgroundColour(kBackgroundGreen));
    painter.fillRect(hw, 0, w - hw, hh, editor::PreviewBackgroundColour(kBackgroundWhite));
    painter.fillRect(0, hh, hw, h - hh, editor::PreviewBackgroundColour(kBackgroundRed));
    painter.fillRect(hw, hh, w - hw, h - hh, editor::PreviewBackgroundColour(kBackgroundBlack));
    QPen frame(Qt::yellow, 2);
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, 1, w - 2, h - 2));
}

// ---- mouse ----

void CVeloriaDlg::OnChooserPress(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = ChooserQuadrant(event->position().toPoint(), m_chooser->size());
    // A negative quadrant index means the press hit no background, and it is ignored.
    if (index < 0) return;
    m_backgroundIndex = index;
    RepaintPreview();
    RebuildUnlessDragging();
}

void CVeloriaDlg::OnColourTimer() {
    // Cycles through the four backgrounds; after 3 comes 0.
    m_backgroundIndex = (m_backgroundIndex + 1) % 4;
    RepaintPreview();
    RebuildUnlessDragging();
}

// Only the mapped actions get a new slider position, computed by ApplyScrollAction; any other
// action keeps Qt's own result.
void CVeloriaDlg::OnScrollAction(QScrollBar* bar, int action) {
    ScrollAction mapped;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            mapped = ScrollAction::kLineBack;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            mapped = ScrollAction::kLineForward;
            break;
        case QAbstractSlider::SliderPageStepSub:
            mapped = ScrollAction::kPageBack;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            mapped = ScrollAction::kPageForward;
            break;
        case QAbstractSlider::SliderToMinimum:
            mapped = ScrollAction::kToStart;
            break;
        case QAbstractSlider::SliderToMaximum:
            mapped = ScrollAction::kToEnd;
            break;
        case QAbstractSlider::SliderMove:
            mapped = ScrollAction::kTrack;
            break;
        default:
            return;
    }
    // The slider's own step sizes follow the thumb; the preview scrolls by fixed steps.
    bar->setSliderPosition(ApplyScrollAction(bar->value(), mapped, bar->sliderPosition()));
}

void CVeloriaDlg::OnCanvasWheel(QWheelEvent* event) {
    // The wheel is always consumed on the canvas, but it scrolls only the vertical bar and only
    // while that bar is shown.
    event->accept();
    if (!m_vbar->isVisible()) return;
    const int delta = event->angleDelta().y();
    // A zero vertical delta, such as a purely horizontal wheel turn, does nothing.
    if (delta == 0) return;
    m_vbar->setValue(ApplyWheel(m_vbar->value(), delta < 0));
}

// Clears the sizing cursor and tells the drag tracker that the pointer has left.
void CVeloriaDlg::OnElementLeave() {
    m_elementPicture->unsetCursor();
    m_drag.Leave();
}

void CVeloriaDlg::OnElementMouse(QMouseEvent* event, int kind) {
    const QPoint p = event->position().toPoint();
    // A point outside the picture counts as leaving it. A drag that had already decided its guide
    // then rebuilds the skin it changed.
    if (!m_elementPicture->rect().contains(p)) {
        const bool wasDragging = m_drag.IsDragging() && m_drag.IsDecided();
        OnElementLeave();
        if (wasDragging) RebuildPreview();
        return;
    }
    const bool status = m_currentTab == pages::kTabStatus;
    pages::IWindowPage* windowPage = m_currentTab == pages::kTabHorizontal ? m_pages.horizontal
                                     : m_currentTab == pages::kTabVertical ? m_pages.vertical
                                                                           : nullptr;
    if (kind == 0) {
        // Only a left-button press reaches the drag tracker.
        if (event->button() == Qt::LeftButton) m_drag.Press(p);
        return;
    }
    if (kind == 2) {
        // The skin is rebuilt only when Release reports that it should be.
        if (m_drag.Release()) RebuildPreview();
        return;
    }
    // Without a drag, a move only sets the sizing cursor for the guide under the pointer.
    if (!m_drag.IsDragging()) {
        const int code = m_drag.Hover(p);
        if (IsHorizontalSizing(code)) {
            m_elementPicture->setCursor(Qt::SizeHorCursor);
        } else if (IsVerticalSizing(code)) {
            m_elementPicture->setCursor(Qt::SizeVerCursor);
        } else {
            m_elementPicture->unsetCursor();
        }
        return;
    }
    // On the status page a drag moves the selected element by its delta; on a window page it
    // stretches the guides and passes the four stretch values to the page.
    const GuideDrag::MoveResult moved =
        m_drag.Move(p, status ? GuideDrag::Mode::kMove : GuideDrag::Mode::kStretch);
    if (!moved.guidesChanged) return;
    if (status) {
        m_pages.status->MoveSelectedElement(moved.dx, moved.dy);
    } else if (windowPage) {
        windowPage->SetStretchFromGuides(m_drag.StretchLeft(), m_drag.StretchRight(),
                                         m_drag.StretchTop(), m_drag.StretchBottom());
    }
    // Repaint only; the rebuild waits for the release.
    RefreshPreview(false);
}

// ---- keys, drops, closing ----

void CVeloriaDlg::keyPressEvent(QKeyEvent* event) {
    // Return, Enter and Escape are consumed, so they do nothing in the main window.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            QMainWindow::keyPressEvent(event);
    }
}

// Accepting on enter and move is what lets a drop arrive later; both use the same rule as the drop
// itself.
void CVeloriaDlg::dragEnterEvent(QDragEnterEvent* event) {
    AcceptAsCopy(event);
}

void CVeloriaDlg::dragMoveEvent(QDragMoveEvent* event) {
    AcceptAsCopy(event);
}

void CVeloriaDlg::dropEvent(QDropEvent* event) {
    if (!AcceptAsCopy(event)) return;
    // Only the first local file of the drop is passed on.
    DropFiles({DroppedFile(event->mimeData())});
}

void CVeloriaDlg::DropFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    const QString& path = paths.first();
    // Checks only the text after the last dot, ignoring case; a name without a dot yields an empty
    // extension and the wrong-format message.
    const qsizetype dot = path.lastIndexOf(u'.');
    const QStringView extension = dot < 0 ? QStringView() : QStringView(path).mid(dot + 1);
    if (extension.compare(text::kSkinSuffix, Qt::CaseInsensitive) != 0) {
        m_interaction->ShowMessage(this, text::kWrongFormat.toString(), MessageIcon::kInformation);
        return;
    }
    OpenSkinPath(path);
}

void CVeloriaDlg::closeEvent(QCloseEvent* event) {
    // Cancel keeps the window open. Yes closes only if the save left the skin in a file; a
    // refused, cancelled or failed save keeps the window open.
    const int answer = m_interaction->AskSaveQuestion(this);
    if (answer == pages::kAnswerCancel) {
        event->ignore();
        return;
    }
    if (answer == pages::kAnswerYes) {
        // Cleared first, so the flag shows only the result of this Save.
        m_savedForClose = false;
        Save();
        // Closing after "是" would lose the skin unless a file now holds it.
        if (!m_savedForClose) {
            event->ignore();
            return;
        }
    }
    m_colourTimer.stop();
    event->accept();
}

void CVeloriaDlg::ActivateFromRequest() {
    // Removes only the minimized bit, keeps the other state bits and adds the active bit.
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // What keeps the window waiting comes forward with it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

// Busy while the interaction object has a question open, while a modal dialog or popup is open, or
// while a guide drag runs; hand-overs wait, and the state query reports it.
bool CVeloriaDlg::IsBusy() const {
    return m_interaction->QuestionOpen() || QApplication::activeModalWidget() ||
           QApplication::activePopupWidget() || m_drag.IsDragging();
}

void CVeloriaDlg::HandOver(const QString& path) {
    ActivateFromRequest();
    // An empty path only brings the window forward.
    if (path.isEmpty()) return;
    m_handOvers.push_back(path);
    RunHandOvers();
}

void CVeloriaDlg::RunHandOvers() {
    // A hand-over that arrives during another one's save question waits for it to finish.
    if (m_runningHandOvers) return;
    // While busy, a 100 ms timer tries again; the timer starts only when paths are waiting and it
    // is not already running.
    if (IsBusy()) {
        if (!m_handOvers.empty() && !m_handOverTimer.isActive()) m_handOverTimer.start();
        return;
    }
    m_handOverTimer.stop();
    m_runningHandOvers = true;
    while (!m_handOvers.empty()) {
        const QString path = m_handOvers.front();
        m_handOvers.pop_front();
        // Each path asks the save question first. A declined or unsaved one is dropped rather than
        // queued again, and later paths still ask.
        if (ConfirmDiscard()) OpenSkinPath(path);
    }
    m_runningHandOvers = false;
}

void CVeloriaDlg::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Placement following starts only on the first show while m_placing is set; show events during
    // the polling do not restart it.
    if (!m_placing || m_placementTimer.isActive()) return;
    FollowFrame();
    // Under X11 the frame comes later, and no event tells when: the window looks for it.
    m_placementTimer.start();
    QTimer::singleShot(kPlacementMs, this, [this] {
        m_placing = false;
        m_placementTimer.stop();
    });
}

void CVeloriaDlg::FollowFrame() {
    // Fits again only when the reported frame margins differ from those Place last used.
    if (m_placing && windowHandle() && windowHandle()->frameMargins() != m_placedFrame) {
        FitToCurrentScreen();
    }
}

void CVeloriaDlg::FitToCurrentScreen() {
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1000 by 760 work area is assumed.
    const QRect work = where ? where->availableGeometry() : QRect(0, 0, 1000, 760);
    Place(work, windowHandle() ? windowHandle()->frameMargins() : QMargins());
}

void CVeloriaDlg::FitToScreen(const QRect& available, const QMargins& frame) {
    // An explicit placement first ends the automatic frame following, so later frame reports do
    // not move the window.
    m_placing = false;
    m_placementTimer.stop();
    Place(available, frame);
}

// PlaceWindow computes the client geometry and minimum size from the work area and frame; the
// frame is stored for FollowFrame's comparison.
void CVeloriaDlg::Place(const QRect& available, const QMargins& frame) {
    const WindowPlacement placement = PlaceWindow(available, frame);
    m_placedFrame = frame;
    setMinimumSize(placement.minimumClient);
    setGeometry(placement.client);
}

// ---- file commands ----

pages::FileDialogRequest CVeloriaDlg::SkinSaveRequest(const QString& title) const {
    // Every save dialog gets the same filter, suffix and initial name; only the title differs, and
    // it is empty for Save As.
    pages::FileDialogRequest request;
    request.title = title;
    request.filter = text::kSkinFilter.toString();
    request.defaultSuffix = text::kSkinSuffix.toString();
    request.initialName = text::kSkinInitialName.toString();
    return request;
}

void CVeloriaDlg::StoreAuthorDigest() {
    if (!m_pages.info) return;
    // Skipped when the info page was never made. The buffer is zeroed and one byte larger than the
    // 32 bytes copied, so the header field gets exactly 32 bytes and no terminator.
    char digest[33] = {};
    m_pages.info->ComputeAuthorDigest(digest);
    std::memcpy(document::GetSkinDocument().header.authorDigest, digest, 32);
}

bool CVeloriaDlg::WriteSkin(const QString& path) {
    return document::GetSkinDocument().SaveSkinFile(LocalPath(path));
}

void CVeloriaDlg::ReportWrite(bool written, QStringView successText) {
    // On success the given text is shown unless it is empty, as for Save As; a failure always
    // shows the save-failed message.
    if (written) {
        if (!successText.isEmpty()) {
            m_interaction->ShowMessage(this, successText.toString(), MessageIcon::kNone);
        }
    } else {
        m_interaction->ShowMessage(this, text::kSaveFailed.toString(), MessageIcon::kInformation);
    }
}

SaveOutcome CVeloriaDlg::Save() {
    // The info page must accept its fields first, and a refusal ends the save. m_savedForClose
    // records whether a file now holds the skin; closeEvent reads it.
    if (m_pages.info && !m_pages.info->ApplyPage()) {
        m_savedForClose = false;
        return SaveOutcome::kRefused;
    }
    StoreAuthorDigest();
    QString path;
    QStringView successText;
    // An opened file is saved in place; an untitled skin or a missing path asks for a name.
    if (!m_untitled && !m_currentPath.isEmpty()) {
        path = m_currentPath;
        successText = text::kSavedOpened;
    } else {
        path = m_interaction->ChooseSaveFile(this, SkinSaveRequest(text::kSaveTitle.toString()));
        if (path.isEmpty()) {
            m_savedForClose = false;
            return SaveOutcome::kCancelled;
        }
        successText = text::kSavedChosen;
    }
    const bool written = WriteSkin(path);
    ReportWrite(written, successText);
    m_savedForClose = written;
    return written ? SaveOutcome::kWritten : SaveOutcome::kFailed;
}

SaveOutcome CVeloriaDlg::SaveAs() {
    // Always asks for a name, and leaves the current path, the untitled state and m_savedForClose
    // as they were.
    if (m_pages.info && !m_pages.info->ApplyPage()) return SaveOutcome::kRefused;
    StoreAuthorDigest();
    const QString path = m_interaction->ChooseSaveFile(this, SkinSaveRequest(QString()));
    if (path.isEmpty()) return SaveOutcome::kCancelled;
    const bool written = WriteSkin(path);
    ReportWrite(written, QStringView());
    return written ? SaveOutcome::kWritten : SaveOutcome::kFailed;
}

void CVeloriaDlg::SaveAndInstall() {
    // Uses the same gate and choice of path as Save, with its own dialog title and no success
    // message.
    if (m_pages.info && !m_pages.info->ApplyPage()) return;
    StoreAuthorDigest();
    QString path = m_currentPath;
    if (m_untitled || m_currentPath.isEmpty()) {
        path =
            m_interaction->ChooseSaveFile(this, SkinSaveRequest(text::kMenuSaveInstall.toString()));
        if (path.isEmpty()) return;
    }
    // Installing a file that was not written would install an old skin or none at all.
    if (!WriteSkin(path)) {
        ReportWrite(false, QStringView());
        return;
    }
    // The configuration program reports how the installation went; the editor reports only
    // what keeps it from starting the program.
    const auto command = MakeInstallCommand(
        QString::fromStdString(platform::ReadInstallDir().value_or("")),
        QString::fromStdString(platform::ReadInstalledVersion().value_or("")), path);
    // An absent command, a program that IsProgram rejects, an empty starter or a failed start all
    // lead to the install-missing message.
    const bool started = command && IsProgram(command->program) && m_startProgram &&
                         m_startProgram(command->program, command->arguments);
    if (!started) {
        m_interaction->ShowMessage(this, text::kInstallMissing.toString(),
                                   MessageIcon::kInformation);
    }
}

bool CVeloriaDlg::ConfirmDiscard() {
    // True means the current skin may be replaced. Yes counts only if a file was written, No
    // discards the skin, and any other answer keeps it.
    switch (m_interaction->AskSaveQuestion(this)) {
        case pages::kAnswerYes:
            return Save() == SaveOutcome::kWritten;
        case pages::kAnswerNo:
            return true;
        default:
            return false;
    }
}

void CVeloriaDlg::NewCommand() {
    if (!ConfirmDiscard()) return;
    // The document is reset first, then each page that exists; pages not made yet read the new
    // skin when they are first made.
    document::GetSkinDocument().ResetToNewSkin();
    // Pages not made yet are made from the new skin when first shown.
    if (m_pages.status) m_pages.status->ResetCustomImages();
    // The constructor makes the info page, so it is always there to clear.
    m_pages.info->ClearPage();
    if (m_pages.font) {
        m_pages.font->RefreshPage();
        m_pages.font->PageWidget()->update();
    }
    for (pages::IWindowPage* page : {m_pages.vertical, m_pages.horizontal}) {
        if (page) page->ResetCustomImageItems();
    }
    RepaintPreview();
    RebuildUnlessDragging();
    // From now on, Save asks for a file name.
    m_untitled = true;
    m_currentPath.clear();
}

void CVeloriaDlg::OpenCommand() {
    if (!ConfirmDiscard()) return;
    pages::FileDialogRequest request;
    request.filter = text::kSkinFilter.toString();
    const QString path = m_interaction->ChooseOpenFile(this, request);
    if (path.isEmpty()) return;
    // A cancelled dialog leaves everything as it was. This quick check only chooses the message;
    // OpenSkinPath checks again.
    if (!document::CanEditSkinFile(LocalPath(path))) {
        m_interaction->ShowMessage(this, text::kCannotEdit.toString(), MessageIcon::kInformation);
        return;
    }
    OpenSkinPath(path);
}

// Asks nothing about unsaved changes itself; the callers that want that question ask it before
// calling.
void CVeloriaDlg::OpenSkinPath(const QString& path) {
    document::SkinDocument& doc = document::GetSkinDocument();
    const std::string local = LocalPath(path);
    // A file that passes the quick check can still fail to open; the document then keeps the
    // skin being edited, and the user hears about it.
    if (!document::CanEditSkinFile(local) || !doc.OpenSkinFile(local)) {
        m_interaction->ShowMessage(this, text::kCannotEdit.toString(), MessageIcon::kInformation);
        return;
    }
    // The path and untitled state change only after a successful open.
    m_currentPath = path;
    m_untitled = false;
    // The status page is made now even when hidden: loading its background fits the bar to
    // the picture. The other pages not made yet read the skin when first shown.
    StatusPage().ResetCustomImages();
    m_pages.status->LoadCustomImages();
    for (pages::IWindowPage* page : {m_pages.horizontal, m_pages.vertical}) {
        if (!page) continue;
        // Window pages that already exist drop their custom picture items and rebuild them from
        // the new skin.
        page->ResetCustomImageItems();
        page->RebuildCustomImageItems();
    }
    if (m_pages.font) m_pages.font->RefreshPage();
    m_pages.info->RefreshPage();
    RepaintPreview();
    RebuildUnlessDragging();
}

QImage CVeloriaDlg::CanvasImage() const {
    // Captures the canvas as it is drawn on screen, in 32-bit RGB.
    return m_canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

document::SkinDocument& CVeloriaDlg::Document() {
    return document::GetSkinDocument();
}

void CVeloriaDlg::UploadSkin() {
    // Without an info page, nothing is uploaded.
    if (!m_pages.info) return;
    upload::UploadSkin({this, m_pages.info, &Interaction(), &Document(), m_uploadDialogRunner});
}

// ---- help and about ----

void CVeloriaDlg::HelpCommand() {
    const QUrl address = HelpAddress();
    // When no opener is set or the opener fails, the message shows where the help is: a local path
    // for a file address, otherwise the address itself.
    if (m_openUrl && m_openUrl(address)) return;
    const QString where = address.isLocalFile() ? address.toLocalFile() : address.toString();
    m_interaction->ShowMessage(this, text::kHelpUnopened.toString().arg(where),
                               MessageIcon::kInformation);
}

void CVeloriaDlg::AboutCommand() {
    // Runs modally until closed; while it is open, IsBusy reports busy, so hand-overs wait.
    CDlgAbout box(this);
    box.exec();
}

void CVeloriaDlg::SystemAboutCommand() {
    // Also modal, so hand-overs wait for it too.
    CAboutDlg box(this);
    box.exec();
}

}  // namespace kv::editor
