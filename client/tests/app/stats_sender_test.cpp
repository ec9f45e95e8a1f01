#include "client/src/app/stats.h"
#include "client/tests/pki.h"
#include "platform/src/https.h"
#include "platform/src/log.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <netdb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
namespace wire = pool_client::stats::wire;

// ---- a throw-away CA and a certificate for 127.0.0.1, trusted only here ----

const pool_test::Pki& pki() {
    static const pool_test::Pki p = pool_test::make_pki("IP:127.0.0.1");
    return p;
}

// ---- a collection endpoint on 127.0.0.1 that answers as told ----

// Like most servers, the endpoint speaks HTTP/2 to a client that offers it.
int prefer_h2(SSL*, const unsigned char** out, unsigned char* out_len, const unsigned char* in,
              unsigned in_len, void*) {
    static const unsigned char ours[] = "\x02h2\x08http/1.1";
    unsigned char* picked = nullptr;
    if (SSL_select_next_proto(&picked, out_len, ours, sizeof ours - 1, in, in_len) !=
        OPENSSL_NPN_NEGOTIATED)
        return SSL_TLSEXT_ERR_NOACK;
    *out = picked;
    return SSL_TLSEXT_ERR_OK;
}

enum class Mode { Status, Stall, Huge, Garbage };

struct Endpoint {
    Mode mode;
    int status;
    asio::io_context io;
    ssl::context ctx{ssl::context::tls_server};
    tcp::acceptor acceptor;
    std::atomic<bool> stop{false};
    std::mutex mu;
    std::vector<std::string> requests; // head and body of each request
    std::thread thread;

    explicit Endpoint(Mode m, int code = 204, const pool_test::Pki& keys = pki(),
                      const asio::ip::address& at = asio::ip::make_address("127.0.0.1"))
        : mode(m), status(code), acceptor(io, tcp::endpoint(at, 0)) {
        ctx.use_certificate_chain(asio::buffer(keys.cert_pem));
        ctx.use_private_key(asio::buffer(keys.key_pem), ssl::context::pem);
        SSL_CTX_set_alpn_select_cb(ctx.native_handle(), prefer_h2, nullptr);
        thread = std::thread([this] { serve(); });
    }
    ~Endpoint() {
        stop = true;
        boost::system::error_code ec;
        tcp::socket poke(io);
        poke.connect(acceptor.local_endpoint(), ec); // wakes the accept
        thread.join();
    }
    std::string port() const { return std::to_string(acceptor.local_endpoint().port()); }
    std::string base() const { return "https://127.0.0.1:" + port(); }
    std::size_t count() {
        std::lock_guard l(mu);
        return requests.size();
    }

    void serve() {
        while (!stop) {
            tcp::socket sock(io);
            boost::system::error_code ec;
            acceptor.accept(sock, ec);
            if (ec || stop) return;
            ssl::stream<tcp::socket> s(std::move(sock), ctx);
            s.handshake(ssl::stream_base::server, ec);
            if (ec) continue;
            asio::streambuf buf;
            const std::size_t head = asio::read_until(s, buf, "\r\n\r\n", ec);
            if (ec) continue;
            std::string text(asio::buffers_begin(buf.data()), asio::buffers_end(buf.data()));
            const auto at = text.find("Content-Length: ");
            const std::size_t len = at == std::string::npos ? 0 : std::stoul(text.substr(at + 16));
            if (buf.size() < head + len)
                asio::read(s, buf, asio::transfer_exactly(head + len - buf.size()), ec);
            text.assign(asio::buffers_begin(buf.data()), asio::buffers_end(buf.data()));
            {
                std::lock_guard l(mu);
                requests.push_back(text);
            }
            switch (mode) {
            case Mode::Status: {
                const std::string reply =
                    "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: 0\r\n\r\n";
                asio::write(s, asio::buffer(reply), ec);
                s.shutdown(ec);
                break;
            }
            case Mode::Stall:
                while (!stop) std::this_thread::sleep_for(10ms);
                break;
            case Mode::Huge: {
                const std::size_t total = 10u << 20;
                std::string reply =
                    "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n";
                asio::write(s, asio::buffer(reply), ec);
                const std::string chunk(1 << 16, 'x');
                for (std::size_t sent = 0; sent < total && !ec; sent += chunk.size())
                    asio::write(s, asio::buffer(chunk), ec);
                break;
            }
            case Mode::Garbage:
                asio::write(s, asio::buffer(std::string("nonsense\r\n\r\n")), ec);
                s.next_layer().close(ec); // no TLS close notification
                break;
            }
        }
    }
};

