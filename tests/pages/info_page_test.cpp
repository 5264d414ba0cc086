// The "信息" page: the gate before every save (its checks, their order and what a refusal
// leaves behind), the header fields it signs, the description's limit, the two preview pictures
// and the upload button.
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "document/skin_file.h"
#include "document/text.h"
#include "page_fixture.h"
#include "pages/dlg_skin_info.h"
#include "pages/image_files.h"
#include "pages/image_import.h"
#include "pages/my_static.h"

using namespace kv;
using namespace kv::pages;
using namespace kv::pages::test;

namespace {

// Text as an input method commits it: any characters, in one event.
void Commit(QWidget* edit, const QString& text) {
    // Sends the event synchronously, so the edit already holds the text when this returns; unlike
    // key clicks, it reaches characters no key sequence types.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

// Searches every descendant, not only direct children, and returns the first group box whose title
// matches exactly, or nullptr when none does.
QGroupBox* Group(const QWidget* root, const QString& title) {
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
        if (group->title() == title) return group;
    }
    return nullptr;
}

// Copies the slot into a vector the test owns, so a value taken before an import or restore can be
// compared with the slot afterwards.
std::vector<uint8_t> SlotCopy(const document::SkinDocument& doc, int slot) {
    const auto bytes = doc.SlotBytes(slot);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

// Each test slot gets a fresh temporary folder, owner and page from init, so no header, slot or
// scripted answer carries over between slots.
class InfoPageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsAndTheirNames();
    void emailPattern_data();
    void emailPattern();
    void editsTakeThirtyOneUnits();
    void descriptionCountsEachLineBreakAsTwo();
    void refusalsComeInOrderAndKeepEarlierSteps_data();
    void refusalsComeInOrderAndKeepEarlierSteps();
    void everyApplyCountsTheRevisionDatesAndSigns();
    void digestAndEightBitTextsFollowThePage();
    void refreshShowsTheDocumentAndClearEmptiesThePage();
    void importScalesIntoTheSlotAndRestoreEmptiesANewSkin();
    void restoreOnAnOpenedSkinBringsBackItsPicture();
    void cancelledOrRefusedImportChangesNothing();
    void uploadNeedsAnOwner();
    void enterBreaksLinesInTheDescriptionOnly();

private:
    QLineEdit* Edit(const QString& name) const { return FindNamed<QLineEdit>(m_page.get(), name); }
    QPlainTextEdit* Description() const {
        return FindNamed<QPlainTextEdit>(m_page.get(), S(u"说明"));
    }
    // Any number other than 1 selects the second picture's group; the button is then looked up
    // inside that group by its text.
    QPushButton* PreviewButton(int picture, const QString& text) const {
        return FindNamed<QPushButton>(
            Group(m_page.get(), picture == 1 ? S(u"预览图1(96x72)") : S(u"预览图2(176x92)")), text);
    }
    // The box is found by the name "预览图" followed by the picture number, so 1 is the 96 x 72 box
    // and 2 is the 176 x 92 box.
    CMyStatic* Box(int picture) const {
        return FindNamed<CMyStatic>(m_page.get(), QStringLiteral("预览图%1").arg(picture));
    }
    // Types into the edits as a user does; an empty text leaves the edit empty.
    void Fill(const QString& name, const QString& author, const QString& email) {
        // Each edit is cleared first because a committed string goes in at the cursor and would
        // otherwise be added to the earlier text.
        for (auto [label, text] : {std::pair{S(u"名称"), name}, std::pair{S(u"作者"), author},
                                   std::pair{S(u"邮箱"), email}}) {
            QLineEdit* edit = Edit(label);
            edit->clear();
            Commit(edit, text);
        }
    }
    // A reference into the owner's document, so a test can set header fields before a refresh and
    // read what an apply wrote.
    document::SkinFileHeader& Header() { return m_owner->Document().header; }
    QString Path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeOwner> m_owner;
    std::unique_ptr<CDlgSkinInfo> m_page;
};

void InfoPageTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check here ends this test function before the owner and page are made.
    QVERIFY(m_dir->isValid());
    m_owner = std::make_unique<FakeOwner>();
    m_page = std::make_unique<CDlgSkinInfo>();
    // The owner supplies the document the page reads and writes and the scripted answers to its
    // messages and file dialogs.
    m_page->SetOwner(m_owner.get());
}

