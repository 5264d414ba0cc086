// The input window tree page: its trees, the sub-page each element opens, the merged and split
// backgrounds, the custom picture items and their numbering, rebuilding them from an opened
// skin, and the element picture with its stretch guides.
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "document/skin_file.h"
#include "window_page_fixture.h"

using namespace kv;
using namespace kv::pages;
using namespace kv::pages::test;

namespace {

// Collects the column-0 text of each top-level item in order; child items such as custom pictures
// are left out, so tests compare only the tree's fixed elements.
QStringList Texts(const QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// The one sub-page shown, or -1 when none is.
int ShownSubPage(const CDlgInPutWindow& page) {
    // Scans the five sub-pages by enum index. A second visible one returns -2 at once, so a test
    // that expects one index also fails when two pages are shown together.
    int shown = -1;
    for (int i = 0; i < 5; ++i) {
        if (!page.SubPageWidget(static_cast<SubPage>(i))->isHidden()) {
            if (shown >= 0) return -2;
            shown = i;
        }
    }
    return shown;
}

}  // namespace

class InputWindowTest : public QObject {
    Q_OBJECT

private slots:
    void everyItemOpensItsSubPage_data();
    void everyItemOpensItsSubPage();
    void radioButtonsSwitchTreesAndTellTheOwner();
    void customPicturesTakeTheEarliestFreeNumber();
    void splitBackgroundsKeepTheirOwnCustomPictures();
    void horizontalAndVerticalPagesAreIndependent();
    void clickOnEmptySpaceLeavesNothingToClear();
    void openedSkinRebuildsOnlyValidCustomPictures();
    void elementPictureShowsTheBackgroundWithItsGuides();
    void elementPictureWithoutAPictureOffersNoGuides();
    void guidesWriteTheSelectedBackgroundsBorders();
    void showingAnElementRebuildsOnlyWhatItChanges();
    void everyControlHasAName();
    void subPagesFitTheTabColumn();
};

// Each row gives the window kind, whether the split tree is used, the expected top-level items,
// the sub-page each opens, and the toolbox item's UserRole id. The split tree replaces the single
// background with two, which is why its sub-page list starts with two zeros.
void InputWindowTest::everyItemOpensItsSubPage_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QStringList>("items");
    // The sub-page each item opens, and the toolbox's element id.
    QTest::addColumn<QList<int>>("subPages");
    QTest::addColumn<int>("toolboxId");
    // The left and right page buttons share sub-page 2 and the two text boxes share 3, so each
    // list lines up item by item with the texts below.
    const QList<int> merged = {0, 3, 3, 2, 2, 1};
    const QList<int> split = {0, 0, 3, 3, 2, 2, 1};
    const QStringList mergedItems = {QStringLiteral("背景"),   QStringLiteral("输入框"),
                                     QStringLiteral("候选框"), QStringLiteral("左翻页"),
                                     QStringLiteral("右翻页"), QStringLiteral("工具箱")};
    const QStringList splitItems = {QStringLiteral("输入框背景"), QStringLiteral("候选框背景"),
                                    QStringLiteral("输入框"),     QStringLiteral("候选框"),
                                    QStringLiteral("左翻页"),     QStringLiteral("右翻页"),
                                    QStringLiteral("工具箱")};
    // Only the horizontal merged tree gives the toolbox an id of 5; the other three layouts all
    // use 13.
    QTest::newRow("horizontal merged") << 3 << false << mergedItems << merged << 5;
    QTest::newRow("horizontal split") << 3 << true << splitItems << split << 13;
    QTest::newRow("vertical merged") << 4 << false << mergedItems << merged << 13;
    QTest::newRow("vertical split") << 4 << true << splitItems << split << 13;
}

