/*
 * A loopback listener and a plain client socket talk within one thread. The listener is polled,
 * since accepting returns at once when nobody has dialled, while reads and writes on the accepted
 * connection take an absolute deadline. The test then tells apart a read that times out, one that
 * brings data and one that meets a closed peer.
 */
#include "platform/src/listen.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tcp = pool_platform::tcp;
using namespace std::chrono_literals;

namespace {

// The kernel completes the connection from the listen queue, so this returns before anyone
// accepts. The caller closes the descriptor.
int dial(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
}

// Waits for the dialled connection; the limit only stops a test that hangs.
tcp::Conn take(tcp::Listener& l) {
    // 12000 tries of 5 ms make about a minute.
    for (int i = 0; i < 12000; ++i) {
        auto got = l.accept();
        if (auto* c = std::get_if<tcp::Conn>(&got)) return std::move(*c);
        EXPECT_TRUE(std::holds_alternative<tcp::NoneWaiting>(got));
        std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "no connection";
    return {};
}

} // namespace

TEST(Listen, LoopbackAcceptsWithoutBlockingAndBoundsReads) {
    auto l = tcp::Listener::loopback();
    ASSERT_TRUE(l.ok()) << l.error();
    EXPECT_NE(l->port(), 0);
    EXPECT_TRUE(std::holds_alternative<tcp::NoneWaiting>(l->accept()));

    const int fd = dial(l->port());
    tcp::Conn c = take(*l);
    char buf[64];
    // Nothing sent: the read gives up at its deadline.
    const auto t0 = tcp::Clock::now();
    auto r = c.recv(buf, sizeof buf, t0 + 150ms);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "timed out");
    // Leaves 10 ms of slack under the 150 ms deadline.
    EXPECT_GE(tcp::Clock::now() - t0, 140ms);

    ASSERT_EQ(::send(fd, "ping", 4, 0), 4);
    r = c.recv(buf, sizeof buf, tcp::Clock::now() + 1s);
    ASSERT_TRUE(r.ok());
    // The buffer has no terminating zero, so the returned count sets the length.
    EXPECT_EQ(std::string(buf, *r), "ping");
    ASSERT_TRUE(c.send_all("pong", tcp::Clock::now() + 1s).ok());
    char back[8];
    EXPECT_EQ(::recv(fd, back, sizeof back, 0), 4);
    ::close(fd);
    r = c.recv(buf, sizeof buf, tcp::Clock::now() + 1s);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 0u); // the peer closed
}
