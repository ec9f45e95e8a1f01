#pragma once
// A TCP listener on the loopback address with non-blocking accept, and the
// accepted connections with reads and writes bounded by a deadline.
#include "core/src/result.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace pool_platform::tcp {

using Clock = std::chrono::steady_clock;

class Conn {
public:
    Conn() = default;
    explicit Conn(int fd) : fd_(fd) {}
    Conn(Conn&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Conn& operator=(Conn&& o) noexcept;
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;
    ~Conn() { close(); }

    // Bytes received into `buf` (0: the peer closed its side or reset the
    // connection); an error text on failure, "timed out" when the deadline passes.
    pool_core::Result<std::size_t> recv(char* buf, std::size_t n, Clock::time_point deadline);
    // What has arrived, without waiting: none when nothing has; 0 when the peer
    // closed its side or reset the connection.
    pool_core::Result<std::optional<std::size_t>> recv_ready(char* buf, std::size_t n);
    // The whole text, or the error text; a send of zero bytes is a failure.
    pool_core::Status send_all(std::string_view bytes, Clock::time_point deadline);
    void close();

private:
    friend class Listener;
    int fd_ = -1;
};

struct NoneWaiting {};

class Listener {
public:
    Listener() = default;
    Listener(Listener&& o) noexcept : fd_(o.fd_), port_(o.port_) { o.fd_ = -1; }
    Listener& operator=(Listener&& o) noexcept;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() { close(); }

    // Bound to 127.0.0.1 on a port the system picks, accepting without blocking.
    static pool_core::Result<Listener> loopback();

    std::uint16_t port() const { return port_; }
    // A connection, nothing waiting, or the error text.
    std::variant<Conn, NoneWaiting, std::string> accept();
    // Waits until a connection is waiting here or one of `conns` has something to
    // read (bytes, or its end), at most until `deadline`.
    void wait(std::span<const Conn* const> conns, Clock::time_point deadline) const;
    void close();

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace pool_platform::tcp
