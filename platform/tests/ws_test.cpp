/*
 * Runs a one-connection WebSocket server on a loopback port and checks that a wake from another
 * thread cuts a long client read short, leaving the connection able to write and to receive the
 * close.
 */
#include "platform/src/ws.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
namespace ws = pool_platform::ws;

// A message queued elsewhere must not wait for the read to run out.
TEST(Ws, WakeEndsALongReadAtOnce) {
    asio::io_context ioc;
    // Port 0 has the system pick a free port, which the client target takes from local_endpoint()
    // below.
    tcp::acceptor acc(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    // Written on the server thread and read only after server.join(), so it needs no lock.
    std::string got;
    std::thread server([&] {
        tcp::socket s(ioc);
        acc.accept(s);
        websocket::stream<tcp::socket> peer(std::move(s));
        peer.accept();
        beast::flat_buffer b;
        beast::error_code ec;
        peer.read(b, ec);
        got = beast::buffers_to_string(b.data());
        peer.close(websocket::close_code::normal, ec);
    });

    const std::string port = std::to_string(acc.local_endpoint().port());
    ws::Target t{false, "127.0.0.1:" + port, "127.0.0.1:" + port, "127.0.0.1", "/"};
    auto opened = ws::open(t, {});
    ASSERT_TRUE(opened.ok());
    ws::Conn& c = **opened;

    std::thread waker([&] {
        // Gives the main thread time to enter the read, so the wake meets a wait already under
        // way.
        std::this_thread::sleep_for(50ms);
        ws::wake(c);
    });
    const auto t0 = std::chrono::steady_clock::now();
    const ws::Incoming in = ws::read(c, 30s);
    const auto took = std::chrono::steady_clock::now() - t0;
    waker.join();
    EXPECT_EQ(in.got, ws::Got::idle);
    EXPECT_LT(took, 25s); // woken, not the 30 s wait

    EXPECT_TRUE(ws::write_text(c, "ping me").ok());
    // The server closes after its one message, so this read ends in close, not idle.
    EXPECT_EQ(ws::read(c, 10s).got, ws::Got::close);
    opened->reset(); // the server's closing handshake ends with the socket
    server.join();
    EXPECT_EQ(got, "ping me");
}

} // namespace
