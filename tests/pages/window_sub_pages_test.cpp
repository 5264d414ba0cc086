// The editing sub-pages of the input window page, driven through the tree page as a user would:
// background, box margins, toolbox, page-turn buttons and custom pictures.
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "document/default_images.h"
#include "pages/dlg_input_window_bg.h"
#include "pages/my_static.h"
#include "pages/window_records.h"
#include "window_page_fixture.h"

using namespace kv;
using namespace kv::pages;
using namespace kv::pages::test;

namespace {

// Whether a one-window layout's last built child directory holds the element.
template <typename Layout>
bool Built(const Layout& layout, uint32_t count, int id) {
    // Scans only the first count entries of children, so anything past count is ignored; callers
    // pass header.childCount read right after BuildSkinBlob(0), which ties the answer to that
    // build. A count of zero always gives false.
    for (uint32_t i = 0; i < count; ++i) {
        if (layout.children[i].id == id) return true;
    }
    return false;
}

// Packs the reserves as left, right, top, bottom so a whole record compares in one QCOMPARE; the
// data rows use the same order, and marginsEditTheSelectedTextBox relies on left being index 0 and
// top index 2.
QList<int> Reserves(const document::TextAreaRecord& r) {
    return {r.leftReserve, r.rightReserve, r.topReserve, r.bottomReserve};
}

}  // namespace

// Each test slot builds its own WindowPage, and with it a fresh document and fake owner, so no
// page state carries from one test to the next; only the picture directory is made in init.
class WindowSubPagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and before every data row, so each run gets an
    // empty temporary directory.
    void init();

    // Rows give the window kind, whether the split view is chosen, the background item clicked,
    // and the image slot the import is expected to fill.
    void backgroundImportSetsTheTextBoxReserves_data();
    void backgroundImportSetsTheTextBoxReserves();
    void backgroundRestorePutsBackTheNewSkinsValues();
    void splitLineColourAndSwitch();
    void hiddenSplitLineEditsOfASplitLayoutWriteNothing();
    void bordersStoreTheLeadingNumberCutTo16Bits_data();
    void bordersStoreTheLeadingNumberCutTo16Bits();

    void marginsEditTheSelectedTextBox_data();
    void marginsEditTheSelectedTextBox();

    void toolboxPictureSizesEveryLayout();
    void toolboxShownIsPerLayout();
    void toolboxRestoreOnANewSkinLeavesItOutOfTheSkin();
    void toolboxOffsetsGoNegative();

    void pageTurnFirstImportFillsEveryState();
    void pageTurnLaterStatesTakeTheNormalStatesSize();
    void pageTurnRestoreAndTheRestoreButton();
    void pageTurnOffsetsArePerLayout();

    void customPictureImportSizesItsRecord();
    void customPictureClearEmptiesItsSlot();
    void customPictureWithoutAnImageStaysOutOfTheSkin();

private:
    // Writes the picture under the current test's temporary directory and returns the full path,
    // or an empty QString when the write fails.
    QString WritePng(const QString& name, const QImage& picture) {
        const QString path = m_dir->filePath(name);
        if (!WritePngFile(path, picture)) return {};
        return path;
    }
    // Replaced in init; resetting the unique_ptr destroys the previous QTemporaryDir, which by
    // default removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void WindowSubPagesTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed QVERIFY in init skips the test function, so no test runs without a writable
    // directory.
    QVERIFY(m_dir->isValid());
}

// ---- background ----

void WindowSubPagesTest::backgroundImportSetsTheTextBoxReserves_data() {
    // kind goes straight to the WindowPage constructor; the rows pair 3 with the horizontal kind
    // and 4 with the vertical one.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("slot");
    // Left, right, top, bottom reserves after importing 300 x 40, of the composition and the
    // candidate record (new skin values where the import leaves them).
    QTest::addColumn<QList<int>>("composition");
    QTest::addColumn<QList<int>>("candidates");
    // The horizontal whole row: importing 300 x 40 into slot 9 leaves composition reserves 0, 150,
    // 0, 5 and candidate reserves 0, 150, 0, 20.
    QTest::newRow("horizontal whole") << 3 << false << QStringLiteral("背景") << 9
                                      << QList<int>{0, 150, 0, 5} << QList<int>{0, 150, 0, 20};
    QTest::newRow("vertical composition part")
        << 4 << true << QStringLiteral("输入框背景") << 13 << QList<int>{0, 150, 0, 20}
        << QList<int>{0, 70, 0, 25};
    QTest::newRow("horizontal candidate part")
        << 3 << true << QStringLiteral("候选框背景") << 12 << QList<int>{0, 120, 0, 10}
        << QList<int>{0, 150, 0, 20};
}

