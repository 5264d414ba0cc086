// A TCP connection whose every wait ends at a deadline or when another thread cancels it.
// Plain POSIX sockets; the descriptor is owned and closed on every path.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

struct addrinfo;

namespace kv::upload {

using Clock = std::chrono::steady_clock;

using platform::UniqueFd;

// Set from one thread, seen by a connection blocked in another: the connection waits on the
// signal's descriptor beside its socket, so a cancel wakes it at once without touching the
// socket, which only the waiting thread owns.
class CancelSignal {
public:
    CancelSignal();
    CancelSignal(const CancelSignal&) = delete;
    CancelSignal& operator=(const CancelSignal&) = delete;

    void Cancel();
    bool IsCancelled() const { return m_cancelled.load(); }
    int WaitFd() const { return m_event.Get(); }

private:
    std::atomic<bool> m_cancelled{false};
    UniqueFd m_event;
};

enum class NetStatus {
    kOk,
    kTimedOut,
    kCancelled,
    kClosed,  // the peer ended the connection
    kFailed,  // lookup, connect or socket error
};

class TcpStream {
public:
    // cancel may be null; otherwise it must outlive the stream.
    explicit TcpStream(const CancelSignal* cancel = nullptr) : m_cancel(cancel) {}

    // Resolves host (a name or a numeric address) and connects to the first address that
    // answers before the deadline.
    NetStatus Connect(const std::string& host, uint16_t port, Clock::time_point deadline);
    // Sends every byte of data.
    NetStatus SendAll(std::string_view data, Clock::time_point deadline);
    // Receives what is there, at most buffer.size() bytes; kClosed when the peer has closed.
    NetStatus Receive(std::span<uint8_t> buffer, size_t& received, Clock::time_point deadline);
    // The local end as an address literal for EHLO: "[192.0.2.1]" or "[IPv6:2001:db8::1]".
    std::string LocalAddressLiteral() const;
    void Close() { m_fd.Reset(); }
    bool IsOpen() const { return m_fd.Valid(); }

private:
    // Waits until the socket is ready for `events` (poll flags).
    NetStatus Wait(short events, Clock::time_point deadline) const;
    NetStatus ConnectOne(const ::addrinfo& address, Clock::time_point deadline);

    const CancelSignal* m_cancel;
    UniqueFd m_fd;
};

}  // namespace kv::upload
