/*
 * Runs a seven-step check wizard. A label shows the current scene name, a counter shows the step
 * one-based, and the previous and next buttons move m_step between 0 and kSaveStep. Each move
 * normally reports the step to the owner through SetCheckStep, so the main window draws that
 * scene. Leaving step 0 first resets the preview background to index 0. On the last step the next
 * button is relabelled to the save text, and a later click on it asks the owner to save.
 */
#include "pages/dlg_check.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "pages/idlg.h"

namespace kv::pages {

namespace {

constexpr std::array<QStringView, CDlgCheck::kStepCount> kSceneNames = {
    u"不同背景颜色下的输入场景",
    u"状态栏检测场景",
    u"输入文字较长的场景",
    u"候选为3的场景",
    u"候选为9的场景",
    u"拼音串较长，按翻页键后候选不完全匹配时的场景",
    u"保存皮肤",
};

constexpr QStringView kNextText = u"下一步";
constexpr int kWhiteBackground = 0;
constexpr QStringView kSaveText = u"保存";

// Step 0 gives "(1/7)" and step 6 gives "(7/7)".
QString Counter(int step) {
    return QStringLiteral("(%1/%2)").arg(step + 1).arg(CDlgCheck::kStepCount);
}

}  // namespace

QString CDlgCheck::SceneName(int step) {
    // An out-of-range step gives an empty name instead of indexing past the table.
    if (step < 0 || step >= kStepCount) return {};
    return kSceneNames[static_cast<size_t>(step)].toString();
}

CDlgCheck::CDlgCheck(QWidget* parent)
    : Page(parent),
      m_scene(new QLabel(this)),
      m_counter(new QLabel(this)),
      m_previous(MakeButton(QStringLiteral("上一步"), this)),
      m_next(MakeButton(kNextText.toString(), this)) {
    QGroupBox* group = MakeGroup(QStringLiteral("检测"), this);
    m_scene->setWordWrap(true);
    m_scene->setObjectName(QStringLiteral("checkScene"));
    m_counter->setObjectName(QStringLiteral("checkCounter"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addWidget(m_scene);
    inGroup->addWidget(m_counter);
    inGroup->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    connect(m_previous, &QPushButton::clicked, this, &CDlgCheck::OnPrevious);
    connect(m_next, &QPushButton::clicked, this, &CDlgCheck::OnNext);
    // Until the tab is first shown and reports it, the page already reads as step 0.
    ShowSceneName();
    m_counter->setText(Counter(m_step));
    m_previous->setEnabled(false);
}

void CDlgCheck::ShowSceneName() {
    m_scene->setText(SceneName(m_step));
}

void CDlgCheck::ReportStep() {
    m_counter->setText(Counter(m_step));
    if (m_owner) m_owner->SetCheckStep(m_step);
}

int CDlgCheck::RefreshPage() {
    ShowSceneName();
    m_previous->setEnabled(m_step != 0);
    ReportStep();
    return 1;
}

void CDlgCheck::OnPrevious() {
    // Going back restores the next label, which the save step may have replaced with the save
    // text.
    m_next->setText(kNextText.toString());
    m_next->setAccessibleName(m_next->text());
    // The step is clamped at 0, so a click on step 0 only refreshes the labels and the report.
    if (m_step > 0) --m_step;
    m_next->setEnabled(true);
    ShowSceneName();
    m_previous->setEnabled(m_step != 0);
    ReportStep();
}

void CDlgCheck::OnNext() {
    if (m_step == 0 && m_owner) m_owner->SetPreviewBackgroundIndex(kWhiteBackground);
    // The step is clamped at kSaveStep, so repeated clicks on the save step stay there and save
    // again each time.
    if (m_step < kSaveStep) ++m_step;
    m_previous->setEnabled(true);
    ShowSceneName();
    // The last step's button saves; reaching that step only relabels it.
    if (m_next->text() == kSaveText && m_owner) m_owner->SaveCommand();
    // ReportStep is skipped on entering the save step, so this click does not tell the owner about
    // kSaveStep. A later RefreshPage does report it.
    if (m_step == kSaveStep) {
        m_next->setText(kSaveText.toString());
        m_next->setAccessibleName(m_next->text());
        // The preview keeps the scene of the step before.
        m_counter->setText(Counter(m_step));
    } else {
        ReportStep();
    }
}

}  // namespace kv::pages