// Order matters: reserves are zeroed, the view is switched, the item is selected, the nine-grid is
// copied, and the file answer is queued, all before the import click reads them.
void WindowSubPagesTest::backgroundImportSetsTheTextBoxReserves() {
    QFETCH(int, kind);
    QFETCH(bool, split);
    QFETCH(QString, item);
    QFETCH(int, slot);
    QFETCH(QList<int>, composition);
    QFETCH(QList<int>, candidates);
    WindowPage w(kind);
    // The records checked below belong to this one layout, picked from the kind and the split
    // choice.
    const WindowLayout layout = LayoutOf(kind, split);
    // Left and top reserves are the pages' own: zero them so the rows show only the import.
    for (document::TextAreaRecord* r :
         {&CompositionRecord(w.Doc(), layout), &CandidateRecord(w.Doc(), layout)}) {
        r->leftReserve = 0;
        r->topReserve = 0;
    }
    // Item searches only the tree of the current split choice, so the split-only backgrounds can
    // be selected only after switching.
    if (split) w.ChooseSplit(true);
    w.Select(item);
    // Copied by value so it keeps the pre-import grid; after is a reference and reads the current
    // one.
    const document::NineGrid before = BackgroundGrid(w.Doc(), *BackgroundOfSlot(slot));
    QAbstractButton* restore = w.Button(SubPage::kBackground, QStringLiteral("恢复"));
    // An untouched background has nothing to restore, so its button starts disabled.
    QVERIFY(!restore->isEnabled());
    const QString png = WritePng(QStringLiteral("wide.png"), Filled(300, 40, kRed));
    // The answer must be queued before the click, because the import asks the fake owner's file
    // chooser while handling the click.
    w.owner.Script().AnswerOpenFile(png);
    // Taken just before the click, so the later check proves the import itself caused at least one
    // rebuild.
    const int rebuilds = w.owner.Rebuilds();
    w.Click(w.Button(SubPage::kBackground, QStringLiteral("导入")));

    QCOMPARE(Reserves(CompositionRecord(w.Doc(), layout)), composition);
    QCOMPARE(Reserves(CandidateRecord(w.Doc(), layout)), candidates);
    // The stored slot decodes back to 300 x 40, so the picture is kept at its own size.
    QCOMPARE(DecodePng(w.Doc().SlotBytes(slot)).size(), QSize(300, 40));
    QVERIFY(w.Doc().slotIncluded[slot]);
    const document::NineGrid& after = BackgroundGrid(w.Doc(), *BackgroundOfSlot(slot));
    // Byte comparison of the whole nine-grid: the import may change reserves and the slot but no
    // stretch field.
    QCOMPARE(std::memcmp(&before, &after, sizeof before), 0);
    QVERIFY(w.owner.Rebuilds() > rebuilds);
    QVERIFY(restore->isEnabled());
    // "恢复" belongs to this background only.
    if (split)
        w.Select(item == QStringLiteral("输入框背景") ? QStringLiteral("候选框背景")
                                                      : QStringLiteral("输入框背景"));
    else
        w.ChooseSplit(true);
    QVERIFY(!restore->isEnabled());
    w.owner.VerifyScriptDone();
}

