#include "client/src/app/lib.h"
#include "client/src/app/page.h"
#include "client/src/app/signin.h"
#include "platform/src/log.h"
#include "platform/src/thread.h"

#include "home.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace account = pool_client::account;
namespace page = pool_client::page;
namespace tcp = pool_platform::tcp;
using namespace std::chrono_literals;

TEST(Page, Decode) {
    EXPECT_EQ(page::decode("a+b%41%zz%4"), "a bA%zz%4");
    EXPECT_EQ(page::decode("%e2%82%AC"), "\u20ac");
    EXPECT_EQ(page::decode("%ff"), "\ufffd");
    EXPECT_EQ(page::decode("%"), "%");
    EXPECT_EQ(page::decode("100%"), "100%");
}

TEST(SignIn, SiteRootAndTokenFile) {
    struct Root {
        const char* server;
        const char* root; // nullptr: none
    } roots[] = {
        {"wss://h.example:8443/app/Vorlane/ws", "https://h.example:8443/app/Vorlane/"},
        {"ws://h.example", "http://h.example/"},
        {"wss://h.example/app/ws?x=1", "https://h.example/app/"},
        {"wss://h.example/ws#frag/x", "https://h.example/"},
        {"WSS://h.example/ws", nullptr},
        {"https://h.example/ws", nullptr},
        {"wss:///ws", nullptr},
        {"h.example/ws", nullptr},
    };
    for (const Root& r : roots) {
        const auto got = account::site_root(r.server);
        if (r.root) {
            EXPECT_EQ(got, std::optional<std::string>(r.root)) << r.server;
        } else {
            EXPECT_FALSE(got) << r.server;
        }
    }
    struct File {
        const char* server;
        const char* name;
    } files[] = {
        {"wss://h-1.example:8443/app/Vorlane/ws", "session-h-1.example_8443"},
        {"ws://[::1]:80/ws", "session-___1__80"},
        {"h.example:1/x?y", "session-h.example_1"},
        {"wss:///ws", "session-"},
        {"wss://hé/ws", "session-h_"},
        {"ws://../x", "session-.."},
    };
    for (const File& f : files) EXPECT_EQ(account::token_file(f.server), f.name) << f.server;
}

TEST(SignIn, VerifierAndChallenge) {
    EXPECT_EQ(account::hex({}), std::string(64, '0'));
    EXPECT_EQ(account::challenge(std::string(64, '0')),
              "60e05bd1b195af2f94112fa7197a5c88289058840ce7c6df9693756bc6250f55");
    const auto a = account::make_verifier(), b = account::make_verifier();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 64u);
    EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(*a, *b);
}

TEST(SignIn, TicketOfRequestLine) {
    const std::string h64(64, 'a');
    struct Case {
        std::string request;
        std::optional<std::string> ticket;
    } cases[] = {
        {"GET /done?t=12aF HTTP/1.1\r\n", "12aF"},
        {"GET //done?x=1&t=1%32b HTTP/1.1\r\n", "12b"},
        {"GET /done?t=" + h64 + " HTTP/1.1\r\n", h64},
        {"GET /done?t=" + h64 + "a&t=1 HTTP/1.1\r\n", std::nullopt},
        {"GET /done?t=12g&t=1 HTTP/1.1\r\n", std::nullopt},
        {"GET /done?t=&t=1 HTTP/1.1\r\n", std::nullopt},
        {"GET /done?t=abc#frag HTTP/1.1\r\n", "abc"},
        {"GET http://127.0.0.1:5/done?t=ab HTTP/1.1\r\n", std::nullopt},
        {"GET http:///done?t=ab HTTP/1.1\r\n", "ab"},
        {"GET /done?%74=ab HTTP/1.1\r\n", "ab"},
        {"GET /done?tt=ab HTTP/1.1\r\n", std::nullopt},
        {"GET /donex?t=ab HTTP/1.1\r\n", std::nullopt},
        {"GET /done HTTP/1.1\r\n", std::nullopt},
        {"POST /done?t=ab HTTP/1.1\r\n", std::nullopt},
        {"get /done?t=ab HTTP/1.1\r\n", std::nullopt},
        {"GET /favicon.ico HTTP/1.1\r\n", std::nullopt},
        {"GET  /done?t=ab HTTP/1.1\r\n", std::nullopt}, // a double space leaves no target
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(account::ticket_of(c.request), c.ticket) << c.request;
}

TEST(SignIn, AnswerPages) {
    const std::string ok = account::answer(true, 5);
    EXPECT_TRUE(ok.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                               "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: "));
    const std::size_t body = ok.find("\r\n\r\n") + 4;
    EXPECT_NE(ok.find("Content-Length: " + std::to_string(ok.size() - body) + "\r\n"),
              std::string::npos);
    EXPECT_TRUE(ok.substr(body).starts_with(R"(<!doctype html><html lang="ar" dir="rtl">)"));
    EXPECT_NE(ok.find("<title>تم تسجيل الدخول — Vorlane</title>\n<style>"), std::string::npos);
    EXPECT_TRUE(
        ok.ends_with("<p>عد إلى اللعبة — يمكنك إغلاق هذه الصفحة.</p></main></body></html>"));
    EXPECT_EQ(account::answer(false, 1),
              "HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\n"
              "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: 33\r\n\r\n"
              "<!doctype html><title>404</title>");
}

