// The "检错" wizard: its scene names and counter, the steps it reports to the main window, and
// the last step that saves.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "page_fixture.h"
#include "pages/dlg_check.h"

using namespace kv::pages;
using namespace kv::pages::test;

// Drives the check wizard through its previous/next buttons. FakeOwner records each step the page
// reports and each save request.
class CheckPageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nextGoesThroughTheScenesAndTheLastPressSaves();
    void previousFromTheLastStep();
    void stepZeroDisablesPreviousAndLeavingItWhitensTheBackground();
    void refreshReportsTheStepAgain();

private:
    // Both helpers assume the page has labels with these object names; a missing label would be
    // dereferenced as null.
    QString SceneText() const {
        return m_page->findChild<QLabel*>(QStringLiteral("checkScene"))->text();
    }
    QString Counter() const {
        return m_page->findChild<QLabel*>(QStringLiteral("checkCounter"))->text();
    }

    std::unique_ptr<FakeOwner> m_owner;
    std::unique_ptr<CDlgCheck> m_page;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};

// A fresh page and owner are made for each test, so every test starts at step 0 with no recorded
// steps or saves.
void CheckPageTest::init() {
    m_owner = std::make_unique<FakeOwner>();
    m_page = std::make_unique<CDlgCheck>();
    m_page->SetOwner(m_owner.get());
    m_previous = FindNamed<QPushButton>(m_page.get(), S(u"上一步"));
    m_next = FindNamed<QPushButton>(m_page.get(), S(u"下一步"));
    QVERIFY(m_previous && m_next);
}

// VerifyScriptDone runs before teardown. The page is destroyed before the owner whose raw pointer
// it was given.
void CheckPageTest::cleanup() {
    m_owner->VerifyScriptDone();
    m_page.reset();
    m_owner.reset();
}

// At step 0 the counter reads (1/7). Press n moves to step n, shows scenes[n - 1] and the counter
// (n + 1/7).
void CheckPageTest::nextGoesThroughTheScenesAndTheLastPressSaves() {
    QCOMPARE(UnnamedControls(m_page.get()), QStringList());
    QCOMPARE(SceneText(), S(u"不同背景颜色下的输入场景"));
    QCOMPARE(Counter(), S(u"(1/7)"));
    const QStringList scenes = {S(u"状态栏检测场景"),
                                S(u"输入文字较长的场景"),
                                S(u"候选为3的场景"),
                                S(u"候选为9的场景"),
                                S(u"拼音串较长，按翻页键后候选不完全匹配时的场景"),
                                S(u"保存皮肤")};
    for (int press = 1; press <= 6; ++press) {
        m_next->click();
        QCOMPARE(m_page->Step(), press);
        QCOMPARE(SceneText(), scenes[press - 1]);
        QCOMPARE(Counter(), QStringLiteral("(%1/7)").arg(press + 1));
        QVERIFY(m_previous->isEnabled());
    }
    QCOMPARE(m_next->text(), S(u"保存"));
    QCOMPARE(m_next->accessibleName(), S(u"保存"));
    // The saving step is not reported: the preview keeps the scene of the step before.
    QCOMPARE(m_owner->CheckSteps(), (std::vector<int>{1, 2, 3, 4, 5}));
    QCOMPARE(m_owner->Saves(), 0);

    // Pressing 保存 at step 6 requests one save and leaves the step, label and reported steps
    // unchanged.
    m_next->click();
    QCOMPARE(m_owner->Saves(), 1);
    QCOMPARE(m_page->Step(), 6);
    QCOMPARE(Counter(), S(u"(7/7)"));
    QCOMPARE(m_next->text(), S(u"保存"));
    QCOMPARE(m_owner->CheckSteps().size(), size_t(5));
}

void CheckPageTest::previousFromTheLastStep() {
    for (int i = 0; i < 6; ++i) m_next->click();
    // From step 6, previous goes to step 5, reports it, and gives the button back its 下一步 label.
    m_previous->click();
    QCOMPARE(m_page->Step(), 5);
    QCOMPARE(m_next->text(), S(u"下一步"));
    QVERIFY(m_next->isEnabled());
    QCOMPARE(Counter(), S(u"(6/7)"));
    QCOMPARE(SceneText(), S(u"拼音串较长，按翻页键后候选不完全匹配时的场景"));
    QCOMPARE(m_owner->CheckSteps().back(), 5);
    // Going on again only relabels; the next press after that saves.
    m_next->click();
    QCOMPARE(m_owner->Saves(), 0);
    m_next->click();
    QCOMPARE(m_owner->Saves(), 1);
}

// At step 0, previous is disabled. The owner's background index is set away from 0 to see whether
// leaving the step resets it.
void CheckPageTest::stepZeroDisablesPreviousAndLeavingItWhitensTheBackground() {
    QVERIFY(!m_previous->isEnabled());
    m_owner->SetPreviewBackgroundIndex(2);
    m_next->click();
    QCOMPARE(m_owner->PreviewBackgroundIndex(), 0);
    QVERIFY(m_previous->isEnabled());
    m_owner->SetPreviewBackgroundIndex(3);
    m_next->click();
    // Only leaving the colour-cycling step resets the background.
    QCOMPARE(m_owner->PreviewBackgroundIndex(), 3);
    m_previous->click();
    m_previous->click();
    QCOMPARE(m_page->Step(), 0);
    QVERIFY(!m_previous->isEnabled());
    QCOMPARE(Counter(), S(u"(1/7)"));
    // Steps 1 and 2 forward, then 1 and 0 going back. Returning to step 0 is reported, although
    // the first display of step 0 was not.
    QCOMPARE(m_owner->CheckSteps(), (std::vector<int>{1, 2, 1, 0}));
}

// RefreshPage at step 0 reports 0. Two presses report 1 and 2, and a second refresh at step 2
// reports 2 again.
void CheckPageTest::refreshReportsTheStepAgain() {
    m_page->RefreshPage();
    m_next->click();
    m_next->click();
    m_page->RefreshPage();
    QCOMPARE(m_owner->CheckSteps(), (std::vector<int>{0, 1, 2, 2}));
    QCOMPARE(SceneText(), S(u"输入文字较长的场景"));
    QCOMPARE(Counter(), S(u"(3/7)"));
    // The test expects ApplyPage to return 1 at step 2.
    QCOMPARE(m_page->ApplyPage(), 1);
}

QTEST_MAIN(CheckPageTest)
#include "check_page_test.moc"