// Horizontal kind, candidate part. After an import, a stretch edit, a combo change and a direct
// write to the document, one restore must put back the new skin's grid, both text boxes' reserves
// and the built-in slot image.
void WindowSubPagesTest::backgroundRestorePutsBackTheNewSkinsValues() {
    WindowPage w;
    w.ChooseSplit(true);
    w.Select(QStringLiteral("候选框背景"));
    const QString png = WritePng(QStringLiteral("bg.png"), Filled(40, 30, kGreen));
    w.owner.Script().AnswerOpenFile(png);
    w.Click(w.Button(SubPage::kBackground, QStringLiteral("导入")));
    w.Type(w.Edit(SubPage::kBackground, QStringLiteral("拉伸区域上端")), QStringLiteral("9"));
    // Down moves the stretch mode combo one entry on from its first, which stores stretchMode 1 as
    // checked next.
    QTest::keyClick(FindNamed<QComboBox>(w.Sub(SubPage::kBackground), QStringLiteral("拉伸方式")),
                    Qt::Key_Down);
    // A reference, so the same grid is read again after the restore below.
    const document::NineGrid& grid = w.Doc().horizontalSplitWindow.header.candidateBackground;
    QCOMPARE(grid.stretchTop, uint16_t(9));
    QCOMPARE(grid.stretchMode, 1u);
    // Written into the document directly, not through the page, to show restore rewrites the
    // reserves however they were changed.
    w.Doc().horizontalSplitWindow.composition.bottomReserve = 33;

    w.Click(w.Button(SubPage::kBackground, QStringLiteral("恢复")));
    QCOMPARE((QList<int>{int(grid.stretchMode), grid.stretchTop, grid.stretchBottom,
                         grid.stretchLeft, grid.stretchRight}),
             (QList<int>{0, 4, 7, 4, 4}));
    // Both text boxes of the layout get their new skin reserves back.
    QCOMPARE(w.Doc().horizontalSplitWindow.composition.bottomReserve, uint16_t(10));
    QCOMPARE(w.Doc().horizontalSplitWindow.composition.rightReserve, uint16_t(120));
    QCOMPARE(w.Doc().horizontalSplitWindow.candidates.bottomReserve, uint16_t(12));
    QCOMPARE(w.Doc().horizontalSplitWindow.candidates.rightReserve, uint16_t(30));
    // Slot 12 is the one the horizontal candidate background fills, as in the data rows.
    const auto builtIn = document::DefaultSlotImage(12);
    QVERIFY(std::ranges::equal(w.Doc().SlotBytes(12), builtIn));
    QVERIFY(!w.Button(SubPage::kBackground, QStringLiteral("恢复"))->isEnabled());
    // The page's own edit shows 4 again, so restore refreshes the fields as well as the document.
    QCOMPARE(w.Edit(SubPage::kBackground, QStringLiteral("拉伸区域上端"))->Text(),
             QStringLiteral("4"));
    w.owner.VerifyScriptDone();
}

// Vertical kind: the split line switch writes index 1 of splitLineEnabled and leaves index 0
// alone.
void WindowSubPagesTest::splitLineColourAndSwitch() {
    WindowPage w(kKindVertical);
    QWidget* bg = w.Sub(SubPage::kBackground);
    auto* line = FindNamed<QCheckBox>(bg, QStringLiteral("启用分割线"));
    auto* colourBox = FindNamed<QAbstractButton>(bg, QStringLiteral("分割线颜色"));
    QVERIFY(!colourBox->isEnabled());
    w.Click(line);
    QVERIFY(w.Doc().splitLineEnabled[1]);
    QVERIFY(!w.Doc().splitLineEnabled[0]);
    QVERIFY(colourBox->isEnabled());
    w.owner.Script().AnswerColour(QColor(10, 20, 30));
    w.Click(colourBox);
    // QColor(10, 20, 30) is stored as 0xFF1E140A: alpha FF, then blue 0x1E = 30, green 0x14 = 20,
    // red 0x0A = 10.
    QCOMPARE(w.Doc().verticalWindow.splitLine.lineColour, 0xFF1E140Au);
    w.Type(w.Edit(SubPage::kBackground, QStringLiteral("左边预留")), QStringLiteral("6"));
    QCOMPARE(w.Doc().verticalWindow.splitLine.leftReserve, uint16_t(6));
    // A cancelled chooser changes nothing.
    w.owner.Script().AnswerColour(std::nullopt);
    w.Click(colourBox);
    QCOMPARE(w.Doc().verticalWindow.splitLine.lineColour, 0xFF1E140Au);
    QCOMPARE(dynamic_cast<CDlgInPutWindowBg*>(bg)->SwatchColour(), QColor(10, 20, 30));

    w.Click(line);
    QVERIFY(!w.Doc().splitLineEnabled[1]);
    // Switching off resets the colour to 0xFFF8ECDB, which the swatch shows as red 0xDB = 219,
    // green 0xEC = 236, blue 0xF8 = 248.
    QCOMPARE(w.Doc().verticalWindow.splitLine.lineColour, 0xFFF8ECDBu);
    QCOMPARE(dynamic_cast<CDlgInPutWindowBg*>(bg)->SwatchColour(), QColor(219, 236, 248));
    // The switched-off swatch still shows its colour.
    const QImage swatch = colourBox->grab().toImage();
    QCOMPARE(swatch.pixelColor(swatch.rect().center()), QColor(219, 236, 248));
    QVERIFY(!colourBox->isEnabled());
    w.owner.VerifyScriptDone();
}