namespace {

// A connection whose reads give up after a limit no healthy run reaches, so a
// listener that neither answers nor closes fails the row instead of hanging it.
int dial(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const timeval limit{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
}

// Everything until the listener closes the connection, which it then closes too.
std::string read_all(int fd) {
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) got.append(buf, static_cast<std::size_t>(n));
    EXPECT_FALSE(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        << "the listener neither answered nor closed";
    ::close(fd);
    return got;
}

// Sends the bytes, then reads the whole answer (empty when closed unanswered).
std::string talk(std::uint16_t port, const std::string& bytes, bool close_write = false) {
    const int fd = dial(port);
    if (!bytes.empty()) {
        EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    if (close_write) ::shutdown(fd, SHUT_WR);
    return read_all(fd);
}

// Lines about connections count against one kind for the whole process, a few
// a second. A still clock of the test's own starts the count afresh, so that a
// flood in an earlier test cannot leave this test's lines out.
struct OwnBurstClock {
    OwnBurstClock() {
        pool_platform::log::set_clock([] { return 0.0; });
    }
    ~OwnBurstClock() { pool_platform::log::set_clock(nullptr); }
    OwnBurstClock(const OwnBurstClock&) = delete;
    OwnBurstClock& operator=(const OwnBurstClock&) = delete;
};

// The listener's clock in most rows: it stands still until the row moves it, so
// no connection's wait runs out while a busy machine holds the row up.
std::atomic<tcp::Clock::rep> STILL{0};
tcp::Clock::time_point still() {
    return tcp::Clock::time_point(tcp::Clock::duration(STILL.load()));
}
void move_still(std::chrono::milliseconds by) {
    STILL += std::chrono::duration_cast<tcp::Clock::duration>(by).count();
}

// A listener with a game that takes every ticket handed over. Its threads write
// to the sink of the thread that made it.
struct Running {
    std::uint16_t port = 0;
    pool_platform::chan::Receiver<std::string> tickets; // what the game took
    std::thread thread, game;
    std::atomic<std::uint8_t> lang{1};
    // The row's own end of the listener's channel: it wakes the game to stop.
    pool_platform::chan::Sender<account::Ticket> poke;
    std::atomic<bool> stopping{false};
    std::future<void> ended; // ready once the listener's body has returned

    // No `life`: the listener's own.
    explicit Running(std::optional<std::chrono::milliseconds> life = 300s,
                     std::chrono::milliseconds conn = 300ms, bool on_still = true) {
        auto l = tcp::Listener::loopback();
        EXPECT_TRUE(l.ok());
        port = l->port();
        auto [tx, rx] = pool_platform::chan::unbounded<account::Ticket>();
        auto [took, taken] = pool_platform::chan::unbounded<std::string>();
        tickets = std::move(taken);
        poke = tx;
        account::Loopback lb{std::move(*l), std::move(tx), &lang};
        if (life) lb.life = *life;
        lb.read_limit = conn;
        if (on_still) lb.now = still;
        std::promise<void> over;
        ended = over.get_future();
        auto t = pool_platform::thread::spawn(
            "login", [lb = std::move(lb), over = std::move(over)]() mutable {
                account::Loopback::open(std::move(lb));
                over.set_value();
            });
        // Ends once the listener and the row's end are gone, or at once when the
        // row stops it: the listener, its receiver gone, then closes as for a
        // dropped sign-in, whatever its clock says.
        auto g = pool_platform::thread::spawn(
            "game", [this, rx = std::move(rx), took = std::move(took)]() mutable {
                while (std::optional<account::Ticket> t = rx.recv()) {
                    if (stopping) return;
                    if (std::optional<std::string> ticket = t->open())
                        took.send(std::move(*ticket));
                }
            });
        EXPECT_TRUE(t && g);
        if (t) thread = std::move(*t);
        if (g) game = std::move(*g);
    }
    // Waits at most `limit` for the listener to end by itself; one still running
    // then fails the row and is stopped, so the rows after it run.
    bool join(std::chrono::seconds limit = 60s) {
        const bool over = !thread.joinable() || ended.wait_for(limit) == std::future_status::ready;
        EXPECT_TRUE(over) << "the listener still ran after " << limit.count() << " s";
        if (!over) stop();
        join_threads();
        return over;
    }
    // A row that failed half-way may leave the listener waiting on a still
    // clock, perhaps one it has not read yet: no move of that clock would end it.
    ~Running() {
        if (thread.joinable()) stop();
        join_threads();
    }

private:
    void stop() {
        stopping = true;
        poke.send(pool_platform::chan::parcel(std::string()).first);
    }
    void join_threads() {
        if (thread.joinable()) thread.join();
        poke.reset();
        if (game.joinable()) game.join();
    }
};

// Returns once the listener has read all that `fd` sent (or closed it): the
// bytes sit in its socket (the peer acknowledged them), and a visit dialled
// after `fd` has been answered, while the listener reads its connections in
// the order it took them.
void heard_all(int fd, std::uint16_t port) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        tcp_info info{};
        socklen_t size = sizeof info;
        int unacked = 0;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
            info.tcpi_state != TCP_ESTABLISHED || ::ioctl(fd, SIOCOUTQ, &unacked) != 0 ||
            unacked == 0)
            break;
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << unacked << " bytes never reached the listener";
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(talk(port, "GET /favicon.ico HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 404 "));
}

// The answer to `bytes` from a connection that then falls silent for the
// listener's whole read limit (empty when closed unanswered).
std::string then_silent(const Running& r, const std::string& bytes,
                        std::chrono::milliseconds limit) {
    const int fd = dial(r.port);
    if (!bytes.empty()) ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    heard_all(fd, r.port);
    move_still(limit);
    return read_all(fd);
}

} // namespace

