#include "platform/src/ws.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace pool_platform::ws {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;
using pool_core::Result;
using pool_core::Status;

struct Flow {
    int writing = 0;
    std::uint64_t written = 0;
    error_code last_error;
    // How long a closing handshake may wait for the peer.
    std::chrono::milliseconds close_wait{5000};
};

template <class Handler> struct Tracked {
    Handler handler;
    Flow* flow;
    void operator()(error_code ec, std::size_t n) {
        --flow->writing;
        ++flow->written;
        if (ec) flow->last_error = ec;
        std::move(handler)(ec, n);
    }
};

// The TCP socket under everything, counting finished writes so that a close can wait
// for its own frame and not for the peer's answer.
struct Counted {
    tcp::socket sock;
    Flow* flow;

    using executor_type = tcp::socket::executor_type;
    executor_type get_executor() { return sock.get_executor(); }
    using lowest_layer_type = tcp::socket::lowest_layer_type;
    lowest_layer_type& lowest_layer() { return sock.lowest_layer(); }

    template <class Buffers, class Token> auto async_read_some(const Buffers& b, Token&& token) {
        return sock.async_read_some(b, std::forward<Token>(token));
    }
    template <class Buffers, class Token> auto async_write_some(const Buffers& b, Token&& token) {
        return asio::async_initiate<Token, void(error_code, std::size_t)>(
            [this](auto handler, const Buffers& bufs) {
                ++flow->writing;
                sock.async_write_some(bufs, Tracked<decltype(handler)>{std::move(handler), flow});
            },
            token, b);
    }
    template <class Buffers> std::size_t read_some(const Buffers& b, error_code& ec) {
        return sock.read_some(b, ec);
    }
    template <class Buffers> std::size_t write_some(const Buffers& b, error_code& ec) {
        return sock.write_some(b, ec);
    }
};

void beast_close_socket(Counted& s) {
    error_code ec;
    s.sock.close(ec);
}

// The end of a connection after its close frame: waits for the peer's side to end,
// at most `close_wait`, then closes the socket. Always reports success, so that a
// read failing on a protocol error keeps that error as its result (the installed
// Beast arms no timer on this path and would otherwise wait for ever).
template <class Handler> struct Teardown {
    tcp::socket& sock;
    asio::steady_timer timer;
    std::optional<Handler> handler;
    std::array<char, 256> sink{};

    Teardown(tcp::socket& s, Handler h) : sock(s), timer(s.get_executor()), handler(std::move(h)) {}

    void finish() {
        if (!handler) return;
        timer.cancel();
        error_code ignored;
        sock.close(ignored);
        Handler h = std::move(*handler);
        handler.reset();
        std::move(h)(error_code{});
    }
};

template <class Handler> void drain(std::shared_ptr<Teardown<Handler>> t) {
    t->sock.async_read_some(asio::buffer(t->sink), [t](error_code ec, std::size_t) {
        if (ec)
            t->finish();
        else
            drain(t);
    });
}

template <class Handler> auto start_teardown(Counted& s, Handler&& h) {
    auto t = std::make_shared<Teardown<std::decay_t<Handler>>>(s.sock, std::forward<Handler>(h));
    t->timer.expires_after(s.flow->close_wait);
    t->timer.async_wait([t](error_code) { t->finish(); });
    return t;
}

template <class Handler> void async_teardown(beast::role_type, Counted& s, Handler&& h) {
    auto t = start_teardown(s, std::forward<Handler>(h));
    error_code ignored;
    s.sock.shutdown(tcp::socket::shutdown_send, ignored);
    drain(t);
}

// Preferred over Beast's own: TLS sends close_notify and waits for the peer's, bounded
// the same way.
template <class Handler>
void async_teardown(beast::role_type, ssl::stream<Counted>& s, Handler&& h) {
    auto t = start_teardown(s.next_layer(), std::forward<Handler>(h));
    s.async_shutdown([t](error_code) { t->finish(); });
}

using Plain = websocket::stream<Counted>;
using Secure = websocket::stream<ssl::stream<Counted>>;

std::string timed_out() {
    return asio::error::make_error_code(asio::error::timed_out).message();
}

std::string strip_brackets(const std::string& host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

} // namespace

struct Conn {
    // Declared first so that it is destroyed last, after every stream using it.
    asio::io_context ioc;
    asio::executor_work_guard<asio::io_context::executor_type> work{ioc.get_executor()};
    Flow flow;
    ssl::context ctx{ssl::context::tls_client};
    std::optional<Plain> plain;
    std::optional<Secure> secure;
    std::chrono::milliseconds write_timeout{};

    beast::flat_buffer in;
    bool reading = false;
    std::optional<error_code> got; // a finished read, not yet handed out
    bool got_text = false;
    bool peer_closed = false;
    bool woken = false;