// Horizontal kind: the line is switched on in the one-window layout, then the split view hides the
// line's edits; changing one must still rebuild but leave the one-window split-line record
// untouched.
void WindowSubPagesTest::hiddenSplitLineEditsOfASplitLayoutWriteNothing() {
    WindowPage w;
    w.Click(FindNamed<QCheckBox>(w.Sub(SubPage::kBackground), QStringLiteral("启用分割线")));
    const document::SplitLineRecord before = w.Doc().horizontalWindow.splitLine;
    w.ChooseSplit(true);
    NumberEdit* left = w.Edit(SubPage::kBackground, QStringLiteral("左边预留"));
    // Covers both the edit being hidden itself and the edit sitting inside a hidden parent.
    QVERIFY(left->isHidden() || !left->isVisible());
    QVERIFY(left->isEnabled());
    const int rebuilds = w.owner.Rebuilds();
    // setText instead of keystrokes; it changes the text once, so exactly one rebuild is expected.
    left->Edit()->setText(QStringLiteral("33"));
    QCOMPARE(w.owner.Rebuilds(), rebuilds + 1);
    QCOMPARE(std::memcmp(&before, &w.Doc().horizontalWindow.splitLine, sizeof before), 0);
}

// Only a leading number is kept: 12ab gives 12, abc gives 0, and 70000 wraps in 16 bits to 70000 -
// 65536 = 4464.
void WindowSubPagesTest::bordersStoreTheLeadingNumberCutTo16Bits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("digits then letters") << QStringLiteral("12ab") << 12;
    QTest::newRow("letters") << QStringLiteral("abc") << 0;
    QTest::newRow("beyond 16 bits") << QStringLiteral("70000") << 4464;
}

void WindowSubPagesTest::bordersStoreTheLeadingNumberCutTo16Bits() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    WindowPage w;
    // The default page is the horizontal one-window layout, so its background nine-grid takes the
    // value.
    w.Type(w.Edit(SubPage::kBackground, QStringLiteral("拉伸区域左端")), typed);
    QCOMPARE(int(w.Doc().horizontalWindow.header.background.stretchLeft), stored);
}

// ---- margins ----

void WindowSubPagesTest::marginsEditTheSelectedTextBox_data() {
    // edit names the reserve typed into; the rows use only 左边预留 and 上边预留.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::newRow("horizontal candidates top") << 3 << false << QStringLiteral("候选框")
                                               << QStringLiteral("上边预留") << QStringLiteral("8");
    QTest::newRow("vertical split composition left")
        << 4 << true << QStringLiteral("输入框") << QStringLiteral("左边预留")
        << QStringLiteral("17");
}

void WindowSubPagesTest::marginsEditTheSelectedTextBox() {
    QFETCH(int, kind);
    QFETCH(bool, split);
    QFETCH(QString, item);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    WindowPage w(kind);
    if (split) w.ChooseSplit(true);
    w.Select(item);
    const WindowLayout layout = LayoutOf(kind, split);
    // 输入框 is the composition box; any other item is taken as the candidate box.
    const bool composition = item == QStringLiteral("输入框");
    document::TextAreaRecord& edited =
        composition ? CompositionRecord(w.Doc(), layout) : CandidateRecord(w.Doc(), layout);
    // The page shows the record.
    QCOMPARE(w.Edit(SubPage::kArea, QStringLiteral("右边预留"))->Text(),
             QString::number(edited.rightReserve));
    QList<int> expected = Reserves(edited);
    // Left maps to index 0 and any other name to index 2, top, following Reserves.
    expected[edit == QStringLiteral("左边预留") ? 0 : 2] = typed.toInt();
    // A default-built document gives the new skin's values for every record the edit must not
    // touch.
    document::SkinDocument fresh;  // a new skin, for the records left alone
    const int rebuilds = w.owner.Rebuilds();
    w.Type(w.Edit(SubPage::kArea, edit), typed);
    QCOMPARE(Reserves(edited), expected);
    QVERIFY(w.owner.Rebuilds() > rebuilds);
    // Skips exactly the edited record: for the vertical split composition row, every candidate
    // record and the composition records of the other three layouts must equal the new skin's.
    for (WindowLayout other : kWindowLayouts) {
        if (other != layout || composition)
            QCOMPARE(Reserves(CandidateRecord(w.Doc(), other)),
                     Reserves(CandidateRecord(fresh, other)));
        if (other != layout || !composition)
            QCOMPARE(Reserves(CompositionRecord(w.Doc(), other)),
                     Reserves(CompositionRecord(fresh, other)));
    }
}

// ---- toolbox ----

