// The status tab inside the main window: dragging an element by its guides, the check wizard's
// status scene, and a status bar edited on the tab that is saved, opened again and drawn the
// same.
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "document/skin_document.h"
#include "editor/paint_area.h"
#include "editor/veloria_dlg.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "page_fixture.h"
#include "pages/dlg_skin_status.h"
#include "pages/dlg_status_back_g.h"
#include "pages/dlg_status_item_icon.h"
#include "pages/dlg_status_self_image.h"
#include "pages/number_edit.h"
#include "tests/editor/window_fixture.h"
#include "tests/pages/info_fill.h"

using namespace kv;
using namespace kv::pages;
using namespace kv::pages::test;
using namespace Qt::StringLiterals;
using editor::CVeloriaDlg;
using editor::test::Doc;

namespace {

// Copies the window document's last skin image into an owned vector, so a snapshot can be compared
// with later builds.
std::vector<uint8_t> LastBlob() {
    const auto blob = Doc().LastBlob();
    return {blob.begin(), blob.end()};
}

// sendEvent delivers the event at once, so the window's state has changed by the time this
// returns. button is the button that changed, and held is the set of buttons down after the event.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The surface's memory is wrapped as premultiplied ARGB32 with its own stride. copy() then makes
// an image that owns its pixels and covers only the top-left size.
QImage Copy(const gfx::Surface& surface, QSize size) {
    return QImage(surface.Bits(), surface.Width(), surface.Height(), surface.Stride(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy(QRect(QPoint(0, 0), size));
}

// A picture with a different colour in every pixel, so that any shift or scaling shows.
QImage Pattern(int width, int height, int seed) {
    // Red is (7x + seed) & 255, green is (13y + seed) & 255 and blue is seed. At (2, 1) with seed
    // 1, that is qRgb(15, 14, 1).
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7 + seed) & 255, (y * 13 + seed) & 255, seed));
    }
    return picture;
}

}  // namespace

// The fixture supplies the window, the temporary directory and the scripted user. StartWindow and
// FinishWindow bracket every test.
class StatusWindowTest : public QObject, protected editor::test::MainWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void draggingAGuideMovesTheSelectedElement();
    void checkStepOneShowsTheStatusScene();
    void editedStatusBarSurvivesSaveAndOpen();

private:
    CDlgSkinStatus* Status() const {
        return static_cast<CDlgSkinStatus*>(m_window->Pages().status);
    }
    void Select(QStringView entry);
    void Import(QWidget* page, const QString& button, const QImage& picture);
    // The defaulted == compares all three images, and QImage equality compares their pixels, so
    // one differing pixel makes two renders unequal.
    struct Renders {
        QImage checkScene;
        QImage engineBar;
        QImage editPicture;
        friend bool operator==(const Renders&, const Renders&) = default;
    };
    Renders Render();

    int m_written = 0;
};

void StatusWindowTest::init() {
    StartWindow();
}

void StatusWindowTest::cleanup() {
    FinishWindow();
}

void StatusWindowTest::Select(QStringView entry) {
    QTreeWidgetItem* item = Status()->FindEntry(entry);
    QVERIFY2(item, qPrintable(entry.toString()));
    Status()->Tree()->setCurrentItem(item);
}

void StatusWindowTest::Import(QWidget* page, const QString& button, const QImage& picture) {
    const QString path = m_dir->filePath(QStringLiteral("picture-%1.png").arg(++m_written));
    QVERIFY(WritePngFile(path, picture));
    // The answer is queued before the click, which asks for a file. QVERIFY2 names the button when
    // it is missing.
    m_ui->AnswerOpenFile(path);
    auto* control = FindNamed<QPushButton>(page, button);
    QVERIFY2(control, qPrintable(button));
    control->click();
}

StatusWindowTest::Renders StatusWindowTest::Render() {
    Renders r;
    gfx::Surface scene(600, 900);
    // The scene is drawn on a 600 x 900 surface and cut to the size the draw returns.
    r.checkScene = Copy(scene, Status()->DrawStatusCheckScene(scene));

    // The status bar as the input method draws it from the skin image a save writes.
    Doc().BuildSkinBlob(0);
    gfx::Surface bar(600, 200);
    engine::SkinLayoutContext context;
    context.dc = &bar;
    context.SetStatusFlags(engine::kPreviewStatusFlags);
    if (engine::GetInputSkin().Measure(engine::kWindowStatus, &context)) {
        engine::GetInputSkin().Paint(engine::kWindowStatus, &bar, nullptr);
        r.engineBar = Copy(bar, QSize(context.width, context.height));
    }

    editor::PaintArea* area = m_window->ElementPicture();
    // repaint draws the element picture at once, before it is grabbed.
    area->repaint();
    r.editPicture = area->grab().toImage();
    return r;
}

