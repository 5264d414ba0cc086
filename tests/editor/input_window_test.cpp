// The input window tabs inside the main window: dragging the stretch guides of the element
// picture, and a skin made on both tabs that saves, opens again and looks the same.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "document/skin_document.h"
#include "editor/paint_area.h"
#include "editor/veloria_dlg.h"
#include "engine/input_skin.h"
#include "pages/dlg_input_window.h"
#include "pages/number_edit.h"
#include "pages/user_interaction.h"
#include "tests/editor/window_fixture.h"
#include "tests/pages/info_fill.h"
#include "tests/pages/page_fixture.h"

using namespace kv;
using editor::CVeloriaDlg;
using editor::test::Doc;
using pages::CDlgInPutWindow;
using pages::ScriptedInteraction;
using pages::test::FindNamed;
using SubPage = CDlgInPutWindow::SubPage;

namespace {

// The main window's skin images: how many were built (rather than re-sent) since the counter was
// made.
class BuildCounter {
public:
    // Counts builds as the document's BlobBuilds total now minus the total taken at construction,
    // so a start of 7 and a total of 8 give 1.
    int Builds() const { return static_cast<int>(Doc().BlobBuilds() - m_start); }

private:
    // Taken once, when the counter is made, so a counter created just before an action counts only
    // the builds that follow it.
    uint64_t m_start = Doc().BlobBuilds();
};

}  // namespace

// QTest runs init before each test slot and cleanup after it, so every test starts with a window
// from StartWindow and ends with FinishWindow.
class InputWindowTabsTest : public QObject, protected editor::test::MainWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void draggingTheLeftGuideSetsTheLeftBorder();
    void skinMadeOnBothTabsLooksTheSameAfterReopening();

private:
    // Each tab value other than kTabHorizontal maps to the vertical page; the dynamic_cast yields
    // null if that page is not a CDlgInPutWindow.
    CDlgInPutWindow* Page(int tab) const;
    QString Picture(const QString& name, int width, int height, QRgb colour);
    void Select(int tab, const QString& item);
    void Click(int tab, SubPage sub, const QString& name);
    void Type(int tab, SubPage sub, const QString& name, const QString& text);
    void Import(int tab, SubPage sub, const QString& button, const QString& picture);
    // Drags the guide under `from` by `by`.
    void DragGuide(QPoint from, QPoint by);
    QImage RenderSheet(const QString& skin);
};

void InputWindowTabsTest::init() {
    StartWindow();
}

void InputWindowTabsTest::cleanup() {
    FinishWindow();
}

CDlgInPutWindow* InputWindowTabsTest::Page(int tab) const {
    return dynamic_cast<CDlgInPutWindow*>(
        tab == pages::kTabHorizontal ? m_window->Pages().horizontal : m_window->Pages().vertical);
}

// Writes the picture under the fixture's Path and returns that path, or an empty string if the PNG
// could not be saved, which Import's QVERIFY then rejects.
QString InputWindowTabsTest::Picture(const QString& name, int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    // A frame of another colour, so that stretching and placing show in the drawing.
    for (int x = 0; x < width; ++x) {
        // Only the top and bottom rows get the frame colour; the left and right columns keep the
        // fill colour.
        picture.setPixel(x, 0, 0xFF202020);
        picture.setPixel(x, height - 1, 0xFF202020);
    }
    const QString path = Path(name);
    return picture.save(path, "PNG") ? path : QString();
}

void InputWindowTabsTest::Select(int tab, const QString& item) {
    CDlgInPutWindow* page = Page(tab);
    // The tree searched is the one matching the page's current split-background state, so the item
    // has to be in the tree that is shown now.
    QTreeWidget* tree = page->Tree(page->SplitBackground());
    const auto found = tree->findItems(item, Qt::MatchExactly | Qt::MatchRecursive);
    // Exactly one match is required: a missing item or a duplicate name fails here rather than
    // clicking the wrong row.
    QCOMPARE(found.size(), 1);
    // Scrolls first so that visualItemRect gives the item's on-screen rectangle and the click
    // lands on it.
    tree->scrollToItem(found.front());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(found.front()).center());
    // Checks that the click really made the item current, not just that a click was sent.
    QCOMPARE(page->CurrentItem(), found.front());
}