void InfoPageTest::cleanup() {
    // The script is checked while page and owner both exist; the page is then destroyed before the
    // owner it was given in init.
    m_owner->VerifyScriptDone();
    m_page.reset();
    m_owner.reset();
    m_dir.reset();
}

void InfoPageTest::controlsAndTheirNames() {
    QVERIFY(Edit(S(u"名称")) && Edit(S(u"作者")) && Edit(S(u"邮箱")) && Description());
    QVERIFY(Group(m_page.get(), S(u"作者信息")));
    for (int picture : {1, 2}) {
        // On a fresh page each picture can be imported but not yet restored.
        QVERIFY(PreviewButton(picture, S(u"导入"))->isEnabled());
        QVERIFY(!PreviewButton(picture, S(u"恢复"))->isEnabled());
    }
    QCOMPARE(Box(1)->size(), QSize(96, 72));
    QCOMPARE(Box(2)->size(), QSize(176, 92));
    QVERIFY(FindNamed<QPushButton>(m_page.get(), S(u"上传")));
    // An empty list means every control on the page carries a name the helpers can find.
    QCOMPARE(UnnamedControls(m_page.get()), QStringList());
    // A new page is empty, whatever the document holds, and writes nothing until applied.
    QVERIFY(Edit(S(u"名称"))->text().isEmpty());
    // The header keeps its default skin name although the name edit shows nothing.
    QCOMPARE(FieldText(Header().skinName), S(u"Korvane输入法"));
}

void InfoPageTest::emailPattern_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("accepted");
    // Together the rows give the accepted form: a local part of letters in either case, digits,
    // dots, hyphens and underscores; then one lower-case domain label; then a three-letter ending
    // or a two-letter pair such as co.uk.
    QTest::newRow("letters, digits, dot, hyphen, underscore") << S(u"a.b-c_9@example.com") << true;
    QTest::newRow("three-letter ending") << S(u"me@163.net") << true;
    QTest::newRow("two-letter ending and country") << S(u"me@sina.co.uk") << true;
    QTest::newRow("upper case before the at sign") << S(u"Me.Name@mail.cn") << true;
    QTest::newRow("sub-domain") << S(u"me@mail.example.com") << false;
    QTest::newRow("upper case after the at sign") << S(u"me@Example.com") << false;
    QTest::newRow("trailing blank") << S(u"me@example.com ") << false;
    QTest::newRow("leading blank") << S(u" me@example.com") << false;
    QTest::newRow("Chinese local part") << S(u"张三@example.com") << false;
    QTest::newRow("no at sign") << S(u"me.example.com") << false;
    QTest::newRow("four-letter ending") << S(u"me@example.info") << false;
    QTest::newRow("one-letter country") << S(u"me@example.co.u") << false;
    QTest::newRow("empty local part") << S(u"@example.com") << false;
}

void InfoPageTest::emailPattern() {
    QFETCH(QString, email);
    QFETCH(bool, accepted);
    // Name and author are valid, so the e-mail check is the only one that can refuse.
    Fill(S(u"皮肤"), S(u"作者"), email);
    QCOMPARE(m_page->ApplyPage(), accepted ? 1 : 0);
    const QString stored = FieldText(Header().authorEmail);
    if (accepted) {
        QCOMPARE(stored, email);
        QVERIFY(m_owner->Script().Messages().isEmpty());
    } else {
        // A refused address is never written, so the field keeps the empty value of a new
        // document.
        QVERIFY(stored.isEmpty());
        QCOMPARE(m_owner->Script().Messages(), QStringList{S(u"邮箱内容格式不正确，请重新填写。")});
        QCOMPARE(m_owner->Script().Calls().back().icon, MessageIcon::kInformation);
    }
    // The same verdict must come from the 8-bit form of the address, checked outside the page.
    QCOMPARE(IsAcceptedEmail(document::ToGbk(email.toStdU16String())), accepted);
}

