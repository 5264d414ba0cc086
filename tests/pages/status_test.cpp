// The status tab: the element tree and its custom picture entries, the button, background and
// custom picture pages, the element picture with its guides and the check wizard's scene.
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "document/skin_file.h"
#include "engine/gfx/surface.h"
#include "page_fixture.h"
#include "pages/dlg_skin_status.h"
#include "pages/dlg_status_back_g.h"
#include "pages/dlg_status_item_icon.h"
#include "pages/dlg_status_self_image.h"
#include "pages/image_import.h"
#include "pages/number_edit.h"

using namespace kv;
using namespace kv::pages;
using namespace kv::pages::test;
using namespace Qt::StringLiterals;

namespace {

using Picture = std::vector<std::string>;

// Frames of w x h side by side, one colour each.
QImage Strip(int w, int h, std::initializer_list<QRgb> frames) {
    // Width is w times the number of frames, and x moves right by w for each frame. Strip(3, 3,
    // {kRed, kGreen, kBlue}) gives a 9 x 3 picture: red in columns 0-2, green in 3-5, blue in 6-8.
    // Every pixel is set, so the uninitialised ARGB32 buffer never shows through.
    QImage strip(w * static_cast<int>(frames.size()), h, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb colour : frames) {
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) strip.setPixel(x + col, row, colour);
        }
        x += w;
    }
    return strip;
}

// Reads column 0 of the direct children, in tree order, so a comparison with Numbered checks both
// which entries exist and their order.
QStringList ChildTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i) texts.append(item->child(i)->text(0));
    return texts;
}

// Builds entry labels in the given order. Numbered({1, 3}) gives "自定义图片1", "自定义图片3". Label n
// belongs to custom index n - 1 and slot 80 + n, as the tests below show (picture 2 is slot 82,
// slot 83 is picture 3).
QStringList Numbered(std::initializer_list<int> numbers) {
    QStringList texts;
    for (int n : numbers) texts.append(QStringLiteral("自定义图片%1").arg(n));
    return texts;
}

// Whether the last skin image packs the slot.
bool Packed(const document::SkinDocument& doc, int slot) {
    // Checks only the first count entries of the directory, and matches entries of kind 1 whose
    // index is the slot. Callers run BuildSkinBlob(0) just before, so the directory reflects the
    // latest edits.
    for (int i = 0; i < doc.directory.count; ++i) {
        const document::DirectoryEntry& e = doc.directory.entries[i];
        if (e.kind == 1 && e.index == slot) return true;
    }
    return false;
}

// Gives each slot and frame its own opaque colour: red is slot * 2, green is frame * 100, blue is
// 50. Frame(63, 2) is qRgb(126, 200, 50). For slots 62-66 and frames 0-2, every channel stays
// within 0-255, so no two frames share a colour.
QRgb Frame(int slot, int frame) {
    return qRgb(slot * 2, frame * 100, 50);
}

}  // namespace

// init gives every test a new temporary directory, fake owner, document and status page, so no
// state carries over between tests.
class StatusTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void customPicturesTakeTheFreeIndexes();
    void removingNeedsTheCurrentEntryOfThatSlot();
    void openedSkinGetsEntriesForSizedCustomPictures();
    void clearingACustomPictureFreesItsIndex();
    void clearingWithoutCurrentEntryKeepsTheEntry();
    void editPictureShowsTheSelectedMode_data();
    void editPictureShowsTheSelectedMode();
    void hiddenButtonIsNeitherDrawnNorGuided();
    void checkSceneShowsEveryModeAndState();
    void stateImportsMakeAStrip_data();
    void stateImportsMakeAStrip();
    void positionEditsStoreTheLeadingNumber_data();
    void positionEditsStoreTheLeadingNumber();
    void hidingAButtonTakesItsSlotsOutOfTheSkin();
    void restoreBringsBackTheBuiltInStrip();
    void backgroundSizesTheBar();
    void undecodableBackgroundKeepsTheBarSize();
    void movingTheSelectedElementShowsInItsEdits();
    void everyControlHasAName();