    std::string out;
    bool out_done = false;
    error_code out_error;
    bool close_done = false;
    error_code close_error;

    template <class F> decltype(auto) with(F&& f) {
        if (plain) return f(*plain);
        return f(*secure);
    }
    tcp::socket& socket() {
        if (plain) return plain->next_layer().sock;
        return secure->next_layer().next_layer().sock;
    }
    void kill() {
        error_code ec;
        socket().close(ec);
    }
};

void ConnDelete::operator()(Conn* c) const {
    delete c;
}

namespace {

// Runs handlers until `done` holds or the deadline passes.
template <class Pred> bool run_until(Conn& c, Pred done, Clock::time_point deadline) {
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        c.ioc.run_one_until(deadline);
    }
    return true;
}

template <class Stream> void setup(Conn& c, Stream& s, const Options& o) {
    s.read_message_max(o.max_message);
    s.auto_fragment(false);
    // Bounds the closing handshake after a protocol error; an open link has no idle limit.
    s.set_option(websocket::stream_base::timeout{o.handshake_timeout,
                                                 websocket::stream_base::none(), false});
    s.control_callback([&c](websocket::frame_type kind, beast::string_view) {
        if (kind == websocket::frame_type::close) c.peer_closed = true;
    });
}

// Runs one handshake step that `start` begins with the given handler; past `limit` the
// socket is closed. Stack state is safe: a failed open never runs the handler again.
template <class Start>
std::optional<std::string> handshake_step(Conn& c, Start start, std::chrono::milliseconds limit) {
    bool done = false;
    error_code result;
    start([&](error_code ec) {
        done = true;
        result = ec;
    });
    if (!run_until(
            c, [&] { return done; }, Clock::now() + limit)) {
        c.kill();
        return timed_out();
    }
    if (result) return result.message();
    return std::nullopt;
}

std::optional<std::string> ws_handshake(Conn& c, const Target& t, const Options& o) {
    return handshake_step(
        c,
        [&](auto handler) {
            c.with([&](auto& s) { s.async_handshake(t.host, t.path, std::move(handler)); });
        },
        o.handshake_timeout);
}

std::optional<std::string> tls_setup(Conn& c, const Target& t, const Options& o) {
    error_code ec;
    c.ctx.set_default_verify_paths(ec);
    if (ec) return ec.message();
    if (!o.extra_ca_pem.empty()) {
        c.ctx.add_certificate_authority(asio::buffer(o.extra_ca_pem), ec);
        if (ec) return ec.message();
    }
    auto& tls = c.secure->next_layer();
    tls.set_verify_mode(ssl::verify_peer);
    SSL* h = tls.native_handle();
    const std::string name = strip_brackets(t.name);
    asio::ip::make_address(name, ec);
    if (!ec) {
        // An address literal: no server name indication, the certificate must name the IP.
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(h), name.c_str()) != 1)
            return std::string("bad address for verification");
    } else {
        if (SSL_set_tlsext_host_name(h, name.c_str()) != 1) return std::string("bad server name");
        if (SSL_set1_host(h, name.c_str()) != 1) return std::string("bad server name");
    }
    return handshake_step(
        c, [&](auto handler) { tls.async_handshake(ssl::stream_base::client, std::move(handler)); },
        o.handshake_timeout);
}

void start_read(Conn& c) {
    c.reading = true;
    c.with([&](auto& s) {
        s.async_read(c.in, [&c, &s](error_code ec, std::size_t) {
            c.reading = false;
            c.got = ec;
            c.got_text = s.got_text();
        });
    });
}

} // namespace

namespace {

struct Resolved {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    error_code ec;
    std::vector<tcp::endpoint> found;
};

// The system resolver cannot be cancelled, so it runs on a thread of its own that
// is left behind when the deadline passes; it frees its state when it returns.
Result<tcp::endpoint, OpenError> resolve(const std::string& host, const std::string& port,
                                         Clock::time_point deadline) {
    auto r = std::make_shared<Resolved>();
    std::thread([r, host, port] {
        asio::io_context own;
        tcp::resolver resolver(own);
        error_code ec;
        auto found = resolver.resolve(host, port, ec);
        std::lock_guard l(r->mu);
        r->ec = ec;
        for (const auto& e : found) r->found.push_back(e.endpoint());
        r->done = true;
        r->cv.notify_all();
    }).detach();
    std::unique_lock l(r->mu);
    if (!r->cv.wait_until(l, deadline, [&] { return r->done; }))
        return pool_core::err(OpenError{Stage::resolve, timed_out()});
    if (r->ec) return pool_core::err(OpenError{Stage::resolve, r->ec.message()});
    if (r->found.empty()) return pool_core::err(OpenError{Stage::no_address, {}});
    return r->found.front();
}

} // namespace