void InfoPageTest::editsTakeThirtyOneUnits() {
    // Thirty-two keys are typed into each edit and only thirty-one are kept.
    const QString thirtyTwo = QString(32, u'n');
    for (const QString& label : {S(u"名称"), S(u"作者"), S(u"邮箱")}) {
        QTest::keyClicks(Edit(label), thirtyTwo);
        QCOMPARE(Edit(label)->text(), QString(31, u'n'));
    }
    Edit(S(u"邮箱"))->clear();
    // 20 letters plus the 12 of "@example.com" make 32; the cut leaves 20 letters and
    // "@example.co", 31 units, and the apply below still accepts that two-letter ending.
    QTest::keyClicks(Edit(S(u"邮箱")), QString(20, u'm') + S(u"@example.com"));
    QCOMPARE(Edit(S(u"邮箱"))->text().size(), 31);
    QCOMPARE(m_page->ApplyPage(), 1);
    QCOMPARE(FieldText(Header().skinName), QString(31, u'n'));
    QCOMPARE(FieldText(Header().authorName), QString(31, u'n'));
    // Committed text is cut the same way, in UTF-16 units.
    Edit(S(u"名称"))->clear();
    // Each of these characters is one UTF-16 unit, so 40 committed characters become 31.
    Commit(Edit(S(u"名称")), QString(40, u'皮'));
    QCOMPARE(Edit(S(u"名称"))->text(), QString(31, u'皮'));
}

void InfoPageTest::descriptionCountsEachLineBreakAsTwo() {
    QPlainTextEdit* description = Description();
    Fill(S(u"皮肤"), S(u"作者"), S(u"me@example.com"));
    description->setFocus();
    // 125 letters leave room for two more units, which a line break takes up on its own.
    Commit(description, QString(125, u'a'));
    QTest::keyClick(description, Qt::Key_Return);
    // 125 + 2 = 127: nothing more fits, neither a letter nor another line break.
    QTest::keyClick(description, Qt::Key_B);
    QTest::keyClick(description, Qt::Key_Return);
    QCOMPARE(description->toPlainText(), QString(125, u'a') + u'\n');
    QCOMPARE(m_page->ApplyPage(), 1);
    // The line feed in the edit is stored as a carriage return and line feed pair.
    QCOMPARE(FieldText(Header().description), QString(125, u'a') + S(u"\r\n"));

    // A paste keeps the part that fits, cut before a line break that would not.
    description->clear();
    // Stored lengths: 60 + 2 + 64 = 126; the next line break would make 128, so it and the "zz"
    // after it are both dropped.
    Commit(description, QString(60, u'x') + S(u"\n") + QString(64, u'y') + S(u"\nzz"));
    QCOMPARE(description->toPlainText(), QString(60, u'x') + u'\n' + QString(64, u'y'));
    QCOMPARE(StoredLength(description->toPlainText()), 126);

    // A text that reaches the page from a file with bare line feeds may be too long once they
    // become pairs; the page refuses it instead of cutting it.
    document::SetFixedText(Header().description,
                           (QString(100, u'd') + QString(14, u'\n')).toStdU16String());
    // 100 letters and 14 line feeds fill 114 characters of the edit, but stored they make 100 + 28
    // = 128, one over the limit of 127.
    m_page->RefreshPage();
    // The refresh put the header's own texts into the edits, so valid ones are typed again and
    // only the description can refuse.
    Fill(S(u"皮肤"), S(u"作者"), S(u"me@example.com"));
    QCOMPARE(m_page->ApplyPage(), 0);
    QCOMPARE(m_owner->Script().Messages(),
             QStringList{S(u"说明最大长度不超过127个文字，请重新填写。")});
}

void InfoPageTest::refusalsComeInOrderAndKeepEarlierSteps_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("stored");  // how many of name, author, e-mail were written
    // The checks run name, author, e-mail, and each field is written before the next is checked,
    // so the stored count is the number of checks passed before the refusal.
    QTest::newRow("empty name") << QString() << QString() << QString()
                                << S(u"皮肤名字不能为空，请重新填写。") << 0;
    QTest::newRow("empty author") << S(u"新名字") << QString() << QString()
                                  << S(u"作者名字不能为空，请重新填写。") << 1;
    QTest::newRow("empty e-mail") << S(u"新名字") << S(u"新作者") << QString()
                                  << S(u"邮箱不能为空，请重新填写。") << 2;
    // "me@x" is not empty, so it passes the third check and is refused only by the pattern.
    QTest::newRow("malformed e-mail") << S(u"新名字") << S(u"新作者") << S(u"me@x")
                                      << S(u"邮箱内容格式不正确，请重新填写。") << 2;
}

