// The "字体" page: sizes, faces and colours written into all four input window layouts at once,
// read back with the default rules, the colour chooser and "恢复".
#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "document/skin_file.h"
#include "document/text.h"
#include "page_fixture.h"
#include "pages/colour_swatch.h"
#include "pages/dlg_skin_font.h"
#include "pages/image_import.h"

using namespace kv;
using namespace kv::pages;
using namespace kv::pages::test;

namespace {

// The text records and colours of one layout, whichever kind it is.
struct LayoutView {
    // Points into the document, so a view is valid only while that document lives.
    const char* name;
    uint32_t caret;
    uint32_t focused;
    const document::TextAreaRecord* composition;
    const document::TextAreaRecord* candidates;
};

// Yields horizontal, vertical, horizontal split and vertical split, in that order. Each entry
// holds its header's caret and focused colours plus pointers to its two text records.
std::vector<LayoutView> Layouts(const document::SkinDocument& doc) {
    std::vector<LayoutView> views;
    // Each braced list needs pairs of a single type, so the plain and the split windows are
    // gathered in separate loops.
    for (auto [name, w] : {std::pair{"horizontal", &doc.horizontalWindow},
                           std::pair{"vertical", &doc.verticalWindow}}) {
        views.push_back({name, w->header.caretColour, w->header.focusedCandidateColour,
                         &w->composition, &w->candidates});
    }
    for (auto [name, w] : {std::pair{"horizontal split", &doc.horizontalSplitWindow},
                           std::pair{"vertical split", &doc.verticalSplitWindow}}) {
        views.push_back({name, w->header.caretColour, w->header.focusedCandidateColour,
                         &w->composition, &w->candidates});
    }
    return views;
}

// The faces, sizes and colours all four layouts carry, checked to be the same in every one.
struct Written {
    int size = -1;
    QString chinese, latin;
    uint32_t caret = 0, focused = 0, composition = 0, candidates = 0;
};

// Collects 4 layouts x 2 records = 8 entries, each carrying its own faces and size plus the
// layout's four colours. It returns the first entry only if all eight agree in every field.
Written WrittenIn(const document::SkinDocument& doc) {
    std::vector<Written> all;
    for (const LayoutView& layout : Layouts(doc)) {
        for (const document::TextAreaRecord* text : {layout.composition, layout.candidates}) {
            Written w;
            // -2 marks a record whose Chinese and Latin sizes differ, which no chosen size can
            // equal.
            w.size = text->chineseFontSize == text->latinFontSize ? text->chineseFontSize : -2;
            w.chinese = FieldText(text->chineseFontFace);
            w.latin = FieldText(text->latinFontFace);
            w.caret = layout.caret;
            w.focused = layout.focused;
            // Both colours are taken from the layout, not from the current record, so the two
            // entries of one layout always match in these fields.
            w.composition = layout.composition->textColour;
            w.candidates = layout.candidates->textColour;
            all.push_back(w);
        }
    }
    for (const Written& w : all) {
        if (w.size != all[0].size || w.chinese != all[0].chinese || w.latin != all[0].latin ||
            w.caret != all[0].caret || w.focused != all[0].focused ||
            w.composition != all[0].composition || w.candidates != all[0].candidates) {
            return {};  // the eight records differ
        }
    }
    return all[0];
}

// Picks an item of a drop-down list in its popup, as a user does with the keyboard: move to the
// item, press Enter.
bool Choose(QComboBox* list, const QString& text) {
    // Looks the item up by exact text first; a missing item fails before any popup is shown.
    const int index = list->findText(text, Qt::MatchExactly);
    if (index < 0) return false;
    list->showPopup();
    QAbstractItemView* view = list->view();
    // If the popup could not be shown, the choice could not be made as a user would, so the helper
    // reports failure.
    if (!view->isVisible()) return false;
    view->setCurrentIndex(view->model()->index(index, 0));
    // Enter on the popup view commits the current row the way a user does, rather than setting the
    // index in code.
    QTest::keyClick(view, Qt::Key_Return);
    // Succeeds only if the list now shows the item and the popup has closed.
    return list->currentIndex() == index && !view->isVisible();
}

constexpr const char* kChineseFace = "WenQuanYi Micro Hei";

}  // namespace

class FontPageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsAndNames();
    void sizeChoices_data();
    void sizeChoices();
    void faceChoicesKeepTheListText();
    void refreshSelectsByPrefixAndKeepsUnknownFaces();
    void pickedColourReachesEveryLayoutAtOnce();
    void cancelledColourChooserChangesNothing();
    void restoreOnANewSkin();
    void restoreOnAnOpenedSkin();

