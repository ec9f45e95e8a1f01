#include "client/src/net/net.h"
#include "client/tests/pki.h"
#include "platform/src/log.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
using pool_client::net::Down;
using pool_client::net::Link;
using pool_client::net::Msg;
using pool_client::net::NetEvent;
using pool_client::net::Receiver;
using pool_client::net::Recv;
using pool_core::proto::ToServer;

// One peer accepted on 127.0.0.1 at an OS-chosen port; the script runs on its own
// thread. Destruction unblocks a script stuck in a read and joins it.
struct Peer {
    asio::io_context ioc;
    tcp::acceptor acc{ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::atomic<int> fd{-1};
    std::thread th;
    std::atomic<bool> done{false};
    std::string error; // what the script threw; read after finish()

    std::string url(const std::string& scheme, const std::string& rest = "/") {
        return scheme + "://127.0.0.1:" + std::to_string(acc.local_endpoint().port()) + rest;
    }

    void start(std::function<void(tcp::socket&)> script) {
        th = std::thread([this, script] {
            try {
                tcp::socket s(ioc);
                acc.accept(s);
                fd = s.native_handle();
                script(s);
            } catch (const std::exception& e) {
                error = e.what();
            }
            done = true;
        });
    }

    // True when the script ended by itself within the limit.
    bool ends_within(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done;
    }

    void finish() {
        const int f = fd.load();
        if (f >= 0) ::shutdown(f, SHUT_RDWR);
        ::shutdown(acc.native_handle(), SHUT_RDWR);
        if (th.joinable()) th.join();
    }
    ~Peer() { finish(); }
};

using PlainWs = websocket::stream<tcp::socket>;

std::string read_text(auto& ws) {
    beast::flat_buffer b;
    ws.read(b);
    return beast::buffers_to_string(b.data());
}

// The client does not wait for the closing handshake, so its end may fail here.
void close_quietly(auto& ws) {
    beast::error_code ec;
    ws.close(websocket::close_code::normal, ec);
}

// Everything a link reported, collected until its thread let go of the channel.
struct Seen {
    std::vector<std::string> kinds; // wire names of the messages, in order
    std::vector<std::string> downs;
    bool down_last = false;
};

// `limit` only stops a link that never ends; every wait here ends on an event.
Seen collect(Receiver<NetEvent>& rx, std::chrono::milliseconds limit = 120s) {
    Seen seen;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::optional<NetEvent> ev = rx.recv_for(50ms);
        // An event that came just after the wait gave up is kept, not dropped.
        if (!ev && rx.try_recv(ev) == Recv::closed) break;
        if (!ev) continue;
        seen.down_last = false;
        if (auto* m = std::get_if<Msg>(&*ev)) {
            seen.kinds.emplace_back(pool_core::proto::KIND_NAMES[m->msg->kind.index()]);
        } else {
            seen.downs.push_back(std::get<Down>(*ev).reason);
            seen.down_last = true;
        }
    }
    return seen;
}

// Runs one link to its end and returns its single reason.
std::string end_reason(const std::string& address, pool_platform::ws::Options o = {}) {
    Link link = Link::connect(address, std::move(o));
    const Seen seen = collect(link.events);
    EXPECT_EQ(seen.downs.size(), 1u);
    EXPECT_TRUE(seen.down_last);
    return seen.downs.empty() ? "" : seen.downs.front();
}

TEST(NetAddress, ReadsHostPortAndPath) {
    struct Case {
        const char* address;
        bool tls;
        const char* host_port;
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"ws://example", false, "example:80", "example", "/"},
        {"wss://example/app/ws?x=1", true, "example:443", "example", "/app/ws?x=1"},
        {"ws://example:8080/p", false, "example:8080", "example", "/p"},
        {"ws://[::1]/", false, "[::1]:80", "[::1]", "/"},
        {"ws://[::1]:9000", false, "[::1]:9000", "[::1]", "/"},
        {"ws://example:", false, "example::80", "example:", "/"},
        {"ws://example:99999999", false, "example:99999999", "example", "/"},
        {"wss://h?q=1#frag", true, "h:443", "h", "/?q=1"},
        {"ws://:80/", false, ":80:80", ":80", "/"},
    };
    for (const Case& c : cases) {
        auto r = pool_client::net::parse_address(c.address);
        ASSERT_TRUE(r.ok()) << c.address;
        const auto& t = *r;
        EXPECT_EQ(t.tls, c.tls) << c.address;
        EXPECT_EQ(t.host_port, c.host_port) << c.address;
        EXPECT_EQ(t.name, c.name) << c.address;
        EXPECT_EQ(t.path, c.path) << c.address;
    }
}

