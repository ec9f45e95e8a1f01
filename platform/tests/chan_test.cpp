#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/src/chan.h"
#include "platform/src/log.h"
#include "platform/src/thread.h"

namespace chan = pool_platform::chan;
using namespace std::chrono_literals;

namespace {

// Standard error itself, for the rows whose subject it is (a log::Sink takes
// lines before they get there). The capture ends with the row however the row
// ends, so the next capture of the program does not abort it.
class Stderr {
public:
    Stderr() { testing::internal::CaptureStderr(); }
    ~Stderr() {
        if (!taken_) testing::internal::GetCapturedStderr();
    }
    Stderr(const Stderr&) = delete;
    Stderr& operator=(const Stderr&) = delete;
    std::string take() {
        taken_ = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool taken_ = false;
};

} // namespace

TEST(Chan, ProducersKeepTheirOrderAndTheLastSenderCloses) {
    auto [tx, rx] = chan::unbounded<int>();
    constexpr int PER = 2000;
    std::vector<std::thread> threads;
    for (int p = 0; p < 4; ++p) {
        auto t = pool_platform::thread::spawn("producer", [tx = tx, p] {
            for (int i = 0; i < PER; ++i) tx.send(p * PER + i);
        });
        ASSERT_TRUE(t);
        threads.push_back(std::move(*t));
    }
    tx.reset();
    std::array<int, 4> next{0, PER, 2 * PER, 3 * PER};
    int got = 0;
    while (auto v = rx.recv()) {
        const int p = *v / PER;
        ASSERT_EQ(*v, next[p]) << "producer " << p << " out of order";
        ++next[p];
        ++got;
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(got, 4 * PER);
    std::optional<int> none;
    EXPECT_EQ(rx.try_recv(none), chan::Recv::closed);
}

TEST(Chan, BoundedSendNeverBlocksAndReportsWhy) {
    auto [tx, rx] = chan::bounded<std::string>(2);
    EXPECT_EQ(tx.try_send("a"), chan::Sent::sent);
    EXPECT_EQ(tx.try_send("b"), chan::Sent::sent);
    EXPECT_EQ(tx.try_send("c"), chan::Sent::full);
    EXPECT_EQ(rx.try_recv(), "a");
    EXPECT_EQ(tx.try_send("d"), chan::Sent::sent);
    EXPECT_EQ(rx.try_recv(), "b");
    EXPECT_EQ(rx.try_recv(), "d");
    std::optional<std::string> none;
    EXPECT_EQ(rx.try_recv(none), chan::Recv::empty);
    EXPECT_EQ(rx.recv_for(5ms), std::nullopt);

    rx.reset();
    EXPECT_EQ(tx.try_send("e"), chan::Sent::closed);
    EXPECT_FALSE(tx.send("f"));
}

TEST(Thread, CarriesItsNameAndReportsNothingElse) {
    std::string seen;
    auto t = pool_platform::thread::spawn("a-long-worker-name", [&seen] {
        char buf[32] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        seen = buf;
    });
    ASSERT_TRUE(t);
    t->join();
    EXPECT_EQ(seen, "a-long-worker-n"); // cut, not refused
}

// A detached thread with its own stack size keeps its name and owns its body
// (here a move-only sender). The system may hand out a larger cached stack,
// never a smaller one; 16 MiB is above any usual default.
TEST(Thread, DetachedWithAStackSize) {
    struct Seen {
        std::string name;
        std::size_t stack = 0;
    };
    for (std::size_t stack : {std::size_t{16} << 20, std::size_t{2} << 20, std::size_t{0}}) {
        auto [tx, rx] = chan::unbounded<Seen>();
        auto started = pool_platform::thread::detach(
            "ws",
            [tx = std::move(tx)]() mutable {
                Seen s;
                char buf[32] = {};
                pthread_getname_np(pthread_self(), buf, sizeof buf);
                s.name = buf;
                pthread_attr_t attr;
                if (pthread_getattr_np(pthread_self(), &attr) == 0) {
                    pthread_attr_getstacksize(&attr, &s.stack);
                    pthread_attr_destroy(&attr);
                }
                tx.send(std::move(s));
            },
            stack);
        ASSERT_TRUE(started) << started.error();
        auto seen = rx.recv();
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->name, "ws");
        EXPECT_GE(seen->stack, stack);
        // The sender went with the thread's body, so the channel closes.
        EXPECT_FALSE(rx.recv());
    }
    // A size the system refuses is reported, not started.
    EXPECT_FALSE(pool_platform::thread::detach(
        "tiny", [] {}, 1));
}

TEST(Log, EveryCallIsOneLineEvenFromManyThreads) {
    namespace log = pool_platform::log;
    EXPECT_EQ(log::escape("a\nb\rc\td\x1b[31m\x7f"), "a\\nb\\rc\\td\\x1b[31m\\x7f");
    EXPECT_EQ(log::escape("\u0436\u00e9\u4e2d \xc2\x9b"), "\u0436\u00e9\u4e2d \\x9b");
    EXPECT_EQ(log::escape("ends in \xc2"), "ends in \xc2");

    Stderr captured;
    std::vector<std::thread> threads;
    for (int p = 0; p < 4; ++p) {
        auto t = pool_platform::thread::spawn("logger", [p] {
            for (int i = 0; i < 200; ++i)
                log::line("thread " + std::to_string(p) + std::string(300, 'x') + "\nend");
        });
        ASSERT_TRUE(t);
        threads.push_back(std::move(*t));
    }
    for (auto& t : threads) t.join();
    const std::string out = captured.take();
    // Standard error itself, where threads left by earlier tests may add whole
    // lines of their own: a line with any piece of these must be one of them whole.
    std::size_t lines = 0;
    std::size_t start = 0;
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
        const std::string l = out.substr(start, nl - start);
        if (l.find("thread ") == std::string::npos && l.find("xxxx") == std::string::npos) continue;
        ASSERT_TRUE(l.starts_with("thread ") && l.ends_with(std::string(300, 'x') + "\\nend")) << l;
        ++lines;
    }
    EXPECT_EQ(lines, 800u);
    EXPECT_EQ(start, out.size());
}