TEST(SignIn, LoopbackServesUntilOneGoodTicket) {
    const OwnBurstClock clock;
    pool_platform::log::Sink sink;
    constexpr auto LIMIT = 300ms;
    Running r(300s, LIMIT);
    // Nothing sent: one reading line after the connection's time, no answer.
    EXPECT_EQ(then_silent(r, "", LIMIT), "");
    // A line feed alone ends the request line as CR LF does.
    EXPECT_TRUE(talk(r.port, "GET /favicon.ico HTTP/1.1\n").starts_with("HTTP/1.1 404 "));
    // The read limit holds for each receive: a slow client that keeps sending is
    // served, though its line takes longer than the limit; one that falls
    // silent mid-line is closed unanswered.
    {
        const int fd = dial(r.port);
        for (char c : std::string("GET / \n")) {
            heard_all(fd, r.port);
            move_still(LIMIT * 2 / 3);
            ::send(fd, &c, 1, MSG_NOSIGNAL);
        }
        const std::string got = read_all(fd);
        EXPECT_TRUE(got.starts_with("HTTP/1.1 404 ")) << got;
    }
    EXPECT_EQ(then_silent(r, "GET /do", LIMIT), "");
    EXPECT_TRUE(talk(r.port, "GET /favicon.ico HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 404 "));
    EXPECT_TRUE(talk(r.port, "POST /done?t=ab HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 404 "));
    EXPECT_TRUE(talk(r.port, "GET /done?t=" + std::string(65, 'a') + " HTTP/1.1\r\n\r\n")
                    .starts_with("HTTP/1.1 404 "));
    // A long line without CR LF: only the first 4096 bytes count.
    EXPECT_TRUE(
        talk(r.port, "GET /done?t=ab" + std::string(5000, 'x'), true).starts_with("HTTP/1.1 404 "));
    EXPECT_FALSE(r.tickets.try_recv());

    r.lang = 5;
    const std::string page = talk(r.port, "GET //done?x=1&t=%41b9#f HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_NE(page.find(R"(lang="ar" dir="rtl")"), std::string::npos);
    r.join();
    const std::string log = sink.take();
    EXPECT_EQ(r.tickets.try_recv(), std::optional<std::string>("Ab9"));
    // Two connections failed while reading; none of them leaks the request.
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = log.find("петля входа: чтение: ", at)) != std::string::npos;
         ++at)
        ++lines;
    EXPECT_EQ(lines, 2u) << log;
    // After the ticket the port is closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(r.port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
}