void WindowSubPagesTest::toolboxPictureSizesEveryLayout() {
    // Vertical kind: import stays disabled until the toolbox is shown, and showing it sets
    // toolboxShown[2].
    WindowPage w(kKindVertical);
    w.Select(QStringLiteral("工具箱"));
    QAbstractButton* import = w.Button(SubPage::kToolbox, QStringLiteral("导入"));
    QVERIFY(!import->isEnabled());
    w.Click(FindNamed<QCheckBox>(w.Sub(SubPage::kToolbox), QStringLiteral("显示工具箱")));
    QVERIFY(w.Doc().toolboxShown[2]);
    w.owner.Script().AnswerOpenFile(WritePng(QStringLiteral("box.png"), Filled(24, 20, kRed)));
    w.Click(import);
    // One import sizes the toolbox record of all four layouts, not only the selected one.
    for (WindowLayout layout : kWindowLayouts) {
        QCOMPARE(ToolboxRecord(w.Doc(), layout).placement.length, uint16_t(24));
        QCOMPARE(ToolboxRecord(w.Doc(), layout).placement.width, uint16_t(20));
    }
    QCOMPARE(w.Edit(SubPage::kToolbox, QStringLiteral("长度"))->Text(), QStringLiteral("24"));
    QCOMPARE(w.Edit(SubPage::kToolbox, QStringLiteral("宽度"))->Text(), QStringLiteral("20"));
    QVERIFY(w.Button(SubPage::kToolbox, QStringLiteral("恢复"))->isEnabled());
    // Slot 25 holds the toolbox picture and is marked for the skin.
    QVERIFY(w.Doc().slotIncluded[25]);
    // Rebuilding fills the child directory, which is then checked for id 5.
    w.Doc().BuildSkinBlob(0);
    QVERIFY(Built(w.Doc().verticalWindow, w.Doc().verticalWindow.header.childCount, 5));
    w.owner.VerifyScriptDone();
}

// Every layout starts shown; in the horizontal split view, unchecking after an import must clear
// only index 1 and disable both import and restore there.
void WindowSubPagesTest::toolboxShownIsPerLayout() {
    WindowPage w;
    std::fill(std::begin(w.Doc().toolboxShown), std::end(w.Doc().toolboxShown), true);
    w.ChooseSplit(true);
    w.Select(QStringLiteral("工具箱"));
    w.owner.Script().AnswerOpenFile(WritePng(QStringLiteral("box.png"), Filled(12, 12, kRed)));
    w.Click(w.Button(SubPage::kToolbox, QStringLiteral("导入")));
    w.Click(FindNamed<QCheckBox>(w.Sub(SubPage::kToolbox), QStringLiteral("显示工具箱")));
    QCOMPARE((QList<bool>{w.Doc().toolboxShown[0], w.Doc().toolboxShown[1], w.Doc().toolboxShown[2],
                          w.Doc().toolboxShown[3]}),
             (QList<bool>{true, false, true, true}));
    QVERIFY(!w.Button(SubPage::kToolbox, QStringLiteral("导入"))->isEnabled());
    QVERIFY(!w.Button(SubPage::kToolbox, QStringLiteral("恢复"))->isEnabled());
    // The one-window layout of the same tab still offers the import.
    w.ChooseSplit(false);
    w.Select(QStringLiteral("工具箱"));
    // toolboxShown[0] is still true, so the one-window layout keeps import enabled.
    QVERIFY(w.Button(SubPage::kToolbox, QStringLiteral("导入"))->isEnabled());
}

// Restore on a new skin empties slot 25 and puts every layout's toolbox back to 10 x 10; the
// rebuilt horizontal window then lacks id 5.
void WindowSubPagesTest::toolboxRestoreOnANewSkinLeavesItOutOfTheSkin() {
    WindowPage w;
    w.Select(QStringLiteral("工具箱"));
    w.Click(FindNamed<QCheckBox>(w.Sub(SubPage::kToolbox), QStringLiteral("显示工具箱")));
    w.owner.Script().AnswerOpenFile(WritePng(QStringLiteral("box.png"), Filled(24, 20, kRed)));
    w.Click(w.Button(SubPage::kToolbox, QStringLiteral("导入")));
    w.Click(w.Button(SubPage::kToolbox, QStringLiteral("恢复")));
    QVERIFY(w.Doc().SlotBytes(25).empty());
    for (WindowLayout layout : kWindowLayouts) {
        QCOMPARE(ToolboxRecord(w.Doc(), layout).placement.length, uint16_t(10));
        QCOMPARE(ToolboxRecord(w.Doc(), layout).placement.width, uint16_t(10));
    }
    QVERIFY(!w.Button(SubPage::kToolbox, QStringLiteral("恢复"))->isEnabled());
    w.Doc().BuildSkinBlob(0);
    QVERIFY(!Built(w.Doc().horizontalWindow, w.Doc().horizontalWindow.header.childCount, 5));
    w.owner.VerifyScriptDone();
}

