#pragma once
// WebSocket client over plain TCP or TLS. The connection belongs to the one thread
// that opened it; only wake() may be called from elsewhere.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "core/src/result.h"

namespace pool_platform::ws {

// Where to connect, already split by the caller.
struct Target {
    bool tls = false;
    std::string host_port; // "host:port" to resolve; IPv6 in brackets
    std::string host;      // Host header, as the address wrote it
    std::string name;      // TLS server name and the name the certificate must carry
    std::string path;      // request target with its query, starting with "/"
};

struct Options {
    // Bounds name resolution and the TCP connect together.
    std::chrono::milliseconds connect_timeout{5000};
    // Bounds each read of the TLS and WebSocket handshakes.
    std::chrono::milliseconds handshake_timeout{5000};
    // A stalled peer must not hold the thread for ever.
    std::chrono::milliseconds write_timeout{10000};
    // After a protocol error our close frame is sent; a peer that never answers it
    // is cut off this long after.
    std::chrono::milliseconds close_timeout{5000};
    std::size_t max_message = 16 * 1024 * 1024;
    // Trusted in addition to the system store (tests bring their own CA).
    std::string extra_ca_pem;
};

enum class Stage {
    resolve,    // the resolver failed or timed out
    no_address, // the resolver gave nothing
    connect,    // TCP connect failed or timed out
    socket,     // a socket option could not be set
    handshake,  // plain WebSocket handshake
    tls,        // TLS set-up or handshake, or the WebSocket handshake over it
};

struct OpenError {
    Stage stage;
    std::string text; // the failing layer's own error text
};

struct Conn;
struct ConnDelete {
    void operator()(Conn* c) const;
};
// Destroying closes the socket at once, without a closing handshake.
using ConnPtr = std::unique_ptr<Conn, ConnDelete>;

pool_core::Result<ConnPtr, OpenError> open(const Target& target, const Options& options);

enum class Got {
    text,   // a text message in `text`
    binary, // a binary message (discarded)
    close,  // the peer's close frame arrived
    idle,   // nothing within the wait, or woken
    error,  // the connection failed; `text` holds the WebSocket layer's error
};

struct Incoming {
    Got got = Got::idle;
    std::string text;
};

// Waits at most `wait` for one message; pings are answered meanwhile.
Incoming read(Conn& c, std::chrono::milliseconds wait);

// Sends one text frame. When the connection has already failed while reading, the
// frame is dropped and the next read() reports that failure.
pool_core::Status write_text(Conn& c, const std::string& text);

// Sends a close frame without status code and waits only until it is written.
pool_core::Status close(Conn& c);

// Makes a read() in progress return `idle` at once. Thread-safe.
void wake(Conn& c);

} // namespace pool_platform::ws
