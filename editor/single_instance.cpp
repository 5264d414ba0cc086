/*
 * Serves later starts from the first editor and sends a later start's single request. Acquire
 * takes the platform lock and, if a listening socket exists, watches it on the event loop. Each
 * accepted connection gets its own notifier, which reads until a whole line arrives, answers it
 * through Handle and then goes. Handle replies at once and defers any window work to the event
 * loop through the handlers. SendRequest is static and blocking, for the later process.
 */
#include "editor/single_instance.h"

#include <QSocketNotifier>
#include <QTimer>

namespace kv::editor {

namespace {

// A later start that connects but never finishes its line is dropped after this long.
constexpr int kIdleTimeoutMs = 5000;

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::Acquire() {
    std::string problem;
    const Role role = m_server.Acquire(&problem);
    // Overwritten on every call, so an empty problem clears any earlier one.
    m_problem = QString::fromStdString(problem);
    // A negative descriptor means there is no socket to serve, so no notifier is made. The
    // notifier is a child of this object and lives as long as it does.
    if (m_server.ListenFd() >= 0) {
        auto* notifier = new QSocketNotifier(m_server.ListenFd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &SingleInstance::OnConnection);
    }
    return role;
}

QString SingleInstance::OpenRequest(const QString& path) {
    // Example: "a b.kvskn" becomes "open\ta%20b.kvskn". Encoding the UTF-8 bytes keeps any tab or
    // newline in the path from breaking the one-line format.
    return QStringLiteral("open\t") + QString::fromLatin1(path.toUtf8().toPercentEncoding());
}

void SingleInstance::OnConnection() {
    // Accepts until none is pending, so several starts queued behind one activation are all taken.
    while (std::optional<platform::InstanceConnection> accepted = m_server.Accept()) {
        // Owned by the notifier, which goes when the connection is done with.
        auto connection = std::make_shared<platform::InstanceConnection>(std::move(*accepted));
        auto* notifier = new QSocketNotifier(connection->Fd(), QSocketNotifier::Read, this);
        // The timer is the notifier's child, so it dies with the notifier, whichever ends first.
        auto* idle = new QTimer(notifier);
        idle->setSingleShot(true);
        // Deleting the notifier drops the lambda connected to it, which releases the last
        // reference to the connection.
        connect(idle, &QTimer::timeout, notifier, &QObject::deleteLater);
        idle->start(kIdleTimeoutMs);
        connect(notifier, &QSocketNotifier::activated, this, [this, connection, notifier] {
            switch (connection->Read()) {
                case platform::InstanceConnection::State::kWaiting:
                    // Only part of a line has arrived; the notifier stays enabled for more bytes.
                    return;
                case platform::InstanceConnection::State::kLine:
                    connection->Answer(Handle(QString::fromUtf8(connection->Line())).toStdString());
                    break;
                case platform::InstanceConnection::State::kClosed:
                    break;
            }
            // Disabled before deleteLater so no further activation fires in the time before the
            // deletion runs.
            notifier->setEnabled(false);
            notifier->deleteLater();
        });
    }
}

QString SingleInstance::Handle(const QString& request) {
    if (request == QueryRequest()) {
        // With no query handler the later start is told there is no window.
        return m_handlers.query ? m_handlers.query() : QStringLiteral("window=0");
    }
    // The answer goes out first: the work may wait for a dialog to close, which must not keep
    // the later start waiting.
    if (request == ActivateRequest()) {
        // The handler is read when the timer fires, not when the request came.
        QTimer::singleShot(0, this, [this] {
            if (m_handlers.activate) m_handlers.activate();
        });
        return QStringLiteral("ok");
    }
    if (request.startsWith(QStringLiteral("open\t"))) {
        const QString path =
            QString::fromUtf8(QByteArray::fromPercentEncoding(request.mid(5).toLatin1()));
        QTimer::singleShot(0, this, [this, path] {
            // With no window yet, an open request is dropped as well, even when an open handler is
            // set.
            if (!m_handlers.activate) return;
            // An empty path only activates.
            if (m_handlers.open && !path.isEmpty()) {
                m_handlers.open(path);
            } else {
                m_handlers.activate();
            }
        });
        return QStringLiteral("ok");
    }
    // Any other line, including an empty one, gets "unknown".
    return QStringLiteral("unknown");
}

SingleInstance::Reply SingleInstance::SendRequest(const QString& request, int timeoutMs) {
    const platform::SendResult sent =
        platform::SendInstanceRequest(request.toStdString(), timeoutMs);
    Reply reply;
    // The answer and the detail are both copied whatever the status; callers read the one that
    // matches answered.
    reply.answered = sent.status == platform::SendStatus::kAnswered;
    reply.answer = QString::fromStdString(sent.answer);
    reply.problem = QString::fromStdString(sent.detail);
    return reply;
}

}  // namespace kv::editor
