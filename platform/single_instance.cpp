/*
 * Both ends derive the same folder, socket and lock paths from the environment through
 * GetInstancePaths. The first editor, in Acquire, makes the folder private, takes a non-blocking
 * flock on the lock file and keeps it in m_lock, replaces any old socket file and listens; Accept
 * then hands out this user's connections, whose Read collects one line and whose Answer replies
 * and closes. A later start, in SendInstanceRequest, checks the folder without changing it,
 * connects with retries, checks the peer, sends its line and waits for one line back, all against
 * one deadline.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/environment.h"

namespace kv::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kConnectRetry = std::chrono::milliseconds(50);

std::string FolderName() {
    return std::string(kInstanceName) + '-' + std::to_string(::getuid());
}

// sun_path must also hold the terminating NUL, hence the strict comparison.
bool FitsSocketAddress(const std::string& path) {
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}

// Trailing slashes are dropped so "/run/x/" and "/run/x" give the same paths, and "/" becomes ""
// so the folder starts with one slash, not two.
InstancePaths PathsIn(std::string base) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    InstancePaths paths;
    paths.folder = (base == "/" ? std::string() : base) + '/' + FolderName();
    paths.socket = paths.folder + "/socket";
    paths.lock = paths.folder + "/lock";
    return paths;
}

// stat follows links, so a link to a folder passes here; the instance folder itself is checked
// later with lstat.
bool IsAbsoluteFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

std::string Errno(int error) {
    return std::strerror(error);
}

// Checks with lstat that `folder` is ours and private; with `fix`, takes group and other access
// away from a folder of ours instead of refusing it.
bool CheckFolder(const std::string& folder, bool fix, std::string* error) {
    struct stat st {};
    // lstat does not follow a link, so a link placed at the path fails the folder test below.
    if (::lstat(folder.c_str(), &st) != 0) {
        *error = folder + ": " + Errno(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = folder + " is not a folder";
        return false;
    }
    if (st.st_uid != ::getuid()) {
        *error = folder + " belongs to user " + std::to_string(st.st_uid) + ", not to this user";
        return false;
    }
    // 077 covers the group and other bits; any of them set means the folder is not private.
    if ((st.st_mode & 077) != 0) {
        if (!fix || ::chmod(folder.c_str(), 0700) != 0) {
            *error = folder + " can be entered by other users";
            return false;
        }
    }
    return true;
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
    if (!FitsSocketAddress(path)) return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Clamped to 0 because poll waits without end on a negative timeout; past the deadline poll only
// checks once.
int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until fd is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, RemainingMs(deadline));
        // n > 0 also covers POLLERR and POLLHUP; the caller learns the error through SO_ERROR or
        // recv. EINTR retries with the remaining time recomputed.
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

// Connects to the listener at `path`, retrying until the deadline while nobody listens yet.
UniqueFd ConnectBefore(const std::string& path, Clock::time_point deadline, std::string* detail) {
    sockaddr_un address{};
    if (!FillAddress(path, &address)) {
        *detail = path + " is too long for a socket address";
        return {};
    }
    for (;;) {
        // A new socket for each attempt, as a socket whose connect failed cannot be connected
        // again.
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd) {
            *detail = "cannot make a socket: " + Errno(errno);
            return {};
        }
        int rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        // A non-blocking connect may report EINPROGRESS; once the socket is writable, SO_ERROR
        // holds the outcome, copied into errno for the message below.
        if (rc != 0 && errno == EINPROGRESS && WaitFor(fd.Get(), POLLOUT, deadline)) {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
            errno = error;
            rc = error == 0 ? 0 : -1;
        }
        if (rc == 0) return fd;
        *detail = "no editor listens at " + path + " (" + Errno(errno) + ")";
        // Gives up when another pause would pass the deadline, with *detail holding the last
        // failure; until then any failure, such as a socket file that does not exist yet, is
        // retried.
        if (Clock::now() + kConnectRetry >= deadline) return {};
        std::this_thread::sleep_for(kConnectRetry);
    }
}

}  // namespace

// Tried in order: $XDG_RUNTIME_DIR, the temporary folder, then /tmp, which is used without the
// folder or length checks.
InstancePaths GetInstancePaths() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && IsAbsoluteFolder(runtime)) {
        InstancePaths paths = PathsIn(runtime);
        if (FitsSocketAddress(paths.socket)) return paths;
    }
    std::string temp = GetTempFolder();
    if (IsAbsoluteFolder(temp)) {
        InstancePaths paths = PathsIn(temp);
        if (FitsSocketAddress(paths.socket)) return paths;
    }
    return PathsIn("/tmp");
}

bool MakePrivateFolder(const std::string& folder, std::string* error) {
    // EEXIST is accepted because CheckFolder then decides whether the existing folder is usable,
    // fixing its mode when needed.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = "cannot create " + folder + ": " + Errno(errno);
        return false;
    }
    return CheckFolder(folder, true, error);
}

bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    // A shorter answer than ucred counts as failure, so uid is never read from a partly filled
    // struct.
    return length == sizeof peer && peer.uid == ::getuid();
}

InstanceConnection::State InstanceConnection::Read() {
    if (!m_fd) return State::kClosed;
    char chunk[4096];
    for (;;) {
        // Drains what is available without blocking; only the first '\n' in m_buffer is looked
        // for, so a connection yields one line.
        const ssize_t n = ::recv(m_fd.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            m_buffer.append(chunk, static_cast<std::size_t>(n));
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                m_line = m_buffer.substr(0, end);
                // A line longer than kMaxInstanceLine is not reported; the buffer is then over the
                // limit too, and the size test closes the connection.
                if (m_line.size() <= kMaxInstanceLine) return State::kLine;
            }
            if (m_buffer.size() > kMaxInstanceLine) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The line is still incomplete; Read is to be called again once the descriptor is
        // readable.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return State::kWaiting;
        break;  // the other end went, or a read error
    }
    m_fd.Reset();
    return State::kClosed;
}

void InstanceConnection::Answer(std::string_view line) {
    if (!m_fd) return;
    std::string text(line);
    text += '\n';
    // A later start reads at once, and an answer is far smaller than the socket's buffer.
    (void)::send(m_fd.Get(), text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    // Closed whether or not send took the whole line; MSG_NOSIGNAL keeps a vanished requester from
    // raising SIGPIPE.
    m_fd.Reset();
}

InstanceServer::~InstanceServer() {
    // Only the lock holder listens, so the socket file is still ours to remove.
    if (m_listen) ::unlink(m_socketPath.c_str());
}

InstanceServer::Role InstanceServer::Acquire(std::string* problem) {
    problem->clear();
    const InstancePaths paths = GetInstancePaths();
    if (!MakePrivateFolder(paths.folder, problem)) return Role::kUnavailable;

    // O_NOFOLLOW refuses a link at the lock path; only the file's flock is used, never its
    // content.
    UniqueFd lock(::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) {
        *problem = "cannot open " + paths.lock + ": " + Errno(errno);
        return Role::kUnavailable;
    }
    // The kernel drops the lock with its holder, so an editor that died never blocks the next.
    if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return Role::kOtherRunning;
        *problem = "cannot lock " + paths.lock + ": " + Errno(errno);
        return Role::kUnavailable;
    }
    // Kept in the member so the lock stays held for the life of this object.
    m_lock = std::move(lock);

    // Holding the lock makes any socket at the path a leftover of an editor that died.
    ::unlink(paths.socket.c_str());
    sockaddr_un address{};
    FillAddress(paths.socket, &address);  // GetInstancePaths chose a path that fits
    UniqueFd listen(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // chmod 0600 after bind limits the socket to this user. On failure the lock stays held and
    // kFirst is returned, with *problem saying why nobody can connect.
    if (!listen ||
        ::bind(listen.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(paths.socket.c_str(), 0600) != 0 || ::listen(listen.Get(), 16) != 0) {
        *problem = "cannot listen at " + paths.socket + ": " + Errno(errno);
        return Role::kFirst;
    }
    m_listen = std::move(listen);
    // Set only once listening works, so the destructor unlinks only a socket this object bound.
    m_socketPath = paths.socket;
    return Role::kFirst;
}

std::optional<InstanceConnection> InstanceServer::Accept() {
    if (!m_listen) return std::nullopt;
    for (;;) {
        UniqueFd fd(::accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd) {
            // ECONNABORTED means a client left before being accepted, so the next is tried; any
            // other error, EAGAIN included, means none waits.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return std::nullopt;
        }
        if (PeerIsThisUser(fd.Get())) return InstanceConnection(std::move(fd));
        // Another user's process: closed unanswered; look at the next one.
    }
}

SendResult SendInstanceRequest(std::string_view request, int timeoutMs) {
    // One deadline covers connecting, sending and waiting: with timeoutMs 2000, each later step
    // gets whatever remains of the two seconds.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const InstancePaths paths = GetInstancePaths();
    SendResult result;
    // fix is false: a later start never changes the folder, it only refuses one that is not
    // private.
    if (!CheckFolder(paths.folder, false, &result.detail)) {
        result.status = SendStatus::kUnsafeFolder;
        return result;
    }
    UniqueFd fd = ConnectBefore(paths.socket, deadline, &result.detail);
    if (!fd) {
        result.status = SendStatus::kNoServer;
        return result;
    }
    if (!PeerIsThisUser(fd.Get())) {
        result.status = SendStatus::kOtherUser;
        result.detail = paths.socket + " belongs to another user";
        return result;
    }

    // Every return before the answer keeps status kTimeout; detail is rewritten when the editor
    // closed the connection.
    result.status = SendStatus::kTimeout;
    result.detail = "the editor did not answer within " + std::to_string(timeoutMs) + " ms";
    std::string text(request);
    text += '\n';
    std::size_t sent = 0;
    // send may take only part of the line; the loop resumes at sent after waiting for room.
    while (sent < text.size()) {
        const ssize_t n =
            ::send(fd.Get(), text.data() + sent, text.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitFor(fd.Get(), POLLOUT, deadline)) return result;
        } else {
            result.detail = "the editor closed the connection";
            return result;
        }
    }
    std::string reply;
    while (reply.find('\n') == std::string::npos) {
        if (!WaitFor(fd.Get(), POLLIN, deadline)) return result;
        char chunk[4096];
        const ssize_t n = ::recv(fd.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            reply.append(chunk, static_cast<std::size_t>(n));
            // More than kMaxInstanceLine + 1 bytes received ends the wait as kTimeout.
            if (reply.size() > kMaxInstanceLine + 1) return result;
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            result.detail = "the editor closed the connection without an answer";
            return result;
        }
    }
    result.status = SendStatus::kAnswered;
    // Bytes after the first '\n' are dropped.
    result.answer = reply.substr(0, reply.find('\n'));
    result.detail.clear();
    return result;
}

}  // namespace kv::platform
