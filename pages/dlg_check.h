// CDlgCheck, the "检错" tab: a wizard of seven steps. Six show preview scenes that stress a skin
// (changing background colours, the status bar, long input, three and nine candidates, a long
// pinyin string after paging); the seventh saves. The page only counts the steps; the main
// window draws each step's scene (SetCheckStep).
#pragma once

#include <QString>

#include "pages/idlg.h"
#include "pages/page_kit.h"

class QLabel;
class QPushButton;

namespace kv::pages {

class CDlgCheck final : public Page<IDlg> {
    Q_OBJECT

public:
    static constexpr int kStepCount = 7;
    static constexpr int kSaveStep = kStepCount - 1;

    explicit CDlgCheck(QWidget* parent = nullptr);

    int ApplyPage() override { return 1; }
    // Shows the current step's scene name and reports the step to the main window again.
    int RefreshPage() override;

    int Step() const { return m_step; }
    static QString SceneName(int step);

private:
    void OnPrevious();
    void OnNext();
    void ShowSceneName();
    void ReportStep();

    QLabel* m_scene;
    QLabel* m_counter;
    QPushButton* m_previous;
    QPushButton* m_next;
    int m_step = 0;
};

}  // namespace kv::pages