private:
    // The page edits this same document through its owner, so changes made here are seen by the
    // page and the reverse.
    document::SkinDocument& Doc() { return m_owner->Document(); }
    QString WritePicture(const QString& name, const QImage& picture);
    void LoadSlot(int slot, const QImage& picture);
    void Select(QStringView entry);
    // Only the language switch on: a grey 8 x 6 bar, the switch at (1, 1) with 3 x 3 frames.
    void UseSmallBar();
    void Import(QWidget* page, const QString& button, const QImage& picture);
    template <typename T>
    T* Named(QWidget* page, const QString& name) {
        // qFatal stops the run because QVERIFY returns from a void function and cannot be used in
        // one that returns a pointer. Callers use the result directly, without a null check.
        T* found = FindNamed<T>(page, name);
        if (!found) qFatal("no control named %s", qPrintable(name));
        return found;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeOwner> m_owner;
    std::unique_ptr<CDlgSkinStatus> m_page;
    // Makes each written file name unique within the directory, e.g. "import-3.png". It is
    // incremented before use, so the first file is numbered 1.
    int m_written = 0;
};

void StatusTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_owner = std::make_unique<FakeOwner>();
    // As in the editor, the first skin image applies the inclusion rules.
    Doc().BuildSkinBlob(0);
    // The page is created only after the owner and the first skin image exist, and it gets the
    // owner before it is shown. Tests then check which sub-page is visible.
    m_page = std::make_unique<CDlgSkinStatus>();
    m_page->SetOwner(m_owner.get());
    m_page->ShowPage(true);
}

// The script is checked while the owner still exists. The page goes first because it holds a raw
// pointer to the owner. The directory goes last, so written files outlive everything that might
// read them.
void StatusTest::cleanup() {
    if (m_owner) m_owner->VerifyScriptDone();
    m_page.reset();
    m_owner.reset();
    m_dir.reset();
}