void InfoPageTest::refusalsComeInOrderAndKeepEarlierSteps() {
    QFETCH(QString, name);
    QFETCH(QString, author);
    QFETCH(QString, email);
    QFETCH(QString, message);
    QFETCH(int, stored);
    // A copy, not a reference, so the comparisons below see the header as it was before the apply.
    const document::SkinFileHeader before = Header();
    Fill(name, author, email);
    QCOMPARE(m_page->ApplyPage(), 0);
    QCOMPARE(m_owner->Script().Messages(), QStringList{message});
    QCOMPARE(m_owner->Script().Calls().back().icon, MessageIcon::kInformation);
    QCOMPARE(FieldText(Header().skinName), stored >= 1 ? name : FieldText(before.skinName));
    QCOMPARE(FieldText(Header().authorName), stored >= 2 ? author : FieldText(before.authorName));
    // No row gets past the e-mail check, so the address is never written.
    QVERIFY(document::FixedText(Header().authorEmail).empty());
    // Date, revision and signature come after every check.
    QCOMPARE(Header().revision, before.revision);
    QVERIFY(std::memcmp(Header().signature, before.signature, sizeof before.signature) == 0);
    // The 8-bit texts are kept up to the step that refused, refused text included.
    QCOMPARE(m_page->GetSkinNameA(), document::ToGbk(name.toStdU16String()));
    // The author's 8-bit text is set only once the name step has passed, and the e-mail's only
    // once the author step has.
    QCOMPARE(m_page->GetAuthorNameA(),
             stored >= 1 ? document::ToGbk(author.toStdU16String()) : std::string());
    QCOMPARE(m_page->GetAuthorEmailA(),
             stored >= 2 ? document::ToGbk(email.toStdU16String()) : std::string());
}

void InfoPageTest::everyApplyCountsTheRevisionDatesAndSigns() {
    // An old date makes the change to today's date visible after the apply.
    document::SetFixedText(Header().editDate, u"2001-1-1");
    QCOMPARE(Header().revision, uint16_t(1));
    Fill(S(u"皮肤"), S(u"作者"), S(u"me@example.com"));
    QCOMPARE(m_page->ApplyPage(), 1);
    QCOMPARE(Header().revision, uint16_t(2));
    QCOMPARE(document::FixedText(Header().editDate), document::FormatToday());
    // The signature must check both from the header and from the name, author and today's date
    // against the 32 signature bytes.
    QVERIFY(document::VerifySkinSignature(Header()));
    QVERIFY(document::VerifySkinSignature(u"皮肤", u"作者", document::FormatToday(),
                                          std::string_view(Header().signature, 32)));
    // Nothing changed, and still one more.
    QCOMPARE(m_page->ApplyPage(), 1);
    QCOMPARE(Header().revision, uint16_t(3));
    // The revision is 16 bits, so one apply past 65535 wraps it to 0.
    Header().revision = 65535;
    QCOMPARE(m_page->ApplyPage(), 1);
    QCOMPARE(Header().revision, uint16_t(0));
    // Applying the info page never asks the owner for a rebuild.
    QCOMPARE(m_owner->Rebuilds(), 0);
}

void InfoPageTest::digestAndEightBitTextsFollowThePage() {
    Fill(S(u"皮肤"), S(u"作者"), S(u"me@example.com"));
    QCOMPARE(m_page->ApplyPage(), 1);
    QCOMPARE(m_page->GetSkinNameA(), std::string("\xC6\xA4\xB7\xF4"));  // 皮肤 in GBK
    QCOMPARE(m_page->GetAuthorEmailA(), std::string("me@example.com"));
    // The digest reads the edits as they stand, not the document; the 8-bit texts wait for
    // the next apply.
    Edit(S(u"名称"))->clear();
    Commit(Edit(S(u"名称")), S(u"别的"));
    // 33 bytes, all set to 'x', show that the digest writes its terminator at index 32 and fills
    // the 32 bytes before it.
    char digest[33];
    std::memset(digest, 'x', sizeof digest);
    m_page->ComputeAuthorDigest(digest);
    QCOMPARE(digest[32], '\0');
    // The digest covers the name edit's text followed by the author's, here "别的" and "作者" joined.
    QCOMPARE(std::string(digest), document::ComputeTextDigest(u"别的作者"));
    QCOMPARE(m_page->GetSkinNameA(), std::string("\xC6\xA4\xB7\xF4"));
}

