// Server messages that end what belonged to an account or a cup: a sign-out,
// a deletion, another account signing in, and a cup the server says is closed;
// the notes that follow them, and numbers at the ends of their range.
#include "client/src/app/lib.h"
#include "client/src/app/signin.h"
#include "client/src/lobby/top.h"
#include "client/src/offline/party.h"
#include "client/src/offline/party_pages.h"
#include "client/src/social/tapes.h"
#include "client/tests/app/events_fixture.h"
#include "core/src/proto_diag.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace pool_client {
namespace {

using events_test::Events;
namespace input = pool_platform::input;
namespace proto = pool_core::proto;

// A sign-out or a deletion drops the rewards board: no badge stays on the hub.
TEST_F(Events, TheRewardsBoardGoesWithTheAccount) {
    for (const proto::ToClient& end :
         {proto::ToClient{proto::Anon{true}}, proto::ToClient{proto::Deleted{1'800'000'000}}}) {
        w.c.screen = Screen::Hub{};
        w.c.carousel = hub::HubState{6, {}, 6, false}; // the Rewards tile in front
        alice(1);
        const std::string before = frame(2);
        EXPECT_NE(before.find("Ready to claim: 1"), std::string::npos) << before;
        w.hear(end, 3);
        EXPECT_FALSE(w.c.board) << proto::KIND_NAMES[end.kind.index()];
        EXPECT_FALSE(w.c.award.showing() || !w.c.award.empty());
        w.c.screen = Screen::Hub{};
        EXPECT_EQ(frame(4).find("Ready to claim"), std::string::npos);
        // A late answer to a poll of the last account is not kept either.
        proto::Rewards late;
        late.board.ready = true;
        w.hear(late, 5);
        EXPECT_FALSE(w.c.board);
    }
}

// Another account's "me" without a sign-out: nothing of the last one is
// shown, sent or waited for.
TEST_F(Events, AnotherAccountKeepsNothingOfTheLastOne) {
    alice(1);
    w.c.act(screens::Act::OpenProfile{}, 2);
    EXPECT_NE(frame(2.1).find("Alice"), std::string::npos);

    w.hear(me("Bob", "BBBBBB", "tok-b"), 3);
    ASSERT_TRUE(w.c.screen.is<Screen::Profile>());
    const screens::ProfileEdit& e = w.c.screen.get<Screen::Profile>()->edit;
    EXPECT_EQ(e.nick_was, "Bob");
    EXPECT_EQ(e.code, "BBBBBB");
    const std::string shown = frame(3.1);
    EXPECT_EQ(shown.find("Alice"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("AAA-AAA"), std::string::npos) << shown;
    EXPECT_NE(shown.find("BBB-BBB"), std::string::npos) << shown;
    EXPECT_TRUE(w.c.award.empty());
    EXPECT_FALSE(w.c.award.shown || w.c.award.since);
    EXPECT_FALSE(w.c.board);
    EXPECT_FALSE(w.c.purchase);
    EXPECT_FALSE(w.c.equip_due);
    // Bob's rewards are asked for afresh.
    (void)w.sent();
    w.c.screen = Screen::Hub{};
    w.c.rewards_next = 0;
    (void)w.c.frame(10, 1.0 / 60);
    bool asked = false;
    for (const std::string& k : w.sent()) asked = asked || k == "rewards";
    EXPECT_TRUE(asked);

    // A list drawn for the last account is asked for again.
    enum List { Replays, Leaders, RewardsTab };
    for (const List k : {Replays, Leaders, RewardsTab}) {
        SCOPED_TRACE(int(k));
        proto::Board read;
        read.place = 7;
        if (k == Replays) {
            auto v = std::make_unique<tapes::ReplaysView>();
            v->rows.emplace(1);
            w.c.screen = Screen::Replays{std::move(v)};
        } else if (k == Leaders) {
            Screen::Leaders l;
            l.view.board = read;
            w.c.screen = std::move(l);
        } else {
            auto v = std::make_unique<hub::RewardsView>();
            v->tab = 4;
            v->board.board = read;
            w.c.screen = Screen::Rewards{std::move(v)};
        }
        // A new token each time, the last one Bob's own again.
        w.hear(me("Bob", "BBBBBB",
                  k == Replays   ? "tok-b2"
                  : k == Leaders ? "tok-b3"
                                 : "tok-b"),
               10.5);
        if (k == Replays)
            EXPECT_FALSE(w.c.screen.get<Screen::Replays>()->view->rows);
        else if (k == Leaders)
            EXPECT_FALSE(w.c.screen.get<Screen::Leaders>()->view.board);
        else
            EXPECT_FALSE(w.c.screen.get<Screen::Rewards>()->view->board.board);
    }

    // The same account again keeps what it has; the photo and deletion pages
    // of the last account go back to the hub.
    const std::uint8_t ring[] = {5};
    w.c.award.push(ring);
    w.hear(me("Bob", "BBBBBB", "tok-b"), 11);
    EXPECT_FALSE(w.c.award.empty());
    for (const bool photo : {true, false}) {
        if (photo) {
            w.c.act(screens::Act::OpenProfile{}, 12);
            w.c.act(screens::Act::OpenPhoto{}, 12);
            ASSERT_TRUE(w.c.screen.is<Screen::Photo>());
        } else {
            w.c.screen = Screen::Delete{false};
        }
        w.hear(me("Cleo", "CCCCCC", photo ? "tok-c" : "tok-d"), 13);
        EXPECT_TRUE(w.c.screen.is<Screen::Hub>()) << photo;
    }
}

// Another account's rewards are its own from its first poll: it does not wait
// on the last account's unanswered poll, a refusal shows the failure (none of
// its boards was read yet), and the next poll comes after the refusal's 10 s
// rather than 300 s after the last account's board.
TEST_F(Events, AnotherAccountReadsItsRewardsAfresh) {
    const auto polled = [&](double now) {
        (void)w.sent();
        w.c.frame(now, 1.0 / 60);
        bool asked = false;
        for (const std::string& k : w.sent()) asked = asked || k == "rewards";
        return asked;
    };
    w.hear(me("Alice", "AAAAAA", "tok-a"), 1);
    w.hear(proto::Rewards{}, 1);
    w.c.act(screens::Act::OpenRewards{}, 2);
    ASSERT_TRUE(polled(2.1)); // Alice's board again, not answered

    w.hear(me("Bob", "BBBBBB", "tok-b"), 2.5);
    EXPECT_TRUE(polled(3.7)); // as soon as the 1.5 s between polls allow
    w.hear(proto::Error{"db_down"}, 3.8);
    const std::string shown = frame(3.9);
    EXPECT_NE(shown.find(text::error("db_down")), std::string::npos) << shown;
    EXPECT_FALSE(polled(13.7));
    EXPECT_TRUE(polled(13.9));
}

// The next account's coins stand at once: the header does not count them up
// from the last account's, with or without a sign-out between.
TEST_F(Events, TheNextAccountsCoinsStandAtOnce) {
    for (const bool signed_out : {true, false}) {
        SCOPED_TRACE(signed_out);
        const double t = signed_out ? 0 : 10;
        w.hear(me("Alice", "AAAAAA", "tok-a"), t + 1);
        ASSERT_EQ(w.c.lobby_view(t + 1.1).coins, 900);
        if (signed_out) w.hear(proto::Anon{true}, t + 2);
        proto::Me bob = me("Bob", "BBBBBB", "tok-b");
        bob.coins = 5000;
        w.hear(bob, t + 3);
        const screens::LobbyView v = w.c.lobby_view(t + 3.1);
        EXPECT_EQ(v.coins, 5000);
        EXPECT_FALSE(v.counting);
    }
}

// Every new link of a guest hears "anon": the leaderboard being read stays.
// A sign-out drops it, as it was drawn for the account.
TEST_F(Events, OnlyASignOutDropsTheLeaderboardOnTheScreen) {
    Screen::Leaders l;
    l.view.board = proto::Board{};
    w.c.screen = std::move(l);
    const auto board = [&] { return w.c.screen.get<Screen::Leaders>()->view.board.has_value(); };
    w.hear(proto::Anon{true}, 1);
    EXPECT_TRUE(board());
    w.hear(me("Alice", "AAAAAA", "tok-a"), 2);
    EXPECT_FALSE(board()); // a guest who signs in is another account
    w.c.screen.get<Screen::Leaders>()->view.board = proto::Board{};
    w.hear(proto::Anon{true}, 3);
    EXPECT_FALSE(board());
}

// "no_cup" forgets the cup view whatever screen hears it, so a cup bout's
// result offers no bracket of a cup that is gone.
TEST_F(Events, NoCupForgetsTheCupOnEveryScreen) {
    w.sign_in();
    w.c.run = CupRun{300, 33, 1, 1};
    for (int i = 0; i < 3; ++i) {
        proto::CupView v;
        v.table = 33;
        w.c.cup = v;
        if (i == 0) w.c.screen = Screen::Hub{};
        if (i == 1) w.c.screen = Screen::Duel{};
        if (i == 2) {
            auto p = std::make_unique<play::Play>(
                play::Play::create(0, {"Me", "Bot"}, pool_core::rules::Game{}, 0.0, 60000));
            p->table = 33;
            p->game.winner = 0;
            w.c.screen = Screen::Play{std::move(p)};
            std::string sub;
            bool bracket = false;
            EXPECT_EQ(result_record(w.c, *w.c.match(), 1, sub, bracket).cup_stage, 1);
        }
        w.hear(proto::Error{"no_cup"}, 1);
        EXPECT_FALSE(w.c.cup) << i;
        if (i == 2) {
            std::string sub;
            bool bracket = false;
            EXPECT_EQ(result_record(w.c, *w.c.match(), 2, sub, bracket).cup_stage, 0);
        }
    }
}

// A note held for its turn does not go up over the next match's break draw.
TEST_F(Events, HeldNotesWaitOutTheBreakDraw) {
    w.c.held.push_back(Toast{"+60 XP", true, 1});
    w.c.rps = rps::RpsView::sample("wait", 1);
    w.c.rps->deadline = 100;
    for (double t = 1; t < 3; t += 0.05) {
        w.c.frame(t, 0.05);
        EXPECT_FALSE(w.c.toast) << t;
    }
    w.c.rps.reset();
    w.c.frame(3, 0.05);
    ASSERT_TRUE(w.c.toast);
    EXPECT_EQ(w.c.toast->text, "+60 XP");
}

// The "Signed in as" note goes once the account it names is no longer signed
// in, and so does a note about that account that waits its turn.
TEST_F(Events, TheSignInNoteGoesWithItsAccount) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "signed out");
        pool_test::Wire x;
        dress(x);
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        x.c.frame(1.1, 0.05);
        ASSERT_TRUE(x.c.toast);
        EXPECT_EQ(x.c.toast->text, "Signed in as Alice");
        x.c.held.push_back(Toast{"+60 XP", true, 1.2, false, true});
        if (deleted) {
            x.hear(proto::Deleted{1'800'000'000}, 2);
        } else {
            x.c.act(screens::Act::SignOut{}, 2);
            x.hear(proto::Anon{true}, 2.1);
        }
        for (double t = 2.2; t < 12; t += 0.1) {
            x.c.frame(t, 0.1);
            if (x.c.toast) ADD_FAILURE() << x.c.toast->text << " at " << t;
        }
    }
}

// Notes held behind the one shown wait: each is shown once, for its full time,
// right after the note before it, and never over a later match, whose own
// notes go ahead meanwhile; a plain note throws none away. The verdict of the
// last account's match is over once another match begins.
TEST_F(Events, HeldNotesTakeTheirTurnsInFullAndNeverOverALaterMatch) {
    const std::string left{text::end(play::END_LEFT)};
    struct Up {
        double shown = 0, last = 0;
        int times = 0;
    };
    std::map<std::string, Up> up;
    const auto step = [&](double t) {
        take();
        w.c.frame(t, 0.05);
        if (!w.c.toast) return;
        const Toast& n = *w.c.toast;
        Up& u = up[n.text];
        if (u.times == 0 || u.shown != n.shown) ++u.times;
        u.shown = n.shown;
        u.last = t;
        // What the last account's matches bring never covers the match on the screen.
        if (w.c.match()) {
            EXPECT_TRUE(n.text != left && n.text != "Victory!") << n.text << " at " << t;
        }
    };
    // The next match's own note. Honours would be the last match's: it still
    // owes them while the next one is played.
    const proto::Rival rival{1, 2, false};
    struct Event {
        double at;
        std::function<void()> run;
    };
    const std::vector<Event> script = {
        {1, [&] { w.hear(me("Alice", "AAAAAA", "tok-a"), 1); }},
        {2, [&] { w.hear(start(5, 0), 2); }},
        {3, [&] { w.hear(me("Bob", "BBBBBB", "tok-b"), 3); }},
        {3.5, [&] { w.c.match()->end = play::END_LEFT; }}, // held behind Bob's note
        {4, [&] { w.hear(start(5, 0), 4); }},              // Bob's own match
        {6.5, [&] { w.hear(rival, 6.5); }},                // its own note
        {10, [&] { w.hear(me("Cleo", "CCCCCC", "tok-c"), 10); }},
        {11, [&] { w.c.match()->game.winner = w.c.match()->seat; }}, // held behind the first
    };
    std::size_t next = 0;
    for (double t = 1; t < 30; t += 0.05) {
        while (next < script.size() && script[next].at <= t + 1e-9) script[next++].run();
        step(t);
    }
    const auto life = [](const std::string& s) { return screens::toast_life(s); };
    const std::string bob = "Signed in as Bob", cleo = "Signed in as Cleo",
                      gain = text::h2h("Marco", 1, 2);
    for (const std::string& n : {bob, gain, cleo, std::string("Victory!")}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(up[n].times, 1);
        EXPECT_GE(up[n].last - up[n].shown, life(n) - 0.05);
    }
    EXPECT_DOUBLE_EQ(up[bob].shown, 3);
    // Bob's own match began while Alice's verdict waited: it is never shown.
    EXPECT_EQ(up[left].times, 0);
    EXPECT_NEAR(up[gain].shown, 6.5, 0.06);
    EXPECT_DOUBLE_EQ(up[cleo].shown, 10);
    // Off the match, Bob's verdict follows Cleo's note.
    EXPECT_NEAR(up[std::string("Victory!")].shown, 10 + life(cleo), 0.11);
    EXPECT_TRUE(w.c.held.empty());
}

// The verdict of the last account's match belongs between the sign-in and what
// the player opens next: held behind the note shown, or shown at once when
// none is, and shown once. Another match (online, a party game or a watched
// cup match), practice, the replay player, another account's sign-in or a
// sign-out takes it down when it is up and drops it while it waits: it never
// comes back, after that match either.
TEST_F(Events, TheLastAccountsVerdictEndsWithWhatOpensNext) {
    const std::string left{text::end(play::END_LEFT)};
    const std::string bob = "Signed in as Bob";
    const double life = screens::toast_life(bob);
    enum Opens { Nothing, Online, Draw, Party, Replay, Look, Practice, Cleo, SignOut, Asked };
    struct Case {
        const char* what;
        double ends; // when the last account's match ends
        Opens opens; // what opens next
        double at;   // and when
        int times;   // how often the verdict shows
    };
    const std::vector<Case> cases = {
        {"nothing up when it comes: shown at once, once", 3.5 + life, Nothing, 0, 1},
        {"held, then shown once", 3.5, Nothing, 0, 1},
        {"a match while it is up", 3.5, Online, 3.6 + life, 1},
        {"a match while it is held", 3.5, Online, 4, 0},
        {"the next match's break draw while it is up", 3.5, Draw, 3.6 + life, 1},
        {"the next match's break draw while it is held", 3.5, Draw, 4, 0},
        {"a party game while it is up", 3.5, Party, 3.6 + life, 1},
        {"a party game while it is held", 3.5, Party, 4, 0},
        {"the replay player while it is up", 3.5, Replay, 3.6 + life, 1},
        {"the replay player while it is held", 3.5, Replay, 4, 0},
        {"a watched cup match while it is up", 3.5, Look, 3.6 + life, 1},
        {"a watched cup match while it is held", 3.5, Look, 4, 0},
        {"practice while it is held", 3.5, Practice, 4, 0},
        {"another account's sign-in while it is held", 3.5, Cleo, 4, 0},
        {"a sign-out while it is held", 3.5, SignOut, 4, 0},
        {"the player's Sign out, not yet answered, while it is up", 3.5, Asked, 3.6 + life, 1},
        {"the player's Sign out, not yet answered, while it is held", 3.5, Asked, 4, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pool_test::Wire x;
        x.c.main_font = font();
        x.c.host.size = [] { return std::pair<float, float>{852, 393}; };
        x.c.host.wall = [] { return 1.7e9; };
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        x.hear(start(5, 0), 2);
        x.hear(me("Bob", "BBBBBB", "tok-b"), 3);
        const auto open = [&](double now) {
            switch (k.opens) {
            case Nothing: break;
            case Online: x.hear(start(5, 0), now); break;
            case Draw: {
                proto::Rps r;
                r.code = "G2";
                r.token = "t";
                r.ms = 5000;
                x.hear(r, now);
                ASSERT_TRUE(x.c.rps);
                break;
            }
            case Party: {
                x.c.act(screens::Act::OpenParty{}, now);
                auto* s = x.c.screen.get<Screen::Party>();
                ASSERT_TRUE(s);
                s->view = std::make_unique<party::PartyView>(party::sample("game", now));
                x.c.act(screens::Act::PartyStart{}, now);
                break;
            }
            case Replay: {
                auto v = std::make_unique<tapes::ReplaysView>();
                v->asked = std::pair{std::int64_t{7}, now};
                x.c.screen = Screen::Replays{std::move(v)};
                proto::Tape t;
                t.row.id = 7;
                t.row.names = {"Ann", "Bob"};
                t.tape = tapes::sample_tape(4);
                x.hear(t, now);
                ASSERT_TRUE(x.c.theater);
                break;
            }
            case Look: {
                proto::CupView cup;
                cup.table = 31;
                cup.matches.resize(4);
                cup.matches[1].state = proto::CupState::Live;
                x.c.cup = cup;
                auto b = std::make_unique<bracket::Bracket>();
                b->ask(1, now);
                x.c.screen = Screen::Bracket{std::move(b)};
                proto::Look l;
                l.m = 1;
                l.names = {"Ann", "Ben"};
                l.game = pool_core::rules::Game::start(pool_core::rules::Mode::Eight, 1, 0, {});
                l.table = 31;
                x.hear(l, now);
                ASSERT_TRUE(x.c.screen.get<Screen::Bracket>()->view->watched);
                break;
            }
            case Practice:
                x.c.act(screens::Act::Practice{}, now);
                ASSERT_TRUE(x.c.screen.is<Screen::Practice>());
                break;
            case Cleo: x.hear(me("Cleo", "CCCCCC", "tok-c"), now); break;
            case SignOut: x.hear(proto::Anon{true}, now); break;
            case Asked: x.c.act(screens::Act::SignOut{}, now); break;
            }
        };
        int times = 0, after = 0;
        double shown = -1;
        bool ended = false, opened = false;
        for (double t = 3; t < 40; t += 0.05) {
            if (!ended && t >= k.ends) {
                ended = true;
                ASSERT_TRUE(x.c.match());
                x.c.match()->end = play::END_LEFT;
            }
            if (k.opens != Nothing && !opened && t >= k.at) {
                opened = true;
                open(t);
            }
            // Bob's own match ends, and is left.
            if (opened && k.opens == Online && x.c.match() && t >= k.at + 5) {
                x.c.match()->game.winner = x.c.match()->seat;
                if (t >= k.at + 6) x.c.show(Screen::Hub{}, t);
            }
            take();
            x.c.frame(t, 0.05);
            if (x.c.toast && x.c.toast->text == left) {
                if (x.c.toast->shown != shown) ++times;
                shown = x.c.toast->shown;
                // Up or not, it is gone from the frame what opened next shows.
                if (opened) ++after;
            }
        }
        EXPECT_EQ(times, k.times);
        EXPECT_EQ(after, 0);
        EXPECT_TRUE(x.c.held.empty());
    }
}

// Every screen that shows the account's numbers, with each at an end of its
// range: a positive number is never drawn with a minus sign (a double round
// trip that wraps), and a negative one is drawn as held.
TEST_F(Events, NumbersAtTheEndsOfTheirRangeAreDrawnAsHeld) {
    constexpr std::int32_t I32_MAX = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t I32_MIN = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    // A minus sign (hyphen or U+2212) right before a digit.
    const auto negative = [](const std::string& t) {
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) continue;
            if (i >= 1 && t[i - 1] == '-') return true;
            if (i >= 3 && t.compare(i - 3, 3, "\u2212") == 0) return true;
        }
        return false;
    };
    struct End {
        const char* what;
        std::int64_t coins, stake;
        // A cup's fee whose prize, three fees, lies past the top.
        std::int64_t fee;
        std::int32_t count, rating;
        // Drawn somewhere on the screen of that name: the number as held.
        std::vector<std::pair<std::string, std::string>> shown;
    };
    const std::string top = "9\u202F223\u202F372\u202F036";
    // The scene's art, so the table's top bar is drawn.
    w.c.art = balls::BallArt{};
    w.c.table_meshes = tables::Table::create(0);
    const std::vector<End> ends = {
        {"the top",
         MAX,
         MAX,
         MAX / 3 + 1,
         I32_MAX,
         I32_MAX,
         {{"hub", top},
          {"intro", top},
          {"table", top},
          {"cup", top},
          {"card", top},
          {"friends", top},
          // All the call tables are open to the richest.
          {"friends", friends::table_label(0)},
          {"leaders", "2147483647"}}},
        {"the bottom",
         MIN,
         1,
         1,
         I32_MIN,
         I32_MIN,
         {{"hub", "\u2212" + top},
          {"card", "\u2212" + top},
          {"friends", friends::table_label(friends::STREET)},
          {"leaders", "2147483653"}}},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.what);
        std::map<std::string, std::vector<std::string>> seen;
        const auto look = [&](const std::string& page, double now) {
            take();
            (void)w.c.draw(now, 0);
            // A line is drawn in runs; the frame's runs joined read as its lines.
            std::string all;
            for (const auto& r : texts()) all += r.text;
            seen[page].push_back(std::move(all));
        };
        w.c.screen = Screen::Hub{};
        w.c.settled.reset();
        w.c.coin_counter = {};
        proto::Me m = me("Alice", "AAAAAA", "tok-a");
        m.coins = e.coins;
        m.wins = m.losses = m.rated = e.count;
        m.rating = e.rating;
        w.hear(m, 1);
        look("hub", 2);

        w.hear(start(5, e.stake), 3);
        ASSERT_TRUE(w.c.match());
        look("intro", 5);
        look("table", 7);
        w.c.match()->game.winner = 0;
        w.hear(settlement(e.coins, e.stake, e.rating, e.rating), 8);
        for (double t = 8; t < 12; t += 0.5) look("card", t);
        w.c.show(Screen::Hub{}, 12);

        w.c.screen = Screen::Friends{std::make_unique<friends::FriendsView>()};
        look("friends", 13);

        pool_core::rewards::Board b;
        b.stand.wins = b.stand.losses = b.stand.best_run = b.stand.best_streak = e.count;
        b.stand.rating = e.rating;
        b.stand.quests = e.count;
        w.c.board = b;
        auto rv = std::make_unique<hub::RewardsView>();
        rv->tab = 2;
        w.c.screen = Screen::Rewards{std::move(rv)};
        look("rewards", 14);

        w.c.screen = Screen::Leaders{};
        screens::reset(w.c.screen.get<Screen::Leaders>()->view, proto::Scope{});
        proto::Board board;
        board.total = 1;
        board.top.push_back(proto::Leader{"Ana", e.rating, e.count, e.count, "de"});
        w.hear(board, 15);
        look("leaders", 15);
        // A cup's top bar, once its intro is gone; its fee is taken last.
        w.hear(start(33, e.fee), 16);
        ASSERT_TRUE(w.c.match());
        look("cup", 19);
        w.c.show(Screen::Hub{}, 19);

        for (const auto& [page, texts] : seen)
            for (const std::string& t : texts)
                EXPECT_FALSE(e.coins > 0 && negative(t)) << page << ": " << t;
        for (const auto& [page, want] : e.shown) {
            const auto& texts = seen[page];
            const bool minus = want.starts_with("\u2212");
            const bool found = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
                const std::size_t at = t.find(want);
                if (at == std::string::npos) return false;
                return minus || !negative(t.substr(at >= 3 ? at - 3 : 0, want.size() + 3));
            });
            EXPECT_TRUE(found) << page << " lacks " << want << "\n"
                               << ::testing::PrintToString(texts);
        }
        w.c.board.reset();
        w.c.screen = Screen::Hub{};
    }
}