QString StatusTest::WritePicture(const QString& name, const QImage& picture) {
    const QString path = m_dir->filePath(QStringLiteral("%1-%2.png").arg(name).arg(++m_written));
    if (!WritePngFile(path, picture)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

void StatusTest::LoadSlot(int slot, const QImage& picture) {
    // A QVERIFY failure here returns only from this helper. The test is already marked failed, but
    // its caller keeps running.
    QVERIFY(Doc().LoadSlotFromFile(slot, LocalPath(WritePicture(QStringLiteral("slot"), picture))));
}

void StatusTest::Select(QStringView entry) {
    // Setting the current item is what switches the page's selection and sub-page. Tests read
    // Selection() and the sub-pages right after this call.
    QTreeWidgetItem* item = m_page->FindEntry(entry);
    QVERIFY2(item, qPrintable(entry.toString()));
    m_page->Tree()->setCurrentItem(item);
}

void StatusTest::UseSmallBar() {
    // Turns off elements 39, 40 and 48. Slot 61 becomes an 8 x 6 grey bar. The switch's first
    // frame is red in slot 62 and magenta in slot 63, so the drawing shows which of the two modes
    // was used.
    for (int element : {39, 40, 48}) Doc().SetStatusElementEnabled(element, false);
    LoadSlot(61, Filled(8, 6, kGrey));
    LoadSlot(62, Strip(3, 3, {kRed, kGreen, kBlue}));
    LoadSlot(63, Strip(3, 3, {kMagenta, kGreen, kBlue}));
    document::Placement& p = Doc().statusBar.imeMode.placement;
    p = {0, 1, 1, 3, 3};
}

void StatusTest::Import(QWidget* page, const QString& button, const QImage& picture) {
    // The answer is queued before the click because the click asks for a file. An answer left
    // unused fails VerifyScriptDone in cleanup.
    m_owner->Script().AnswerOpenFile(WritePicture(QStringLiteral("import"), picture));
    Named<QPushButton>(page, button)->click();
}

// ---- the tree and its custom pictures ----

void StatusTest::customPicturesTakeTheFreeIndexes() {
    QTreeWidgetItem* background = m_page->FindEntry(u"背景");
    // Five additions fill every free index and give labels 1 to 5. The background entry is
    // expanded so they can be seen.
    for (int i = 0; i < 5; ++i) QVERIFY(m_page->AddCustomImage(kNextFreeCustomSlot));
    QCOMPARE(ChildTexts(background), Numbered({1, 2, 3, 4, 5}));
    QVERIFY(background->isExpanded());
    QVERIFY(m_owner->Script().Messages().isEmpty());
    // A sixth addition is refused. It shows exactly one message, the limit message, and adds no
    // entry.
    QVERIFY(!m_page->AddCustomImage(kNextFreeCustomSlot));
    QCOMPARE(m_owner->Script().Messages(), QStringList{kCustomImageLimitMessage.toString()});
    QCOMPARE(ChildTexts(background).size(), 5);

    // Pictures 1, 2, 3: removing 2 puts its index behind the free 3 and 4.
    m_page->ResetCustomImages();
    for (int i = 0; i < 3; ++i) QVERIFY(m_page->AddCustomImage(kNextFreeCustomSlot));
    // Three additions take indexes 0, 1 and 2, so 3 and 4 remain free in that order.
    QCOMPARE(m_page->FreeCustomIndexes(), (std::vector<int>{3, 4}));
    Select(u"自定义图片2");
    QCOMPARE(m_page->Selection().element, 50);
    // Picture 2 is custom index 1, which is element 50 in slot 82, and it brings up the custom
    // picture page.
    QCOMPARE(m_page->Selection().slot, 82);
    QVERIFY(m_page->CustomPage()->isVisible());
    QVERIFY(m_page->RemoveCustomImage(82));
    // A freed index goes to the back of the free list, so the next three additions take 3, 4 and
    // then 1. Their labels 4, 5 and 2 are appended after 1 and 3.
    QCOMPARE(m_page->FreeCustomIndexes(), (std::vector<int>{3, 4, 1}));
    for (int i = 0; i < 3; ++i) QVERIFY(m_page->AddCustomImage(kNextFreeCustomSlot));
    QCOMPARE(ChildTexts(background), Numbered({1, 3, 4, 5, 2}));
    // A picture that has its entry gets no second one.
    m_page->ResetCustomImages();
    // Asking for slot 83 directly takes index 2 and label 3. A second request for the same slot is
    // refused.
    QVERIFY(m_page->AddCustomImage(83));
    QVERIFY(!m_page->AddCustomImage(83));
    QCOMPARE(ChildTexts(background), Numbered({3}));
}

void StatusTest::removingNeedsTheCurrentEntryOfThatSlot() {
    QTreeWidgetItem* background = m_page->FindEntry(u"背景");
    m_page->AddCustomImage(kNextFreeCustomSlot);
    m_page->AddCustomImage(kNextFreeCustomSlot);
    Select(u"自定义图片1");
    // Picture 1 (slot 81) is current. Removing slot 82 still returns true, but both entries
    // remain, as the comparison below shows.
    QVERIFY(m_page->RemoveCustomImage(82));
    QCOMPARE(ChildTexts(background), Numbered({1, 2}));
    // A click beside the entries leaves no current entry.
    QWidget* viewport = m_page->Tree()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 3));
    // With no current entry, removal returns false, and both the entries and the free list (2, 3,
    // 4) stay as they were.
    QVERIFY(!m_page->RemoveCustomImage(81));
    QCOMPARE(ChildTexts(background), Numbered({1, 2}));
    QCOMPARE(m_page->FreeCustomIndexes(), (std::vector<int>{2, 3, 4}));
}