void InfoPageTest::refreshShowsTheDocumentAndClearEmptiesThePage() {
    document::SetFixedText(Header().skinName, u"蓝天");
    document::SetFixedText(Header().authorName, u"小王");
    document::SetFixedText(Header().authorEmail, u"wang@example.com");
    document::SetFixedText(Header().description, u"第一行\r\n第二行");
    // Slot 8 backs the second preview box; the picture is 40 x 30, smaller than the box.
    const QImage picture = Filled(40, 30, 0xFF2060A0);
    QVERIFY(WritePngFile(Path(S(u"p.png")), picture));
    QVERIFY(m_owner->Document().LoadSlotFromFile(8, LocalPath(Path(S(u"p.png")))));
    m_page->RefreshPage();
    QCOMPARE(Edit(S(u"名称"))->text(), S(u"蓝天"));
    QCOMPARE(Edit(S(u"作者"))->text(), S(u"小王"));
    QCOMPARE(Edit(S(u"邮箱"))->text(), S(u"wang@example.com"));
    QCOMPARE(Description()->toPlainText(), S(u"第一行\n第二行"));
    QCOMPARE(Box(2)->CurrentMode(), CMyStatic::Mode::kBytes);
    QCOMPARE(Box(2)->NaturalSize(), (PictureSize{40, 30}));
    // 88, 46 is the centre of the 176 x 92 box, which the smaller picture must cover.
    QCOMPARE(Box(2)->Picture().pixel(88, 46), 0xFF2060A0u);
    // Applying what was shown gives back the same texts.
    QCOMPARE(m_page->ApplyPage(), 1);
    // The description shown with line feeds is stored again with pairs, matching what was read.
    QCOMPARE(FieldText(Header().description), S(u"第一行\r\n第二行"));

    // Clearing empties the edits and the picture box but writes nothing to the header.
    m_page->ClearPage();
    for (const QString& label : {S(u"名称"), S(u"作者"), S(u"邮箱")})
        QVERIFY(Edit(label)->text().isEmpty());
    QVERIFY(Description()->toPlainText().isEmpty());
    QCOMPARE(Box(2)->CurrentMode(), CMyStatic::Mode::kEmpty);
    // Clearing is the page's business only.
    QCOMPARE(FieldText(Header().skinName), S(u"蓝天"));
}

void InfoPageTest::importScalesIntoTheSlotAndRestoreEmptiesANewSkin() {
    document::SkinDocument& doc = m_owner->Document();
    QVERIFY(!doc.Slot(7).HoldsData());
    // Marked as left out, so the import must be what includes slot 7 again.
    doc.slotIncluded[7] = false;
    const QString source = Path(S(u"wide.png"));
    // 300 x 200 goes into the slot as exactly 96 x 72, whatever its proportions.
    QVERIFY(WritePngFile(source, Filled(300, 200, 0xFF10A040)));
    m_owner->Script().AnswerOpenFile(source);
    PreviewButton(1, S(u"导入"))->click();
    // The slot holds a copy at exactly 96 x 72, and is part of the skin.
    QCOMPARE(GetImageDataSize(doc.SlotBytes(7)), (PictureSize{96, 72}));
    QVERIFY(doc.slotIncluded[7]);
    QVERIFY(!doc.Slot(8).HoldsData());
    QCOMPARE(Box(1)->CurrentMode(), CMyStatic::Mode::kFile);
    QCOMPARE(Box(1)->Picture().pixel(50, 40), 0xFF10A040u);
    // Preview paths are counted from 0, so index 0 belongs to picture 1.
    QVERIFY(!m_page->PreviewPath(0).isEmpty());
    QVERIFY(PreviewButton(1, S(u"恢复"))->isEnabled());
    QVERIFY(!PreviewButton(2, S(u"恢复"))->isEnabled());
    // One import asks exactly once for a file.
    QCOMPARE(m_owner->Script().CountOf(ScriptedInteraction::Kind::kOpenFile), 1);
    QCOMPARE(m_owner->Script().Calls().front().request.filter,
             S(u"Korvane输入法预览文件 (*.png;*.bmp;*.jpg;*.jpeg)"));
    // The preview pictures are not drawn by the engine: nothing to rebuild.
    QCOMPARE(m_owner->Rebuilds(), 0);

    // A new skin has no preview picture to go back to.
    PreviewButton(1, S(u"恢复"))->click();
    // With no picture in the opened file, restore empties the slot again.
    QVERIFY(!doc.Slot(7).HoldsData());
    QCOMPARE(Box(1)->CurrentMode(), CMyStatic::Mode::kEmpty);
    QVERIFY(m_page->PreviewPath(0).isEmpty());
    QVERIFY(!PreviewButton(1, S(u"恢复"))->isEnabled());
}