TEST(NetAddress, RefusedAddressesEndTheRunAtOnce) {
    const std::pair<const char*, std::string> cases[] = {
        {"WSS://example", "нужен адрес ws:// или wss://, а не WSS://example"},
        {"http://example", "нужен адрес ws:// или wss://, а не http://example"},
        {"", "нужен адрес ws:// или wss://, а не "},
        {"ws:/", "нужен адрес ws:// или wss://, а не ws:/"},
        {"ws://", "в адресе ws:// нет сервера"},
        {"wss://", "в адресе wss:// нет сервера"},
        {"ws:///path", "в адресе ws:///path нет сервера"},
        {"ws://?x", "в адресе ws://?x нет сервера"},
    };
    for (const auto& [address, reason] : cases) EXPECT_EQ(end_reason(address), reason) << address;
}

TEST(NetAddress, PortBeyondRangeFailsResolution) {
    for (const char* port : {"99999999", "65536"}) {
        const std::string reason = end_reason(std::string("ws://127.0.0.1:") + port);
        EXPECT_TRUE(reason.starts_with(std::string("адрес 127.0.0.1:") + port + ": ")) << reason;
    }
}

TEST(NetLink, RefusedConnectionNamesTheAddress) {
    std::string address;
    {
        Peer gone; // take a free port, then free it again
        address = gone.url("ws");
    }
    const std::string host_port = address.substr(5, address.size() - 6);
    const std::string reason = end_reason(address);
    EXPECT_TRUE(reason.starts_with(host_port + ": ")) << reason;
}

// The main path: "hello" first, both directions in order, frames the client must
// skip, a ping, and the server's close.
TEST(NetLink, CarriesMessagesBothWaysUntilTheServerCloses) {
    Peer peer;
    std::vector<std::string> got;
    std::string target;
    bool pong = false;
    peer.start([&](tcp::socket& s) {
        beast::flat_buffer buf;
        http::request<http::string_body> req;
        http::read(s, buf, req);
        target = std::string(req.target());
        PlainWs ws(std::move(s));
        ws.accept(req);
        ws.control_callback([&](websocket::frame_type k, beast::string_view) {
            if (k == websocket::frame_type::pong) pong = true;
        });
        for (int i = 0; i < 3; ++i) got.push_back(read_text(ws));
        ws.text(true);
        ws.write(asio::buffer(std::string(R"({"t":"queued"})")));
        ws.binary(true);
        ws.write(asio::buffer(std::string("\x01\x02")));
        ws.text(true);
        ws.write(asio::buffer(std::string(R"({"t":"nope","token":"s3cret-token"})")));
        ws.ping({}); // answered before "back" is handed over, so before "tapes" is sent
        ws.write(asio::buffer(std::string(R"(["back"])")));
        got.push_back(read_text(ws));
        close_quietly(ws);
    });

    // The link's thread writes here too, and links left by earlier tests do not.
    pool_platform::log::Sink sink;
    Link link = Link::connect(peer.url("ws", "/app/ws?x=1#top"));
    // Queued before the connection stands: written after "hello", in order.
    link.send(ToServer::Hello{"tok", 3});
    link.send(ToServer::Halls{});
    link.send(ToServer::Cup{});

    std::vector<std::string> kinds;
    while (kinds.size() < 2) {
        auto ev = link.events.recv_for(5s);
        ASSERT_TRUE(ev);
        ASSERT_TRUE(std::holds_alternative<Msg>(*ev));
        kinds.emplace_back(pool_core::proto::KIND_NAMES[std::get<Msg>(*ev).msg->kind.index()]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"queued", "back"}));
    link.send(ToServer::Tapes{});

    const Seen seen = collect(link.events);
    EXPECT_TRUE(seen.kinds.empty());
    ASSERT_EQ(seen.downs, std::vector<std::string>{"сервер закрыл соединение"});
    link.send(ToServer::Tapes{}); // after the end: dropped with a line, never blocks
    const std::string err = sink.take();
    peer.finish();

    EXPECT_EQ(peer.error, "");
    EXPECT_EQ(target, "/app/ws?x=1");
    EXPECT_EQ(got,
              (std::vector<std::string>{R"({"t":"hello","token":"tok","ver":3})",
                                        R"({"t":"halls"})", R"({"t":"cup"})", R"({"t":"tapes"})"}));
    EXPECT_TRUE(pong);

    EXPECT_NE(err.find("связь: непонятное сообщение сервера "), std::string::npos) << err;
    EXPECT_EQ(err.find("s3cret-token"), std::string::npos) << err;
    EXPECT_NE(err.find("связь: сообщение не ушло, поток связи завершён"), std::string::npos);
    std::size_t lines = 0;
    for (auto at = err.find("связь закрыта: "); at != std::string::npos;
         at = err.find("связь закрыта: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << err;
    EXPECT_NE(err.find("связь закрыта: сервер закрыл соединение\n"), std::string::npos);
}

TEST(NetLink, DroppedLinkWritesWhatIsQueuedThenSendsAClose) {
    Peer peer;
    std::vector<std::string> got;
    std::optional<websocket::close_reason> closed;
    peer.start([&](tcp::socket& s) {
        PlainWs ws(std::move(s));
        ws.accept();
        ws.control_callback([&](websocket::frame_type k, beast::string_view) {
            if (k == websocket::frame_type::close) closed = ws.reason();
        });
        beast::error_code ec;
        for (;;) {
            beast::flat_buffer b;
            ws.read(b, ec);
            if (ec) break;
            got.push_back(beast::buffers_to_string(b.data()));
        }
    });

    std::optional<Link> link = Link::connect(peer.url("ws"));
    link->send(ToServer::Hello{"", 3});
    link->send(ToServer::Halls{});
    // Keep listening to see the reason the game itself never sees.
    Receiver<NetEvent> events = std::move(link->events);
    link.reset();

    const Seen seen = collect(events);
    EXPECT_EQ(seen.downs, std::vector<std::string>{"игра закрыла соединение"});
    peer.finish();
    EXPECT_EQ(
        got, (std::vector<std::string>{R"({"t":"hello","token":"","ver":3})", R"({"t":"halls"})"}));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, websocket::close_code::none); // no status code in the frame
}