void StatusTest::openedSkinGetsEntriesForSizedCustomPictures() {
    m_page->AddCustomImage(kNextFreeCustomSlot);
    m_page->AddCustomImage(kNextFreeCustomSlot);
    // A second document is filled in separately: slot 83 gets a 9 x 7 picture, and its record,
    // customImages[2], gets the same size at (5, 6). It is then signed, serialised and opened into
    // the page's document.
    document::SkinDocument saved;
    QVERIFY(saved.LoadSlotFromFile(83, LocalPath(WritePicture(u"c"_s, Filled(9, 7, kBlue)))));
    saved.statusBar.customImages[2].placement = {0, 5, 6, 9, 7};
    document::SignHeader(saved.header);
    std::vector<uint8_t> file;
    QVERIFY(saved.SaveToBytes(file));
    QVERIFY(Doc().OpenFromBytes(file));

    m_page->ResetCustomImages();
    // The entries are rebuilt from the opened document alone. The two entries added earlier are
    // gone. Only index 2 has a sized picture, so picture 3 is the only entry, and 0, 1, 3 and 4
    // are free.
    m_page->LoadCustomImages();
    QCOMPARE(ChildTexts(m_page->FindEntry(u"背景")), Numbered({3}));
    QCOMPARE(m_page->FreeCustomIndexes(), (std::vector<int>{0, 1, 3, 4}));
    QVERIFY(Doc().slotIncluded[83]);
    Doc().BuildSkinBlob(0);
    QVERIFY(Packed(Doc(), 83));
}

void StatusTest::clearingACustomPictureFreesItsIndex() {
    for (int i = 0; i < 5; ++i) m_page->AddCustomImage(kNextFreeCustomSlot);
    Select(u"自定义图片2");
    CDlgStatusSelfImage* custom = m_page->CustomPage();
    // The X position is typed before the import, to show that the import sets only the size.
    Named<NumberEdit>(custom, u"X轴"_s)->SetText(u"7"_s);
    Import(custom, u"导入"_s, Filled(12, 8, kRed));
    const document::Placement& record = Doc().statusBar.customImages[1].placement;
    // The picture's size; the position stays.
    QCOMPARE(record.length, 12);
    QCOMPARE(record.width, 8);
    QCOMPARE(record.offsetX, 7);
    Doc().BuildSkinBlob(0);
    QVERIFY(Packed(Doc(), 82));

    // Clearing the current picture drops entry 2, frees only index 1, empties slot 82 and turns
    // off element 50. Its placement record keeps the imported length.
    Named<QPushButton>(custom, u"清除"_s)->click();
    QCOMPARE(ChildTexts(m_page->FindEntry(u"背景")), Numbered({1, 3, 4, 5}));
    QCOMPARE(m_page->FreeCustomIndexes(), (std::vector<int>{1}));
    QVERIFY(Doc().SlotBytes(82).empty());
    QCOMPARE(record.length, 12);
    Doc().BuildSkinBlob(0);
    QVERIFY(!Packed(Doc(), 82));
    QVERIFY(!Doc().IsStatusElementEnabled(50));

    Select(u"背景");
    // The background page's button reuses the freed index 1, so label 2 is appended after 5.
    Named<QPushButton>(m_page->BackgroundPage(), u"添加自定义图片"_s)->click();
    QCOMPARE(ChildTexts(m_page->FindEntry(u"背景")), Numbered({1, 3, 4, 5, 2}));
}

void StatusTest::clearingWithoutCurrentEntryKeepsTheEntry() {
    m_page->AddCustomImage(kNextFreeCustomSlot);
    Select(u"自定义图片1");
    Import(m_page->CustomPage(), u"导入"_s, Filled(4, 4, kRed));
    QWidget* viewport = m_page->Tree()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 3));
    // With no current entry, clearing keeps picture 1's entry. Slot 81 is still emptied and taken
    // out of the skin.
    Named<QPushButton>(m_page->CustomPage(), u"清除"_s)->click();
    QCOMPARE(ChildTexts(m_page->FindEntry(u"背景")), Numbered({1}));
    QVERIFY(Doc().SlotBytes(81).empty());
    QVERIFY(!Doc().slotIncluded[81]);
}

// ---- the element picture and the check scene ----