wire::Target target_for(const Endpoint& e) {
    wire::Target t;
    t.id = "G-TEST000001";
    t.secret = "s3cr3t_Secret-abcdefgh";
    t.base = e.base();
    t.ca_pem = pki().ca_pem;
    // Limits no healthy exchange reaches, however busy the machine; the
    // stalled server's case sets its own.
    t.connect_ms = 30000;
    t.stall_ms = 30000;
    return t;
}

// ---- names: the system's own, and one that only a test's resolver knows ----

// A name no resolver but the test's answers: a post that reaches it went to
// the pinned address, not through a look-up of curl's own.
constexpr const char* TEST_NAME = "collect.vorlane.test";

const pool_test::Pki& named_pki() {
    static const pool_test::Pki p = pool_test::make_pki("DNS:localhost,DNS:collect.vorlane.test");
    return p;
}

// The first address the system gives for a name, asked as the sender asks.
std::optional<asio::ip::address> first_of(const char* host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return std::nullopt;
    char name[NI_MAXHOST] = {};
    const int rc =
        getnameinfo(list->ai_addr, list->ai_addrlen, name, sizeof name, nullptr, 0, NI_NUMERICHOST);
    freeaddrinfo(list);
    if (rc != 0) return std::nullopt;
    return asio::ip::make_address(name);
}

int loopback_list(const char* port, const addrinfo* hints, addrinfo** out) {
    addrinfo numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return getaddrinfo("127.0.0.1", port, &numeric, out);
}

// A look-up's answer of several numeric addresses, in the order given.
int listed(std::initializer_list<const char*> addresses, const char* port, const addrinfo* hints,
           addrinfo** out) {
    addrinfo numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    *out = nullptr;
    addrinfo** tail = out;
    for (const char* a : addresses) {
        if (const int rc = getaddrinfo(a, port, &numeric, tail); rc != 0) {
            freeaddrinfo(*out);
            *out = nullptr;
            return rc;
        }
        while (*tail) tail = &(*tail)->ai_next;
    }
    return 0;
}

// Puts a resolver in the system's place for one scope.
struct Resolving {
    explicit Resolving(pool_platform::https::Resolver r) { pool_platform::https::set_resolver(r); }
    ~Resolving() { pool_platform::https::set_resolver(nullptr); }
};

wire::Target named(const Endpoint& e, const std::string& host) {
    wire::Target t = target_for(e);
    t.base = "https://" + host + ":" + e.port();
    t.ca_pem = named_pki().ca_pem;
    return t;
}

// A resolver that answers only when the test lets it.
struct Gate {
    std::mutex mu;
    std::condition_variable cv;
    bool open = false;
    int calls = 0;
    int inside = 0;
};

Gate& gate() {
    static Gate g;
    return g;
}

int held(const char*, const char* port, const addrinfo* hints, addrinfo** out) {
    Gate& g = gate();
    {
        std::unique_lock l(g.mu);
        ++g.calls;
        ++g.inside;
        g.cv.wait(l, [&] { return g.open; });
    }
    const int rc = loopback_list(port, hints, out);
    std::lock_guard l(g.mu);
    --g.inside;
    g.cv.notify_all();
    return rc;
}

// The threads of this process, as the system counts them.
int threads_now() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    return -1;
}

} // namespace