// Nobody takes the events any more: the link ends at the next message, without a close frame.
TEST(NetLink, GoneListenerEndsTheLinkWithoutAClose) {
    Peer peer;
    bool close_frame = false;
    beast::error_code ended;
    peer.start([&](tcp::socket& s) {
        PlainWs ws(std::move(s));
        ws.accept();
        ws.control_callback([&](websocket::frame_type k, beast::string_view) {
            if (k == websocket::frame_type::close) close_frame = true;
        });
        read_text(ws); // "hello": the link is up
        ws.write(asio::buffer(std::string(R"({"t":"queued"})")));
        beast::flat_buffer b;
        ws.read(b, ended);
    });
    Link link = Link::connect(peer.url("ws"));
    link.send(ToServer::Hello{"", 3});
    link.events.reset();
    EXPECT_TRUE(peer.ends_within(std::chrono::seconds(120)));
    peer.finish();
    EXPECT_EQ(peer.error, "");
    EXPECT_TRUE(ended);
    EXPECT_FALSE(close_frame);
}

TEST(NetLink, StalledHandshakeEndsAfterTheTimeout) {
    Peer peer;
    std::atomic<bool> stop{false};
    peer.start([&](tcp::socket&) {
        while (!stop) std::this_thread::sleep_for(10ms);
    });
    const auto t0 = std::chrono::steady_clock::now();
    const std::string reason = end_reason(peer.url("ws"));
    const auto took = std::chrono::steady_clock::now() - t0;
    stop = true;
    EXPECT_TRUE(reason.starts_with("рукопожатие: ")) << reason;
    EXPECT_GE(took, 4500ms);
    EXPECT_LT(took, 60s);
}