void InfoPageTest::restoreOnAnOpenedSkinBringsBackItsPicture() {
    // A skin file whose second preview picture is a 176 x 92 PNG.
    const QString original = Path(S(u"original.png"));
    QVERIFY(WritePngFile(original, Filled(176, 92, 0xFF804020)));
    {
        // Kept in its own scope so this document is gone before the owner's document opens the
        // saved file.
        document::SkinDocument made;
        QVERIFY(made.LoadSlotFromFile(8, LocalPath(original)));
        made.slotIncluded[8] = true;
        document::SignHeader(made.header);
        QVERIFY(made.SaveSkinFile(LocalPath(Path(S(u"skin.kvskn")))));
    }
    document::SkinDocument& doc = m_owner->Document();
    QVERIFY(doc.OpenSkinFile(LocalPath(Path(S(u"skin.kvskn")))));
    const std::vector<uint8_t> fromFile = SlotCopy(doc, 8);
    // Opening gives back the PNG's bytes exactly as they were loaded.
    QCOMPARE(fromFile, ReadBytes(original));
    m_page->RefreshPage();

    const QString other = Path(S(u"other.bmp"));
    QVERIFY(WriteBmpFile(other, Filled(50, 50, 0xFF0000FF)));
    m_owner->Script().AnswerOpenFile(other);
    PreviewButton(2, S(u"导入"))->click();
    // A 50 x 50 BMP replaces the slot's bytes; the box shows it over its centre.
    QVERIFY(SlotCopy(doc, 8) != fromFile);
    QCOMPARE(Box(2)->Picture().pixel(88, 46), 0xFF0000FFu);

    PreviewButton(2, S(u"恢复"))->click();
    // Restore brings back the bytes the skin file held, shows them as bytes, and disables itself.
    QCOMPARE(SlotCopy(doc, 8), fromFile);
    QCOMPARE(Box(2)->CurrentMode(), CMyStatic::Mode::kBytes);
    QCOMPARE(Box(2)->Picture().pixel(88, 46), 0xFF804020u);
    QVERIFY(!PreviewButton(2, S(u"恢复"))->isEnabled());
}