// A test reads its own lines: those of its thread and of the threads started
// there while its sink lives. A thread started before, and a started one once
// the sink is gone, write to standard error as ever.
TEST(Log, ASinkTakesTheLinesOfItsThreadAndOfThreadsStartedThere) {
    namespace log = pool_platform::log;
    namespace thread = pool_platform::thread;
    const auto said = [](const char* what) { log::line(std::string("sink row: ") + what); };
    auto [go_before, before_go] = chan::unbounded<int>();
    auto [go_after, after_go] = chan::unbounded<int>();
    auto [done_tx, done] = chan::unbounded<int>();
    auto before = thread::spawn("before", [rx = std::move(before_go), said]() mutable {
        if (rx.recv()) said("before");
    });
    ASSERT_TRUE(before);
    Stderr captured;
    std::string taken;
    std::optional<std::thread> after;
    {
        log::Sink sink;
        said("own");
        auto joined = thread::spawn("joined", [said] { said("joined"); });
        ASSERT_TRUE(joined);
        joined->join();
        // Both ways of starting a thread nobody joins.
        for (const std::size_t stack : {std::size_t{0}, std::size_t{1} << 20}) {
            ASSERT_TRUE(thread::detach(
                "detached",
                [tx = done_tx, said] {
                    said("detached");
                    tx.send(1);
                },
                stack));
        }
        EXPECT_TRUE(done.recv() && done.recv());
        go_before.send(1);
        before->join();
        auto t = thread::spawn("after", [rx = std::move(after_go), said]() mutable {
            if (rx.recv()) said("after");
        });
        ASSERT_TRUE(t);
        after = std::move(*t);
        taken = sink.take();
        said("own again");
        EXPECT_EQ(sink.take(), "sink row: own again\n");
    }
    go_after.send(1);
    after->join();
    said("own, no sink");
    const std::string err = captured.take();
    EXPECT_EQ(taken, "sink row: own\nsink row: joined\nsink row: detached\nsink row: detached\n");
    for (const char* what : {"before\n", "after\n", "own, no sink\n"})
        EXPECT_NE(err.find(std::string("sink row: ") + what), std::string::npos) << what << err;
    for (const char* what : {"own\n", "joined\n", "detached\n", "own again\n"})
        EXPECT_EQ(err.find(std::string("sink row: ") + what), std::string::npos) << what << err;
}

// A sink made while another lives takes the lines only while it lives; then
// the outer one takes them again.
TEST(Log, ANestedSinkGivesTheLinesBackToTheOuterOne) {
    namespace log = pool_platform::log;
    log::Sink outer;
    log::line("nested row: outer");
    {
        log::Sink inner;
        log::line("nested row: inner");
        EXPECT_EQ(inner.take(), "nested row: inner\n");
    }
    log::line("nested row: outer again");
    EXPECT_EQ(outer.take(), "nested row: outer\nnested row: outer again\n");
}

