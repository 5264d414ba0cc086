// The upload's worker: sends the saved skin with CMailSender on a thread of its own and tells
// the dialog how far it got through an UploadState both of them hold.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "upload/mail_sender.h"
#include "upload/tcp_stream.h"

namespace kv::upload {

enum class UploadResult : int { kNone = 0, kSuccess = 1, kFailure = 2 };

// What one upload's dialog and worker share. Each upload has its own, so a worker that is
// still winding down after a cancel can never change what a later upload shows.
class UploadState {
public:
    std::atomic<bool> running{false};  // set by the worker when it starts, cleared by cancel
    std::atomic<UploadResult> uploadResult{UploadResult::kNone};
    std::atomic<bool> uploadDone{false};
    std::atomic<uint64_t> bytesSent{0};  // of the attachment being sent
    std::atomic<uint64_t> bytesTotal{0};
    CancelSignal cancel;  // wakes the worker out of any network wait

    // Stops the upload: no further data is sent, and the listener is never called again.
    void Cancel();
    // The listener is called on the worker's thread after each progress step and at the end,
    // with a lock held that SetListener also takes: once SetListener(nullptr) returns, the old
    // listener is not running and will not run again.
    void SetListener(std::function<void()> listener);
    void Notify();

    // The worker has returned and holds nothing of the upload any more.
    void MarkFinished();
    bool WaitUntilFinished(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    std::function<void()> m_listener;
    bool m_finished = false;
};

// The three upload texts and where to send them.
struct UploadJob {
    std::string attachmentPath;  // the saved skin file
    std::string attachmentName;  // its name in the mail, in code page 936
    std::string senderName;      // skin name " : " author name, in code page 936
    std::string authorEmail;     // subject and text of the mail, in code page 936
    std::string mailbox;         // sender and recipient
    MailServer server;
};

// The [Upload] section of Korvane.conf: Server, Port (25), Mailbox, User and Password in Base64
// (the built-in login when the file has none) and Timeout in seconds (30).
struct UploadEndpoint {
    MailServer server;
    std::string mailbox;
};
UploadEndpoint ReadUploadEndpoint();

// The worker's whole run: marks the state running, sends, stores the result, sets uploadDone
// and notifies.
void UploadWorker(UploadState& state, const UploadJob& job);
// Runs UploadWorker on a new detached thread that keeps the state alive until it returns.
void StartUploadWorker(std::shared_ptr<UploadState> state, UploadJob job);

}  // namespace kv::upload
