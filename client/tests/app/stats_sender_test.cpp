#include "client/src/app/stats.h"
#include "client/tests/pki.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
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
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::atomic<bool> stop{false};
    std::mutex mu;
    std::vector<std::string> requests; // head and body of each request
    std::thread thread;

    explicit Endpoint(Mode m, int code = 204) : mode(m), status(code) {
        ctx.use_certificate_chain(asio::buffer(pki().cert_pem));
        ctx.use_private_key(asio::buffer(pki().key_pem), ssl::context::pem);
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
    std::string base() const {
        return "https://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port());
    }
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
        t.connect_ms = 500;
        t.stall_ms = 500;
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
        wire::Target t = target_for(stall);
        t.stall_ms = 3000;
        wire::Wire w(t);
        testing::internal::CaptureStderr();
        w.send("{}"); // taken by the thread, which then waits on the server
        for (int i = 0; i < 12000 && stall.count() < 1; ++i) std::this_thread::sleep_for(10ms);
        for (int i = 0; i < 9; ++i) w.send("{}");
        const std::string log = testing::internal::GetCapturedStderr();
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
