/*
 * Wraps IPv4 stream sockets for one listener on this machine and the connections it takes.
 * Listener::loopback opens the socket, wait sleeps until something is readable, and accept and
 * Conn::recv_ready then collect it without blocking. Conn::recv and send_all instead wait in
 * wait_for, against an absolute deadline that retries do not extend. Conn and Listener each own
 * one descriptor, with -1 meaning none, and a move hands it over so that it is closed once.
 */
#include "platform/src/listen.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace pool_platform::tcp {
namespace {

std::string sys_error(int e) {
    return std::strerror(e);
}

// Adds the flag to those already set; writing O_NONBLOCK alone would clear the others.
bool set_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Waits until the socket is ready for `events`; false with errno = ETIMEDOUT
// when the deadline passes first.
bool wait_for(int fd, short events, Clock::time_point deadline) {
    // Each round works out the time left afresh, so interrupts and slices do not stretch the wait.
    // With 2500 ms left and nothing happening, it polls for about 1000, 1000 and 500 ms.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions, so less than a whole millisecond counts as passed. This comes
        // before the poll: a deadline already over gives a timeout even when data is waiting.
        if (left.count() <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        // poll also reports errors and hang-ups this way; the recv or send that follows gets the
        // actual result.
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

} // namespace

Conn& Conn::operator=(Conn&& o) noexcept {
    if (this != &o) {
        // The descriptor held so far is closed first, or overwriting fd_ would leak it.
        close();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

void Conn::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 makes a second close, or the destructor after it, do nothing; the system may
    // have reused the number by then.
    fd_ = -1;
}

pool_core::Result<std::size_t> Conn::recv(char* buf, std::size_t n, Clock::time_point deadline) {
    if (fd_ < 0) return pool_core::err(sys_error(EBADF));
    for (;;) {
        if (!wait_for(fd_, POLLIN, deadline))
            return pool_core::err(errno == ETIMEDOUT ? std::string("timed out") : sys_error(errno));
        const ssize_t r = ::recv(fd_, buf, n, 0);
        if (r >= 0) return static_cast<std::size_t>(r);
        // Readiness is only a hint: a read can still find nothing, and then goes back to waiting
        // under the same deadline.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        if (errno == ECONNRESET) return std::size_t{0};
        return pool_core::err(sys_error(errno));
    }
}

pool_core::Result<std::optional<std::size_t>> Conn::recv_ready(char* buf, std::size_t n) {
    using R = std::optional<std::size_t>;
    if (fd_ < 0) return pool_core::err(sys_error(EBADF));
    for (;;) {
        // Here the flag makes this one call non-blocking, whatever mode the descriptor is in.
        const ssize_t r = ::recv(fd_, buf, n, MSG_DONTWAIT);
        if (r >= 0) return R(static_cast<std::size_t>(r));
        if (errno == EINTR) continue;
        // An empty optional means nothing yet, while an optional holding 0 means the stream has
        // ended; callers must keep the two apart.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return R();
        if (errno == ECONNRESET) return R(0);
        return pool_core::err(sys_error(errno));
    }
}

// On failure a first part of the bytes may already have gone out, so repeating the whole text on
// the same connection could send it twice.
pool_core::Status Conn::send_all(std::string_view bytes, Clock::time_point deadline) {
    if (fd_ < 0) return pool_core::err(sys_error(EBADF));
    while (!bytes.empty()) {
        if (!wait_for(fd_, POLLOUT, deadline))
            return pool_core::err(errno == ETIMEDOUT ? std::string("timed out") : sys_error(errno));
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed raises SIGPIPE, which
        // by default ends the process.
        const ssize_t r = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (r == 0) return pool_core::err("nothing was sent");
        if (r < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return pool_core::err(sys_error(errno));
        }
        // send may take only part: if 300 of 1000 bytes go, the next round offers the other 700.
        bytes.remove_prefix(static_cast<std::size_t>(r));
    }
    return {};
}

Listener& Listener::operator=(Listener&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        port_ = o.port_;
        o.fd_ = -1;
    }
    return *this;
}

void Listener::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Each early error return lets the destructor of `l` close a socket already opened.
pool_core::Result<Listener> Listener::loopback() {
    Listener l;
    l.fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (l.fd_ < 0) return pool_core::err(sys_error(errno));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port 0 asks the system for a free port; getsockname below reads back which one it chose.
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(l.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(l.fd_, 16) != 0)
        return pool_core::err(sys_error(errno));
    socklen_t len = sizeof a;
    if (::getsockname(l.fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return pool_core::err(sys_error(errno));
    l.port_ = ntohs(a.sin_port);
    // Needed by accept, which relies on EAGAIN to tell that nobody is waiting and would otherwise
    // block.
    if (!set_nonblocking(l.fd_)) return pool_core::err(sys_error(errno));
    return l;
}

// Reports nothing about what became ready, so the caller tries accept and recv_ready afterwards.
// Null and closed connections are skipped. One call sleeps at most a second, even when the
// deadline is later.
void Listener::wait(std::span<const Conn* const> conns, Clock::time_point deadline) const {
    std::vector<pollfd> fds;
    fds.reserve(conns.size() + 1);
    if (fd_ >= 0) fds.push_back({fd_, POLLIN, 0});
    for (const Conn* c : conns)
        if (c && c->fd_ >= 0) fds.push_back({c->fd_, POLLIN, 0});
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    // An interrupted wait just ends early; the caller looks again.
    (void)::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left, 1000)));
}

// Takes one connection per call; a caller that wants them all repeats until NoneWaiting.
std::variant<Conn, NoneWaiting, std::string> Listener::accept() {
    if (fd_ < 0) return sys_error(EBADF);
    for (;;) {
        // The connection stays non-blocking: every read and write waits with its own deadline.
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c >= 0) return Conn(c);
        if (errno == EINTR) continue;
        // A connection that went away before it was taken is no failure of the listener.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) return NoneWaiting{};
        return sys_error(errno);
    }
}

} // namespace pool_platform::tcp