// A server that takes the connection and then stops reading must not hold the link.
TEST(NetLink, StalledWriteEndsTheLink) {
    Peer peer;
    std::atomic<bool> stop{false};
    peer.start([&](tcp::socket& s) {
        PlainWs ws(std::move(s));
        ws.accept();
        while (!stop) std::this_thread::sleep_for(10ms);
    });
    pool_platform::ws::Options o;
    o.write_timeout = 300ms;
    Link link = Link::connect(peer.url("ws"), o);
    const std::string big(1 << 20, 'x');
    for (int i = 0; i < 64; ++i) link.send(ToServer::Say{big});
    const Seen seen = collect(link.events);
    stop = true;
    ASSERT_EQ(seen.downs.size(), 1u);
    EXPECT_TRUE(seen.downs[0].starts_with("отправка: ")) << seen.downs[0];
}

// Frames that end the link with the transport's own error text.
TEST(NetLink, BrokenFramesEndTheLinkWithTheTransportError) {
    struct Case {
        const char* what;
        std::string frame;
    };
    const Case cases[] = {
        {"over the 16 MiB limit", std::string(16 * 1024 * 1024 + 1, ' ')},
        {"not UTF-8", "{\"t\":\"created\",\"code\":\"\xff\"}"},
    };
    for (const Case& c : cases) {
        Peer peer;
        peer.start([&](tcp::socket& s) {
            PlainWs ws(std::move(s));
            ws.accept();
            ws.text(true);
            ws.write(asio::buffer(std::string(R"({"t":"queued"})")));
            ws.write(asio::buffer(c.frame));
            beast::flat_buffer b;
            ws.read(b); // until the client goes away
        });
        Link link = Link::connect(peer.url("ws"));
        const Seen seen = collect(link.events);
        EXPECT_EQ(seen.kinds, std::vector<std::string>{"queued"}) << c.what;
        ASSERT_EQ(seen.downs.size(), 1u) << c.what;
        EXPECT_FALSE(seen.downs[0].empty()) << c.what;
        EXPECT_NE(seen.downs[0], "сервер закрыл соединение") << c.what;
    }
}

// A hostile server: a valid handshake, then raw bytes, then silence. It reads
// whatever comes (our close frame) and keeps its side open until told to stop.
void send_then_stay_silent(tcp::socket& s, const std::string& bytes,
                           const std::atomic<bool>& stop) {
    PlainWs ws(std::move(s));
    ws.accept();
    asio::write(ws.next_layer(), asio::buffer(bytes));
    char sink[512];
    beast::error_code ec;
    while (!ec) ws.next_layer().read_some(asio::buffer(sink), ec);
    while (!stop) std::this_thread::sleep_for(10ms);
}

std::string frame(std::uint8_t head, const std::string& payload) {
    std::string f(1, static_cast<char>(head));
    f += static_cast<char>(payload.size()); // under 126 in every case here
    return f + payload;
}

// Each protocol error ends the link once, with the WebSocket layer's own text,
// even when the server never answers our close frame.
TEST(NetLink, ProtocolErrorsEndTheLinkWhenTheServerGoesSilent) {
    using E = websocket::error;
    const std::string control_126 =
        std::string("\x89\x7e\x00\x7e", 4) + std::string(126, 'p'); // ping over 125 bytes
    struct Case {
        const char* what;
        std::string bytes;
        E expected;
    };
    const Case cases[] = {
        {"masked", std::string("\x81\x82\x01\x02\x03\x04\x7a\x7b", 8), E::bad_masked_frame},
        {"reserved bit", frame(0xC1, "{}"), E::bad_reserved_bits},
        {"unknown opcode", frame(0x83, "{}"), E::bad_opcode},
        {"control frame over 125 bytes", control_126, E::bad_control_size},
        {"text not UTF-8", frame(0x81, "\"\xff\""), E::bad_frame_payload},
        {"close of one byte", frame(0x88, std::string(1, '\x03')), E::bad_close_size},
        {"close code 1005", frame(0x88, "\x03\xed"), E::bad_close_code},
        {"close code 999", frame(0x88, "\x03\xe7"), E::bad_close_code},
        {"close reason not UTF-8", frame(0x88, "\x03\xe8\xff"), E::bad_close_payload},
    };
    for (const Case& c : cases) {
        Peer peer;
        std::atomic<bool> stop{false};
        peer.start([&](tcp::socket& s) { send_then_stay_silent(s, c.bytes, stop); });
        pool_platform::ws::Options o;
        o.close_timeout = 200ms;
        const auto t0 = std::chrono::steady_clock::now();
        Link link = Link::connect(peer.url("ws"), o);
        const Seen seen = collect(link.events);
        // The 200 ms close wait, not the 5 s default.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 4500ms) << c.what;
        EXPECT_TRUE(seen.kinds.empty()) << c.what;
        ASSERT_EQ(seen.downs.size(), 1u) << c.what;
        EXPECT_EQ(seen.downs[0], beast::error_code(c.expected).message()) << c.what;
        stop = true;
    }
}

