// One editor per user, in plain POSIX. The first editor holds a lock file and listens on a local
// socket, both inside a folder that only this user can enter:
//
//     $XDG_RUNTIME_DIR/DIVUR_OV_AVER_IDOROR-<uid>/lock
//     $XDG_RUNTIME_DIR/DIVUR_OV_AVER_IDOROR-<uid>/socket
//
// The same folder goes into the temporary folder ($TMPDIR, else /tmp) when $XDG_RUNTIME_DIR is
// unset, is not an absolute folder, or would make the socket path too long for a socket address.
// A folder of that name that is not ours is never used: another user could have made it to
// receive our paths. Both ends of a connection also check who is at the other end
// (SO_PEERCRED) and talk to this user only.
//
// Requests and answers are one line each; what they mean is the caller's business.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace kv::platform {

inline constexpr std::string_view kInstanceName = "DIVUR_OV_AVER_IDOROR";
// Longest request or answer accepted, without its '\n'.
inline constexpr std::size_t kMaxInstanceLine = 64 * 1024;

struct InstancePaths {
    std::string folder;
    std::string socket;
    std::string lock;
};

// Where this user's editor meets later starts (see above). Reads the environment on each call.
InstancePaths GetInstancePaths();

// Creates `folder` with mode 0700 when it is missing, then checks with lstat that it is a real
// folder (not a link) owned by this user, and takes group and other access away from it when it
// has any. False, with the reason in *error, when the folder cannot be used.
bool MakePrivateFolder(const std::string& folder, std::string* error);

// True when the process at the other end of the local socket `fd` runs as this user.
bool PeerIsThisUser(int fd);

// One accepted connection of a later start, read without blocking.
class InstanceConnection {
public:
    enum class State { kWaiting, kLine, kClosed };

    explicit InstanceConnection(UniqueFd fd) : m_fd(std::move(fd)) {}
    int Fd() const { return m_fd.Get(); }
    // Takes what has arrived. kLine once a whole line is there (Line() holds it, without the
    // '\n'); kClosed when the other end went first or sent more than a line may hold.
    State Read();
    const std::string& Line() const { return m_line; }
    // Sends one line and closes the connection; never blocks.
    void Answer(std::string_view line);

private:
    UniqueFd m_fd;
    std::string m_buffer;
    std::string m_line;
};

class InstanceServer {
public:
    enum class Role {
        kFirst,         // this process holds the lock and listens, unless *problem says why not
        kOtherRunning,  // another editor of this user holds the lock
        kUnavailable,   // no private folder or no lock (*problem says why): run alone
    };

    InstanceServer() = default;
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;
    ~InstanceServer();

    Role Acquire(std::string* problem);
    // The listening socket, to watch for connections; -1 when not listening.
    int ListenFd() const { return m_listen.Get(); }
    // The next waiting connection of this user; nothing when none waits. A connection from
    // another user is closed unanswered.
    std::optional<InstanceConnection> Accept();

private:
    UniqueFd m_lock;
    UniqueFd m_listen;
    std::string m_socketPath;
};

enum class SendStatus {
    kAnswered,
    kUnsafeFolder,  // the folder is missing or not private to this user
    kNoServer,      // nobody listened within the time
    kOtherUser,     // the listener runs as another user: nothing was sent
    kTimeout,       // connected, but no answer within the time
};

struct SendResult {
    SendStatus status = SendStatus::kNoServer;
    std::string answer;  // kAnswered: the answer line
    std::string detail;  // otherwise: what went wrong, for the user
};

// Sends one request line to the first editor and waits for its answer, all within timeoutMs.
// Connecting is retried meanwhile, so an editor that is still starting is reached.
SendResult SendInstanceRequest(std::string_view request, int timeoutMs);

}  // namespace kv::platform