// X is typed to -500 and a down click keeps it there; Y goes from 3 to 2 by one step, and the
// split layout's offset stays the new skin's.
void WindowSubPagesTest::toolboxOffsetsGoNegative() {
    WindowPage w;
    w.Select(QStringLiteral("工具箱"));
    NumberEdit* x = w.Edit(SubPage::kToolbox, QStringLiteral("X偏移"));
    w.Type(x, QStringLiteral("-500"));
    QTest::mouseClick(x->DownButton(), Qt::LeftButton);  // already at the bottom of the range
    QCOMPARE(w.Doc().horizontalWindow.toolbox.placement.offsetX, int16_t(-500));
    w.Type(w.Edit(SubPage::kToolbox, QStringLiteral("Y偏移")), QStringLiteral("3"));
    QTest::mouseClick(w.Edit(SubPage::kToolbox, QStringLiteral("Y偏移"))->DownButton(),
                      Qt::LeftButton);
    QCOMPARE(w.Doc().horizontalWindow.toolbox.placement.offsetY, int16_t(2));
    const document::SkinDocument fresh;
    QCOMPARE(w.Doc().horizontalSplitWindow.toolbox.placement.offsetX,
             fresh.horizontalSplitWindow.toolbox.placement.offsetX);
}

// ---- page-turn buttons ----

void WindowSubPagesTest::pageTurnFirstImportFillsEveryState() {
    // With no state picture yet, one 20 x 20 import for the pressed state fills all four states of
    // slot 17.
    WindowPage w;
    w.Select(QStringLiteral("左翻页"));
    QAbstractButton* restore = w.Button(SubPage::kPageTurn, QStringLiteral("恢复"));
    QVERIFY(!restore->isEnabled());
    w.owner.Script().AnswerOpenFile(WritePng(QStringLiteral("pressed.png"), Filled(20, 20, kRed)));
    w.Click(w.Button(SubPage::kPageTurn, QStringLiteral("导入鼠标按下")));
    const QImage strip = DecodePng(w.Doc().SlotBytes(17));
    QCOMPARE(strip.size(), QSize(80, 20));
    // Samples each 20-wide cell at its centre: x = 10, 30, 50, 70, y = 10.
    for (int k = 0; k < 4; ++k) QCOMPARE(strip.pixel(20 * k + 10, 10), kRed);
    for (WindowLayout layout : kWindowLayouts) {
        // Every layout's left button takes 20 x 20, while the right button keeps its length of 6.
        QCOMPARE(PageButtonRecord(w.Doc(), layout, false).placement.length, uint16_t(20));
        QCOMPARE(PageButtonRecord(w.Doc(), layout, false).placement.width, uint16_t(20));
        // The other button keeps its size.
        QCOMPARE(PageButtonRecord(w.Doc(), layout, true).placement.length, uint16_t(6));
    }
    QVERIFY(restore->isEnabled());
    // Every state box shows the picture.
    for (const char16_t* state : {u"标准状态", u"鼠标悬停", u"鼠标按下", u"不可点击"}) {
        auto* box = FindNamed<CMyStatic>(w.Sub(SubPage::kPageTurn), QString::fromUtf16(state));
        QCOMPARE(box->NaturalSize(), (PictureSize{20, 20}));
    }
    w.owner.VerifyScriptDone();
}

// Vertical kind, right button: the normal state fixes the cell at 20 x 20, and a later 30 x 30
// hover import keeps the strip at 80 x 20.
void WindowSubPagesTest::pageTurnLaterStatesTakeTheNormalStatesSize() {
    WindowPage w(kKindVertical);
    w.Select(QStringLiteral("右翻页"));
    w.owner.Script().AnswerOpenFile(WritePng(QStringLiteral("normal.png"), Filled(20, 20, kRed)));
    w.Click(w.Button(SubPage::kPageTurn, QStringLiteral("导入标准状态")));
    w.owner.Script().AnswerOpenFile(WritePng(QStringLiteral("hover.png"), Filled(30, 30, kGreen)));
    w.Click(w.Button(SubPage::kPageTurn, QStringLiteral("导入鼠标悬停")));
    const QImage strip = DecodePng(w.Doc().SlotBytes(16));
    QCOMPARE(strip.size(), QSize(80, 20));
    // Cell 1, sampled at x = 30, holds the green hover picture; the other cells keep the red
    // normal one.
    QCOMPARE((QList<QRgb>{strip.pixel(10, 10), strip.pixel(30, 10), strip.pixel(50, 10),
                          strip.pixel(70, 10)}),
             (QList<QRgb>{kRed, kGreen, kRed, kRed}));
    // The size lands in layouts other than the vertical one, here horizontal and vertical split.
    QCOMPARE(w.Doc().horizontalWindow.rightButton.placement.length, uint16_t(20));
    QCOMPARE(w.Doc().verticalSplitWindow.rightButton.placement.width, uint16_t(20));
    w.owner.VerifyScriptDone();
}