void StatusTest::editPictureShowsTheSelectedMode_data() {
    // Each row gives the entry to select, the expected 12 x 8 art and whether the owner should get
    // real guides.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<Picture>("expected");
    QTest::addColumn<bool>("guided");
    // Green guides at the element's sides, red ones at its top and bottom, over everything.
    QTest::newRow("英文") << u"英文"_s
                          << Picture{"...G..G.....", "..KGKKGKKK..", "RRRRRRRRRRRR", "..KGMMGKKK..",
                                     "..KGMMGKKK..", "RRRRRRRRRRRR", "..KGKKGKKK..", "...G..G....."}
                          << true;
    // Selecting the group draws red, the first frame of slot 62, so its first mode is the one
    // edited.
    QTest::newRow("group edits its first mode")
        << u"中英文切换"_s
        << Picture{"...G..G.....", "..KGKKGKKK..", "RRRRRRRRRRRR", "..KGRRGKKK..",
                   "..KGRRGKKK..", "RRRRRRRRRRRR", "..KGKKGKKK..", "...G..G....."}
        << true;
    // Another button selected: the switch shows its first mode, and the hidden 设置 no guides.
    QTest::newRow("设置") << u"设置"_s
                          << Picture{"............", "..KKKKKKKK..", "..KRRRKKKK..", "..KRRRKKKK..",
                                     "..KRRRKKKK..", "..KKKKKKKK..", "..KKKKKKKK..", "............"}
                          << false;
    // With the background selected, no guides are drawn. The switch shows its first mode, red, at
    // columns 3-5 and rows 2-4.
    QTest::newRow("背景") << u"背景"_s
                          << Picture{"............", "..KKKKKKKK..", "..KRRRKKKK..", "..KRRRKKKK..",
                                     "..KRRRKKKK..", "..KKKKKKKK..", "..KKKKKKKK..", "............"}
                          << false;
}

void StatusTest::editPictureShowsTheSelectedMode() {
    QFETCH(QString, entry);
    QFETCH(Picture, expected);
    QFETCH(bool, guided);
    UseSmallBar();
    Select(entry);
    // The picture is never cleared, so the white margin the art expects has to come from the
    // drawing itself.
    QImage picture(12, 8, QImage::Format_ARGB32);
    QPainter painter(&picture);
    m_page->DrawStatusEditPreview(painter, picture.size());
    painter.end();
    QCOMPARE(Art(picture, kLegend), expected);
    const FakeOwner::Guides& g = m_owner->LastGuides();
    if (guided) {
        // The bar is centred: 8 x 6 in 12 x 8 starts at (2, 1).
        QCOMPARE(g.image, QRect(2, 1, 8, 6));
        // Left is 2 + 1 = 3 and top is 1 + 1 = 2. Right and bottom add the 3-pixel size, giving 6
        // and 5, one past the element's last pixel.
        QCOMPARE((std::array{g.left, g.right, g.top, g.bottom}), (std::array{3, 6, 2, 5}));
    } else {
        // Without guides, the owner gets these fixed negative values, not a geometry.
        QCOMPARE(g.image, QRect(-10, -10, 0, 0));
        QCOMPARE((std::array{g.left, g.right, g.top, g.bottom}), (std::array{-20, -30, -20, -30}));
    }
}

void StatusTest::hiddenButtonIsNeitherDrawnNorGuided() {
    UseSmallBar();
    Select(u"英文");
    // Hiding 英文 from its button page removes the switch from the drawing, so only the grey bar
    // remains, and it stops the guides, as the checks below show.
    Named<QCheckBox>(m_page->ButtonPage(), u"不显示此按钮"_s)->click();
    QImage picture(12, 8, QImage::Format_ARGB32);
    QPainter painter(&picture);
    m_page->DrawStatusEditPreview(painter, picture.size());
    painter.end();
    const Picture bare = {"............", "..KKKKKKKK..", "..KKKKKKKK..", "..KKKKKKKK..",
                          "..KKKKKKKK..", "..KKKKKKKK..", "..KKKKKKKK..", "............"};
    QCOMPARE(Art(picture, kLegend), bare);
    QCOMPARE(m_owner->LastGuides().left, -20);
    QCOMPARE(m_owner->LastGuides().image, QRect(-10, -10, 0, 0));
}