void InputWindowTabsTest::Click(int tab, SubPage sub, const QString& name) {
    auto* button = FindNamed<QAbstractButton>(Page(tab)->SubPageWidget(sub), name);
    // The button must exist and be visible and enabled; on failure its name is printed.
    QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

void InputWindowTabsTest::Type(int tab, SubPage sub, const QString& name, const QString& text) {
    auto* edit = FindNamed<pages::NumberEdit>(Page(tab)->SubPageWidget(sub), name);
    QVERIFY2(edit && edit->isVisible(), qPrintable(name));
    // Selecting the old text first makes the typed text replace the value instead of being added
    // to it.
    edit->Edit()->selectAll();
    QTest::keyClicks(edit->Edit(), text);
}

void InputWindowTabsTest::Import(int tab, SubPage sub, const QString& button,
                                 const QString& picture) {
    // An empty path here means Picture failed to save the file.
    QVERIFY(!picture.isEmpty());
    // The answer is set before the click, because the click is what asks for a file to open.
    m_ui->AnswerOpenFile(picture);
    Click(tab, sub, button);
}

void InputWindowTabsTest::DragGuide(QPoint from, QPoint by) {
    editor::PaintArea* area = m_window->ElementPicture();
    QTest::mouseMove(area, from);
    // Press, a single move and a release, so the guide jumps to its end point in one step.
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, from + by);
    QTest::mouseRelease(area, Qt::LeftButton, {}, from + by);
}

QImage InputWindowTabsTest::RenderSheet(const QString& skin) {
    // The sheet for a saved skin goes next to it, e.g. "made.kvskn" renders to "made.kvskn.png".
    const QString out = skin + QStringLiteral(".png");
    QProcess tool;
    QStringList args{QStringLiteral("render")};
    // An empty skin path renders the tool's new skin with --new, and its sheet is written to
    // new.png under Path instead.
    args << (skin.isEmpty() ? QStringList{QStringLiteral("--new")} : QStringList{skin});
    args << QStringLiteral("--sheet") << QStringLiteral("-o")
         << (skin.isEmpty() ? Path(QStringLiteral("new.png")) : out);
    tool.start(QStringLiteral(KV_SKIN_TOOL), args);
    // A timeout of 60 s or a nonzero exit logs the tool's stderr and returns a null image, which
    // the callers' isNull and equality checks catch.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        qWarning() << tool.readAllStandardError();
        return {};
    }
    // Loads the PNG the tool wrote; a missing file also gives a null image.
    return QImage(skin.isEmpty() ? Path(QStringLiteral("new.png")) : out);
}

void InputWindowTabsTest::draggingTheLeftGuideSetsTheLeftBorder() {
    m_window->SelectTab(pages::kTabHorizontal);
    QVERIFY(m_window->ElementPicture()->isVisible());
    // Forces a paint before the guide geometry is read; the second test repaints the same way
    // before each drag.
    m_window->ElementPicture()->repaint();
    const uint16_t left = Doc().horizontalWindow.header.background.stretchLeft;
    const int guide = m_window->Drag().Geometry().left;
    // The left guide lies stretchLeft pixels right of the picture's left edge, so one pixel of
    // mouse motion is one unit of border.
    QCOMPARE(guide - m_window->Drag().Geometry().image.left(), int(left));

    BuildCounter counter;
    editor::PaintArea* area = m_window->ElementPicture();
    // The vertical centre of the picture keeps the point on the left guide and away from the top
    // and bottom guides.
    const int y = m_window->Drag().Geometry().image.center().y();
    QTest::mouseMove(area, QPoint(guide, y));
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(guide, y));
    // Five one-pixel moves with the button held, so the border is checked mid-drag before any
    // release.
    for (int dx = 1; dx <= 5; ++dx) QTest::mouseMove(area, QPoint(guide + dx, y));
    // The border follows the mouse at once; the skin image waits for the release.
    QCOMPARE(Doc().horizontalWindow.header.background.stretchLeft, uint16_t(left + 5));
    auto* edit = FindNamed<pages::NumberEdit>(
        Page(pages::kTabHorizontal)->SubPageWidget(SubPage::kBackground),
        QStringLiteral("拉伸区域左端"));
    QCOMPARE(edit->Text(), QString::number(left + 5));
    // No skin image is built while the mouse moves.
    QCOMPARE(counter.Builds(), 0);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(guide + 5, y));
    // The release builds exactly one image, whatever the number of moves before it.
    QCOMPARE(counter.Builds(), 1);
    QCOMPARE(Doc().horizontalWindow.header.background.stretchLeft, uint16_t(left + 5));
    // The other borders did not move.
    QCOMPARE(Doc().horizontalWindow.header.background.stretchRight, uint16_t(4));
    QCOMPARE(Doc().horizontalWindow.header.background.stretchTop, uint16_t(4));
    QCOMPARE(Doc().horizontalWindow.header.background.stretchBottom, uint16_t(7));
}

