// One editor per user: the first start takes the lock and serves later starts on the event loop;
// a later start asks the first editor to come forward, handing over a file to open if it was
// given one, and ends once the request has been answered. The lock, the socket and who may talk
// to whom are platform/single_instance.h.
//
// Requests are one line of UTF-8 each, answered with one line:
//   activate            -> ok
//   open <TAB> PATH     -> ok       (PATH percent-encoded)
//   query               -> the state of the first editor:
//                          "window=0|1 minimized=0|1 busy=0|1 path=PATH" (busy: a dialog or
//                          question is open, so a handed-over file waits)
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/single_instance.h"

namespace kv::editor {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    using Role = platform::InstanceServer::Role;

    SingleInstance();
    ~SingleInstance() override;

    // kFirst: this process is the first editor; it serves later starts unless Problem() says
    // why it cannot. kOtherRunning: hand over to the first editor. kUnavailable: run alone,
    // Problem() says why.
    Role Acquire();
    const QString& Problem() const { return m_problem; }

    struct Handlers {
        // Bring the window forward. Unset until the window exists: requests are then
        // answered and otherwise ignored.
        std::function<void()> activate;
        std::function<void(const QString& path)> open;
        std::function<QString()> query;
    };
    void SetHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    struct Reply {
        bool answered = false;
        QString answer;   // when answered
        QString problem;  // otherwise: why not, for the user
    };
    // For a later start: sends one request to the first editor and waits up to timeoutMs for
    // its answer.
    static Reply SendRequest(const QString& request, int timeoutMs = 5000);
    static QString ActivateRequest() { return QStringLiteral("activate"); }
    static QString OpenRequest(const QString& path);
    static QString QueryRequest() { return QStringLiteral("query"); }

private:
    void OnConnection();
    QString Handle(const QString& request);

    platform::InstanceServer m_server;
    QString m_problem;
    Handlers m_handlers;
};

}  // namespace kv::editor
