#include "editor/single_instance.h"

#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace kv::editor {

namespace {

constexpr qsizetype kMaxRequest = 64 * 1024;
constexpr int kIdleTimeoutMs = 5000;

}  // namespace

QString SingleInstance::SocketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) {
        folder = QDir::tempPath();
    }
    return folder + QStringLiteral("/DIVUR_OV_AVER_IDOROR-") + QString::number(::getuid());
}

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
}

bool SingleInstance::Acquire() {
    const QString path = SocketPath();
    m_lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Only a lock whose owner process has gone is stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // A lock we cannot take for another reason than a running owner (an unwritable folder)
        // must not keep the editor from starting.
        return m_lock->error() != QLockFile::LockFailedError;
    }
    // Holding the lock makes any socket left at the path a leftover of an editor that died.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(path)) {
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    }
    return true;
}

QString SingleInstance::OpenRequest(const QString& path) {
    return QStringLiteral("open\t") + QString::fromLatin1(path.toUtf8().toPercentEncoding());
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        idle->start(kIdleTimeoutMs);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequest) socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequest).trimmed();
            socket->write(Handle(QString::fromUtf8(line)).toUtf8() + '\n');
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

QString SingleInstance::Handle(const QString& request) {
    if (request == QueryRequest()) {
        return m_handlers.query ? m_handlers.query() : QStringLiteral("window=0");
    }
    // The answer goes out first: the work may open a modal message box, which must not keep
    // the later start waiting.
    if (request == ActivateRequest()) {
        QTimer::singleShot(0, this, [this] {
            if (m_handlers.activate) m_handlers.activate();
        });
        return QStringLiteral("ok");
    }
    if (request.startsWith(QStringLiteral("open\t"))) {
        const QString path =
            QString::fromUtf8(QByteArray::fromPercentEncoding(request.mid(5).toLatin1()));
        QTimer::singleShot(0, this, [this, path] {
            if (!m_handlers.activate) return;
            m_handlers.activate();
            if (m_handlers.open && !path.isEmpty()) m_handlers.open(path);
        });
        return QStringLiteral("ok");
    }
    return QStringLiteral("unknown");
}

std::optional<QString> SingleInstance::SendRequest(const QString& request, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs)) return std::nullopt;
    socket.write(request.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return std::nullopt;
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs)) break;
        reply += socket.readAll();
        if (reply.size() > kMaxRequest) break;
    }
    const qsizetype end = reply.indexOf('\n');
    if (end < 0) return std::nullopt;
    return QString::fromUtf8(reply.left(end));
}

}  // namespace kv::editor