// Numbers a server may send at the ends of their range: the counts, fees,
// stakes and coins they feed stop at the ends instead of overflowing, and
// every screen they reach draws them (the sanitizer build checks the rest).
TEST_F(Events, ServerNumbersAtTheEndsOfTheirRangeSaturate) {
    constexpr std::int32_t I32 = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    const auto settled = [](std::int64_t delta, std::int32_t rating, std::int32_t change) {
        return settlement(MAX, delta, rating, change);
    };
    const auto run = [](std::int64_t fee, proto::RunPhase phase) {
        proto::Run r;
        r.table = 33;
        r.fee = fee;
        r.phase = phase;
        r.coins = MIN;
        return proto::ToClient{r};
    };
    struct Case {
        const char* what;
        std::int64_t coins; // the account's before the messages
        std::vector<proto::ToClient> heard;
        std::function<void(const Client&)> check;
    };
    const std::vector<Case> cases = {
        {"counts at their top",
         0,
         {settled(-1, I32, std::numeric_limits<std::int32_t>::min()), settled(1, I32, I32)},
         [&](const Client& c) {
             EXPECT_EQ(c.acct.profile()->wins, I32);
             EXPECT_EQ(c.acct.profile()->losses, I32);
             EXPECT_EQ(c.acct.profile()->rated, I32);
         }},
        {"a cup won for the largest fee",
         0,
         {run(MAX, proto::RunPhase::Cup)},
         [&](const Client& c) { EXPECT_EQ(c.settled->coin_change, MAX); }},
        {"a cup lost for the smallest fee",
         0,
         {run(MIN, proto::RunPhase::Burnt)},
         [&](const Client& c) { EXPECT_EQ(c.settled->coin_change, MAX); }},
        {"a cup won for the smallest fee",
         0,
         {run(MIN, proto::RunPhase::Cup)},
         [&](const Client& c) { EXPECT_EQ(c.settled->coin_change, MIN); }},
        {"a stake taken from the fewest coins",
         MIN,
         {start(5, 50)},
         [&](const Client& c) { EXPECT_EQ(c.acct.profile()->coins, MIN); }},
        {"the largest stake at a coin table",
         MAX,
         {start(5, MAX)},
         [&](const Client& c) { EXPECT_EQ(c.intro->prize, MAX); }},
        {"the largest fee at a hall table",
         MAX,
         {start(33, MAX)},
         [&](const Client& c) { EXPECT_EQ(c.intro->prize, MAX); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        w.c.screen = Screen::Hub{};
        w.c.settled.reset();
        proto::Me m = me("Alice", "AAAAAA", "tok-a");
        m.coins = k.coins;
        m.wins = m.losses = m.rated = I32;
        m.aura = MAX;
        w.hear(m, 1);
        for (const proto::ToClient& msg : k.heard) w.hear(msg, 2);
        k.check(w.c);
        // The intro, the table, the result card and the hub all draw them.
        for (double t = 2.0; t < 6; t += 0.5) (void)frame(t);
        if (play::Play* p = w.c.match()) {
            p->game.winner = 0;
            p->trends.aura = {MAX, MIN};
            for (double t = 6.0; t < 8; t += 0.5) (void)frame(t);
            w.c.act(screens::Act::Back{}, 8);
        }
        (void)frame(9);
    }
    // The aura total and a match's aura, both at one end: the total stays there.
    for (const std::int64_t end : {MAX, MIN}) {
        SCOPED_TRACE(end);
        w.c.screen = Screen::Hub{};
        proto::Me m = me("Alice", "AAAAAA", "tok-a");
        m.aura = end;
        w.hear(m, 1);
        w.hear(start(5, 50), 2);
        ASSERT_TRUE(w.c.match());
        w.c.match()->game.winner = 0;
        w.c.match()->trends.aura = {end, 0};
        (void)frame(6); // past the intro card: the result's first frame
        EXPECT_EQ(w.c.acct.profile()->aura, end);
        w.c.show(Screen::Hub{}, 4);
    }
}

} // namespace
} // namespace pool_client
