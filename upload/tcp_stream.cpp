/*
 * Wraps a non-blocking TCP socket with deadlines and cancellation. Connect resolves the host and
 * tries each address through ConnectOne. SendAll and Receive retry until done and wait in Wait
 * whenever the socket would block. Wait polls the socket together with the cancel signal's
 * eventfd, so Cancel, which sets the flag and writes that eventfd, wakes a blocked poll at once.
 * Waits end as kOk, kTimedOut, kCancelled or kFailed, and send and receive errors become kClosed
 * or kFailed.
 */
#include "upload/tcp_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace kv::upload {

namespace {

struct AddrInfoFree {
    // The unique_ptr frees the address list on every return from Connect.
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already past gives 0, so poll only checks and returns. A wait longer than one
    // hour is capped at one hour so it fits poll's int timeout.
    if (left <= 0) return 0;
    return left > 60 * 60 * 1000 ? 60 * 60 * 1000 : static_cast<int>(left);
}

}  // namespace

// The eventfd is non-blocking so the write in Cancel cannot block. If eventfd fails, the flag
// still works, but a waiting poll notices it only at its deadline or on socket activity.
CancelSignal::CancelSignal() : m_event(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void CancelSignal::Cancel() {
    m_cancelled.store(true);
    if (m_event.Valid()) {
        const uint64_t one = 1;
        // Any write makes the counter non-zero, which is what poll waits for. The flag is already
        // set, so the write's result is ignored.
        [[maybe_unused]] ssize_t n = ::write(m_event.Get(), &one, sizeof one);
    }
}

NetStatus TcpStream::Wait(short events, Clock::time_point deadline) const {
    while (true) {
        if (m_cancel && m_cancel->IsCancelled()) return NetStatus::kCancelled;
        // A slot with fd -1 is ignored by poll; count stays 1 unless there is a cancel fd.
        pollfd fds[2] = {{m_fd.Get(), events, 0}, {-1, POLLIN, 0}};
        nfds_t count = 1;
        if (m_cancel && m_cancel->WaitFd() >= 0) {
            fds[1].fd = m_cancel->WaitFd();
            count = 2;
        }
        const int timeout = MillisecondsUntil(deadline);
        const int ready = ::poll(fds, count, timeout);
        if (ready < 0) {
            // After a signal, poll is retried with the time that is left.
            if (errno == EINTR) continue;
            return NetStatus::kFailed;
        }
        // Checked again so a cancel that woke poll wins over socket readiness.
        if (m_cancel && m_cancel->IsCancelled()) return NetStatus::kCancelled;
        if (ready == 0) return NetStatus::kTimedOut;
        // Errors and hang-ups are left to the send or receive that follows.
        if (fds[0].revents != 0) return NetStatus::kOk;
    }
}

NetStatus TcpStream::ConnectOne(const addrinfo& address, Clock::time_point deadline) {
    // The socket is non-blocking so that connect can be bounded by the deadline through Wait.
    m_fd.Reset(::socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!m_fd.Valid()) return NetStatus::kFailed;
    if (::connect(m_fd.Get(), address.ai_addr, address.ai_addrlen) == 0) return NetStatus::kOk;
    if (errno != EINPROGRESS) return NetStatus::kFailed;
    const NetStatus waited = Wait(POLLOUT, deadline);
    if (waited != NetStatus::kOk) return waited;
    int error = 0;
    socklen_t length = sizeof error;
    // Writability only shows that connect has finished; SO_ERROR tells whether it succeeded.
    if (::getsockopt(m_fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        return NetStatus::kFailed;
    }
    return NetStatus::kOk;
}

NetStatus TcpStream::Connect(const std::string& host, uint16_t port, Clock::time_point deadline) {
    m_fd.Reset();
    if (host.empty()) return NetStatus::kFailed;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so no service lookup takes place.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* raw = nullptr;
    // The lookup itself cannot be interrupted; the resolver's own time-outs bound it.
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &raw) != 0) {
        return NetStatus::kFailed;
    }
    const AddrInfoList list(raw);
    NetStatus status = NetStatus::kFailed;
    for (const addrinfo* a = list.get(); a; a = a->ai_next) {
        status = ConnectOne(*a, deadline);
        if (status == NetStatus::kOk) return status;
        m_fd.Reset();
        // After a plain failure the next address is tried. A time-out or a cancel stops the loop,
        // because the same deadline and cancel apply to every address.
        if (status == NetStatus::kCancelled || status == NetStatus::kTimedOut) break;
    }
    return status;
}

NetStatus TcpStream::SendAll(std::string_view data, Clock::time_point deadline) {
    if (!m_fd.Valid()) return NetStatus::kFailed;
    while (!data.empty()) {
        if (m_cancel && m_cancel->IsCancelled()) return NetStatus::kCancelled;
        // With MSG_NOSIGNAL, a closed peer gives EPIPE instead of raising SIGPIPE.
        const ssize_t sent = ::send(m_fd.Get(), data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const NetStatus waited = Wait(POLLOUT, deadline);
            if (waited != NetStatus::kOk) return waited;
            continue;
        }
        return sent < 0 && (errno == EPIPE || errno == ECONNRESET) ? NetStatus::kClosed
                                                                   : NetStatus::kFailed;
    }
    return NetStatus::kOk;
}

NetStatus TcpStream::Receive(std::span<uint8_t> buffer, size_t& received,
                             Clock::time_point deadline) {
    received = 0;
    if (!m_fd.Valid() || buffer.empty()) return NetStatus::kFailed;
    while (true) {
        const NetStatus waited = Wait(POLLIN, deadline);
        if (waited != NetStatus::kOk) return waited;
        // Returns after the first bytes arrive, up to the buffer size; the caller loops for more.
        const ssize_t n = ::recv(m_fd.Get(), buffer.data(), buffer.size(), 0);
        if (n > 0) {
            received = static_cast<size_t>(n);
            return NetStatus::kOk;
        }
        // A return of 0 means the peer closed the connection in order.
        if (n == 0) return NetStatus::kClosed;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return errno == ECONNRESET ? NetStatus::kClosed : NetStatus::kFailed;
    }
}

std::string TcpStream::LocalAddressLiteral() const {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (!m_fd.Valid() ||
        ::getsockname(m_fd.Get(), reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return "[127.0.0.1]";
    }
    char text[INET6_ADDRSTRLEN] = {};
    if (local.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&local);
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
            ::inet_ntop(AF_INET, &in6->sin6_addr.s6_addr[12], text, sizeof text);
            return std::string("[") + text + "]";
        }
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        return std::string("[IPv6:") + text + "]";
    }
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(&local);
    ::inet_ntop(AF_INET, &in4->sin_addr, text, sizeof text);
    return std::string("[") + text + "]";
}

}  // namespace kv::upload