void StatusTest::checkSceneShowsEveryModeAndState() {
    // The built-in bar is 128 x 27: nine rows of 27 with 20 between them and above.
    gfx::Surface surface(400, 500);
    // Each row adds the bar height to the 20-pixel gap: 27 + 20 = 47. Nine rows plus the top gap
    // give 20 + 9 * 47 = 443.
    QCOMPARE(m_page->DrawStatusCheckScene(surface), QSize(128, 20 + 9 * 47));

    // A 4 x 2 bar, the language switch at (0, 0) and the width switch at (1, 0), 1 x 1 each.
    for (int element : {40, 48}) Doc().SetStatusElementEnabled(element, false);
    LoadSlot(61, Filled(4, 2, kGrey));
    for (int slot : {62, 63, 64, 65, 66})
        LoadSlot(slot, Strip(1, 1, {Frame(slot, 0), Frame(slot, 1), Frame(slot, 2)}));
    Doc().statusBar.imeMode.placement = {0, 0, 0, 1, 1};
    Doc().statusBar.fullWidth.placement = {0, 1, 0, 1, 1};
    gfx::Surface small(240, 240);
    // The row pitch is the bar's height of 2 plus 20, so the height is 20 + 9 * 22 = 218. The
    // width is the bar's 4.
    QCOMPARE(m_page->DrawStatusCheckScene(small), QSize(4, 20 + 9 * 22));
    for (int mode = 0; mode < 3; ++mode) {
        for (int state = 0; state < 3; ++state) {
            // Row 3 * mode + state. Mode 1, state 2 is row 5, at y = 20 + 5 * 22 = 130.
            const int y = 20 + (3 * mode + state) * 22;
            // The bar is drawn with its left edge at x 200. The language switch at (0, 0) shows
            // slot 62 + mode at this state. The width switch at (1, 0) uses slot 65 in mode 0 and
            // 66 in the other modes. The grey background shows at (2, 1), and column 199 is left
            // untouched at zero.
            QCOMPARE(small.Pixel(200, y), Frame(62 + mode, state));
            QCOMPARE(small.Pixel(201, y), Frame(mode == 0 ? 65 : 66, state));
            QCOMPARE(small.Pixel(202, y + 1), kGrey);
            QCOMPARE(small.Pixel(199, y), 0u);
        }
    }
}

// ---- the button page ----

void StatusTest::stateImportsMakeAStrip_data() {
    // states index kButtons: 0 normal, 1 hover, 2 pressed. Each import is a square of the given
    // side in the given colour. frames are the expected centre colours of the strip's three
    // frames.
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QList<int>>("sides");
    QTest::addColumn<QList<QRgb>>("colours");
    QTest::addColumn<QList<QRgb>>("frames");
    // The first file chosen fills every state that has none.
    QTest::newRow("hover only") << QList<int>{1} << QList<int>{20} << QList<QRgb>{kRed}
                                << QList<QRgb>{kRed, kRed, kRed};
    // Later states are scaled to the normal state's size.
    QTest::newRow("normal then pressed")
        << QList<int>{0, 2} << QList<int>{20, 30} << QList<QRgb>{kRed, kBlue}
        << QList<QRgb>{kRed, kRed, kBlue};
}

void StatusTest::stateImportsMakeAStrip() {
    QFETCH(QList<int>, states);
    QFETCH(QList<int>, sides);
    QFETCH(QList<QRgb>, colours);
    QFETCH(QList<QRgb>, frames);
    // The order matches the state numbers used in the data rows.
    static const QString kButtons[] = {u"导入标注状态"_s, u"导入鼠标悬停"_s, u"导入鼠标按下"_s};
    Select(u"中文");
    CDlgStatusItemIcon* buttons = m_page->ButtonPage();
    for (qsizetype i = 0; i < states.size(); ++i)
        Import(buttons, kButtons[states[i]], Filled(sides[i], sides[i], colours[i]));

    // Whatever the later files' sizes, the strip is three 20 x 20 frames side by side, 60 x 20.
    // Each frame is sampled at its centre, (20k + 10, 10).
    const QImage strip = DecodePng(Doc().SlotBytes(62));
    QCOMPARE(strip.size(), QSize(60, 20));
    for (int k = 0; k < 3; ++k) QCOMPARE(strip.pixel(20 * k + 10, 10), frames[k]);
    QCOMPARE(Named<NumberEdit>(buttons, u"宽度"_s)->Text(), u"20"_s);
    QCOMPARE(Named<NumberEdit>(buttons, u"高度"_s)->Text(), u"20"_s);
    // The element's placement takes the normal frame's size, 20 x 20, as do its two size edits.
    QCOMPARE(Doc().statusBar.imeMode.placement.length, 20);
    QCOMPARE(Doc().statusBar.imeMode.placement.width, 20);
    QVERIFY(Doc().slotIncluded[62]);
    QVERIFY(Named<QPushButton>(buttons, u"恢复"_s)->isEnabled());
}