// Right button, slot 16: imports enable restore, restore returns the built-in strip and sizes, and
// afterwards the small file is imported again.
void WindowSubPagesTest::pageTurnRestoreAndTheRestoreButton() {
    WindowPage w;
    w.Select(QStringLiteral("右翻页"));
    QAbstractButton* restore = w.Button(SubPage::kPageTurn, QStringLiteral("恢复"));
    const QString big = WritePng(QStringLiteral("big.png"), Filled(20, 20, kRed));
    // A strip as small as the built-in one (6 x 10 states) but of other bytes: "恢复" keeps
    // whatever state it had.
    const QString small = WritePng(QStringLiteral("small.png"), Filled(6, 10, kGreen));
    // Guards the test's premise: the small file's bytes differ in length from the built-in strip.
    QVERIFY(ReadBytes(small).size() != document::DefaultSlotImage(16).size());
    w.owner.Script().AnswerOpenFile(big);
    w.Click(w.Button(SubPage::kPageTurn, QStringLiteral("导入不可点击")));
    QVERIFY(restore->isEnabled());
    w.owner.Script().AnswerOpenFile(small);
    w.Click(w.Button(SubPage::kPageTurn, QStringLiteral("导入标准状态")));
    // Importing the normal state sets the cell size: four 6 x 10 cells give 24 x 10.
    QCOMPARE(DecodePng(w.Doc().SlotBytes(16)).size(), QSize(24, 10));
    QVERIFY(restore->isEnabled());

    w.Click(restore);
    QVERIFY(std::ranges::equal(w.Doc().SlotBytes(16), document::DefaultSlotImage(16)));
    for (WindowLayout layout : kWindowLayouts) {
        // Every layout's right button returns to 6 x 10.
        QCOMPARE(PageButtonRecord(w.Doc(), layout, true).placement.length, uint16_t(6));
        QCOMPARE(PageButtonRecord(w.Doc(), layout, true).placement.width, uint16_t(10));
    }
    QVERIFY(!restore->isEnabled());

    w.owner.Script().AnswerOpenFile(small);
    w.Click(w.Button(SubPage::kPageTurn, QStringLiteral("导入鼠标悬停")));
    QVERIFY(!restore->isEnabled());
    // The state paths were emptied by the restore: the new file stands in for all four.
    const QImage strip = DecodePng(w.Doc().SlotBytes(16));
    // x = 1 lies in cell 0 and x = 19 in cell 3 (x 18 to 23), so both ends of the strip hold the
    // new green picture.
    QCOMPARE(strip.pixel(1, 1), kGreen);
    QCOMPARE(strip.pixel(19, 1), kGreen);
    w.owner.VerifyScriptDone();
}

// Left button on the horizontal one-window layout; Home picks the first alignment, anchor 0.
void WindowSubPagesTest::pageTurnOffsetsArePerLayout() {
    WindowPage w;
    w.Select(QStringLiteral("左翻页"));
    w.Type(w.Edit(SubPage::kPageTurn, QStringLiteral("X偏移")), QStringLiteral("-7"));
    w.Type(w.Edit(SubPage::kPageTurn, QStringLiteral("Y偏移")), QStringLiteral("4"));
    QTest::keyClick(FindNamed<QComboBox>(w.Sub(SubPage::kPageTurn), QStringLiteral("对齐")),
                    Qt::Key_Home);
    const document::Placement& p = w.Doc().horizontalWindow.leftButton.placement;
    QCOMPARE((QList<int>{p.offsetX, p.offsetY, int(p.anchor)}), (QList<int>{-7, 4, 0}));
    document::SkinDocument fresh;
    // The other three layouts' left button placements must match a new skin byte for byte.
    for (WindowLayout layout :
         {WindowLayout::kHorizontalSplit, WindowLayout::kVertical, WindowLayout::kVerticalSplit}) {
        const document::Placement& other = PageButtonRecord(w.Doc(), layout, false).placement;
        const document::Placement& was = PageButtonRecord(fresh, layout, false).placement;
        QCOMPARE(std::memcmp(&other, &was, sizeof other), 0);
    }
}

// ---- custom pictures ----

