// Hall runs and requests on a fake clock: the second-cup guard, the hall a
// run opens on, and the street allowance's requests.
#include "client/src/app/halls_ctl.h"
#include "client/src/kit/text.h"
#include "client/tests/social/wire.h"

#include <gtest/gtest.h>

namespace pool_client {
namespace {

namespace proto = pool_core::proto;
using A = screens::Act;
using V = std::vector<std::string>;

// Gives each test its own signed-in client on a fake connection. English is set first because the
// guard test compares a toast word for word.
struct Halls : ::testing::Test {
    pool_test::Wire w;
    void SetUp() override {
        text::LANG = text::Lang::En;
        w.sign_in();
    }
};

TEST_F(Halls, ASecondCupIsRefusedLocally) {
    struct Row {
        std::uint8_t phase, run_table, quick;
        bool sent, cup_kept;
    };
    // Phases 0 and 1 count as a run in progress, so they alone can block. In row two a run on
    // table 61 meets a request for 62: nothing is sent, the cup stays and a toast appears. Where
    // the request goes out for a table other than the run's own, the old cup view is dropped.
    const Row rows[] = {
        {0, 61, 61, true, true},   // the run's own table
        {1, 61, 62, false, true},  // another cup while one runs
        {0, 61, 65, true, false},  // the street table is not a cup
        {2, 61, 62, true, false},  // a won run blocks nothing
        {4, 61, 62, true, false},  // nor a lost one
        {255, 0, 31, true, false}, // no run
    };
    for (const Row& r : rows) {
        w.c.screen = Screen::Hub{};
        // A refused row leaves its toast behind, and the next row expects none.
        w.c.toast.reset();
        w.c.run = CupRun{100, r.run_table, 0, r.phase};
        // An empty view is enough, since the test only asks whether it is still there afterwards.
        w.c.cup = proto::CupView{};
        w.c.act(A::Quick{r.quick}, 1);
        // Reading sent() also empties it, so each row sees only its own messages.
        EXPECT_EQ(w.sent(), r.sent ? V{"quick"} : V{}) << int(r.quick);
        EXPECT_EQ(w.c.cup.has_value(), r.cup_kept) << int(r.quick);
        EXPECT_EQ(w.c.toast.has_value(), !r.sent) << int(r.quick);
        if (!r.sent) {
            EXPECT_EQ(w.c.toast->text, "Finish the tournament you started first");
        }
    }
}

TEST_F(Halls, AHallOpensOnTheRunningCup) {
    struct Row {
        std::uint8_t phase, table, kind;
        std::size_t row, fee;
    };
    // Row and fee follow the run only in the hall that holds its table: table 47 gives row 3, fee
    // 2 in hall 0, but 0, 0 in hall 1. A run in phase 3 and the street table 65 also open at 0, 0.
    const Row rows[] = {
        {1, 47, 0, 3, 2}, {1, 47, 1, 0, 0}, {0, 62, 1, 1, 2},
        {0, 62, 0, 0, 0}, {3, 47, 0, 0, 0}, {0, 65, 2, 0, 0},
    };
    for (const Row& r : rows) {
        w.c.run = CupRun{100, r.table, 1, r.phase};
        halls::open(w.c, r.kind, 0);
        const auto* h = w.c.screen.get<Screen::Hall>();
        // ASSERT rather than EXPECT, because the lines below dereference both and must not run on
        // null.
        ASSERT_TRUE(h && h->view);
        EXPECT_EQ(h->view->kind, r.kind);
        EXPECT_EQ(std::pair(h->view->row, h->view->fee), std::pair(r.row, r.fee))
            << int(r.table) << " in hall " << int(r.kind);
    }
}

TEST_F(Halls, KidsHallArmsALockThatHasAPin) {
    w.c.act(A::OpenKids{}, 0);
    EXPECT_FALSE(w.c.settings.kids.on); // no PIN: nothing to arm
    // Any stored hash will do here, as no PIN is entered.
    w.c.settings.kids.hash = 1234;
    w.c.act(A::OpenKids{}, 1);
    EXPECT_TRUE(w.c.settings.kids.on);
    const auto* h = w.c.screen.get<Screen::Hall>();
    ASSERT_TRUE(h && h->view);
    EXPECT_EQ(h->view->kind, 1);
}

TEST_F(Halls, PreviewOpensTheNamedHall) {
    w.c.snaps.dir = w.home.dir.string();
    // An unknown name falls back to hall 0, yet its snapshot still carries the name as given,
    // "hall-x".
    const std::pair<const char*, std::uint8_t> rows[] = {{"kids", 1}, {"asphalt", 2}, {"x", 0}};
    for (const auto& [which, kind] : rows) {
        halls::preview(w.c, which, 10);
        const auto* h = w.c.screen.get<Screen::Hall>();
        ASSERT_TRUE(h && h->view);
        EXPECT_EQ(h->view->kind, kind) << which;
        EXPECT_EQ(std::pair(h->view->row, h->view->fee), std::pair(std::size_t{0}, std::size_t{0}));
        EXPECT_EQ(w.c.street_left, 3);
        // The snapshot is queued for 1.2 s after the preview's time of 10, not taken at once.
        EXPECT_EQ(w.c.snaps.pending.back(), std::pair(11.2, "hall-" + std::string(which)));
    }
}

// Without an answer the request repeats after 4 s: sent at 0, held at 3.99, sent at 4.0. An error
// at 4.5 moves the next try to 4.5 + 12 = 16.5.
TEST_F(Halls, StreetAllowanceIsAskedUntilAnswered) {
    w.c.act(A::OpenAsphalt{}, 0);
    halls::poll(w.c, 0);
    EXPECT_EQ(w.sent(), V{"halls"});
    halls::poll(w.c, 3.99);
    EXPECT_EQ(w.sent(), V{});
    halls::poll(w.c, 4.0);
    EXPECT_EQ(w.sent(), V{"halls"});
    // A refusal waits 12 s, silently.
    w.hear(proto::Error{"db_down"}, 4.5);
    EXPECT_FALSE(w.c.toast);
    halls::poll(w.c, 16.4);
    EXPECT_EQ(w.sent(), V{});
    halls::poll(w.c, 16.5);
    EXPECT_EQ(w.sent(), V{"halls"});
    w.hear(proto::Halls{2}, 17);
    EXPECT_EQ(w.c.street_left, 2);
    // 30 is past both waits, so the silence comes from the answer alone.
    halls::poll(w.c, 30);
    EXPECT_EQ(w.sent(), V{});

    // Asked again on the next visit; never for an anonymous player or without a link.
    w.c.act(A::OpenAsphalt{}, 31);
    w.c.acct.state = Anonymous{true};
    halls::poll(w.c, 31);
    w.sign_in();
    w.c.link.reset();
    halls::poll(w.c, 31);
    w.plug();
    // One check covers both polls above, the anonymous one and the one without a link.
    EXPECT_EQ(w.sent(), V{});
    // Asking at the same instant shows that the skipped polls did not start the retry wait.
    halls::poll(w.c, 31);
    EXPECT_EQ(w.sent(), V{"halls"});
}

TEST_F(Halls, RunMessageKeepsThePhase) {
    proto::Run r;
    r.table = 47;
    r.fee = 1000;
    r.won = 3;
    r.phase = proto::RunPhase::Cup;
    r.coins = 5000;
    w.hear(r, 1);
    // The run stores the phase as a plain number, so the enum value must arrive as 2.
    EXPECT_EQ(w.c.run.phase, 2);
    EXPECT_EQ(w.c.run.table, 47);
    EXPECT_EQ(w.c.acct.profile()->coins, 5000);
    ASSERT_TRUE(w.c.settled);
    EXPECT_EQ(w.c.settled->coin_change, 2000);
}

// The token decides whether a Me message means another account; the nick is the same in both
// messages.
TEST_F(Halls, OnlyANewTokenForgetsTheRunAndTheCup) {
    w.c.acct.token = "tok-1";
    const auto me = [](std::string token) {
        proto::Me m;
        m.nick = "Me";
        m.token = std::move(token);
        return m;
    };
    w.c.run = CupRun{500, 47, 1, 1};
    w.c.cup = proto::CupView{};
    w.c.street_left = 1;
    // A repeated Me with an unchanged token must not cost the player a run in progress.
    w.hear(me("tok-1"), 1); // the same account again
    EXPECT_TRUE(w.c.run.active());
    EXPECT_TRUE(w.c.cup);
    w.hear(me("tok-2"), 2);
    EXPECT_FALSE(w.c.run.active());
    EXPECT_FALSE(w.c.cup);
    EXPECT_FALSE(w.c.street_left);
}

} // namespace
} // namespace pool_client
