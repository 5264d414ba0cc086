// The shared page kit: number edits, the key rule every page follows, the anchor list and the
// accessible names of controls.
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "page_fixture.h"
#include "pages/my_static.h"
#include "pages/number_edit.h"
#include "pages/page_kit.h"

using namespace kv::pages;
using namespace kv::pages::test;

namespace {

// A minimal page that puts one of each kit control in a form, so the key and naming tests run
// against real kit wiring. Apply and Refresh just return 1.
class KitPage final : public Page<IDlg> {
public:
    explicit KitPage(QWidget* parent) : Page(parent) {
        auto* form = new QFormLayout(this);
        m_number = new NumberEdit(NumberEdit::Range::kOffset, this);
        // AddRow gives the control its label as accessible name and makes the label its buddy, as
        // the naming test checks.
        AddRow(form, QStringLiteral("X偏移"), m_number);
        m_anchor = MakeAnchorList(this);
        AddRow(form, QStringLiteral("对齐"), m_anchor);
        m_import = MakeButton(QStringLiteral("导入"), this);
        form->addRow(m_import);
        m_box = new CMyStatic(QSize(96, 72), this);
        // The picture box has no label row, so it is named directly.
        NameControl(m_box, QStringLiteral("预览图1"));
        form->addRow(m_box);
    }
    int ApplyPage() override { return 1; }
    int RefreshPage() override { return 1; }

    NumberEdit* m_number;
    QComboBox* m_anchor;
    QPushButton* m_import;
    CMyStatic* m_box;
};

// The main window as far as keys go: counts the key presses that reach it.
class KeyHost final : public QMainWindow {
public:
    int reached = 0;

protected:
    // Accepting stops the event here, and reached counts only the keys the page passed on.
    void keyPressEvent(QKeyEvent* event) override {
        ++reached;
        event->accept();
    }
};

}  // namespace

class KitTest : public QObject {
    Q_OBJECT

private slots:
    void numberEditReadsTheLeadingNumberCutTo16Bits_data();
    void numberEditReadsTheLeadingNumberCutTo16Bits();
    void numberEditRunsItsChangeHandlingForCodeAndTyping();
    void numberEditButtonsStepWithinTheRange();
    void pagesSwallowEnterAndEscapeAndPassOtherKeysOn();
    void anchorListNamesTheNineAnchors();
    void controlsCarryTheirLabelsAsAccessibleNames();
};

// unsigned16 and signed16 are the low 16 bits of value: 70000-65536 = 4464; -70000+2*65536 =
// 61072, which read as signed is 61072-65536 = -4464; -7 gives 65529.
void KitTest::numberEditReadsTheLeadingNumberCutTo16Bits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("unsigned16");
    QTest::addColumn<int>("signed16");
    QTest::newRow("digits then letters") << QStringLiteral("12ab") << 12 << 12 << 12;
    QTest::newRow("letters only") << QStringLiteral("abc") << 0 << 0 << 0;
    QTest::newRow("empty") << QString() << 0 << 0 << 0;
    QTest::newRow("beyond 16 bits") << QStringLiteral("70000") << 70000 << 4464 << 4464;
    QTest::newRow("negative beyond 16 bits")
        << QStringLiteral("-70000") << -70000 << 61072 << -4464;
    QTest::newRow("blanks and sign") << QStringLiteral(" \t-7x") << -7 << 65529 << -7;
    QTest::newRow("plus sign") << QStringLiteral("+5") << 5 << 5 << 5;
    QTest::newRow("sign without digits") << QStringLiteral("-") << 0 << 0 << 0;
    // Full-width digits are two bytes each in the 8-bit code page, not digits.
    QTest::newRow("full-width digits") << QStringLiteral("１２") << 0 << 0 << 0;
    QTest::newRow("chinese after digits") << QStringLiteral("8像素") << 8 << 8 << 8;
    // Overflow saturates at the int limits rather than wrapping. The high limit's low bits are all
    // ones, giving 65535 or -1, and the low limit's low bits are all zero.
    QTest::newRow("saturates") << QStringLiteral("99999999999") << 2147483647 << 65535 << -1;
    QTest::newRow("saturates low") << QStringLiteral("-99999999999") << (-2147483647 - 1) << 0 << 0;
}

void KitTest::numberEditReadsTheLeadingNumberCutTo16Bits() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, unsigned16);
    QFETCH(int, signed16);
    // The text must round-trip unchanged; parsing affects only the value getters.
    NumberEdit edit(NumberEdit::Range::kOffset);
    edit.SetText(text);
    QCOMPARE(edit.Text(), text);
    QCOMPARE(edit.Value(), value);
    QCOMPARE(int{edit.UnsignedValue()}, unsigned16);
    QCOMPARE(int{edit.SignedValue()}, signed16);
}