TEST(StatsSender, PostsOverTrustedTls) {
    Endpoint ok(Mode::Status, 204);
    ASSERT_TRUE(wire::post(target_for(ok), R"({"a":1})").ok());
    ASSERT_EQ(ok.count(), 1u);
    const std::string req = ok.requests[0];
    EXPECT_TRUE(req.starts_with(
        "POST /mp/collect?measurement_id=G-TEST000001&api_secret=s3cr3t_Secret-abcdefgh "
        "HTTP/1.1\r\n"))
        << req;
    for (const char* h : {"Content-Type: application/json\r\n", "Connection: close\r\n",
                          "User-Agent: Vorlane/0.1.4\r\n", "Content-Length: 7\r\n"})
        EXPECT_NE(req.find(h), std::string::npos) << h;
    EXPECT_TRUE(req.ends_with("\r\n\r\n{\"a\":1}"));

    // The same server without the test's CA: the certificate is refused.
    wire::Target untrusted = target_for(ok);
    untrusted.ca_pem.clear();
    EXPECT_FALSE(wire::post(untrusted, "{}").ok());
    // Plain http is never used.
    wire::Target plain = target_for(ok);
    plain.base = "http://127.0.0.1:1";
    EXPECT_FALSE(wire::post(plain, "{}").ok());
}

TEST(StatsSender, FailuresOfTheServer) {
    {
        Endpoint bad(Mode::Status, 400);
        const auto s = wire::post(target_for(bad), "{}");
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(), "ответ 400");
    }
    {
        Endpoint stall(Mode::Stall);
        wire::Target t = target_for(stall);
        t.stall_ms = 500; // the connection's own limit stays out of reach
        const auto t0 = std::chrono::steady_clock::now();
        const auto s = wire::post(t, "{}");
        ASSERT_FALSE(s.ok());
        // Ended by the read's own limit, not by the server.
        EXPECT_TRUE(s.error().starts_with("чтение: ")) << s.error();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 30s);
    }
    {
        // Only the start of a huge reply is read; its status counts.
        Endpoint huge(Mode::Huge);
        EXPECT_TRUE(wire::post(target_for(huge), "{}").ok());
    }
    {
        Endpoint garbage(Mode::Garbage);
        const auto s = wire::post(target_for(garbage), "{}");
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().starts_with("непонятный ответ: ")) << s.error();
    }
    {
        // A certificate from a CA the sender does not trust.
        Endpoint ok(Mode::Status, 204);
        wire::Target t = target_for(ok);
        t.ca_pem = pool_test::make_pki("IP:127.0.0.1").ca_pem;
        const auto s = wire::post(t, "{}");
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().starts_with("рукопожатие TLS: ")) << s.error();
    }
    {
        // A name the system cannot look up (a label over 63 bytes is refused
        // before any query goes out): the host and the system's reason.
        const std::string host = std::string(64, 'a') + ".invalid";
        wire::Target t;
        t.id = "G-TEST000001";
        t.secret = "s";
        t.base = "https://" + host + ":443";
        const auto s = wire::post(t, "{}");
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().starts_with(host + ": ")) << s.error();
        EXPECT_GT(s.error().size(), host.size() + 2) << s.error();
    }
    {
        // Nobody listens on the port: the host and the reason.
        std::uint16_t port = 0;
        {
            Endpoint gone(Mode::Status, 204);
            port = static_cast<std::uint16_t>(std::stoi(gone.base().substr(18)));
        }
        wire::Target t;
        t.id = "G-TEST000001";
        t.secret = "s";
        t.base = "https://127.0.0.1:" + std::to_string(port);
        const auto s = wire::post(t, "{}");
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().starts_with("127.0.0.1: ")) << s.error();
    }
}

