/*
 * Keeps the WebSocket link on a detached thread and joins it to the game by two channels, one for
 * each direction. `Link::connect` makes the channels and starts the thread, which parses the
 * address, opens the connection and then alternates between sending and reading until something
 * ends it. Every such ending becomes a text reason, logged and sent to the game as a final Down
 * event. The connection belongs to the link thread; a push from the game merely wakes it.
 */
#include "client/src/net/net.h"

#include "platform/src/log.h"
#include "platform/src/thread.h"

#include <chrono>
#include <cstddef>
#include <cstdlib>

namespace pool_client::net {

namespace {

namespace ws = pool_platform::ws;
using pool_core::proto::ToClient;
using pool_core::proto::ToServer;

using pool_platform::log::line;

// The longest one read waits before the loop checks the outgoing queue again.
constexpr std::chrono::milliseconds POLL{10};
// The link thread's stack, fixed so that it does not follow the system's
// default for new threads (512 KiB on some systems, 8 MiB on others).
constexpr std::size_t WS_STACK = std::size_t{2} << 20;

// An empty string is refused, so a host ending in a bare colon does not count as having a port.
bool all_digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string open_failure(const ws::OpenError& e, const std::string& host_port) {
    switch (e.stage) {
    case ws::Stage::resolve: return "адрес " + host_port + ": " + e.text;
    case ws::Stage::no_address: return "адрес " + host_port + " не найден";
    case ws::Stage::connect: return host_port + ": " + e.text;
    case ws::Stage::socket: return e.text;
    case ws::Stage::handshake: return "рукопожатие: " + e.text;
    case ws::Stage::tls: return "рукопожатие TLS: " + e.text;
    }
    return e.text;
}

// Writes everything queued, then reads at most one message; returns the end reason.
std::string pump(ws::Conn& c, Receiver<ToServer>& rx, Sender<NetEvent>& tx) {
    // The outgoing queue is emptied before each read, so waiting messages go out in order before
    // the thread blocks. The loop has no normal end: each return is the reason the link stopped.
    for (;;) {
        std::optional<ToServer> m;
        for (;;) {
            const Recv r = rx.try_recv(m);
            if (r == Recv::empty) break;
            // The game has dropped its sending end. A failed close is only logged and does not
            // change the reason.
            if (r == Recv::closed) {
                if (auto e = ws::close(c); !e) line("связь: закрытие с ошибкой: " + e.error());
                return "игра закрыла соединение";
            }
            if (auto e = ws::write_text(c, pool_core::proto::write(*m)); !e)
                return "отправка: " + e.error();
        }
        ws::Incoming in = ws::read(c, POLL);
        switch (in.got) {
        case ws::Got::text: {
            auto read = pool_core::proto::read_to_client(in.text);
            if (!read.msg) {
                // The frame may carry credentials: the line masks and caps it. A
                // stream of them writes a few lines and a count.
                pool_platform::log::Burst burst("непонятное сообщение");
                line(pool_core::proto::unreadable_frame_line(in.text, read.error));
                // Leaves only the switch, so an unreadable message is skipped and the link lives
                // on.
                break;
            }
            if (!tx.send(Msg{std::make_unique<ToClient>(std::move(*read.msg))}))
                return "игра больше не слушает";
            break;
        }
        case ws::Got::close: return "сервер закрыл соединение";
        case ws::Got::error: return in.text;
        // Binary frames are ignored, and an idle read simply leads back to the outgoing queue.
        case ws::Got::binary:
        case ws::Got::idle: break;
        }
    }
}

} // namespace

// Splits an address into what opening needs. After the scheme, `host:81/a?b#c` gives name `host`,
// host_port `host:81` and path `/a?b`. Without a port the scheme's default is added to host_port,
// while `host` stays as written. The scheme must be lower case, and it alone decides on TLS.
pool_core::Result<ws::Target> parse_address(std::string_view address) {
    using pool_core::err;
    ws::Target t;
    std::string_view rest;
    std::string_view port;
    if (address.starts_with("wss://")) {
        t.tls = true;
        rest = address.substr(6);
        port = "443";
    } else if (address.starts_with("ws://")) {
        rest = address.substr(5);
        port = "80";
    } else {
        return err("нужен адрес ws:// или wss://, а не " + std::string(address));
    }
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty()) return err("в адресе " + std::string(address) + " нет сервера");

    // Only digits after the last colon make a port, so a bracketed IPv6 host without one is not
    // cut inside its brackets.
    const auto colon = host.rfind(':');
    const bool has_port =
        colon != std::string_view::npos && colon != 0 && all_digits(host.substr(colon + 1));
    t.host = std::string(host);
    t.host_port = has_port ? t.host : t.host + ":" + std::string(port);
    t.name = std::string(has_port ? host.substr(0, colon) : host);

    std::string_view tail = rest.substr(host.size());
    tail = tail.substr(0, tail.find('#')); // the fragment never goes on the wire
    t.path = std::string(tail);
    // An empty tail becomes "/", and one that starts with a query, such as "?a=1", becomes
    // "/?a=1".
    if (!t.path.starts_with('/')) t.path.insert(t.path.begin(), '/');
    return t;
}

void run(std::string address, Receiver<ToServer> rx, Sender<NetEvent> tx, ws::Options options) {
    std::string reason;
    auto parsed = parse_address(address);
    if (!parsed) {
        reason = std::move(parsed.error());
    } else {
        auto opened = ws::open(*parsed, options);
        if (!opened) {
            reason = open_failure(opened.error(), parsed->host_port);
        } else {
            ws::ConnPtr conn = std::move(*opened);
            ws::Conn* c = conn.get();
            // A queued message ends the poll at once instead of waiting it out.
            rx.set_on_push([c] { ws::wake(*c); });
            reason = pump(*c, rx, tx);
            // The callback holds a raw pointer to the connection, so it is removed before `conn`
            // is destroyed. In the reverse order a late push could wake a freed connection.
            rx.set_on_push(nullptr);
            conn.reset();
        }
    }
    line("связь закрыта: " + reason);
    // Sent on failed parsing and opening too, so the game learns of each ending in the same way.
    // The result is ignored, since a game that has gone needs no notice.
    tx.send(Down{reason});
}

// Returns without waiting for the connection: a bad address or a refused connection shows up later
// as a Down event. The thread takes one end of each channel and the returned Link holds the
// others.
Link Link::connect(std::string address, ws::Options options) {
    auto [out_tx, out_rx] = pool_platform::chan::unbounded<ToServer>();
    auto [ev_tx, ev_rx] = pool_platform::chan::unbounded<NetEvent>();
    auto started = pool_platform::thread::detach(
        "ws",
        [address = std::move(address), rx = std::move(out_rx), tx = std::move(ev_tx),
         options = std::move(options)]() mutable {
            run(std::move(address), std::move(rx), std::move(tx), std::move(options));
        },
        WS_STACK);
    // With no thread there is nobody to send Down, and the game would wait on a silent link, so
    // the process stops here.
    if (!started) {
        line("поток связи не запустился: " + started.error());
        std::abort();
    }
    return Link{std::move(out_tx), std::move(ev_rx)};
}

// A message that finds the link thread gone is dropped with a log line. The caller gets no error
// and learns of the end from Down.
void Link::send(ToServer msg) {
    if (!out.send(std::move(msg))) line("связь: сообщение не ушло, поток связи завершён");
}

} // namespace pool_client::net
