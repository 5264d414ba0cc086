// CDlgUpLoad: the small modal dialog that shows an upload's progress and outcome while the
// worker sends the skin. The worker never calls into the dialog: it writes the shared
// UploadState and asks, through a listener the dialog removes before it closes, for an event
// to be posted; the dialog then reads the state on its own thread.
#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <QPixmap>
#include <atomic>
#include <memory>

#include "upload/upload_worker.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kv::upload {

// The outcome pictures, size x size pixels: a green disc with a white tick, and an orange disc
// with a white exclamation mark.
QPixmap DrawSuccessPicture(int size);
QPixmap DrawFailurePicture(int size);

class CDlgUpLoad final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgUpLoad(QWidget* parent = nullptr);
    ~CDlgUpLoad() override;

    // Keeps the texts, starts from no result and starts the worker; show the dialog after.
    void StartUpload(UploadJob job);
    // For an upload that has nothing to send: the failure shows at once.
    void ShowFailure();

    const UploadJob& Job() const { return m_job; }
    const std::shared_ptr<UploadState>& State() const { return m_state; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QLabel* PercentLabel() const { return m_percent; }
    QLabel* MessageLabel() const { return m_message; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* OkButton() const { return m_ok; }
    QLabel* FailurePicture() const { return m_failurePicture; }
    QLabel* SuccessPicture() const { return m_successPicture; }

    // "取消", "确定", Escape and closing the window all end here: the upload is stopped
    // without waiting for the worker, and the dialog closes at once.
    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Brings the controls up to the state: progress, outcome text and picture, and the
    // finished layout once the worker is done.
    void Refresh();
    void ListenToState();

    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_failurePicture = nullptr;
    QLabel* m_successPicture = nullptr;

    UploadJob m_job;
    std::shared_ptr<UploadState> m_state;
    // One posted event at a time is enough: it reads the newest state.
    std::atomic<bool> m_eventPending{false};
    QBasicTimer m_repaintTimer;  // one second, from the end of the worker on
    uint64_t m_shownSent = ~uint64_t(0);
    bool m_closed = false;
};

}  // namespace kv::upload