void InfoPageTest::cancelledOrRefusedImportChangesNothing() {
    document::SkinDocument& doc = m_owner->Document();
    const QString first = Path(S(u"first.png"));
    QVERIFY(WritePngFile(first, Filled(96, 72, 0xFF00FF00)));
    m_owner->Script().AnswerOpenFile(first);
    PreviewButton(1, S(u"导入"))->click();
    // The first picture is imported and restored, which leaves slot 7 empty and its restore button
    // disabled.
    PreviewButton(1, S(u"恢复"))->click();  // back to an empty slot, "恢复" disabled
    QVERIFY(WritePngFile(first, Filled(96, 72, 0xFF00FF00)));
    m_owner->Script().AnswerOpenFile(first);
    // The second picture now holds the green 96 x 72 picture that the failed imports must leave
    // alone.
    PreviewButton(2, S(u"导入"))->click();
    const std::vector<uint8_t> before = SlotCopy(doc, 8);
    const QString path = m_page->PreviewPath(1);
    // Earlier script entries are dropped, so the message check at the end sees only the failed
    // imports.
    m_owner->Script().Clear();

    const QString large = Path(S(u"large.bmp"));
    // 801 x 600 is one pixel wider than the allowed 800 x 600.
    QVERIFY(WriteBmpFile(large, Filled(801, 600, 0xFFFF0000)));
    const QString broken = Path(S(u"broken.jpg"));
    // Four bytes that no picture reader accepts.
    QVERIFY(WriteBytes(broken, {1, 2, 3, 4}));
    // Each choice is tried on both pictures: a cancel shows no message, and each refusal shows one
    // per picture, two in all.
    for (const QString& chosen : {QString() /* cancelled */, large, broken}) {
        for (int picture : {1, 2}) {
            m_owner->Script().AnswerOpenFile(chosen);
            PreviewButton(picture, S(u"导入"))->click();
        }
    }
    QVERIFY(!doc.Slot(7).HoldsData());
    QCOMPARE(SlotCopy(doc, 8), before);
    QCOMPARE(Box(1)->CurrentMode(), CMyStatic::Mode::kEmpty);
    QCOMPARE(Box(2)->Picture().pixel(88, 46), 0xFF00FF00u);
    QCOMPARE(m_page->PreviewPath(1), path);
    QVERIFY(!PreviewButton(1, S(u"恢复"))->isEnabled());
    QCOMPARE(m_owner->Script().Messages(),
             QStringList({S(u"图片尺寸不要超过800*600。"), S(u"图片尺寸不要超过800*600。"),
                          S(u"图片无法读取，请重新选择。"), S(u"图片无法读取，请重新选择。")}));
}

void InfoPageTest::uploadNeedsAnOwner() {
    FindNamed<QPushButton>(m_page.get(), S(u"上传"))->click();
    QCOMPARE(m_owner->Uploads(), 1);
    // A page given no owner: its upload click leaves the fixture's count unchanged and its apply
    // refuses.
    CDlgSkinInfo alone;
    FindNamed<QPushButton>(&alone, S(u"上传"))->click();
    QCOMPARE(alone.ApplyPage(), 0);
    QCOMPARE(m_owner->Uploads(), 1);
}

void InfoPageTest::enterBreaksLinesInTheDescriptionOnly() {
    // The page inside a main window that counts the keys reaching it.
    struct Host final : QMainWindow {
        int keys = 0;
        void keyPressEvent(QKeyEvent* event) override {
            ++keys;
            event->accept();
        }
    } host;
    // With the page as the host's child, keys the page does not accept go on to the host.
    m_page->setParent(&host);
    host.setCentralWidget(m_page.get());
    m_page->ShowPage(true);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPlainTextEdit* description = Description();
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("ab"));
    QTest::keyClick(description, Qt::Key_Return);
    // Both Return and Enter break a line in the description.
    QTest::keyClick(description, Qt::Key_Enter);
    QTest::keyClicks(description, QStringLiteral("c"));
    QCOMPARE(description->toPlainText(), S(u"ab\n\nc"));
    for (QWidget* target :
         {static_cast<QWidget*>(description), static_cast<QWidget*>(Edit(S(u"名称")))}) {
        QTest::keyClick(target, Qt::Key_Escape);
    }
    QTest::keyClick(Edit(S(u"名称")), Qt::Key_Return);
    // Return, Enter and Escape in the description and Escape and Return in the name edit all stop
    // at the page.
    QCOMPARE(host.keys, 0);
    // Other keys go on to the main window; Tab leaves the description.
    QTest::keyClick(Edit(S(u"名称")), Qt::Key_F5);
    QCOMPARE(host.keys, 1);
    description->setFocus();
    // Tab moves focus away rather than adding a character.
    QTest::keyClick(description, Qt::Key_Tab);
    QCOMPARE(description->toPlainText(), S(u"ab\n\nc"));
    QVERIFY(!description->hasFocus());
    // The page is taken back from the host before the host goes out of scope, so the host does not
    // destroy the page that m_page still owns.
    m_page->setParent(nullptr);
}

QTEST_MAIN(InfoPageTest)
#include "info_page_test.moc"