void StatusWindowTest::draggingAGuideMovesTheSelectedElement() {
    m_window->SelectTab(kTabStatus);
    Select(u"英文");
    editor::PaintArea* area = m_window->ElementPicture();
    area->repaint();
    // The repaint sets the guide geometry read here.
    const editor::GuideGeometry guides = m_window->Drag().Geometry();
    QVERIFY(guides.left >= 0 && guides.right > guides.left);

    const document::Placement before = Doc().statusBar.imeMode.placement;
    const std::vector<uint8_t> blob = LastBlob();
    // The drag starts on the left guide, halfway between the top and bottom guides. A move with no
    // button comes first, then the press and a move by (3, -1).
    const QPoint start(guides.left, (guides.top + guides.bottom) / 2);
    const QPoint end = start + QPoint(3, -1);
    SendMouse(area, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    SendMouse(area, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(area, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);

    const document::Placement& moved = Doc().statusBar.imeMode.placement;
    QCOMPARE(moved.offsetX, before.offsetX + 3);
    QCOMPARE(moved.offsetY, before.offsetY - 1);
    CDlgStatusItemIcon* buttons = Status()->ButtonPage();
    QCOMPARE(FindNamed<NumberEdit>(buttons, u"X轴"_s)->Value(), moved.offsetX);
    QCOMPARE(FindNamed<NumberEdit>(buttons, u"Y轴"_s)->Value(), moved.offsetY);
    // The guides follow the element; the skin image waits for the release.
    area->repaint();
    QCOMPARE(m_window->Drag().Geometry().left, guides.left + 3);
    QCOMPARE(m_window->Drag().Geometry().top, guides.top - 1);
    QVERIFY(LastBlob() == blob);

    SendMouse(area, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    // Releasing the button rebuilds the skin image and ends the drag.
    QVERIFY(LastBlob() != blob);
    QVERIFY(!m_window->IsDragging());
}

void StatusWindowTest::checkStepOneShowsTheStatusScene() {
    m_window->SelectTab(kTabCheck);
    m_window->SetCheckStep(1);
    m_window->Canvas()->repaint();
    // Check step 1 sizes the content to the built-in status scene: 128 wide and 20 + 9 * 47 high.
    QCOMPARE(m_window->ContentSize(), QSize(128, 20 + 9 * 47));
    gfx::Surface alone(600, 900);
    const QSize size = Status()->DrawStatusCheckScene(alone);
    const gfx::Surface& sheet = m_window->Renderer().Composition();
    // The window's composition matches the scene drawn alone, pixel for pixel, over that size.
    QCOMPARE(Copy(sheet, size), Copy(alone, size));
    // The canvas shows it on the white background, unscaled.
    QCOMPARE(m_window->CanvasImage().pixelColor(100, 30), QColor(Qt::white));
    // The point (264, 33) lies inside the first row, which spans y 20-46. Its x is 200 plus half
    // of the 128-pixel width, so it is not white.
    QVERIFY(m_window->CanvasImage().pixelColor(200 + 64, 20 + 13) != QColor(Qt::white));
}

void StatusWindowTest::editedStatusBarSurvivesSaveAndOpen() {
    m_window->SelectTab(kTabStatus);
    Import(Status()->BackgroundPage(), u"导入"_s, Pattern(160, 30, 1));
    Select(u"英文");
    Import(Status()->ButtonPage(), u"导入鼠标悬停"_s, Pattern(18, 18, 2));
    Status()->MoveSelectedElement(5, 1);
    Select(u"全角");
    FindNamed<QCheckBox>(Status()->ButtonPage(), u"不显示此按钮"_s)->click();
    Select(u"背景");
    FindNamed<QPushButton>(Status()->BackgroundPage(), u"添加自定义图片"_s)->click();
    Select(u"自定义图片1");
    Import(Status()->CustomPage(), u"导入"_s, Pattern(12, 12, 3));
    FindNamed<NumberEdit>(Status()->CustomPage(), u"X轴"_s)->SetValue(120);
    Select(u"英文");
    const Renders edited = Render();
    QVERIFY(!edited.engineBar.isNull());
    // The imported background makes the scene 160 wide. Rows are 30 + 20 = 50 apart, so the height
    // is 20 + 9 * 50 = 470.
    QCOMPARE(edited.checkScene.size(), QSize(160, 20 + 9 * 50));

    const QString path = m_dir->filePath(u"status.kvskn"_s);
    QVERIFY(FillInfoPage(*m_window->Pages().info, u"Status"_s));
    m_ui->AnswerSaveFile(path);
    QCOMPARE(m_window->Save(), editor::SaveOutcome::kWritten);
    // The new document asks whether to save. The answer No discards nothing written, since the
    // file is already saved.
    m_ui->AnswerSaveQuestion(kAnswerNo);
    m_window->NewCommand();
    QCOMPARE(Status()->FindEntry(u"背景")->childCount(), 0);
    // After New, the renders must differ, so the equal renders after opening come from the file
    // and not from leftover state.
    QVERIFY(!(Render() == edited));

    m_window->OpenSkinPath(path);
    // Opening restores the one custom picture entry, and all three renders match the edited ones.
    QCOMPARE(Status()->FindEntry(u"背景")->childCount(), 1);
    QVERIFY(Status()->FindEntry(u"自定义图片1"));
    const Renders reopened = Render();
    QCOMPARE(reopened.checkScene, edited.checkScene);
    QCOMPARE(reopened.engineBar, edited.engineBar);
    QCOMPARE(reopened.editPicture, edited.editPicture);
}

QTEST_MAIN(StatusWindowTest)
#include "status_window_test.moc"