// Local programs that connect and send nothing hold no one up: the browser's
// visit is answered while ten of them are still open and waiting.
TEST(SignIn, StalledConnectionsDoNotHoldUpTheVisit) {
    const pool_platform::log::Sink sink;
    Running r(60s, 30s);
    std::vector<int> stalled;
    for (int i = 0; i < 10; ++i) {
        stalled.push_back(dial(r.port));
        if (i % 2) ::send(stalled.back(), "GET /do", 7, MSG_NOSIGNAL); // half a line
    }
    const auto open_still = [&] {
        for (int fd : stalled) {
            char c;
            const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
            if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return false;
        }
        return true;
    };
    // A visit that is not the browser's first, so the listener goes on afterwards.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(talk(r.port, "GET /favicon.ico HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 404 "));
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_TRUE(open_still()) << "answered only after the stalled connections were dropped";
    const std::string page = talk(r.port, "GET /done?t=beef HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\n"));
    r.join();
    EXPECT_EQ(r.tickets.try_recv(), std::optional<std::string>("beef"));
    for (int fd : stalled) ::close(fd);
    std::cout << "[ FIGURE   ] a visit behind ten stalled connections answered in "
              << std::chrono::duration_cast<std::chrono::microseconds>(waited).count() / 1000.0
              << " ms\n";
}

// More connections than it serves at once: the one silent longest gives way,
// so a flood of them cannot keep the browser out.
TEST(SignIn, AFloodOfConnectionsCannotKeepTheVisitOut) {
    const OwnBurstClock clock;
    pool_platform::log::Sink sink;
    Running r(60s, 30s);
    std::vector<int> flood;
    for (std::size_t i = 0; i < account::Loopback::MAX_OPEN + 8; ++i) flood.push_back(dial(r.port));
    const std::string page = talk(r.port, "GET /done?t=cafe HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\n"));
    r.join();
    EXPECT_EQ(r.tickets.try_recv(), std::optional<std::string>("cafe"));
    for (int fd : flood) ::close(fd);
    const std::string log = sink.take();
    EXPECT_NE(log.find("закрыто ради нового соединения"), std::string::npos) << log;
}

TEST(SignIn, LoopbackGivesUpAtItsDeadlineEvenMidRead) {
    pool_platform::log::Sink sink;
    Running r(400ms, 60s, false); // on the real clock: its life runs out by itself
    const int fd = dial(r.port);  // holds the connection open past the deadline
    // The listener's deadline, not the connection's 60 s.
    const bool ended = r.join(30s);
    ::close(fd);
    if (!ended) return; // failed, and stopped
    const std::string log = sink.take();
    EXPECT_NE(log.find("петля входа: браузер не вернулся за 0 с"), std::string::npos) << log;
    EXPECT_FALSE(r.tickets.try_recv());
}

// A browser may take its time: the listener waits ten minutes for it.
TEST(SignIn, TheListenerWaitsTenMinutesByDefault) {
    pool_platform::log::Sink sink;
    Running r(std::nullopt);
    const auto answers = [&] {
        return talk(r.port, "GET /favicon.ico HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 404 ");
    };
    ASSERT_TRUE(answers()); // it has read its clock
    move_still(599s);
    EXPECT_TRUE(answers());
    move_still(2s);
    EXPECT_TRUE(r.join(30s));
}