TEST(StatsSender, ThreadTakesBodiesAndDropsWhenFull) {
    {
        Endpoint ok(Mode::Status, 200);
        {
            wire::Wire w(target_for(ok));
            for (int i = 0; i < 3; ++i) w.send("{\"n\":" + std::to_string(i) + "}");
            EXPECT_TRUE(w.started());
        } // dropping the handle lets the waiting bodies go out
        for (int i = 0; i < 12000 && ok.count() < 3; ++i) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(ok.count(), 3u);
    }
    {
        Endpoint stall(Mode::Stall);
        // The stalled post holds the thread for good: a row held up on a busy
        // machine still finds it there. The server's end lets it go.
        wire::Target t = target_for(stall);
        pool_platform::log::Sink sink;
        wire::Wire w(t);
        w.send("{}"); // taken by the thread, which then waits on the server
        for (int i = 0; i < 12000 && stall.count() < 1; ++i) std::this_thread::sleep_for(10ms);
        for (int i = 0; i < 9; ++i) w.send("{}");
        const std::string log = sink.take();
        EXPECT_NE(
            log.find(
                "статистика: очередь отправки полна или закрыта — пачка пропущена (sending on a "
                "full channel)"),
            std::string::npos)
            << log;
        EXPECT_EQ(log.find("s3cr3t"), std::string::npos);
    }
    // Without an analytics account nothing starts.
    wire::Wire off{wire::Target{}};
    off.send("{}");
    EXPECT_FALSE(off.started());
}

// A host name goes through the system's look-up; its first address is pinned
// for the connection, and the certificate is checked against the name.
TEST(StatsSender, PostsThroughAHostName) {
    const std::optional<asio::ip::address> local = first_of("localhost");
    ASSERT_TRUE(local) << "localhost does not resolve here";
    {
        Endpoint ok(Mode::Status, 204, named_pki(), *local);
        const auto s = wire::post(named(ok, "localhost"), "{}");
        ASSERT_TRUE(s.ok()) << s.error();
        ASSERT_EQ(ok.count(), 1u);
        EXPECT_NE(ok.requests[0].find("\r\nHost: localhost:" + ok.port() + "\r\n"),
                  std::string::npos)
            << ok.requests[0];
    }
    {
        // A certificate for the address alone does not cover the name.
        Endpoint ip_only(Mode::Status, 204, pki(), *local);
        wire::Target t = named(ip_only, "localhost");
        t.ca_pem = pki().ca_pem;
        const auto s = wire::post(t, "{}");
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().starts_with("рукопожатие TLS: ")) << s.error();
        EXPECT_EQ(ip_only.count(), 0u);
    }
    {
        // The connection goes to the address the look-up gave: curl never
        // looks the name up itself.
        Resolving r(+[](const char*, const char* port, const addrinfo* hints, addrinfo** out) {
            return loopback_list(port, hints, out);
        });
        Endpoint ok(Mode::Status, 204, named_pki());
        const auto s = wire::post(named(ok, TEST_NAME), "{}");
        ASSERT_TRUE(s.ok()) << s.error();
        EXPECT_EQ(ok.count(), 1u);
    }
}