void WindowSubPagesTest::customPictureImportSizesItsRecord() {
    // Vertical kind: adding creates 自定义图片1, and importing 50 x 30 sizes
    // verticalWindow.customImages[0] and marks slot 31.
    WindowPage w(kKindVertical);
    w.Click(w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    w.Select(QStringLiteral("自定义图片1"));
    w.owner.Script().AnswerOpenFile(WritePng(QStringLiteral("pic.png"), Filled(50, 30, kRed)));
    w.Click(w.Button(SubPage::kCustomImage, QStringLiteral("添加")));
    const document::ImageRecord& record = w.Doc().verticalWindow.customImages[0];
    QCOMPARE(record.placement.length, uint16_t(50));
    QCOMPARE(record.placement.width, uint16_t(30));
    QVERIFY(w.Doc().slotIncluded[31]);
    // Centred in the picture box.
    auto* box = FindNamed<CMyStatic>(w.Sub(SubPage::kCustomImage), QStringLiteral("自定义图片"));
    const QImage& shown = box->Picture();
    // The picture is centred: for a 200-wide box, x0 = (200 - 50) / 2 = 75.
    const int x0 = (shown.width() - 50) / 2;
    const int y0 = (shown.height() - 30) / 2;
    QCOMPARE(shown.pixel(x0, y0), kRed);
    QCOMPARE(shown.pixel(x0 + 49, y0 + 29), kRed);
    // The pixels just left of and just right of the picture are white, so it is drawn at its own
    // size.
    QCOMPARE(shown.pixel(x0 - 1, y0), kWhite);
    QCOMPARE(shown.pixel(x0 + 50, y0 + 29), kWhite);
    // Both offsets are written, in this layout's record.
    w.Type(w.Edit(SubPage::kCustomImage, QStringLiteral("X轴")), QStringLiteral("-12"));
    w.Type(w.Edit(SubPage::kCustomImage, QStringLiteral("Y轴")), QStringLiteral("5"));
    QCOMPARE(record.placement.offsetX, int16_t(-12));
    QCOMPARE(record.placement.offsetY, int16_t(5));
    // The horizontal layout's first custom record keeps offset 0.
    QCOMPARE(w.Doc().horizontalWindow.customImages[0].placement.offsetX, int16_t(0));
    w.Doc().BuildSkinBlob(0);
    // The rebuilt vertical window's child directory holds id 6.
    QVERIFY(Built(w.Doc().verticalWindow, w.Doc().verticalWindow.header.childCount, 6));
    w.owner.VerifyScriptDone();
}

void WindowSubPagesTest::customPictureClearEmptiesItsSlot() {
    // Two pictures are added and the second gets a 10 x 10 image in slot 27; clearing must empty
    // and unmark that slot, drop its tree item and trigger a rebuild.
    WindowPage w;
    QAbstractButton* add = w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片"));
    w.Click(add);
    w.Click(add);
    w.Select(QStringLiteral("自定义图片2"));
    w.owner.Script().AnswerOpenFile(WritePng(QStringLiteral("pic.png"), Filled(10, 10, kRed)));
    w.Click(w.Button(SubPage::kCustomImage, QStringLiteral("添加")));
    QVERIFY(!w.Doc().SlotBytes(27).empty());
    const int rebuilds = w.owner.Rebuilds();
    w.Click(w.Button(SubPage::kCustomImage, QStringLiteral("清除")));
    QVERIFY(w.Doc().SlotBytes(27).empty());
    QVERIFY(!w.Doc().slotIncluded[27]);
    // The record keeps its values; the item is gone and its index is free again, last.
    QCOMPARE(w.Doc().horizontalWindow.customImages[1].placement.length, uint16_t(10));
    QCOMPARE(w.Children(QStringLiteral("背景")), QStringList{QStringLiteral("自定义图片1")});
    // Indices are 0-based, so 自定义图片2 is index 1: never-used 2, 3, 4 come first and the freed 1 is
    // appended after them.
    QCOMPARE(w.page.FreeCustomIndices(9), (std::vector<int>{2, 3, 4, 1}));
    QVERIFY(w.owner.Rebuilds() > rebuilds);
    w.Doc().BuildSkinBlob(0);
    // After the rebuild, the horizontal window's child directory lacks id 7.
    QVERIFY(!Built(w.Doc().horizontalWindow, w.Doc().horizontalWindow.header.childCount, 7));
    w.owner.VerifyScriptDone();
}

// The child count from a first build is the baseline; a picture added with only an offset typed
// must not change it or mark slot 26.
void WindowSubPagesTest::customPictureWithoutAnImageStaysOutOfTheSkin() {
    WindowPage w;
    w.Doc().BuildSkinBlob(0);
    const uint32_t children = w.Doc().horizontalWindow.header.childCount;
    w.Click(w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    w.Select(QStringLiteral("自定义图片1"));
    w.Type(w.Edit(SubPage::kCustomImage, QStringLiteral("X轴")), QStringLiteral("3"));
    w.Doc().BuildSkinBlob(0);
    QCOMPARE(w.Doc().horizontalWindow.header.childCount, children);
    QVERIFY(!w.Doc().slotIncluded[26]);
}

QTEST_MAIN(WindowSubPagesTest)
#include "window_sub_pages_test.moc"