void KitTest::numberEditRunsItsChangeHandlingForCodeAndTyping() {
    NumberEdit edit(NumberEdit::Range::kBorder);
    QSignalSpy changed(&edit, &NumberEdit::Changed);
    // SetValue and SetText emit Changed even when the value does not change, so each of these
    // three calls counts.
    edit.SetValue(12);
    QCOMPARE(changed.count(), 1);
    // Filling an edit with the text it already shows still writes through.
    edit.SetText(QStringLiteral("12"));
    QCOMPARE(changed.count(), 2);
    edit.SetValue(12);
    QCOMPARE(changed.count(), 3);

    // Every keystroke is a change, as typing is.
    edit.Edit()->clear();
    changed.clear();
    QTest::keyClicks(edit.Edit(), QStringLiteral("7a"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(edit.Text(), QStringLiteral("7a"));
    QCOMPARE(edit.Value(), 7);
}

void KitTest::numberEditButtonsStepWithinTheRange() {
    NumberEdit border(NumberEdit::Range::kBorder);
    NumberEdit offset(NumberEdit::Range::kOffset);
    QCOMPARE(border.Minimum(), 0);
    QCOMPARE(border.Maximum(), 500);
    QCOMPARE(offset.Minimum(), -500);
    QCOMPARE(offset.Maximum(), 500);
    QCOMPARE(border.Text(), QStringLiteral("0"));

    border.DownButton()->click();
    QCOMPARE(border.Text(), QStringLiteral("0"));
    // The up button reads the leading number, 12, and steps to 13.
    border.SetText(QStringLiteral("12ab"));
    border.UpButton()->click();
    QCOMPARE(border.Text(), QStringLiteral("13"));
    border.SetValue(500);
    border.UpButton()->click();
    QCOMPARE(border.Text(), QStringLiteral("500"));
    // Typed beyond the range, the buttons bring it back inside.
    border.SetValue(70000);
    border.DownButton()->click();
    QCOMPARE(border.Text(), QStringLiteral("499"));

    offset.SetValue(-500);
    offset.DownButton()->click();
    QCOMPARE(offset.Text(), QStringLiteral("-500"));
    offset.UpButton()->click();
    QCOMPARE(offset.Text(), QStringLiteral("-499"));
    // The arrow keys in the edit do what the buttons do.
    QTest::keyClick(offset.Edit(), Qt::Key_Down);
    QCOMPARE(offset.Text(), QStringLiteral("-500"));
    QTest::keyClick(offset.Edit(), Qt::Key_Up);
    QCOMPARE(offset.Text(), QStringLiteral("-499"));
}

void KitTest::pagesSwallowEnterAndEscapeAndPassOtherKeysOn() {
    KeyHost host;
    auto* page = new KitPage(&host);
    host.setCentralWidget(page);
    page->ShowPage(true);
    int saves = 0;
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &host);
    connect(save, &QShortcut::activated, this, [&saves] { ++saves; });
    host.show();
    host.activateWindow();
    // Waiting for activation makes the key clicks and the shortcut reach this window.
    QVERIFY(QTest::qWaitForWindowActive(&host));

    QWidget* edit = page->m_number->Edit();
    edit->setFocus();
    // Return, Enter and Escape each go to both the number edit and the anchor combo box; none may
    // reach the host or hide the page.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(edit, key);
        QTest::keyClick(page->m_anchor, key);
    }
    QCOMPARE(host.reached, 0);
    QVERIFY(page->isVisible());

    // A key no control uses travels on to the main window; its shortcuts work from the page.
    QTest::keyClick(edit, Qt::Key_F5);
    QCOMPARE(host.reached, 1);
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves, 1);
    QCOMPARE(page->m_number->Text(), QStringLiteral("0"));
}

// The nine anchors run row by row from top left to bottom right, and the list starts on the first.
void KitTest::anchorListNamesTheNineAnchors() {
    QWidget parent;
    QComboBox* anchors = MakeAnchorList(&parent);
    QStringList names;
    for (int i = 0; i < anchors->count(); ++i) names.append(anchors->itemText(i));
    QCOMPARE(names,
             QStringList({QStringLiteral("左上"), QStringLiteral("中上"), QStringLiteral("右上"),
                          QStringLiteral("左中"), QStringLiteral("中中"), QStringLiteral("右中"),
                          QStringLiteral("左下"), QStringLiteral("中下"), QStringLiteral("右下")}));
    QCOMPARE(anchors->currentIndex(), 0);
}

void KitTest::controlsCarryTheirLabelsAsAccessibleNames() {
    KitPage page(nullptr);
    // On failure the message lists the class and object name of each unnamed control.
    QVERIFY2(UnnamedControls(&page).isEmpty(), qPrintable(UnnamedControls(&page).join(u',')));

    // The label stands beside the edit as its buddy; edit and buttons are named after it.
    NumberEdit* number = FindNamed<NumberEdit>(&page, QStringLiteral("X偏移"));
    QCOMPARE(number, page.m_number);
    QCOMPARE(number->Edit()->accessibleName(), QStringLiteral("X偏移"));
    QCOMPARE(number->UpButton()->accessibleName(), QStringLiteral("X偏移 增加"));
    QCOMPARE(number->DownButton()->accessibleName(), QStringLiteral("X偏移 减少"));
    QLabel* label = nullptr;
    // Finds the label by its text; if several match, the last one is kept.
    for (QLabel* l : page.findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("X偏移")) label = l;
    }
    QVERIFY(label);
    QCOMPARE(label->buddy(), number);
    QCOMPARE(FindNamed<QComboBox>(&page, QStringLiteral("对齐")), page.m_anchor);
    QCOMPARE(FindNamed<QPushButton>(&page, QStringLiteral("导入")), page.m_import);
    QCOMPARE(FindNamed<CMyStatic>(&page, QStringLiteral("预览图1")), page.m_box);

    // The check finds a control nobody named.
    auto* stray = new QLineEdit(&page);
    stray->setObjectName(QStringLiteral("stray"));
    QCOMPARE(UnnamedControls(&page), QStringList{QStringLiteral("QLineEdit stray")});
}

QTEST_MAIN(KitTest)
#include "kit_test.moc"
