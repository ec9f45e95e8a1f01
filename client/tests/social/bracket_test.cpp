/*
 * Checks how a player watches a cup match and how the bracket screen follows its cup, passing
 * hand-picked times in seconds into the bracket functions so that no test waits on a real clock.
 * For a watch, ask records the wanted match, take_look turns the matching answer into b->watched,
 * and seen then feeds relayed messages into that table until stop. The tests on a bare Client call
 * these steps directly, while those on pool_test::Wire go through the client: hear delivers a
 * server message and sent returns the requests made since it was last called. In both fixtures the
 * screen owns the Bracket and b only borrows it.
 */
#include "client/src/app/bracket_ctl.h"
#include "client/src/social/bracket.h"

#include "client/src/app/lib.h"
#include "client/tests/social/wire.h"

#include <gtest/gtest.h>

namespace pool_client {
namespace {

namespace proto = pool_core::proto;

struct Watching : ::testing::Test {
    Client c;
    bracket::Bracket* b = nullptr;
    void SetUp() override {
        auto v = std::make_unique<bracket::Bracket>();
        // Taken before the move: ownership passes to the screen, but the object stays where it is,
        // so b remains valid while that screen lasts.
        b = v.get();
        c.screen = Screen::Bracket{std::move(v)};
        proto::CupView cup;
        cup.matches.resize(4);
        cup.matches[1].state = proto::CupState::Live;
        c.cup = cup;
    }
    // Builds an answer in which only the match number varies, so a test that gets a different
    // result for another m has the number to thank for it.
    proto::Look look(std::uint8_t m) {
        proto::Look l;
        l.m = m;
        l.names = {"Ann", "Bob"};
        l.game = pool_core::rules::Game::start(pool_core::rules::Mode::Eight, 1, 0, {});
        l.table = 31;
        l.ratings = {1583, 1544};
        l.flags = {"kz", "it"};
        return l;
    }
};

TEST_F(Watching, LookOnlyForTheMatchAsked) {
    EXPECT_FALSE(bracket::take_look(c, look(1), 0)); // nothing asked
    b->ask(1, 1);
    // The refused look must not use up the request: the right one, half a second later, is still
    // accepted.
    EXPECT_FALSE(bracket::take_look(c, look(3), 1.5)); // another match
    EXPECT_TRUE(bracket::take_look(c, look(1), 2));
    ASSERT_TRUE(b->watched);
    EXPECT_FALSE(bracket::take_look(c, look(1), 2.1)); // already watching
    // The look carries the players' ratings and flags into the watched match.
    EXPECT_EQ(b->watched->ratings, (std::array<std::int32_t, 2>{1583, 1544}));
    EXPECT_EQ(b->watched->flags, (std::array<std::string, 2>{"kz", "it"}));
}

TEST_F(Watching, LookTakenThoughTheHeldViewNoLongerMarksItLive) {
    // The poll's view is older than the server's answer: match 2 was not yet
    // live in it, and match 1 has ended in a newer one.
    b->ask(2, 0);
    EXPECT_TRUE(bracket::take_look(c, look(2), 0.5));
    // A look is refused while a match is being watched, so each new round has to stop the last one
    // first.
    b->stop();
    c.cup->matches[1].state = proto::CupState::Done;
    b->ask(1, 1);
    EXPECT_TRUE(bracket::take_look(c, look(1), 1.5));
    // With no cup view held at all, the standing request alone decides.
    c.cup.reset();
    b->stop();
    b->ask(1, 2);
    EXPECT_TRUE(bracket::take_look(c, look(1), 2.5));
}

TEST_F(Watching, AskGivesUpAfterFourSeconds) {
    b->ask(1, 10);
    // The limit is inclusive: asked at 10, the request still stands at exactly 14.0 and is dropped
    // at 14.01. Once it is dropped, the look at 14.5 finds nothing asked and is refused.
    bracket::watch_step(c, 14.0, 0.016);
    EXPECT_FALSE(b->idle());
    bracket::watch_step(c, 14.01, 0.016);
    EXPECT_TRUE(b->idle());
    EXPECT_FALSE(bracket::take_look(c, look(1), 14.5)); // too late
}

TEST_F(Watching, SeenPassesOnlyMatchMessages) {
    b->ask(1, 0);
    ASSERT_TRUE(bracket::take_look(c, look(1), 0));
    const auto before = b->watched->game;
    // The two messages test separate conditions: this one names the watched match but is not about
    // play, the next is about play but names match 0. Comparing the whole game shows that neither
    // got through.
    b->seen(1, proto::ToClient{proto::Anon{}}, 1);
    b->seen(0, proto::ToClient{proto::Placed{{-80, 0}}}, 1); // another match
    EXPECT_EQ(b->watched->game, before);
}

// A relayed rejoin resyncs the watched table as it would the player's own;
// the watcher keeps the look's side and its chat switch.
TEST_F(Watching, SeenResumedResyncsTheTable) {
    b->ask(1, 0);
    ASSERT_TRUE(bracket::take_look(c, look(1), 0));
    proto::Resumed r;
    // Seat 1 and muted differ from what the watcher holds, so copying either from the message
    // would show up in the last two checks.
    r.seat = 1;
    r.muted = true;
    r.names = {"Ann", "Bob"};
    r.game = look(1).game;
    r.game.balls[0] = pool_core::geom::V2{-80, 0};
    r.game.turn = 1;
    // 60000 - 20000 = 40000 ms of the turn have passed, so a message heard at 50 puts the start of
    // the turn at 50 - 40 = 10.
    r.turn_ms = 60000;
    r.turn_left_ms = 20000;
    b->seen(1, proto::ToClient{r}, 50);
    const play::Play& w = *b->watched;
    EXPECT_EQ(w.game.balls, r.game.balls);
    EXPECT_EQ(w.game.turn, 1);
    EXPECT_DOUBLE_EQ(w.clock_start, 10); // 40 s of the turn gone
    EXPECT_EQ(w.seat, 0);
    EXPECT_FALSE(w.chat.muted);
}

// What answers one player's own requests or speaks to that player stays off
// the watched table: it would read as the watcher's.
TEST_F(Watching, SeenHoldsBackThePlayersOwnAnswers) {
    const std::pair<const char*, proto::ToClient> held[] = {
        {"error replaced", proto::ToClient{proto::Error{"replaced"}}},
        {"error not_your_turn", proto::ToClient{proto::Error{"not_your_turn"}}},
        {"rival", proto::ToClient{proto::Rival{3, 1, true}}},
        {"chat_wait", proto::ToClient{proto::ChatWait{true, 30000}}},
        {"reported", proto::ToClient{proto::Reported{}}},
    };
    for (const auto& [what, m] : held) {
        SCOPED_TRACE(what);
        // Each row gets a freshly accepted look, so nothing a previous message left behind can
        // affect it. On the first row there is nothing to stop yet.
        b->stop();
        b->ask(1, 0);
        ASSERT_TRUE(bracket::take_look(c, look(1), 0));
        // Compared with its value just after the look, since the look may set a status text of its
        // own.
        const std::string status = b->watched->status;
        b->seen(1, m, 1);
        const play::Play& w = *b->watched;
        EXPECT_EQ(w.end, play::END_NONE);
        EXPECT_EQ(w.status, status);
        EXPECT_TRUE(w.toasts.empty());
        EXPECT_FALSE(w.rival);
        EXPECT_FALSE(w.chat.reported);
        EXPECT_EQ(w.chat.say_until, 0.0);
    }
}

TEST(CupView, CountdownAndButtons) {
    proto::CupView cup;
    cup.left_ms = 125000;
    // 12.5 - 10 = 2.5 s have passed since the view was heard, so 125000 - 2500 = 122500 ms remain.
    // A time before the view adds nothing to the countdown, and 490 s after it the result stops at
    // zero.
    EXPECT_EQ(bracket::left_ms(cup, 10, 12.5), 122500u);
    EXPECT_EQ(bracket::left_ms(cup, 10, 9), 125000u); // a clock that went back
    EXPECT_EQ(bracket::left_ms(cup, 10, 500), 0u);

    struct Row {
        proto::CupPhase phase;
        bool signed_in;
        std::int64_t coins;
        std::uint8_t buttons;
    };
    // The fee is 500, so 500 coins are just enough and 499 are one short. The signed-out row never
    // applies its 9999 coins, and gets no buttons even in the phase that gives a signed-in player
    // 1.
    const Row rows[] = {
        {proto::CupPhase::Out, true, 500, 1},   {proto::CupPhase::Won, true, 499, 0},
        {proto::CupPhase::Out, false, 9999, 0}, {proto::CupPhase::Gather, true, 500, 3},
        {proto::CupPhase::Go, true, 500, 3},
    };
    for (const Row& r : rows) {
        // A new client for each row, so a sign-in and its coins do not carry over to the
        // signed-out case.
        pool_test::Wire w;
        if (r.signed_in) w.sign_in(r.coins);
        w.c.screen = Screen::Bracket{std::make_unique<bracket::Bracket>()};
        cup.phase = r.phase;
        cup.fee = 500;
        w.c.cup = cup;
        const auto shown = bracket::shown(w.c, 0);
        ASSERT_TRUE(std::holds_alternative<bracket::View>(shown));
        EXPECT_EQ(std::get<bracket::View>(shown).buttons, r.buttons) << int(r.phase);
    }
}

struct Cups : ::testing::Test {
    pool_test::Wire w;
    bracket::Bracket* b = nullptr;
    // Opens the bracket through the client's own action, so the client builds the Bracket. Until
    // this has run b is null, and once the screen changes b must no longer be used.
    void open(double now) {
        w.c.act(screens::Act::OpenBracket{}, now);
        b = w.c.screen.get<Screen::Bracket>()->view.get();
    }
    // Of the seven matches only index 2 is live and open to watching. Table 31 and fee 500 are the
    // numbers the tests repeat in their CupRun and wait screens.
    static proto::CupView view(proto::CupPhase phase) {
        proto::CupView v;
        v.table = 31;
        v.fee = 500;
        v.phase = phase;
        v.matches.resize(7);
        v.matches[2].state = proto::CupState::Live;
        v.matches[2].watch = true;
        return v;
    }
};

// A lost link ends the watched match; the bracket stays with its cup, so a
// running cup asks nothing of the player.
TEST_F(Cups, LinkLossEndsTheWatchAndKeepsTheCup) {
    w.sign_in();
    w.c.run = CupRun{500, 31, 1, 0};
    open(0);
    w.hear(view(proto::CupPhase::Wait), 0.1);
    w.c.act(screens::Act::Watch{2}, 1);
    EXPECT_EQ(w.sent(), (std::vector<std::string>{"watch"}));
    proto::Look l;
    l.m = 2;
    l.names = {"Ann", "Bob"};
    l.game = pool_core::rules::Game::start(pool_core::rules::Mode::Eight, 1, 0, {});
    l.table = 31;
    w.hear(l, 1.5);
    ASSERT_TRUE(b->watched);
    w.c.on_down("gone", 2);
    EXPECT_FALSE(b->watched);
    EXPECT_TRUE(b->idle());
    EXPECT_TRUE(w.c.cup);
    // The link went down at 2 and the next attempt is due 5 s later.
    EXPECT_DOUBLE_EQ(w.c.next_connect, 7);
    EXPECT_TRUE(std::holds_alternative<bracket::View>(bracket::shown(w.c, 2)));
    // Stepping the bracket after the loss must neither leave the screen nor raise a question,
    // which is what the next two checks look for.
    bracket::auto_step(w.c, 2);
    EXPECT_TRUE(w.c.screen.is<Screen::Bracket>());
    EXPECT_FALSE(w.c.confirm);
}

TEST_F(Cups, BoutStartsOnlyForAViewNewerThanTheScreen) {
    w.sign_in();
    w.c.run = CupRun{500, 31, 1, 1};
    w.hear(view(proto::CupPhase::Go), 0); // before the bracket opened
    open(1);
    // Empties the record of requests, so that the later check sees only what the bout itself
    // sends.
    w.sent();
    bracket::auto_step(w.c, 1);
    bracket::auto_step(w.c, 5);
    EXPECT_TRUE(w.c.screen.is<Screen::Bracket>());

    w.hear(view(proto::CupPhase::Go), 6);
    bracket::auto_step(w.c, 6);
    // The start waits 1.2 s from time 6, when the new view was heard and first stepped: at 7.19
    // the bracket still shows, at 7.2 the search goes out and the wait screen takes over.
    bracket::auto_step(w.c, 7.19);
    EXPECT_TRUE(w.c.screen.is<Screen::Bracket>());
    bracket::auto_step(w.c, 7.2);
    EXPECT_EQ(w.sent(), (std::vector<std::string>{"quick"}));
    EXPECT_TRUE(w.c.screen.is<Screen::Wait>());
    EXPECT_TRUE(w.c.cup); // kept: the search is at the run's own table
}

TEST_F(Cups, PollsOnTheBracketAndWhileQueuedAtACup) {
    open(0);
    bracket::poll(w.c, 0);
    // Only 1.49 s after the first poll, too soon for a second, so a single request is recorded.
    bracket::poll(w.c, 1.49);
    EXPECT_EQ(w.sent(), (std::vector<std::string>{"cup"}));
    w.hear(view(proto::CupPhase::Out), 1.4);
    bracket::poll(w.c, 3); // out of the cup: no more polls
    EXPECT_EQ(w.sent(), (std::vector<std::string>{}));

    // Queued at table 65 while the held cup is at 31, so nothing is polled. Replacing the screen
    // also ends the bracket that b pointed to.
    w.c.screen = Screen::Wait{Screen::Wait::Queued, {}, 65};
    bracket::poll(w.c, 10);
    EXPECT_EQ(w.sent(), (std::vector<std::string>{}));
    // Same time and same held view, still marked Out; only the table now matches the cup's, and
    // that is enough to poll again.
    w.c.screen = Screen::Wait{Screen::Wait::Queued, {}, 31};
    bracket::poll(w.c, 10);
    EXPECT_EQ(w.sent(), (std::vector<std::string>{"cup"}));

    // The wait screen shows the bracket while the search is for the cup's table.
    w.c.search_table = 31;
    const auto v = bracket::on_wait(w.c, 11.4);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->buttons, 2);
    EXPECT_FALSE(v->taps);
    // One table off the cup's 31, and the wait screen gets no bracket at all.
    w.c.search_table = 32;
    EXPECT_FALSE(bracket::on_wait(w.c, 11.4));
}

TEST_F(Cups, AutowatchAsksForTheFirstWatchableMatch) {
    w.c.cli.autowatch = true;
    open(0);
    w.hear(view(proto::CupPhase::Wait), 0.1);
    w.sent();
    // Matches 0 and 1 are not open to watching, so the choice falls on index 2. The step at 1 also
    // sets the next automatic attempt 20 s ahead, to 21.
    bracket::auto_step(w.c, 1);
    EXPECT_EQ(w.sent(), (std::vector<std::string>{"watch"}));
    EXPECT_EQ(w.c.autowatch_next, 21);
    ASSERT_TRUE(b->asked);
    EXPECT_EQ(*b->asked, 2);
}

} // namespace
} // namespace pool_client