void StatusTest::positionEditsStoreTheLeadingNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("digits then letters") << u"12ab"_s << 12;
    QTest::newRow("letters") << u"abc"_s << 0;
    // Only the low 16 bits are kept: 70000 - 65536 = 4464. The negative row shows the stored field
    // is signed.
    QTest::newRow("cut to 16 bits") << u"70000"_s << 4464;
    QTest::newRow("negative") << u"-7"_s << -7;
}

void StatusTest::positionEditsStoreTheLeadingNumber() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    Select(u"中文");
    // Keys go to the NumberEdit's inner line edit. The edit is cleared first, so the typed text is
    // all it holds.
    QLineEdit* edit = Named<NumberEdit>(m_page->ButtonPage(), u"X轴"_s)->Edit();
    const int rebuilds = m_owner->Rebuilds();
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(int{Doc().statusBar.imeMode.placement.offsetX}, stored);
    // The rebuild count is read before typing, so any rebuild caused by the clear or the keys
    // counts.
    QVERIFY(m_owner->Rebuilds() > rebuilds);
}

void StatusTest::hidingAButtonTakesItsSlotsOutOfTheSkin() {
    // 全角 is element 39 and draws from slots 65 and 66. Its length edit starts off, while the
    // edit's up button starts on.
    Select(u"全角");
    CDlgStatusItemIcon* buttons = m_page->ButtonPage();
    auto* hidden = Named<QCheckBox>(buttons, u"不显示此按钮"_s);
    NumberEdit* x = Named<NumberEdit>(buttons, u"X轴"_s);
    NumberEdit* length = Named<NumberEdit>(buttons, u"宽度"_s);
    auto* import = Named<QPushButton>(buttons, u"导入标注状态"_s);
    QVERIFY(!hidden->isChecked());
    QVERIFY(Packed(Doc(), 65) && Packed(Doc(), 66));
    QVERIFY(!length->Edit()->isEnabled());
    QVERIFY(length->UpButton()->isEnabled());

    // Hiding the button turns off element 39 and drops slots 65 and 66 from the next skin image.
    // The other switch's slot 62 stays packed.
    hidden->click();
    QVERIFY(!Doc().IsStatusElementEnabled(39));
    Doc().BuildSkinBlob(0);
    QVERIFY(!Packed(Doc(), 65) && !Packed(Doc(), 66));
    QVERIFY(Packed(Doc(), 62));
    QVERIFY(!x->isEnabled() && !import->isEnabled() && !length->UpButton()->isEnabled());

    // Showing it again packs 65 and 66 once more and turns the position and import controls back
    // on.
    hidden->click();
    Doc().BuildSkinBlob(0);
    QVERIFY(Packed(Doc(), 65) && Packed(Doc(), 66));
    QVERIFY(x->isEnabled() && import->isEnabled());
    // The size buttons stay off once they have been switched off.
    QVERIFY(!length->UpButton()->isEnabled());
    QVERIFY(!length->Edit()->isEnabled());
}

