// One editor per user. The first start takes a lock file and listens on a local socket, both
// named after "DIVUR_OV_AVER_IDOROR" and the user; a later start finds the lock taken, connects,
// asks the first editor to come forward (handing over a file to open, if it was given one),
// waits until the request has been handled and ends.
//
// Requests are one line of UTF-8 each, answered with one line:
//   activate            -> ok
//   open <TAB> PATH     -> ok
//   query               -> the state of the first editor: "window=0|1 minimized=0|1 path=PATH"
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace kv::editor {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket path; the lock file is the same path with ".lock". The folder is
    // $XDG_RUNTIME_DIR when it is set and absolute, else the temporary folder.
    static QString SocketPath();

    SingleInstance();
    ~SingleInstance() override;

    // True when this process is the first editor: it now holds the lock and listens.
    bool Acquire();

    struct Handlers {
        // Bring the window forward. Unset until the window exists: requests are then
        // answered and otherwise ignored.
        std::function<void()> activate;
        std::function<void(const QString& path)> open;
        std::function<QString()> query;
    };
    void SetHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    // For a later start: sends one request to the first editor and waits (up to timeoutMs) for
    // its answer. Returns the answer line, or nothing when no editor answered.
    static std::optional<QString> SendRequest(const QString& request, int timeoutMs = 5000);
    static QString ActivateRequest() { return QStringLiteral("activate"); }
    static QString OpenRequest(const QString& path);
    static QString QueryRequest() { return QStringLiteral("query"); }

private:
    void OnConnection();
    QString Handle(const QString& request);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    Handlers m_handlers;
};

}  // namespace kv::editor