// Invisible marks that break a line or reverse the rest of it in some viewers
// are written as escapes too; their neighbours are left as they are.
TEST(Log, LineBreakAndDirectionMarksAreEscaped) {
    namespace log = pool_platform::log;
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\u2028b\u2029c", "a\\u2028b\\u2029c"},
        {"\u200e\u200f", "\\u200e\\u200f"},
        {"\u202a\u202b\u202c\u202d\u202e!", "\\u202a\\u202b\\u202c\\u202d\\u202e!"},
        {"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
        // Neighbours of the range stay: hyphen, ellipsis, narrow space, word joiner.
        {"\u2010\u2026\u202f\u2060\u206a\u2027", "\u2010\u2026\u202f\u2060\u206a\u2027"},
        {"cut \xe2\x80", "cut \xe2\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(log::escape(c.in), c.out) << c.out;
}

namespace {
double FAKE_NOW = 0;
double fake_now() {
    return FAKE_NOW;
}
} // namespace

// A flood of one kind writes a few lines a second and then one count; other
// kinds and lines outside a burst are not held back.
TEST(Log, BurstsWriteAFewLinesThenACount) {
    namespace log = pool_platform::log;
    log::set_clock(fake_now);
    FAKE_NOW = 100;
    log::Sink sink;
    {
        log::Burst burst("friend_said");
        for (int i = 0; i < 1000; ++i) log::line("друзья: friend_said " + std::to_string(i));
        {
            log::Burst other("chat");
            log::line("chat 1");
        }
        log::line("друзья: still counted");
    }
    log::line("outside");
    log::tick(); // the second is not over: no count yet
    FAKE_NOW = 101.5;
    log::tick();
    log::tick(); // said once
    {
        log::Burst burst("friend_said");
        log::line("друзья: next second");
    }
    const std::string out = sink.take();
    log::set_clock(nullptr);
    EXPECT_EQ(out, "друзья: friend_said 0\nдрузья: friend_said 1\nдрузья: friend_said 2\n"
                   "друзья: friend_said 3\nдрузья: friend_said 4\nchat 1\noutside\n"
                   "журнал: строк «friend_said» за секунду сверх 5, пропущено: 996\n"
                   "друзья: next second\n");
}

// ---- parcels: every one ends taken or refused, and the sender is told which ----

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto LONG = 60s; // a deadline no healthy run reaches

} // namespace

TEST(ChanParcel, OpenedOnceAndTheSenderIsTold) {
    auto [p, r] = chan::parcel(std::make_unique<int>(7));
    auto opened = p.open();
    ASSERT_TRUE(opened && *opened);
    EXPECT_EQ(**opened, 7);
    EXPECT_FALSE(p.open()); // once
    EXPECT_EQ(r.wait_until(Clock::now() + LONG), chan::Fate::taken);
    // Asked again after the deadline: the outcome stands.
    EXPECT_EQ(r.wait_until(Clock::now() - 1s), chan::Fate::taken);
}

// Nobody opens it: at the deadline the sender withdraws it, and an open that
// comes later gets nothing.
TEST(ChanParcel, WithdrawnAtTheDeadlineAndOpenedLater) {
    auto [p, r] = chan::parcel(std::string("ticket"));
    EXPECT_EQ(r.wait_until(Clock::now() + 20ms), chan::Fate::refused);
    EXPECT_EQ(p.open(), std::nullopt);
    EXPECT_EQ(r.wait_until(Clock::now() + 20ms), chan::Fate::refused);
}

// Destroyed unopened in every way the receiving side can drop it; a sender
// waiting on it wakes then, not at its deadline.
TEST(ChanParcel, DroppedUnopenedIsRefused) {
    using P = chan::Parcel<std::string>;
    struct Case {
        const char* what;
        std::function<void(P)> drop;
    } cases[] = {
        {"destroyed", [](P) {}},
        {"replaced by a newer one",
         [](P p) {
             auto [newer, receipt] = chan::parcel(std::string("newer"));
             p = std::move(newer);
             EXPECT_EQ(p.open(), "newer");
             EXPECT_EQ(receipt.wait_until(Clock::now()), chan::Fate::taken);
         }},
        {"left in the queue of a dropped receiver",
         [](P p) {
             auto [tx, rx] = chan::unbounded<P>();
             ASSERT_TRUE(tx.send(std::move(p)));
             rx.reset();
         }},
        {"sent after the receiver went",
         [](P p) {
             auto [tx, rx] = chan::unbounded<P>();
             rx.reset();
             EXPECT_FALSE(tx.send(std::move(p)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [p, r] = chan::parcel(std::string("t"));
        auto dropper = pool_platform::thread::spawn(
            "dropper", [&c, p = std::move(p)]() mutable { c.drop(std::move(p)); });
        ASSERT_TRUE(dropper);
        const auto t0 = Clock::now();
        EXPECT_EQ(r.wait_until(t0 + LONG), chan::Fate::refused);
        dropper->join();
        EXPECT_LT(Clock::now() - t0, LONG);
    }
}

// The receiver opens while the sender's deadline runs out: whichever comes
// first stands on both sides, so an item is never both used and reported lost.
TEST(ChanParcel, OpenRacingTheDeadlineHasOneOutcome) {
    for (int i = 0; i < 400; ++i) {
        auto [tx, rx] = chan::unbounded<chan::Parcel<int>>();
        auto [p, r] = chan::parcel(i);
        std::optional<int> got;
        auto opener = pool_platform::thread::spawn("opener", [&got, rx = std::move(rx)]() mutable {
            if (auto parcel = rx.recv()) got = parcel->open();
        });
        ASSERT_TRUE(opener);
        tx.send(std::move(p));
        tx.reset();
        const chan::Fate fate = r.wait_until(Clock::now() + std::chrono::microseconds(i % 50));
        opener->join();
        ASSERT_NE(fate, chan::Fate::waiting);
        ASSERT_EQ(fate == chan::Fate::taken, got.has_value()) << i;
        EXPECT_EQ(got.value_or(i), i);
    }
}