private:
    // These helpers look the controls up again on each call, so they always find the page's
    // current widgets.
    QComboBox* List(const QString& name) const { return FindNamed<QComboBox>(m_page.get(), name); }
    ColourSwatch* Swatch(const QString& name) const {
        return FindNamed<ColourSwatch>(m_page.get(), name);
    }
    QPushButton* Restore() const { return FindNamed<QPushButton>(m_page.get(), S(u"恢复")); }
    document::SkinDocument& Doc() { return m_owner->Document(); }

    std::unique_ptr<FakeOwner> m_owner;
    std::unique_ptr<CDlgSkinFont> m_page;
};

// RefreshPage makes the page show the new skin before any test acts on it.
void FontPageTest::init() {
    m_owner = std::make_unique<FakeOwner>();
    m_page = std::make_unique<CDlgSkinFont>();
    m_page->SetOwner(m_owner.get());
    m_page->RefreshPage();
}

void FontPageTest::cleanup() {
    m_owner->VerifyScriptDone();
    m_page.reset();
    m_owner.reset();
}

void FontPageTest::listsAndNames() {
    QStringList sizes;
    for (int i = 0; i < List(S(u"字体大小"))->count(); ++i)
        sizes << List(S(u"字体大小"))->itemText(i);
    // The size list has exactly four items, with 默认大小 first.
    QCOMPARE(sizes, QStringList({S(u"默认大小"), S(u"12"), S(u"16"), S(u"20")}));
    for (const QString& name : {S(u"中文字体"), S(u"英文字体")}) {
        QComboBox* list = List(name);
        QCOMPARE(list->itemText(0), S(u"默认字体"));
        QVERIFY(list->count() > 1);
        for (int i = 1; i < list->count(); ++i) {
            QVERIFY(!list->itemText(i).isEmpty());
            // Every face after 默认字体 has a name, and none begins with '@'.
            QVERIFY(!list->itemText(i).startsWith(u'@'));
        }
    }
    // The deps script installs a Chinese face; it supports Latin text as well.
    QVERIFY(List(S(u"中文字体"))->findText(QString::fromLatin1(kChineseFace)) > 0);
    QVERIFY(List(S(u"英文字体"))->findText(QString::fromLatin1(kChineseFace)) > 0);
    for (const QString& name :
         {S(u"拼音串颜色"), S(u"焦点候选词"), S(u"非焦点候选词"), S(u"光标颜色")})
        QVERIFY2(Swatch(name), qPrintable(name));
    // Nothing has been changed yet, so 恢复 starts disabled.
    QVERIFY(!Restore()->isEnabled());
    QCOMPARE(UnnamedControls(m_page.get()), QStringList());
    // The first refresh shows the new skin's colours.
    QCOMPARE(Swatch(S(u"拼音串颜色"))->Colour(), QColor(26, 107, 199));
    QCOMPARE(Swatch(S(u"光标颜色"))->Colour(), QColor(62, 134, 232));
    // Showing the page does not rebuild the preview; only writes do.
    QCOMPARE(m_owner->Rebuilds(), 0);
}

// recordSize is what lands in all eight text records, choiceSize what lands in the five
// fontChoices entries, and shownAfterRefresh what the list reads once the document is shown again.
void FontPageTest::sizeChoices_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("recordSize");
    QTest::addColumn<int>("choiceSize");
    QTest::addColumn<QString>("shownAfterRefresh");
    QTest::newRow("20") << S(u"20") << 20 << 20 << S(u"20");
    QTest::newRow("12") << S(u"12") << 12 << 12 << S(u"12");
    // Choosing 16 writes 16 everywhere, yet a refresh shows 默认大小 for it.
    QTest::newRow("16 is the default") << S(u"16") << 16 << 16 << S(u"默认大小");
    // 默认大小 writes 16 into the records but 0 into the choices.
    QTest::newRow("默认大小") << S(u"默认大小") << 16 << 0 << S(u"默认大小");
}

void FontPageTest::sizeChoices() {
    QFETCH(QString, choice);
    QFETCH(int, recordSize);
    QFETCH(int, choiceSize);
    QFETCH(QString, shownAfterRefresh);
    // Moves the list to 20 first, so that 默认大小 is chosen from a different item.
    if (choice == u"默认大小") QVERIFY(Choose(List(S(u"字体大小")), S(u"20")));
    const int rebuilds = m_owner->Rebuilds();
    QVERIFY(Choose(List(S(u"字体大小")), choice));
    // Written at once, the preview rebuilt.
    QCOMPARE(m_owner->Rebuilds(), rebuilds + 1);
    QCOMPARE(WrittenIn(Doc()).size, recordSize);
    // Each of the five entries keeps its own index, takes the chosen size and has bold 0.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(Doc().fontChoices[i].index, i);
        QCOMPARE(Doc().fontChoices[i].size, choiceSize);
        QCOMPARE(Doc().fontChoices[i].bold, 0);
    }
    // Moving the list without choosing, then refreshing, proves the shown item comes from the
    // document.
    List(S(u"字体大小"))->setCurrentIndex(1);
    m_page->RefreshPage();
    QCOMPARE(List(S(u"字体大小"))->currentText(), shownAfterRefresh);
}