TEST(SignIn, LoginOpensTheStartPageAndTakesTheTicket) {
    std::string opened;
    const auto opener = [&](std::string_view url) {
        opened = std::string(url);
        return pool_core::Status{};
    };
    pool_platform::log::Sink sink;
    auto first = account::login("wss://h.example/app/Vorlane/ws", 12.5, opener);
    auto p = account::login("wss://h.example/app/Vorlane/ws", 13.0, opener);
    const std::string log = sink.take();
    ASSERT_TRUE(first.ok() && p.ok());
    EXPECT_NE(first->verifier, p->verifier);
    EXPECT_EQ(p->started, 13.0);
    EXPECT_EQ(opened, "https://h.example/app/Vorlane/auth/vantor-id/start?c=" +
                          account::challenge(p->verifier) + "&port=" + std::to_string(p->port));
    EXPECT_NE(log.find("вход: открываю https://h.example/"), std::string::npos);
    EXPECT_EQ(log.find(p->verifier), std::string::npos); // the verifier never leaves in a log

    // The browser's answer waits for the game to take the ticket.
    std::future<std::string> page = std::async(std::launch::async, [port = p->port] {
        return talk(port, "GET /done?t=c0ffee HTTP/1.1\r\n\r\n");
    });
    std::optional<account::Ticket> handed = p->tickets.recv_for(60s);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->open(), std::optional<std::string>("c0ffee"));
    EXPECT_TRUE(page.get().starts_with("HTTP/1.1 200"));

    auto off = account::login("WSS://h.example/ws", 0, opener);
    ASSERT_FALSE(off.ok());
    EXPECT_EQ(off.error().kind, account::LoginError::Kind::Off);

    auto refused = account::login("wss://h.example/ws", 0, [](std::string_view) {
        return pool_core::Status(pool_core::err("браузер не открылся: нет"));
    });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text, "браузер не открылся: нет");
}

// A browser that did not start leaves no sign-in waiting, so its listener closes:
// a visit by hand (another browser, a phone) finds nothing to tell it worked.
TEST(SignIn, ADroppedSignInClosesItsListener) {
    std::string opened;
    const pool_platform::log::Sink sink;
    auto refused = account::login("wss://h.example/ws", 0, [&](std::string_view url) {
        opened = std::string(url);
        return pool_core::Status(pool_core::err("браузер не открылся: нет"));
    });
    ASSERT_FALSE(refused.ok());
    const auto port =
        static_cast<std::uint16_t>(std::stoi(opened.substr(opened.rfind("&port=") + 6)));
    const auto refused_now = [&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool no = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
        ::close(fd);
        return no;
    };
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!refused_now() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(refused_now()) << "the listener of a dropped sign-in stays open";
}

// The page answers "signed in" only when the game takes the ticket: a visit that
// comes in just as the sign-in is dropped gets the failure page.
TEST(SignIn, TicketNobodyTakesGetsTheFailurePage) {
    auto l = tcp::Listener::loopback();
    ASSERT_TRUE(l.ok());
    const std::uint16_t port = l->port();
    auto [tx, rx] = pool_platform::chan::unbounded<account::Ticket>();
    rx.reset();
    account::Loopback lb{std::move(*l), std::move(tx)};
    const int fd = dial(port); // queued before the thread looks at the channel
    ::send(fd, "GET /done?t=beef HTTP/1.1\r\n\r\n", 29, MSG_NOSIGNAL);
    {
        const pool_platform::log::Sink sink;
        auto t = pool_platform::thread::spawn(
            "login", [lb = std::move(lb)]() mutable { account::Loopback::open(std::move(lb)); });
        ASSERT_TRUE(t);
        t->join();
    }
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    EXPECT_FALSE(got.starts_with("HTTP/1.1 200")) << got;
}