void InputWindowTest::everyItemOpensItsSubPage() {
    QFETCH(int, kind);
    QFETCH(bool, split);
    QFETCH(QStringList, items);
    QFETCH(QList<int>, subPages);
    QFETCH(int, toolboxId);
    WindowPage w(kind);
    // Split is chosen before the tree is read, because the split tree is a separate widget
    // returned by Tree(true).
    if (split) w.ChooseSplit(true);
    QCOMPARE(Texts(w.page.Tree(split)), items);
    for (int i = 0; i < items.size(); ++i) {
        w.Select(items[i]);
        // ShownSubPage must return exactly the listed index, so a selection that leaves an earlier
        // page visible yields -2 and fails here.
        QCOMPARE(ShownSubPage(w.page), subPages[i]);
        // Only backgrounds show the element picture.
        QCOMPARE(w.owner.BackgroundSelected(kind), subPages[i] == 0);
    }
    QCOMPARE(w.Item(QStringLiteral("工具箱"))->data(0, Qt::UserRole).toInt(), toolboxId);
    // Fails the row if the owner's message script saw an unexpected call or kept an unused entry,
    // so a selection that raised a message would be caught.
    w.owner.VerifyScriptDone();
}

// Switching trees must write the split flag to the owner, swap which tree is visible, and select
// the new tree's first item so the background page shows.
void InputWindowTest::radioButtonsSwitchTreesAndTellTheOwner() {
    WindowPage w(kKindVertical);
    w.Select(QStringLiteral("候选框"));
    w.ChooseSplit(true);
    QVERIFY(w.owner.SplitBackground(kKindVertical));
    QVERIFY(w.page.Tree(true)->isVisible());
    QVERIFY(!w.page.Tree(false)->isVisible());
    // The split tree opens on the composition background.
    QCOMPARE(w.page.CurrentItem()->text(0), QStringLiteral("输入框背景"));
    QCOMPARE(ShownSubPage(w.page), 0);
    QVERIFY(w.owner.BackgroundSelected(kKindVertical));

    // A text box is selected first to prove the switch back does not keep the old selection: the
    // merged tree opens on its background again.
    w.Select(QStringLiteral("输入框"));
    w.ChooseSplit(false);
    QVERIFY(!w.owner.SplitBackground(kKindVertical));
    QVERIFY(w.page.Tree(false)->isVisible());
    QVERIFY(!w.page.Tree(true)->isVisible());
    QCOMPARE(w.page.CurrentItem()->text(0), QStringLiteral("背景"));
    QCOMPARE(ShownSubPage(w.page), 0);
}

// Free numbers behave as a queue: adding takes the front index and clearing appends the freed one
// at the back. Trace: three adds use 0, 1, 2 and leave {3,4}; clearing picture 1 gives {3,4,0};
// the next two adds take 3 and 4, naming pictures 4 and 5, and leave {0}.
void InputWindowTest::customPicturesTakeTheEarliestFreeNumber() {
    WindowPage w;
    QAbstractButton* add = w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片"));
    const QString bg = QStringLiteral("背景");
    for (int i = 0; i < 3; ++i) w.Click(add);
    QCOMPARE(w.Children(bg),
             (QStringList{QStringLiteral("自定义图片1"), QStringLiteral("自定义图片2"),
                          QStringLiteral("自定义图片3")}));
    // A new item is not selected: the background page stays.
    QCOMPARE(w.page.CurrentItem()->text(0), bg);

    w.Select(QStringLiteral("自定义图片1"));
    QCOMPARE(ShownSubPage(w.page), 4);
    w.Click(w.Button(SubPage::kCustomImage, QStringLiteral("清除")));
    QCOMPARE(w.Children(bg),
             (QStringList{QStringLiteral("自定义图片2"), QStringLiteral("自定义图片3")}));
    // The tree goes back to the background.
    QCOMPARE(w.page.CurrentItem()->text(0), bg);
    w.Click(add);
    QCOMPARE(w.Children(bg).last(), QStringLiteral("自定义图片4"));
    w.Click(add);
    QCOMPARE(w.Children(bg).last(), QStringLiteral("自定义图片5"));
    QCOMPARE(w.page.FreeCustomIndices(9), std::vector<int>{0});

    // All five in use: removing 2 and adding again gives 2 back.
    w.Click(add);
    // That add took index 0 back, so picture 1 returns and all five numbers are in use.
    QCOMPARE(w.Children(bg).size(), 5);
    w.Select(QStringLiteral("自定义图片2"));
    w.Click(w.Button(SubPage::kCustomImage, QStringLiteral("清除")));
    QCOMPARE(w.page.FreeCustomIndices(9), std::vector<int>{1});
    w.Click(add);
    QCOMPARE(w.Children(bg).last(), QStringLiteral("自定义图片2"));
    // Index 1 gives slot 27, one past slot 26, which picture 1 uses in the opened-skin test below.
    QCOMPARE(w.Item(QStringLiteral("自定义图片2"))->data(0, Qt::UserRole + 1).toInt(), 27);

    // A sixth is refused with the message.
    w.owner.Script().Clear();
    // With the queue empty the add is refused: the owner's script records one information message
    // and no item is added.
    w.Click(add);
    QCOMPARE(w.Children(bg).size(), 5);
    QCOMPARE(w.owner.Script().Messages(), QStringList{QStringLiteral("最多只能自定义5张图片。")});
    QCOMPARE(w.owner.Script().Calls().front().icon, MessageIcon::kInformation);
    // Called directly, AddCustomImageItem reports the refusal as false.
    QVERIFY(!w.page.AddCustomImageItem(-1));
}