void StatusTest::restoreBringsBackTheBuiltInStrip() {
    // A new document supplies the built-in strip of slot 62 to compare against.
    const document::SkinDocument builtIn;
    const auto original = builtIn.SlotBytes(62);
    Select(u"中文");
    CDlgStatusItemIcon* buttons = m_page->ButtonPage();
    auto* restore = Named<QPushButton>(buttons, u"恢复"_s);
    // Restore stays off until the slot holds something other than the built-in strip. It goes off
    // again after restoring.
    QVERIFY(!restore->isEnabled());
    Import(buttons, u"导入标注状态"_s, Filled(10, 10, kRed));
    QVERIFY(restore->isEnabled());
    QCOMPARE(Named<NumberEdit>(buttons, u"宽度"_s)->Text(), u"10"_s);

    restore->click();
    const auto bytes = Doc().SlotBytes(62);
    QVERIFY(std::equal(bytes.begin(), bytes.end(), original.begin(), original.end()));
    // A third of the 66 x 22 strip.
    QCOMPARE(Named<NumberEdit>(buttons, u"宽度"_s)->Text(), u"22"_s);
    QCOMPARE(Named<NumberEdit>(buttons, u"高度"_s)->Text(), u"22"_s);
    QCOMPARE(Doc().statusBar.imeMode.placement.length, 22);
    QVERIFY(!restore->isEnabled());
}

// ---- the background page ----

void StatusTest::backgroundSizesTheBar() {
    document::StatusBarHeader& header = Doc().statusBar.header;
    // sizeMode is set to 1 first, so the checks show that both the import and the restore reset it
    // to 0.
    header.sizeMode = 1;
    CDlgStatusBackG* background = m_page->BackgroundPage();
    auto* restore = Named<QPushButton>(background, u"恢复"_s);
    QVERIFY(!restore->isEnabled());
    Import(background, u"导入"_s, Filled(200, 30, kBlue));
    // The bar header takes the imported picture's size, and the slot holds the picture unscaled.
    QCOMPARE((std::array{int{header.width}, int{header.height}}), (std::array{200, 30}));
    QCOMPARE(header.sizeMode, 0u);
    QCOMPARE(DecodePng(Doc().SlotBytes(61)).size(), QSize(200, 30));
    QVERIFY(restore->isEnabled());

    header.sizeMode = 1;
    restore->click();
    // Restoring brings back the built-in bar's 128 x 27 size.
    QCOMPARE((std::array{int{header.width}, int{header.height}}), (std::array{128, 27}));
    QCOMPARE(header.sizeMode, 0u);
    QVERIFY(!restore->isEnabled());
    // The box no longer brings back the file that was replaced.
    QVERIFY(background->ImportedFile().isEmpty());
}

void StatusTest::undecodableBackgroundKeepsTheBarSize() {
    const QString path = m_dir->filePath(u"broken.png"_s);
    // These bytes are not a PNG, yet LoadSlotFromFile accepts them. The page's reload then meets a
    // background that does not decode.
    QVERIFY(WriteBytes(path, {'n', 'o', 't', ' ', 'p', 'n', 'g'}));
    QVERIFY(Doc().LoadSlotFromFile(61, LocalPath(path)));
    document::StatusBarHeader& header = Doc().statusBar.header;
    header.width = 150;
    header.height = 33;
    m_page->BackgroundPage()->LoadBackgroundFromDocument();
    // Since the picture does not decode, the width and height set by hand are left as they are.
    QCOMPARE((std::array{int{header.width}, int{header.height}}), (std::array{150, 33}));
}

// ---- dragging and names ----

void StatusTest::movingTheSelectedElementShowsInItsEdits() {
    Select(u"英文");
    const document::Placement before = Doc().statusBar.imeMode.placement;
    // Moves by (dx, dy) = (3, -1). Both offsets change by that amount, and the X and Y edits show
    // the new values.
    m_page->MoveSelectedElement(3, -1);
    const document::Placement& after = Doc().statusBar.imeMode.placement;
    QCOMPARE(after.offsetX, before.offsetX + 3);
    QCOMPARE(after.offsetY, before.offsetY - 1);
    QCOMPARE(Named<NumberEdit>(m_page->ButtonPage(), u"X轴"_s)->Value(), after.offsetX);
    QCOMPARE(Named<NumberEdit>(m_page->ButtonPage(), u"Y轴"_s)->Value(), after.offsetY);
}

void StatusTest::everyControlHasAName() {
    const QStringList unnamed = UnnamedControls(m_page.get());
    // On failure, the message lists every unnamed control by class and object name.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
}

QTEST_MAIN(StatusTest)
#include "status_test.moc"