// The connection goes to the look-up's first address, whatever it is: a
// loopback address other than 127.0.0.1 where the endpoint listens, and the
// order of two addresses, only one of which listens, decides.
TEST(StatsSender, DialsTheFirstAddressOfTheLookUp) {
    using pool_platform::https::Resolver;
    // The endpoint listens on 127.0.0.2; nothing listens on 127.0.0.3.
    struct Case {
        const char* what;
        Resolver resolver;
        bool delivered;
    } cases[] = {
        {"another loopback address",
         +[](const char*, const char* port, const addrinfo* hints, addrinfo** out) {
             return listed({"127.0.0.2"}, port, hints, out);
         },
         true},
        {"the listening one first",
         +[](const char*, const char* port, const addrinfo* hints, addrinfo** out) {
             return listed({"127.0.0.2", "127.0.0.3"}, port, hints, out);
         },
         true},
        {"the closed one first",
         +[](const char*, const char* port, const addrinfo* hints, addrinfo** out) {
             return listed({"127.0.0.3", "127.0.0.2"}, port, hints, out);
         },
         false},
    };
    Endpoint ok(Mode::Status, 204, named_pki(), asio::ip::make_address("127.0.0.2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = ok.count();
        Resolving r(c.resolver);
        const auto s = wire::post(named(ok, TEST_NAME), "{}");
        EXPECT_EQ(s.ok(), c.delivered) << s.error();
        EXPECT_EQ(ok.count(), before + (c.delivered ? 1 : 0));
        if (!c.delivered) {
            EXPECT_TRUE(s.error().starts_with(std::string(TEST_NAME) + ": ")) << s.error();
        }
    }
}

// "Not found" is a look-up with no address; an address that cannot be written
// out is the look-up's own failure, with the system's text.
TEST(StatsSender, NotFoundOnlyWithoutAnAddress) {
    struct Case {
        const char* what;
        pool_platform::https::Resolver resolver;
        std::string error;
    } cases[] = {
        {"no address",
         +[](const char*, const char*, const addrinfo*, addrinfo** out) {
             *out = nullptr;
             return 0;
         },
         std::string(TEST_NAME) + " не найден"},
        {"an address with no numeric form",
         +[](const char*, const char* port, const addrinfo* hints, addrinfo** out) {
             const int rc = loopback_list(port, hints, out);
             if (rc == 0) (*out)->ai_addrlen = 0;
             return rc;
         },
         std::string(TEST_NAME) + ": " + gai_strerror(EAI_FAMILY)},
        {"no such name",
         +[](const char*, const char*, const addrinfo*, addrinfo**) { return EAI_NONAME; },
         std::string(TEST_NAME) + ": " + gai_strerror(EAI_NONAME)},
    };
    Endpoint ok(Mode::Status, 204, named_pki());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Resolving r(c.resolver);
        const auto s = wire::post(named(ok, TEST_NAME), "{}");
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(), c.error);
    }
    EXPECT_EQ(ok.count(), 0u);
}

// A resolver that hangs holds one thread, never one per post: a post that
// finds the look-up still running waits its own budget for it and fails with
// its reason, and once the look-up ends the next post looks the name up again.
TEST(StatsSender, OneLookUpInFlight) {
    Gate& g = gate();
    {
        std::lock_guard l(g.mu);
        g.open = false;
        g.calls = 0;
    }
    Resolving r(held);
    Endpoint ok(Mode::Status, 204, named_pki());
    std::future<pool_core::Status> next;
    // Opened however the test ends: a look-up left held would keep the slot,
    // and every later look-up of this process would wait on it.
    struct Opens {
        Gate& g;
        ~Opens() {
            std::unique_lock l(g.mu);
            g.open = true;
            g.cv.notify_all();
            g.cv.wait(l, [&] { return g.inside == 0; });
        }
    } opens{g};
    wire::Target t = named(ok, TEST_NAME);
    t.connect_ms = 200;
    const std::string first = wire::post(t, "{}").error();
    EXPECT_EQ(first, std::string(TEST_NAME) + ": the look-up took longer than 200 ms");
    const int threads = threads_now();
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto s = wire::post(t, "{}");
        const auto took = std::chrono::steady_clock::now() - t0;
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(),
                  std::string(TEST_NAME) + ": an earlier look-up was still running after 200 ms");
        // It waited its whole budget for the slot (a lower bound only: a busy
        // machine makes it longer, never shorter).
        EXPECT_GE(took, 200ms);
    }
    EXPECT_LE(threads_now(), threads);
    {
        std::lock_guard l(g.mu);
        EXPECT_EQ(g.calls, 1);
    }

    // A post waiting for the look-up goes on once it ends.
    t.connect_ms = 30000;
    next = std::async(std::launch::async, [t] { return wire::post(t, "{}"); });
    {
        std::lock_guard l(g.mu);
        g.open = true;
        g.cv.notify_all();
    }
    const auto s = next.get();
    EXPECT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(ok.count(), 1u);
    std::lock_guard l(g.mu);
    EXPECT_EQ(g.calls, 2);
}