// Each split background keeps its own numbering, so both start at picture 1, while their items
// carry different UserRole and UserRole+1 data.
void InputWindowTest::splitBackgroundsKeepTheirOwnCustomPictures() {
    WindowPage w;
    w.ChooseSplit(true);
    QAbstractButton* add = w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片"));
    w.Click(add);
    w.Select(QStringLiteral("候选框背景"));
    w.Click(add);
    w.Click(add);
    QCOMPARE(w.Children(QStringLiteral("输入框背景")), QStringList{QStringLiteral("自定义图片1")});
    QCOMPARE(w.Children(QStringLiteral("候选框背景")),
             (QStringList{QStringLiteral("自定义图片1"), QStringLiteral("自定义图片2")}));
    // UserRole+1 holds the picture's slot, as the vertical-window test below reads it; UserRole
    // holds the id.
    QCOMPARE(w.Item(QStringLiteral("输入框背景"))->child(0)->data(0, Qt::UserRole).toInt(), 14);
    QCOMPARE(w.Item(QStringLiteral("候选框背景"))->child(1)->data(0, Qt::UserRole + 1).toInt(), 42);
    // With a text box selected there is no background to add to.
    w.Select(QStringLiteral("输入框"));
    // With no background selected the call still returns true but adds nothing; false is only
    // given when the numbers are used up.
    QVERIFY(w.page.AddCustomImageItem(-1));
    QCOMPARE(w.Children(QStringLiteral("输入框背景")).size(), 1);
    QCOMPARE(w.Children(QStringLiteral("候选框背景")).size(), 2);

    // Clearing a candidate part picture frees its index there only.
    w.Select(QStringLiteral("自定义图片2"));
    w.Click(w.Button(SubPage::kCustomImage, QStringLiteral("清除")));
    // Only the candidate list changes. Its indices 0 and 1 were taken, and clearing picture 2
    // appends 1 after the untouched 2, 3, 4. The composition list lacks only 0, and the list for 9
    // is whole.
    QCOMPARE(w.page.FreeCustomIndices(12), (std::vector<int>{2, 3, 4, 1}));
    QCOMPARE(w.page.FreeCustomIndices(11), (std::vector<int>{1, 2, 3, 4}));
    QCOMPARE(w.page.FreeCustomIndices(9), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Two pages built from separate fixtures must share no free lists, split state or slots.
void InputWindowTest::horizontalAndVerticalPagesAreIndependent() {
    WindowPage horizontal(kKindHorizontal);
    WindowPage vertical(kKindVertical);
    horizontal.Click(horizontal.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    horizontal.Click(horizontal.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    vertical.Click(vertical.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    QCOMPARE(horizontal.Children(QStringLiteral("背景")).size(), 2);
    QCOMPARE(vertical.Children(QStringLiteral("背景")), QStringList{QStringLiteral("自定义图片1")});
    // The vertical window's first custom picture lives in slot 31.
    QCOMPARE(vertical.Item(QStringLiteral("自定义图片1"))->data(0, Qt::UserRole + 1).toInt(), 31);
    // Switching the vertical page to split leaves the horizontal page merged, with its single tree
    // shown.
    vertical.ChooseSplit(true);
    QVERIFY(!horizontal.page.SplitBackground());
    QVERIFY(horizontal.page.Tree(false)->isVisible());
}

void InputWindowTest::clickOnEmptySpaceLeavesNothingToClear() {
    WindowPage w;
    w.Click(w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    w.Select(QStringLiteral("自定义图片1"));
    QTreeWidget* tree = w.page.Tree(false);
    // The point is 3 pixels above the viewport's bottom, below the background and its one child,
    // so the click hits no item.
    w.ClickAt(tree, QPoint(10, tree->viewport()->height() - 3));
    QVERIFY(!w.page.HasCurrentItem());
    // The custom picture page is still shown, but its "清除" now removes no item.
    QCOMPARE(ShownSubPage(w.page), 4);
    w.Click(w.Button(SubPage::kCustomImage, QStringLiteral("清除")));
    QCOMPARE(w.Children(QStringLiteral("背景")), QStringList{QStringLiteral("自定义图片1")});
    // The list for 9 still lacks 0, which shows the clear removed nothing and freed nothing.
    QCOMPARE(w.page.FreeCustomIndices(9), (std::vector<int>{1, 2, 3, 4}));
}

// Opening a skin must drop the items made before it, then add items only for records whose size
// and slot are valid.
void InputWindowTest::openedSkinRebuildsOnlyValidCustomPictures() {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QVERIFY(WritePngFile(png, Filled(8, 6, 0xFF3366AA)));
    // A skin with horizontal pictures 1 and 3 (3 of zero size) and a composition part picture.
    std::vector<uint8_t> file;
    {
        document::SkinDocument skin;
        // Slots 26 and 28 hold horizontal pictures 1 and 3, and slot 36 holds the composition part
        // picture. Picture data alone is not enough: each record also needs a nonzero length and
        // width.
        for (int slot : {26, 28, 36}) {
            QVERIFY(skin.LoadSlotFromFile(slot, png.toStdString()));
            skin.slotIncluded[slot] = true;
        }
        skin.horizontalWindow.customImages[0].placement.length = 8;
        skin.horizontalWindow.customImages[0].placement.width = 6;
        skin.horizontalWindow.customImages[2].placement.length = 8;  // no height
        skin.horizontalSplitWindow.compositionImages[0].placement.length = 8;
        skin.horizontalSplitWindow.compositionImages[0].placement.width = 6;
        document::SignHeader(skin.header);
        QVERIFY(skin.SaveToBytes(file));
    }
    WindowPage w;
    // Two items added before opening must not survive ResetCustomImageItems.
    w.Click(w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    w.Click(w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    QVERIFY(w.Doc().OpenFromBytes(file));
    w.page.ResetCustomImageItems();
    // Picture 3 has no height and is skipped, so only picture 1 returns and takes index 0 from the
    // list for 9. The composition list also loses 0, and the candidate list stays whole.
    w.page.RebuildCustomImageItems();
    QCOMPARE(w.Children(QStringLiteral("背景")), QStringList{QStringLiteral("自定义图片1")});
    QCOMPARE(w.page.FreeCustomIndices(9), (std::vector<int>{1, 2, 3, 4}));
    QCOMPARE(w.page.FreeCustomIndices(11), (std::vector<int>{1, 2, 3, 4}));
    QCOMPARE(w.page.FreeCustomIndices(12), (std::vector<int>{0, 1, 2, 3, 4}));
    QVERIFY(w.Doc().slotIncluded[26]);
    QVERIFY(!w.page.SplitBackground());
    QCOMPARE(w.page.CurrentItem()->text(0), QStringLiteral("背景"));
    // The composition picture appears only once the split tree is shown.
    w.ChooseSplit(true);
    QCOMPARE(w.Children(QStringLiteral("输入框背景")), QStringList{QStringLiteral("自定义图片1")});

    // Records that break the rule that a record names its own place's slot: a second record
    // claiming slot 26, and one naming a slot of another group. Neither gets an item, and the
    // free lists stay whole.
    auto& pictures = w.Doc().horizontalWindow.customImages;
    // pictures[1] copies record 0 and so also names slot 26; pictures[3] is then moved to slot 41.
    pictures[1] = pictures[0];
    pictures[3] = pictures[0];
    pictures[3].imageSlot = 41;
    w.page.ResetCustomImageItems();
    w.page.RebuildCustomImageItems();
    QCOMPARE(w.Children(QStringLiteral("背景")), QStringList{QStringLiteral("自定义图片1")});
    QCOMPARE(w.page.FreeCustomIndices(9), (std::vector<int>{1, 2, 3, 4}));
    QCOMPARE(w.page.FreeCustomIndices(12), (std::vector<int>{0, 1, 2, 3, 4}));
    // The next add takes index 1 from the front of the list, so the skipped records used up no
    // number.
    w.Click(w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    QCOMPARE(w.Children(QStringLiteral("背景")).last(), QStringLiteral("自定义图片2"));
}

// The 8 by 6 picture is centred in the 12 by 10 area at (2,2). Each guide adds a stretch border to
// that origin: left 2+2=4, right 2+8-3=7, top 2+1=3, bottom 2+6-2=6.
void InputWindowTest::elementPictureShowsTheBackgroundWithItsGuides() {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("bg.png"));
    QVERIFY(WritePngFile(png, Filled(8, 6, 0xFF0000FF)));
    WindowPage w;
    QVERIFY(w.Doc().LoadSlotFromFile(9, png.toStdString()));
    document::NineGrid& grid = w.Doc().horizontalWindow.header.background;
    grid.stretchLeft = 2;
    grid.stretchRight = 3;
    grid.stretchTop = 1;
    grid.stretchBottom = 2;
    QImage area(12, 10, QImage::Format_ARGB32);
    // The black fill shows the whole area gets repainted: any pixel left black would read as '?'
    // in Art.
    area.fill(Qt::black);
    {
        QPainter painter(&area);
        w.page.DrawElementPicture(painter, area.size());
    }
    const std::vector<std::string> expected = {
        "....G..G....",  //
        "....G..G....",  //
        "..BBGBBGBB..",  //
        "RRRRRRRRRRRR",  // top guide: 2 + 1
        "..BBGBBGBB..",  //
        "..BBGBBGBB..",  //
        "RRRRRRRRRRRR",  // bottom guide: 2 + 6 - 2
        "..BBGBBGBB..",  //
        "....G..G....",  //
        "....G..G....",  //
    };
    // The green vertical guides run the full height and the red horizontal guides are drawn over
    // them, so the crossings are red.
    QCOMPARE(
        Art(area, {{'.', 0xFFFFFFFF}, {'B', 0xFF0000FF}, {'G', 0xFF00FF00}, {'R', 0xFFFF0000}}),
        expected);
    // The page reports the same picture rectangle and guide positions to the owner through
    // SetGuideGeometry.
    const FakeOwner::Guides& g = w.owner.LastGuides();
    QCOMPARE(g.image, QRect(2, 2, 8, 6));
    QCOMPARE((QList<int>{g.left, g.right, g.top, g.bottom}), (QList<int>{4, 7, 3, 6}));
}

void InputWindowTest::elementPictureWithoutAPictureOffersNoGuides() {
    WindowPage w;
    // With empty slot bytes there is no picture to draw.
    w.Doc().SetSlotBytes(9, {});
    QImage area(40, 30, QImage::Format_ARGB32);
    QPainter painter(&area);
    w.page.DrawElementPicture(painter, area.size());
    const FakeOwner::Guides& g = w.owner.LastGuides();
    // Every guide lies far outside the area, where no mouse can reach it.
    for (int guide : {g.left, g.right, g.top, g.bottom}) QVERIFY(guide < -100);
    QVERIFY(g.image.isEmpty());
}

void InputWindowTest::guidesWriteTheSelectedBackgroundsBorders() {
    // The vertical split layout is used, so the write must reach verticalSplitWindow's candidate
    // background and nothing else.
    WindowPage w(kKindVertical);
    w.ChooseSplit(true);
    w.Select(QStringLiteral("候选框背景"));
    // The arguments are left, right, top and bottom. They go into the selected background's
    // nine-grid and show in its edits.
    w.page.SetStretchFromGuides(5, 6, 7, 8);
    const document::NineGrid& grid = w.Doc().verticalSplitWindow.header.candidateBackground;
    QCOMPARE((QList<int>{grid.stretchLeft, grid.stretchRight, grid.stretchTop, grid.stretchBottom}),
             (QList<int>{5, 6, 7, 8}));
    // The background page shows the new borders.
    QCOMPARE(w.Edit(SubPage::kBackground, QStringLiteral("拉伸区域左端"))->Text(),
             QStringLiteral("5"));
    QCOMPARE(w.Edit(SubPage::kBackground, QStringLiteral("拉伸区域下端"))->Text(),
             QStringLiteral("8"));
    // The other backgrounds keep theirs.
    QCOMPARE(w.Doc().verticalSplitWindow.header.compositionBackground.stretchLeft, uint16_t(4));
    QCOMPARE(w.Doc().verticalWindow.header.background.stretchLeft, uint16_t(4));
    // A selected text box has no borders to set.
    w.Select(QStringLiteral("输入框"));
    // With a text box selected the call writes nothing, so the candidate grid keeps 5.
    w.page.SetStretchFromGuides(1, 1, 1, 1);
    QCOMPARE(grid.stretchLeft, uint16_t(5));
}

void InputWindowTest::showingAnElementRebuildsOnlyWhatItChanges() {
    WindowPage w;
    // Counting starts after the rebuilds made while the page was built, so only later ones count.
    const int start = w.owner.Rebuilds();
    for (const char16_t* item : {u"候选框", u"背景", u"工具箱", u"右翻页", u"输入框"})
        w.Select(QString::fromUtf16(item));
    // Selecting the other elements and refreshing change nothing in the document, so they cause no
    // rebuild.
    w.page.RefreshPage();
    QCOMPARE(w.owner.Rebuilds(), start);
    // Showing a page button gives it its size in every layout: that change needs a new image.
    w.Doc().verticalSplitWindow.leftButton.placement.length = 9;
    w.Select(QStringLiteral("左翻页"));
    QCOMPARE(w.Doc().verticalSplitWindow.leftButton.placement.length,
             w.Doc().horizontalWindow.leftButton.placement.length);
    QCOMPARE(w.owner.Rebuilds(), start + 1);
    // What the user types always rebuilds.
    NumberEdit* x = w.Edit(SubPage::kPageTurn, QStringLiteral("X偏移"));
    // Retyping the text already shown still counts as a change, since NumberEdit emits Changed for
    // each keystroke.
    w.Type(x, x->Text());
    QVERIFY(w.owner.Rebuilds() > start + 1);
}

void InputWindowTest::everyControlHasAName() {
    WindowPage w;
    // Adding a custom picture gives the tree a child item, whose accessible text is checked below.
    w.Click(w.Button(SubPage::kBackground, QStringLiteral("添加自定义图片")));
    QCOMPARE(UnnamedControls(&w.page), QStringList());
    // Tree items are announced by their text.
    const QTreeWidgetItem* item = w.Item(QStringLiteral("自定义图片1"));
    QCOMPARE(item->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("自定义图片1"));
}

void InputWindowTest::subPagesFitTheTabColumn() {
    WindowPage w;
    // kPageWidth bounds the whole page and each sub-page must fit 10 pixels less. The failure
    // message names the sub-page index.
    QVERIFY(w.page.minimumSizeHint().width() <= kPageWidth);
    for (int i = 0; i < 5; ++i) {
        const QWidget* sub = w.page.SubPageWidget(static_cast<SubPage>(i));
        QVERIFY2(sub->minimumSizeHint().width() <= kPageWidth - 10, qPrintable(QString::number(i)));
    }
}

QTEST_MAIN(InputWindowTest)
#include "input_window_test.moc"