// A header announcing more than the cap, then nothing: the close wait is bounded at
// 5 s by default, and a message queued meanwhile does not change the reason.
TEST(NetLink, OversizedHeaderThenSilenceEndsWithinTheCloseWait) {
    Peer peer;
    std::string header("\x82\x7f", 2);
    const std::uint64_t n = 16 * 1024 * 1024 + 1;
    for (int shift = 56; shift >= 0; shift -= 8) header += static_cast<char>((n >> shift) & 0xFF);
    std::atomic<bool> stop{false};
    peer.start([&](tcp::socket& s) { send_then_stay_silent(s, header, stop); });
    const auto t0 = std::chrono::steady_clock::now();
    Link link = Link::connect(peer.url("ws"));
    std::this_thread::sleep_for(300ms);
    link.send(ToServer::Say{"late"});
    const Seen seen = collect(link.events);
    const auto took = std::chrono::steady_clock::now() - t0;
    stop = true;
    ASSERT_EQ(seen.downs.size(), 1u);
    EXPECT_TRUE(seen.down_last);
    EXPECT_EQ(seen.downs[0], beast::error_code(websocket::error::message_too_big).message());
    EXPECT_GE(took, 4500ms);
    EXPECT_LT(took, 60s);
}

// ---- TLS: a throw-away CA and server certificate made for each run ----

using pool_test::make_pki;
using pool_test::Pki;

struct TlsPeer {
    ssl::context ctx{ssl::context::tls_server};
    Peer peer;
    bool hello = false;

    explicit TlsPeer(const Pki& pki) {
        ctx.use_certificate_chain(asio::buffer(pki.cert_pem));
        ctx.use_private_key(asio::buffer(pki.key_pem), ssl::context::pem);
        peer.start([this](tcp::socket& s) {
            websocket::stream<ssl::stream<tcp::socket>> ws(std::move(s), ctx);
            ws.next_layer().handshake(ssl::stream_base::server);
            ws.accept();
            hello = read_text(ws).starts_with(R"({"t":"hello")");
            ws.write(asio::buffer(std::string(R"({"t":"queued"})")));
            close_quietly(ws);
        });
    }
};

TEST(NetTls, TrustedServerCarriesMessages) {
    const Pki pki = make_pki("IP:127.0.0.1");
    TlsPeer server(pki);
    pool_platform::ws::Options o;
    o.extra_ca_pem = pki.ca_pem;
    Link link = Link::connect(server.peer.url("wss"), o);
    link.send(ToServer::Hello{"t", 3});
    const Seen seen = collect(link.events);
    server.peer.finish();
    EXPECT_EQ(server.peer.error, "");
    EXPECT_TRUE(server.hello);
    EXPECT_EQ(seen.kinds, std::vector<std::string>{"queued"});
    EXPECT_EQ(seen.downs, std::vector<std::string>{"сервер закрыл соединение"});
}

TEST(NetTls, RefusesUntrustedOrMisnamedServers) {
    struct Case {
        const char* what;
        const char* san;
        bool trust;
    };
    const Case cases[] = {
        {"CA not trusted", "IP:127.0.0.1", false},
        {"certificate for another address", "IP:127.0.0.2", true},
        {"certificate for a host name", "DNS:localhost", true},
    };
    for (const Case& c : cases) {
        const Pki pki = make_pki(c.san);
        TlsPeer server(pki);
        pool_platform::ws::Options o;
        if (c.trust) o.extra_ca_pem = pki.ca_pem;
        const std::string reason = end_reason(server.peer.url("wss"), o);
        EXPECT_TRUE(reason.starts_with("рукопожатие TLS: ")) << c.what << ": " << reason;
        EXPECT_NE(reason.find("certificate verify failed"), std::string::npos)
            << c.what << ": " << reason;
        server.peer.finish();
        EXPECT_FALSE(server.hello) << c.what;
    }
}

} // namespace