void FontPageTest::faceChoicesKeepTheListText() {
    const QString face = QString::fromLatin1(kChineseFace);
    // Entry 3 gets a marked face, so the test can see which entries a face choice writes.
    document::SetFixedText(Doc().fontChoices[3].face, u"其他");
    QVERIFY(Choose(List(S(u"中文字体")), face));
    QVERIFY(Choose(List(S(u"英文字体")), face));
    QCOMPARE(WrittenIn(Doc()).chinese, face);
    QCOMPARE(WrittenIn(Doc()).latin, face);
    QCOMPARE(FieldText(Doc().fontChoices[0].face), face);

    // "默认字体" writes the default faces into the records, its own text into the choices.
    QVERIFY(Choose(List(S(u"中文字体")), S(u"默认字体")));
    QVERIFY(Choose(List(S(u"英文字体")), S(u"默认字体")));
    QCOMPARE(WrittenIn(Doc()).chinese, S(u"宋体"));
    QCOMPARE(WrittenIn(Doc()).latin, S(u"Arial"));
    for (int entry : {0, 1, 2}) QCOMPARE(FieldText(Doc().fontChoices[entry].face), S(u"默认字体"));
    // Entries 3 and 4 keep their faces.
    QCOMPARE(FieldText(Doc().fontChoices[3].face), S(u"其他"));
    // Four choices, one rebuild each.
    QCOMPARE(m_owner->Rebuilds(), 4);
}

// The refresh reads entry 0 into 中文字体 and entry 1 into 英文字体.
void FontPageTest::refreshSelectsByPrefixAndKeepsUnknownFaces() {
    const QString face = QString::fromLatin1(kChineseFace);
    // The default faces by their own names show as "默认字体"; other names select by prefix,
    // letter case ignored.
    document::SetFixedText(Doc().fontChoices[0].face, u"wenquanyi micro");
    // Arial is the default Latin face (see faceChoicesKeepTheListText), so it shows as 默认字体.
    document::SetFixedText(Doc().fontChoices[1].face, u"Arial");
    m_page->RefreshPage();
    QVERIFY(List(S(u"中文字体"))->currentText().startsWith(face));
    QCOMPARE(List(S(u"英文字体"))->currentText(), S(u"默认字体"));
    // 宋体 is the default Chinese face, so it shows as 默认字体 too.
    document::SetFixedText(Doc().fontChoices[0].face, u"宋体");
    m_page->RefreshPage();
    QCOMPARE(List(S(u"中文字体"))->currentText(), S(u"默认字体"));
    // A face this machine does not have keeps the list where it was.
    QVERIFY(Choose(List(S(u"英文字体")), face));
    document::SetFixedText(Doc().fontChoices[1].face, u"No Such Face 123");
    m_page->RefreshPage();
    QCOMPARE(List(S(u"英文字体"))->currentText(), face);
    // Refreshing writes nothing.
    QCOMPARE(m_owner->Rebuilds(), 1);
    QCOMPARE(FieldText(Doc().fontChoices[1].face), S(u"No Such Face 123"));
}

void FontPageTest::pickedColourReachesEveryLayoutAtOnce() {
    // The scripted chooser answers the next colour request with (1, 2, 3).
    m_owner->Script().AnswerColour(QColor(1, 2, 3));
    Swatch(S(u"光标颜色"))->click();
    QCOMPARE(Swatch(S(u"光标颜色"))->Colour(), QColor(1, 2, 3));
    // The page holds colours with red in the low byte: (1, 2, 3) becomes 0x030201. In the records
    // an 0xFF alpha byte is added above it.
    QCOMPARE(m_page->Colour(CDlgSkinFont::kCaret), 0x030201u);
    const Written written = WrittenIn(Doc());
    QCOMPARE(written.caret, 0xFF030201u);
    // The other colours are written as the page holds them, opaque.
    QCOMPARE(written.composition, 0xFFC76B1Au);
    // 0x1434DE is (222, 52, 20) and 0xE47A1C is (28, 122, 228), the page's current focused and
    // non-focused colours.
    QCOMPARE(written.focused, 0xFF1434DEu);
    QCOMPARE(written.candidates, 0xFFE47A1Cu);
    QVERIFY(Restore()->isEnabled());
    QCOMPARE(m_owner->Rebuilds(), 1);

    m_owner->Script().AnswerColour(QColor(200, 100, 50));
    Swatch(S(u"非焦点候选词"))->click();
    // (200, 100, 50) becomes 0x3264C8. The caret keeps the earlier pick because every write uses
    // the page's current colours.
    QCOMPARE(WrittenIn(Doc()).candidates, 0xFF3264C8u);
    QCOMPARE(WrittenIn(Doc()).caret, 0xFF030201u);
}