void InputWindowTabsTest::skinMadeOnBothTabsLooksTheSameAfterReopening() {
    const int h = pages::kTabHorizontal;
    const int v = pages::kTabVertical;
    m_window->SelectTab(h);
    // A background, stretched by dragging its guides.
    Import(h, SubPage::kBackground, QStringLiteral("导入"),
           Picture(QStringLiteral("bg.png"), 60, 40, 0xFFE0F0FF));
    m_window->ElementPicture()->repaint();
    const QPoint centre = m_window->Drag().Geometry().image.center();
    // Moves the left guide 6 pixels right; from the left border of 4 seen in the first test this
    // gives 10.
    DragGuide(QPoint(m_window->Drag().Geometry().left, centre.y()), QPoint(6, 0));
    // Paints again so the bottom guide is read from geometry that reflects the first drag.
    m_window->ElementPicture()->repaint();
    // Moving the bottom guide 3 pixels up grows the bottom border by 3, from 7 to 10.
    DragGuide(QPoint(centre.x(), m_window->Drag().Geometry().bottom), QPoint(0, -3));
    QCOMPARE(Doc().horizontalWindow.header.background.stretchLeft, uint16_t(10));
    QCOMPARE(Doc().horizontalWindow.header.background.stretchBottom, uint16_t(10));
    // The toolbox, shown in the one-window layout.
    Select(h, QStringLiteral("工具箱"));
    // The checkbox is toggled with click() rather than a mouse event, since only its state matters
    // here.
    FindNamed<QCheckBox>(Page(h)->SubPageWidget(SubPage::kToolbox), QStringLiteral("显示工具箱"))
        ->click();
    Import(h, SubPage::kToolbox, QStringLiteral("导入"),
           Picture(QStringLiteral("box.png"), 16, 12, 0xFF40A040));
    // Four states for the right page button.
    Select(h, QStringLiteral("右翻页"));
    const QStringList states = {QStringLiteral("标准状态"), QStringLiteral("鼠标悬停"),
                                QStringLiteral("鼠标按下"), QStringLiteral("不可点击")};
    const QRgb colours[] = {0xFFC03030, 0xFF30C030, 0xFF3030C0, 0xFF909090};
    // Each state has its own import button, the shared label plus the state name, and its own
    // colour, so two states swapped would change the rendered sheet.
    for (int k = 0; k < 4; ++k)
        Import(h, SubPage::kPageTurn, QStringLiteral("导入") + states[k],
               Picture(QStringLiteral("state%1.png").arg(k), 8, 12, colours[k]));

    // The split background with reserves and custom pictures on its composition part.
    QTest::mouseClick(FindNamed<QAbstractButton>(Page(h), QStringLiteral("分窗背景")),
                      Qt::LeftButton);
    QVERIFY(Page(h)->SplitBackground());
    Select(h, QStringLiteral("输入框"));
    Type(h, SubPage::kArea, QStringLiteral("左边预留"), QStringLiteral("9"));
    Select(h, QStringLiteral("输入框背景"));
    // Two clicks add two custom pictures, which appear as items 1 and 2.
    Click(h, SubPage::kBackground, QStringLiteral("添加自定义图片"));
    Click(h, SubPage::kBackground, QStringLiteral("添加自定义图片"));
    Select(h, QStringLiteral("自定义图片1"));
    Import(h, SubPage::kCustomImage, QStringLiteral("添加"),
           Picture(QStringLiteral("c1.png"), 10, 10, 0xFFFF8000));
    Type(h, SubPage::kCustomImage, QStringLiteral("X轴"), QStringLiteral("30"));
    Select(h, QStringLiteral("自定义图片2"));
    Import(h, SubPage::kCustomImage, QStringLiteral("添加"),
           Picture(QStringLiteral("c2.png"), 10, 10, 0xFF8000FF));
    // Clears picture 2, so after reopening the tree lists picture 1 only.
    Click(h, SubPage::kCustomImage, QStringLiteral("清除"));

    // A custom picture on the vertical window.
    m_window->SelectTab(v);
    // On the vertical tab a single custom picture is added, placed with a Y offset of -2.
    Click(v, SubPage::kBackground, QStringLiteral("添加自定义图片"));
    Select(v, QStringLiteral("自定义图片1"));
    Import(v, SubPage::kCustomImage, QStringLiteral("添加"),
           Picture(QStringLiteral("c3.png"), 12, 6, 0xFF00A0A0));
    Type(v, SubPage::kCustomImage, QStringLiteral("Y轴"), QStringLiteral("-2"));

    const QString first = Path(QStringLiteral("made.kvskn"));
    // The info page must be filled successfully before the save is attempted.
    QVERIFY(pages::test::FillInfoPage(*m_window->Pages().info, QStringLiteral("Windows")));
    m_ui->AnswerSaveFile(first);
    // Save takes its path from the scripted save-file answer set just before it.
    QCOMPARE(m_window->Save(), editor::SaveOutcome::kWritten);
    const QImage made = RenderSheet(first);
    QVERIFY(!made.isNull());
    // The made sheet must differ from the new skin's sheet, so the edits actually reached the
    // file.
    QVERIFY(made != RenderSheet(QString()));

    // Declines the save question in case New asks one.
    m_ui->AnswerSaveQuestion(pages::kAnswerNo);
    m_window->NewCommand();
    // After New the split tree's first top item has no custom pictures.
    QCOMPARE(Page(h)->Tree(true)->topLevelItem(0)->childCount(), 0);
    m_ui->AnswerSaveQuestion(pages::kAnswerNo);
    m_ui->AnswerOpenFile(first);
    m_window->OpenCommand();
    QCOMPARE(m_window->CurrentPath(), first);
    // The custom picture items are back, the cleared one excepted.
    QCOMPARE(Page(h)->Tree(true)->topLevelItem(0)->childCount(), 1);
    QCOMPARE(Page(h)->Tree(true)->topLevelItem(0)->child(0)->text(0),
             QStringLiteral("自定义图片1"));
    QCOMPARE(Page(v)->Tree(false)->topLevelItem(0)->childCount(), 1);
    // The X offset of 30 typed for picture 1 was saved and read back.
    QCOMPARE(Doc().horizontalSplitWindow.compositionImages[0].placement.offsetX, int16_t(30));

    const QString second = Path(QStringLiteral("reopened.kvskn"));
    m_ui->AnswerSaveFile(second);
    // Saving the reopened document under a new name must produce a sheet equal pixel for pixel to
    // the first.
    QCOMPARE(m_window->SaveAs(), editor::SaveOutcome::kWritten);
    const QImage reopened = RenderSheet(second);
    QCOMPARE(reopened.size(), made.size());
    QVERIFY(reopened == made);

    // A new editor makes the window pages only when their tabs are first shown, here after the
    // Open: a save before that keeps the custom pictures, and the pages then list them.
    m_window.reset();
    Doc().ResetToNewSkin();
    m_window = std::make_unique<editor::CVeloriaDlg>(m_ui.get());
    m_window->show();
    // Neither input-window page exists yet, and opening a file does not create them either.
    QVERIFY(!m_window->MadePages().horizontal && !m_window->MadePages().vertical);
    m_window->OpenSkinPath(second);
    QVERIFY(!m_window->MadePages().horizontal && !m_window->MadePages().vertical);
    const QString third = Path(QStringLiteral("untouched.kvskn"));
    m_ui->AnswerSaveFile(third);
    // The save happens with no page made, so the custom pictures must come from the document
    // alone.
    QCOMPARE(m_window->SaveAs(), editor::SaveOutcome::kWritten);
    QVERIFY(RenderSheet(third) == made);
    // Showing the tab makes the pages, which must then list the pictures from the opened file.
    m_window->SelectTab(h);
    QCOMPARE(Page(h)->Tree(true)->topLevelItem(0)->childCount(), 1);
    QCOMPARE(Page(v)->Tree(false)->topLevelItem(0)->childCount(), 1);
}

QTEST_MAIN(InputWindowTabsTest)
#include "input_window_test.moc"