Result<ConnPtr, OpenError> open(const Target& t, const Options& o) {
    using pool_core::err;
    ConnPtr c(new Conn);
    c->write_timeout = o.write_timeout;
    c->flow.close_wait = o.close_timeout;
    const auto deadline = Clock::now() + o.connect_timeout;

    const auto colon = t.host_port.rfind(':');
    std::string host = strip_brackets(t.host_port.substr(0, colon));
    std::string port = colon == std::string::npos ? "" : t.host_port.substr(colon + 1);
    // The system resolver wraps numeric ports above 65535 instead of refusing them.
    const bool digits = !port.empty() && port.find_first_not_of("0123456789") == std::string::npos;
    if (digits && (port.size() > 5 || std::stoul(port) > 65535))
        return err(
            OpenError{Stage::resolve,
                      asio::error::make_error_code(asio::error::service_not_found).message()});

    auto found = resolve(host, port, deadline);
    if (!found) return err(std::move(found.error()));
    const tcp::endpoint at = *found;

    tcp::socket sock(c->ioc);
    bool done = false;
    error_code result;
    sock.async_connect(at, [&](error_code e) {
        done = true;
        result = e;
    });
    if (!run_until(
            *c, [&] { return done; }, deadline))
        return err(OpenError{Stage::connect, timed_out()});
    if (result) return err(OpenError{Stage::connect, result.message()});

    error_code ec;
    sock.set_option(tcp::no_delay(true), ec);
    if (ec) return err(OpenError{Stage::socket, ec.message()});

    if (t.tls) {
        c->secure.emplace(Counted{std::move(sock), &c->flow}, c->ctx);
        setup(*c, *c->secure, o);
        if (auto e = tls_setup(*c, t, o)) return err(OpenError{Stage::tls, *e});
        if (auto e = ws_handshake(*c, t, o)) return err(OpenError{Stage::tls, *e});
    } else {
        c->plain.emplace(Counted{std::move(sock), &c->flow});
        setup(*c, *c->plain, o);
        if (auto e = ws_handshake(*c, t, o)) return err(OpenError{Stage::handshake, *e});
    }
    return c;
}

Incoming read(Conn& c, std::chrono::milliseconds wait) {
    if (!c.reading && !c.got && !c.peer_closed) start_read(c);
    run_until(
        c, [&] { return c.got || c.peer_closed || c.woken; }, Clock::now() + wait);
    // The close frame counts as soon as it is seen; the closing handshake is not awaited.
    if (c.peer_closed) return {Got::close, {}};
    if (c.got) {
        const error_code ec = *c.got;
        c.got.reset();
        if (ec == websocket::error::closed) return {Got::close, {}};
        if (ec) return {Got::error, ec.message()};
        Incoming r{c.got_text ? Got::text : Got::binary, {}};
        if (c.got_text) r.text = beast::buffers_to_string(c.in.data());
        c.in.consume(c.in.size());
        return r;
    }
    c.woken = false;
    return {Got::idle, {}};
}

Status write_text(Conn& c, const std::string& text) {
    // A failed read already closes the connection; its error is what the caller must see.
    auto read_failed = [&] { return c.got && *c.got; };
    if (read_failed()) return {};
    c.out = text;
    c.out_done = false;
    c.with([&](auto& s) {
        s.text(true);
        s.async_write(asio::buffer(c.out), [&c](error_code ec, std::size_t) {
            c.out_done = true;
            c.out_error = ec;
        });
    });
    if (!run_until(
            c, [&] { return c.out_done || read_failed(); }, Clock::now() + c.write_timeout)) {
        c.kill();
        return pool_core::err(timed_out());
    }
    if (read_failed()) return {};
    if (c.out_error) return pool_core::err(c.out_error.message());
    return {};
}

Status close(Conn& c) {
    // Already closing or broken: no frame to send.
    if (c.peer_closed || (c.got && *c.got)) return {};
    // Writes in flight (a pong) finish first; the close frame is the one after them.
    const std::uint64_t before = c.flow.written + static_cast<std::uint64_t>(c.flow.writing);
    c.flow.last_error = {};
    c.close_done = false;
    c.with([&](auto& s) {
        s.async_close(websocket::close_reason{}, [&c](error_code ec) {
            c.close_done = true;
            c.close_error = ec;
        });
    });
    const bool sent = run_until(
        c, [&] { return c.close_done || (c.flow.writing == 0 && c.flow.written > before); },
        Clock::now() + c.write_timeout);
    if (!sent) {
        c.kill();
        return pool_core::err(timed_out());
    }
    if (c.flow.last_error) return pool_core::err(c.flow.last_error.message());
    if (c.close_done && c.close_error && c.close_error != asio::error::operation_aborted &&
        c.close_error != websocket::error::closed)
        return pool_core::err(c.close_error.message());
    return {};
}

void wake(Conn& c) {
    asio::post(c.ioc, [&c] { c.woken = true; });
}

} // namespace pool_platform::ws