void FontPageTest::cancelledColourChooserChangesNothing() {
    std::vector<uint8_t> before;
    QVERIFY(Doc().SaveToBytes(before));
    // std::nullopt stands for a cancelled chooser. The whole document is serialised before and
    // after, so any change at all would show.
    m_owner->Script().AnswerColour(std::nullopt);
    Swatch(S(u"焦点候选词"))->click();
    // The swatch still shows the focused colour it started with.
    QCOMPARE(Swatch(S(u"焦点候选词"))->Colour(), QColor(222, 52, 20));
    QVERIFY(!Restore()->isEnabled());
    QCOMPARE(m_owner->Rebuilds(), 0);
    std::vector<uint8_t> after;
    QVERIFY(Doc().SaveToBytes(after));
    QVERIFY(after == before);
}

void FontPageTest::restoreOnANewSkin() {
    for (const QString& name :
         {S(u"拼音串颜色"), S(u"焦点候选词"), S(u"非焦点候选词"), S(u"光标颜色")}) {
        // Each swatch gets its own scripted answer; one answer is used up per click.
        m_owner->Script().AnswerColour(QColor(9, 9, 9));
        Swatch(name)->click();
    }
    QVERIFY(Choose(List(S(u"字体大小")), S(u"20")));
    Restore()->click();
    const Written written = WrittenIn(Doc());
    QCOMPARE(written.composition, 0xFFC76B1Au);
    QCOMPARE(written.focused, 0xFF1434DEu);
    QCOMPARE(written.candidates, 0xFFE47A1Cu);
    // 0xE8863E is (62, 134, 232), the caret colour of the new skin shown in listsAndNames.
    QCOMPARE(written.caret, 0xFFE8863Eu);
    QCOMPARE(Swatch(S(u"非焦点候选词"))->Colour(), QColor(28, 122, 228));
    // Sizes and faces stay as chosen.
    QCOMPARE(written.size, 20);
    QVERIFY(!Restore()->isEnabled());
    // Six rebuilds: four colour picks, one size choice and the restore.
    QCOMPARE(m_owner->Rebuilds(), 6);
}

// Builds a skin whose horizontal window has four distinct colours, saves it, opens it, then
// changes, saves and restores.
void FontPageTest::restoreOnAnOpenedSkin() {
    QTemporaryDir dir;
    const std::string path = LocalPath(dir.filePath(S(u"colours.kvskn")));
    {
        document::SkinDocument made;
        made.horizontalWindow.composition.textColour = 0xFF010203;
        made.horizontalWindow.header.caretColour = 0xFF040506;
        made.horizontalWindow.candidates.textColour = 0xFF070809;
        made.horizontalWindow.header.focusedCandidateColour = 0xFF0A0B0C;
        // SignHeader runs on the header before the file is written.
        document::SignHeader(made.header);
        QVERIFY(made.SaveSkinFile(path));
    }
    QVERIFY(Doc().OpenSkinFile(path));
    m_page->RefreshPage();
    // 0xFF040506 read with red in the low byte is (6, 5, 4), so the page takes its colours from
    // the horizontal window.
    QCOMPARE(Swatch(S(u"光标颜色"))->Colour(), QColor(6, 5, 4));
    m_owner->Script().AnswerColour(QColor(255, 255, 255));
    Swatch(S(u"拼音串颜色"))->click();
    m_owner->Script().AnswerColour(QColor(255, 255, 255));
    Swatch(S(u"光标颜色"))->click();
    // Saved with the new colours, still restored to those the skin was opened with.
    QVERIFY(Doc().SaveSkinFile(path));
    Restore()->click();
    // WrittenIn needs all four layouts to agree, so restore wrote the horizontal window's colours
    // into every layout.
    const Written written = WrittenIn(Doc());
    QCOMPARE(written.composition, 0xFF010203u);
    QCOMPARE(written.caret, 0xFF040506u);
    QCOMPARE(written.candidates, 0xFF070809u);
    QCOMPARE(written.focused, 0xFF0A0B0Cu);
}

QTEST_MAIN(FontPageTest)
#include "font_page_test.moc"