TEST(SignIn, SecretsAreStoredOwnerOnly) {
    pool_test::Home home;
    ASSERT_TRUE(account::store_secret("session-h", "tok"));
    struct stat st {};
    ASSERT_EQ(::stat((home.dir / "session-h").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(home.get("session-h"), "tok");
    home.put("session-h.tmp", "half-written"); // a crash between side file and rename
    EXPECT_EQ(home.get("session-h"), "tok");
    ASSERT_TRUE(account::store_secret("session-h", "tok2"));
    EXPECT_EQ(home.get("session-h"), "tok2");
}

TEST(SignIn, TokenGoesOnlyOverProtectedOrLoopbackLinks) {
    struct Case {
        const char* server;
        bool sent;
    } cases[] = {
        {"wss://h.example/app/Vorlane/ws", true},
        {"ws://127.0.0.1:9000/ws", true},
        {"ws://localhost/ws", true},
        {"ws://[::1]:80/ws", true},
        {"ws://h.example/ws", false},
        {"ws://127.0.0.1.evil.example/ws", false},
        {"WSS://h.example/ws", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(account::hello_token(c.server, "tok"), c.sent ? "tok" : "") << c.server;

    pool_test::Home home;
    ASSERT_TRUE(account::keep_token("wss://h.example:8443/app/Vorlane/ws", "tok"));
    EXPECT_EQ(home.get("session-h.example_8443"), "tok");
}

// The account notes a token in "hello" whenever one was stored and could go,
// the empty one included; none stored or one withheld is no token.
TEST(SignIn, HelloNotesTheTokenEvenWhenEmpty) {
    struct Case {
        const char* server; // both refuse at once: nothing is listening
        std::optional<std::string> token;
        bool noted;
    } cases[] = {
        {"ws://127.0.0.1:1/ws", std::nullopt, false},
        {"ws://127.0.0.1:1/ws", "", true},
        {"ws://127.0.0.1:1/ws", "tok", true},
        {"ws://0.0.0.0:1/ws", "tok", false}, // not loopback: withheld
    };
    for (const Case& c : cases) {
        pool_client::Acct acct;
        acct.token = c.token;
        acct.hello_token = !c.noted;
        const pool_client::net::Link link = pool_client::connect(c.server, acct);
        EXPECT_EQ(acct.hello_token, c.noted) << c.server << " " << c.token.value_or("(none)");
    }
}

// A visit that arrives while the game drops its sign-in. The listener holds
// its answer between handing the ticket over and answering, until the game
// has taken the ticket or thrown it away, so "signed in" is never shown for a
// ticket the game discarded. Each row acts at that point, through the game's
// own paths.
TEST(SignIn, AVisitRacingADropIsToldWhatTheGameDid) {
    using A = pool_client::screens::Act;
    constexpr const char* DEAD = "ws://127.0.0.1:1/ws"; // the "login" message goes nowhere
    const auto opener = [](std::string_view) { return pool_core::Status{}; };
    struct Case {
        const char* what;
        std::function<void(pool_client::Client&)> act;
        bool signed_in;
    };
    const Case cases[] = {
        {"the next poll takes it", [](pool_client::Client& c) { c.ticket_step(2.0); }, true},
        {"signed out", [](pool_client::Client& c) { c.act(A::SignOut{}, 2.0); }, false},
        {"a new sign-in replaces it",
         [](pool_client::Client& c) {
             const std::uint16_t first = c.acct.pending->port;
             c.act(A::SignIn{}, 2.0);
             ASSERT_TRUE(c.acct.pending);
             EXPECT_NE(c.acct.pending->port, first);
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pool_test::Home home;
        std::promise<void> queued;
        std::future<std::string> page; // outlives the game, whose end settles the ticket
        auto c = std::make_unique<pool_client::Client>();
        c->cli.server = DEAD;
        c->path.off = true;
        c->host.wall = [] { return 1.7e9; };
        c->host.browser = opener;
        pool_platform::log::Sink sink;
        c->act(A::SignIn{}, 1.0);
        ASSERT_TRUE(c->acct.pending);
        const std::uint16_t port = c->acct.pending->port;
        c->acct.pending->tickets.set_on_push([&queued] { queued.set_value(); });
        page = std::async(std::launch::async,
                          [port] { return talk(port, "GET /done?t=beef HTTP/1.1\r\n\r\n"); });
        // The ticket is queued and the listener waits on the game.
        ASSERT_EQ(queued.get_future().wait_for(60s), std::future_status::ready);
        k.act(*c);
        // A failed row may have left the ticket with the game, and the visit
        // waiting on it: the game's end answers the visit, so the test ends.
        if (HasFailure()) c.reset();
        const bool answered = page.wait_for(60s) == std::future_status::ready;
        if (!answered) c.reset();
        const std::string answer = page.get();
        const std::string log = sink.take();
        EXPECT_TRUE(answered) << "the visit was still waiting on the game";
        EXPECT_EQ(answer.starts_with("HTTP/1.1 200 OK"), k.signed_in) << answer;
        EXPECT_EQ(log.find("вход: билет получен") != std::string::npos, k.signed_in) << log;
    }
}
