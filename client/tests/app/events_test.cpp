// Server messages that end what belonged to an account or a cup: a sign-out,
// a deletion, another account signing in, and a cup the server says is closed.
#include "client/src/app/lib.h"
#include "client/src/app/signin.h"
#include "client/src/lobby/top.h"
#include "client/src/offline/party.h"
#include "client/src/offline/party_pages.h"
#include "client/src/social/tapes.h"
#include "client/tests/kit/kit_fixture.h"
#include "client/tests/social/wire.h"
#include "core/src/proto_diag.h"
#include "platform/src/window.h"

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

namespace input = pool_platform::input;
namespace proto = pool_core::proto;

class Events : public kit_test::Kit {
protected:
    pool_test::Wire w;

    void SetUp() override {
        Kit::SetUp();
        w.c.main_font = font();
        w.c.host.size = [] { return std::pair<float, float>{852, 393}; };
        w.c.host.wall = [] { return 1.7e9; };
        input::set_state({});
    }
    void TearDown() override {
        input::set_state({});
        Kit::TearDown();
    }

    // Alice's match against Marco, seat 0.
    static proto::ToClient start(std::uint8_t table, std::int64_t stake) {
        proto::Start s;
        s.table = table;
        s.stake = stake;
        s.names = {"Alice", "Marco"};
        s.code = "G1";
        s.token = "t";
        return proto::ToClient{s};
    }
    static proto::Me me(std::string nick, std::string code, std::string token) {
        proto::Me m;
        m.nick = std::move(nick);
        m.code = std::move(code);
        m.flag = "de";
        m.coins = 900;
        m.token = std::move(token);
        return m;
    }
    static proto::ToClient settlement(std::int64_t coins, std::int64_t delta,
                                      std::int32_t rating = 0, std::int32_t change = 0) {
        proto::Settled st;
        st.coins = coins;
        st.delta = delta;
        st.rating = rating;
        st.rating_delta = change;
        return proto::ToClient{st};
    }
    // Honours that bring ring `ring` and `gain` of a total of `xp` experience.
    static proto::Honors honours(std::uint8_t ring, std::uint64_t xp, std::uint32_t gain) {
        proto::Honors h;
        h.rings = 1u << ring;
        h.new_ = {ring};
        h.xp = xp;
        h.xp_gain = gain;
        return h;
    }
    // Bob, with a record of his own to tell apart from Alice's.
    static proto::Me bob(std::int64_t coins) {
        proto::Me m = me("Bob", "BBBBBB", "tok-b");
        m.coins = coins;
        m.wins = 4;
        m.losses = 3;
        m.rating = 1400;
        m.rated = 7;
        m.xp = 30;
        return m;
    }
    // Bob's record is his own: nothing of Alice's matches reached it.
    static void expect_bobs_own(const Client& c, std::int64_t coins) {
        const Profile& p = *c.acct.profile();
        EXPECT_EQ(p.coins, coins);
        EXPECT_EQ(p.rating, 1400);
        EXPECT_EQ(p.rated, 7);
        EXPECT_EQ(p.wins, 4);
        EXPECT_EQ(p.losses, 3);
        EXPECT_EQ(p.xp, 30u);
        EXPECT_EQ(p.rings, 0u);
        EXPECT_TRUE(c.award.empty());
    }
    // Alice is signed in with a ready bonus, two rings waiting to be shown and
    // a purchase on its way.
    void alice(double now) {
        w.hear(me("Alice", "AAAAAA", "tok-a"), now);
        proto::Rewards r;
        r.board.ready = true;
        w.hear(r, now);
        const std::uint8_t rings[] = {3, 4};
        w.c.award.push(rings);
        w.c.purchase = Client::Purchase{0, 2, now};
        w.c.equip_due = Client::EquipDue{now + 1, 0, 2};
        ASSERT_TRUE(w.c.board);
    }
    // Everything drawn this frame, runs joined by "|".
    std::string frame(double now) { return frame(w.c, now); }
    std::string frame(Client& c, double now) {
        take();
        (void)c.draw(now, 0);
        std::string all;
        for (const auto& r : texts()) all += r.text + "|";
        return all;
    }
    // Bob signs in over Alice's match, which is decided and goes to the hub
    // still owing its settlement and honours; then Bob's own match begins.
    void bobs_match_after_alices(pool_test::Wire& x) const {
        dress(x);
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        x.hear(start(5, 50), 2);
        x.hear(bob(2000), 3);
        x.c.match()->game.winner = 0;
        x.c.frame(3.5, 0.05);
        ASSERT_TRUE(x.c.screen.is<Screen::Hub>());
        x.hear(start(5, 50), 9);
        ASSERT_TRUE(x.c.match());
    }
    // The program started again on this data folder, on a link of its own.
    struct Again {
        std::unique_ptr<Client> c;
        pool_platform::chan::Receiver<proto::ToServer> out;
        pool_platform::chan::Sender<net::NetEvent> in;
        void hear(proto::ToClient m, double now) {
            c->on_event(net::Msg{std::make_unique<proto::ToClient>(std::move(m))}, now);
        }
    };
    static Again restart(const std::string& server) {
        Cli cli;
        cli.server = server;
        cli.mute = true;
        Host host;
        host.wall = [] { return 1.7e9; };
        Again a{pool_client::start(cli, std::move(host), 0), {}, {}};
        EXPECT_TRUE(a.c->screen.is<Screen::Wait>());
        a.c->path.off = true;
        auto [tx, rx] = pool_platform::chan::unbounded<proto::ToServer>();
        auto [etx, erx] = pool_platform::chan::unbounded<net::NetEvent>();
        a.c->link = net::Link{std::move(tx), std::move(erx)};
        a.out = std::move(rx);
        a.in = std::move(etx);
        return a;
    }
    // A client of its own, drawing as the fixture's does.
    void dress(pool_test::Wire& x) const {
        x.c.main_font = font();
        x.c.host.size = [] { return std::pair<float, float>{852, 393}; };
        x.c.host.wall = [] { return 1.7e9; };
    }
};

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

// Another account's "me" over a match: the match is the last account's, so no
// card of it is shown and no rematch or friend request is sent for it. A
// decided match goes to the hub on the next frame, telling the server
// "rematch_off"; a live one plays on and goes there once it is decided. The
// replay being watched goes at once. The same account again keeps its card.
TEST_F(Events, AnotherAccountLeavesTheLastOnesMatch) {
    const auto begin = [&](double now) {
        w.hear(start(5, 50), now);
        ASSERT_TRUE(w.c.match());
    };
    const auto decide = [&](double now) {
        w.c.match()->game.winner = 0;
        w.hear(settlement(950, 50), now);
        EXPECT_NE(frame(now).find("+50"), std::string::npos);
    };
    const auto sent = [&](std::string_view k) {
        const auto kinds = w.sent();
        return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
    };

    // The same account again: the card and its rematch stay.
    alice(1);
    begin(2);
    decide(6);
    w.hear(me("Alice", "AAAAAA", "tok-a"), 7);
    w.c.frame(7.1, 1.0 / 60);
    ASSERT_TRUE(w.c.match());
    EXPECT_NE(frame(7.2).find("Rematch"), std::string::npos);

    // Another one: the card goes before it is drawn again.
    w.c.theater = std::make_unique<tapes::Theater>(
        *tapes::Theater::create(tapes::sample_tape(6), {"Alice", "Marco"}, {"de", "it"}, 7));
    (void)w.sent();
    w.hear(me("Bob", "BBBBBB", "tok-b"), 8);
    EXPECT_FALSE(w.c.theater);
    w.c.frame(8.1, 1.0 / 60);
    EXPECT_TRUE(w.c.screen.is<Screen::Hub>());
    EXPECT_TRUE(sent("rematch_off"));
    EXPECT_FALSE(w.c.settled);
    // The verdict follows the sign-in's note.
    const auto note_after = [&](double from) {
        for (double t = from; t < from + 10; t += 0.25) {
            w.c.frame(t, 0.25);
            if (w.c.toast && !w.c.toast->text.starts_with("Signed in")) return w.c.toast->text;
        }
        return std::string{};
    };
    EXPECT_EQ(note_after(8.2), "Victory!");

    // A live match plays on, offering nothing for its rival, and leaves once decided.
    w.c.screen = Screen::Hub{};
    begin(9);
    w.hear(me("Cleo", "CCCCCC", "tok-c"), 10);
    w.c.frame(10.1, 1.0 / 60);
    ASSERT_TRUE(w.c.match());
    EXPECT_FALSE(can_ask_rival(w.c, *w.c.match()));
    w.c.match()->game.winner = 1;
    w.c.frame(11, 1.0 / 60);
    EXPECT_TRUE(w.c.screen.is<Screen::Hub>());
    EXPECT_TRUE(sent("rematch_off"));
    EXPECT_FALSE(sent("rematch"));
    EXPECT_EQ(note_after(11.1), "Defeat");
}

// However the last account's match ends (a winner either way, the rival
// gone, the seat lost), it goes to the hub without its card, and its verdict
// follows the sign-in's note in the look of its outcome.
TEST_F(Events, TheLastAccountsMatchGoesToTheHubHoweverItEnds) {
    struct Case {
        const char* what;
        std::optional<std::uint8_t> winner;
        std::uint8_t end;
        bool good;
    };
    const Case cases[] = {
        {"won", 0, play::END_NONE, true},
        {"lost", 1, play::END_NONE, false},
        {"the rival left", std::nullopt, play::END_LEFT, true},
        {"the seat lost", std::nullopt, play::END_LOST, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        w.c.screen = Screen::Hub{};
        w.c.toast.reset();
        w.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        w.hear(start(5, 0), 2);
        ASSERT_TRUE(w.c.match());
        w.hear(me("Bob", "BBBBBB", "tok-b"), 3);
        w.c.frame(3.1, 1.0 / 60);
        ASSERT_TRUE(w.c.match());
        w.c.match()->game.winner = k.winner;
        w.c.match()->end = k.end;
        w.c.frame(3.2, 1.0 / 60);
        EXPECT_TRUE(w.c.screen.is<Screen::Hub>());
        std::optional<Toast> note;
        for (double t = 3.3; t < 12 && !note; t += 0.1) {
            w.c.frame(t, 0.1);
            if (w.c.toast && !w.c.toast->text.starts_with("Signed in")) note = w.c.toast;
        }
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text,
                  k.end == play::END_NONE ? (k.good ? "Victory!" : "Defeat") : text::end(k.end));
        EXPECT_EQ(note->good, k.good);
    }
}

// What settles the last account's match after another one signed in is that
// account's: the new one's profile, coins, run and award queue stay, and the
// match's verdict waits for the sign-in's note. The new account's own match
// counts again.
TEST_F(Events, TheLastAccountsSettlementStaysWithIt) {
    const auto begin = [&](std::uint8_t table, std::int64_t stake, double now) {
        w.hear(start(table, stake), now);
        ASSERT_TRUE(w.c.match());
    };
    const proto::ToClient settled = settlement(1'000'000, -50, 1213, -12);
    const proto::Honors honors = honours(0, 70, 40);
    proto::Run bout;
    bout.table = 33;
    bout.fee = 500;
    bout.won = 1;
    bout.phase = proto::RunPhase::Ready;
    bout.coins = 1'000'000;
    struct Case {
        const char* what;
        std::uint8_t table;
        std::vector<proto::ToClient> heard;
    };
    const std::vector<Case> cases = {
        {"a coin table", 5, {settled, honors}},
        {"a cup's bout", 33, {bout, honors}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        w.c.screen = Screen::Hub{};
        w.c.toast.reset();
        w.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        begin(k.table, 500, 2);
        w.hear(bob(900), 3);
        w.c.frame(3.1, 1.0 / 60);
        ASSERT_TRUE(w.c.toast);
        EXPECT_EQ(w.c.toast->text, "Signed in as Bob");

        w.c.match()->game.winner = 1;
        for (const proto::ToClient& m : k.heard) w.hear(m, 3.5);
        w.c.frame(3.6, 1.0 / 60);
        EXPECT_TRUE(w.c.screen.is<Screen::Hub>());
        expect_bobs_own(w.c, 900);
        EXPECT_FALSE(w.c.settled);
        EXPECT_FALSE(w.c.run.active());
        EXPECT_EQ(w.c.coin_counter.shown(5), 900);
        // Both notes are read: the sign-in's in full, then the verdict.
        std::vector<std::string> notes;
        for (double t = 3.7; t < 12; t += 0.1) {
            w.c.frame(t, 0.1);
            if (w.c.toast && (notes.empty() || notes.back() != w.c.toast->text))
                notes.push_back(w.c.toast->text);
        }
        EXPECT_EQ(notes, (std::vector<std::string>{"Signed in as Bob", "Defeat"}));

        // Bob's own match counts.
        begin(5, 500, 13);
        w.c.match()->game.winner = 0;
        w.hear(settlement(1400, 500, 1420, 20), 14);
        w.hear(honors, 14);
        EXPECT_EQ(w.c.acct.profile()->coins, 1400);
        EXPECT_EQ(w.c.acct.profile()->wins, 5);
        EXPECT_EQ(w.c.acct.profile()->rated, 8);
        EXPECT_EQ(w.c.acct.profile()->rings, 1u);
        EXPECT_FALSE(w.c.award.empty());
        ASSERT_TRUE(w.c.settled);
        EXPECT_EQ(w.c.settled->coin_change, 500);
        w.c.award.clear();
        w.c.show(Screen::Hub{}, 15);
    }
}

// What the last account's match has not yet brought (its settlement, its
// honours, a cup bout's run) is skipped once per kind, in whatever order it
// comes; what came before the other account's "me" is not owed, a renewed
// link that does not resume the match owes nothing, the same account's "me"
// owes nothing, and the account the match began under has it back when it
// signs in again. The account's profile, counter, awards, notes and run are
// what its own messages make them.
TEST_F(Events, WhatTheLastAccountsMatchOwesIsSkippedInAnyOrder) {
    using Phase = proto::RunPhase;
    // A server may send the honours at once and the coins a moment later.
    const proto::ToClient late = settlement(5'000'050, 50, 1704, 4);
    proto::Honors honors = honours(3, 500, 60);
    honors.scale = std::pair<std::uint8_t, std::uint16_t>{3, 7};
    const auto bout = [](Phase ph) {
        proto::Run r;
        r.table = 33;
        r.fee = 500;
        r.won = ph == Phase::Cup ? 3 : ph == Phase::Back ? 2 : 1;
        r.phase = ph;
        r.coins = 5'000'050;
        return proto::ToClient{r};
    };
    proto::Run own_run; // the new account's own run, told after its "me"
    own_run.table = 38;
    own_run.fee = 1000;
    own_run.won = 1;
    own_run.phase = Phase::Ready;
    own_run.coins = 800;
    proto::Run own_here = own_run; // at the bout's own table
    own_here.table = 33;
    own_here.fee = 500;
    proto::Run fee_here = own_here; // the new account's fee, paid at the bout's table
    fee_here.won = 0;
    fee_here.phase = Phase::Play;
    fee_here.coins = 1500;
    proto::Resumed resumed;
    resumed.table = 5;
    resumed.stake = 50;

    // Left: the live match is left for the hub, and the next link is the new
    // account's. Replaced: the seat is taken on another device.
    // Failed: the error screen comes up with the link still there, and is left.
    enum Link { Kept, Renewed, Resumed, Left, Replaced, Failed };
    struct Want {
        std::int64_t coins;
        std::int32_t wins, losses, rating, rated;
        std::uint32_t rings;
        std::uint16_t pts3;
        std::uint64_t xp;
        std::size_t awards;
        std::uint8_t run_table; // 0: no run
        std::vector<std::string> notes;
    };
    const Want as_bob{2000, 4, 3, 1400, 7, 0, 0, 30, 0, 0, {"Signed in as Bob", "Victory!"}};
    Want with_run = as_bob;
    with_run.coins = 800;
    with_run.run_table = 38;
    Want with_next = with_run; // and its next match, won and rated
    with_next.coins = 950;
    with_next.wins = 5;
    with_next.rating = 1410;
    with_next.rated = 8;
    const Want as_alice{
        5'000'050, 1, 0, 1704, 1, 1u << 3, 7, 500, 1, 0, {"Signed in as Alice", "Level up: 7!"}};
    Want with_run_here = with_run;
    with_run_here.run_table = 33;
    Want with_fee_here = with_run_here;
    with_fee_here.coins = 1500;
    Want left_for_run = with_run_here;
    left_for_run.notes = {"Signed in as Bob"};
    Want replaced_for_run = with_run_here;
    replaced_for_run.notes = {"Signed in as Bob", std::string(text::end(play::END_REPLACED))};

    struct Case {
        std::string what;
        std::uint8_t table = 5;
        bool guest = false;
        std::vector<proto::ToClient> before; // the match decided and settled before the "me"
        std::vector<std::string> tokens;     // of each "me" over the match, in turn
        Link link = Kept;
        std::vector<proto::ToClient> after; // the last account's, after the "me"
        bool own = false;                   // the new account's run, then
        bool next = false;                  // and its next match's settlement
        // The new account's own, heard after its "me" while the match is played.
        std::vector<proto::ToClient> during = {};
        std::optional<Want> want = std::nullopt;
    };
    std::vector<Case> cases = {
        {"honours, then a late settlement",
         5,
         false,
         {},
         {"tok-b"},
         Kept,
         {honors, late},
         false,
         false},
        {"a settlement, then honours", 5, false, {}, {"tok-b"}, Kept, {late, honors}, false, false},
        {"a cup bout decided and settled before the sign-in",
         33,
         false,
         {bout(Phase::Ready), honors, late},
         {"tok-b"},
         Kept,
         {},
         true,
         false},
        {"a guest's match that gets nothing", 65, true, {}, {"tok-b"}, Kept, {}, true, true},
        {"the same account's token over a live match",
         5,
         false,
         {},
         {"tok-a"},
         Kept,
         {late, honors},
         false,
         false},
        // The new account's own run at the bout's table, on the next link.
        {"a renewed link that does not resume the match",
         33,
         false,
         {},
         {"tok-b"},
         Renewed,
         {own_here},
         false,
         false,
         {},
         with_run_here},
        {"the error screen left for the hub, and the next link",
         33,
         false,
         {},
         {"tok-b"},
         Failed,
         {own_here},
         false,
         false,
         {},
         with_run_here},
        {"a renewed link that resumes it",
         5,
         false,
         {},
         {"tok-b"},
         Resumed,
         {honors, late},
         true,
         false},
    };
    for (const Phase ph : {Phase::Ready, Phase::Cup, Phase::Back, Phase::Burnt}) {
        const std::string name = proto::debug(ph);
        cases.push_back({"a cup bout's " + name + " before the honours",
                         33,
                         false,
                         {},
                         {"tok-b"},
                         Kept,
                         {bout(ph), honors},
                         false,
                         false});
        cases.push_back({"a cup bout's " + name + " after the honours",
                         33,
                         false,
                         {},
                         {"tok-b"},
                         Kept,
                         {honors, bout(ph)},
                         false,
                         false});
    }
    // A run counts for the account signed in now unless it is the bout's:
    // told after the bout ended, at the bout's table, and not a fee paid.
    cases.push_back({"the new account's own run during the bout, at another table",
                     33,
                     false,
                     {},
                     {"tok-b"},
                     Kept,
                     {bout(Phase::Cup), honors, late},
                     false,
                     false,
                     {own_run},
                     with_run});
    cases.push_back({"the new account's own run during the bout, at the same table",
                     33,
                     false,
                     {},
                     {"tok-b"},
                     Kept,
                     {bout(Phase::Burnt), honors, late},
                     false,
                     false,
                     {own_here},
                     with_run_here});
    cases.push_back({"the new account's own run of another table after the bout, then its run",
                     33,
                     false,
                     {},
                     {"tok-b"},
                     Kept,
                     {honors, own_run, bout(Phase::Ready), late},
                     false,
                     false,
                     {},
                     with_run});
    cases.push_back({"the new account's fee at the bout's table after the bout, then its run",
                     33,
                     false,
                     {},
                     {"tok-b"},
                     Kept,
                     {fee_here, bout(Phase::Ready), honors, late},
                     false,
                     false,
                     {},
                     with_fee_here});
    cases.push_back({"the live bout left, then the new account's own run on the next link",
                     33,
                     false,
                     {},
                     {"tok-b"},
                     Left,
                     {own_here},
                     false,
                     false,
                     {},
                     left_for_run});
    cases.push_back({"the seat taken on another device, then the new account's own run",
                     33,
                     false,
                     {},
                     {"tok-b"},
                     Replaced,
                     {},
                     false,
                     false,
                     {own_here},
                     replaced_for_run});
    cases.push_back({"the last account back over its own match",
                     5,
                     false,
                     {},
                     {"tok-b", "tok-a"},
                     Kept,
                     {late, honors},
                     false,
                     false});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Want& want = k.want                       ? *k.want
                           : k.tokens.back() == "tok-a" ? as_alice
                           : k.next                     ? with_next
                           : k.own                      ? with_run
                                                        : as_bob;
        pool_test::Wire x;
        x.c.main_font = font();
        x.c.host.size = [] { return std::pair<float, float>{852, 393}; };
        x.c.host.wall = [] { return 1.7e9; };
        const auto hear = [&](const proto::ToClient& m, double now) { x.hear(m, now); };

        if (k.guest)
            hear(proto::Anon{true}, 1);
        else
            hear(me("Alice", "AAAAAA", "tok-a"), 1);
        hear(start(k.table, k.table == 65 ? 0 : 500), 2);
        ASSERT_TRUE(x.c.match());
        if (!k.before.empty()) {
            x.c.match()->game.winner = 0;
            for (const proto::ToClient& m : k.before) hear(m, 2.5);
        }
        const auto who = [&](const std::string& token) {
            return token == "tok-a" ? me("Alice", "AAAAAA", "tok-a") : bob(2000);
        };
        // The seat is taken on another device before the new account signs in.
        if (k.link == Replaced) hear(proto::Error{"replaced"}, 2.8);
        hear(who(k.tokens[0]), 3);
        // The card's settlement went with the last account: the counter stands.
        if (k.tokens[0] == "tok-b") {
            const screens::LobbyView v = x.c.lobby_view(3.01);
            EXPECT_EQ(v.coins, 2000);
            EXPECT_FALSE(v.counting);
        }
        for (std::size_t i = 1; i < k.tokens.size(); ++i) hear(who(k.tokens[i]), 3.2);
        for (const proto::ToClient& m : k.during) hear(m, 3.25);
        // The renewed link's "me" names the account without a token.
        proto::Me again = who(k.tokens.back());
        again.token.reset();
        if (k.link == Left) {
            x.c.show(Screen::Hub{}, 3.3);
            x.plug();
            hear(again, 3.35);
        }

        if (k.link == Resumed) {
            x.c.on_event(net::Down{"gone"}, 3.2);
            x.plug();
            hear(again, 3.3);
            hear(own_run, 3.35); // before the match is back on this link
            hear(resumed, 3.4);
        }
        take();
        x.c.frame(3.45, 0.05);
        if (x.c.match() && k.link != Replaced) x.c.match()->game.winner = 0;
        x.c.frame(3.5, 0.05);
        if (k.link == Renewed) {
            x.c.on_event(net::Down{"gone"}, 3.55);
            x.plug();
            hear(again, 3.6);
        }
        if (k.link == Failed) {
            // An automatic run's refused search shows the error screen.
            x.c.screen = Screen::Wait{Screen::Wait::Connecting, {}, 0};
            x.c.cli.autoplay = true;
            hear(proto::Error{"no_coins"}, 3.55);
            x.c.cli.autoplay = false;
            ASSERT_TRUE(x.c.screen.is<Screen::Fail>());
            ASSERT_TRUE(x.c.link);
            x.c.act(screens::Act::Back{}, 3.56);
            x.plug();
            hear(again, 3.6);
        }

        for (const proto::ToClient& m : k.after) hear(m, 3.6);
        if (k.own && k.link != Resumed) hear(own_run, 4);
        // Awards are read before the frames start showing them.
        EXPECT_EQ(x.c.award.empty() ? 0u : 1u, want.awards);

        std::vector<std::string> notes;
        for (double t = 4.0; t < 16; t += 0.1) {
            take();
            x.c.frame(t, 0.1);
            if (x.c.toast && (notes.empty() || notes.back() != x.c.toast->text))
                notes.push_back(x.c.toast->text);
        }
        EXPECT_EQ(notes, want.notes);
        if (k.next) {
            x.c.screen = Screen::Hub{};
            hear(start(5, 50), 16);
            ASSERT_TRUE(x.c.match());
            x.c.match()->game.winner = 0;
            hear(settlement(950, 50, 1410, 10), 17);
            ASSERT_TRUE(x.c.settled);
            EXPECT_EQ(x.c.settled->coin_change, 50);
            for (double t = 17; t < 20; t += 0.1) {
                take();
                x.c.frame(t, 0.1);
            }
        }

        const Profile& p = *x.c.acct.profile();
        const Want& e = want;
        EXPECT_EQ(p.coins, e.coins);
        EXPECT_EQ(p.wins, e.wins);
        EXPECT_EQ(p.losses, e.losses);
        EXPECT_EQ(p.rating, e.rating);
        EXPECT_EQ(p.rated, e.rated);
        EXPECT_EQ(p.rings, e.rings);
        EXPECT_EQ(p.ring_pts[3], e.pts3);
        EXPECT_EQ(p.xp, e.xp);
        EXPECT_EQ(x.c.coin_counter.shown(30), static_cast<double>(e.coins));
        if (e.run_table) {
            EXPECT_TRUE(x.c.run.active());
            EXPECT_EQ(x.c.run.table, e.run_table);
        } else {
            EXPECT_FALSE(x.c.run.active());
            EXPECT_EQ(x.c.run.phase, 255);
        }
    }
}

// A cup bout's run is the one at the bout's table of the fee its run had when
// the bout began: the next account's own run at that table, of another fee,
// is its own in whatever order the two come, and whether or not the bout's
// ever does.
TEST_F(Events, ABoutsRunNamesItsTableAndFee) {
    using Phase = proto::RunPhase;
    const auto run = [](std::int64_t fee, std::uint8_t won, Phase ph, std::int64_t coins) {
        return proto::ToClient{proto::Run{30, fee, won, ph, coins}};
    };
    const proto::ToClient bouts = run(100, 1, Phase::Ready, 4'999'900);
    const proto::ToClient bobs = run(500, 2, Phase::Ready, 333'333);
    struct Case {
        const char* what;
        std::vector<proto::ToClient> after; // Bob's "me"
    };
    for (const Case& k : {Case{"Bob's own at once, then the bout's", {bobs, bouts}},
                          Case{"the bout's, then Bob's own", {bouts, bobs}},
                          Case{"Bob's own, and the bout's never", {bobs}}}) {
        SCOPED_TRACE(k.what);
        pool_test::Wire x;
        dress(x);
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        x.hear(run(100, 0, Phase::Play, 5'000'000), 1.5); // her fee
        x.hear(start(30, 100), 2);
        ASSERT_TRUE(x.c.match());
        x.c.match()->game.winner = 0;
        x.c.frame(2.5, 0.05);
        x.hear(bob(2000), 3);
        for (const proto::ToClient& m : k.after) x.hear(m, 3.05);
        x.c.frame(3.1, 0.05);
        ASSERT_TRUE(x.c.screen.is<Screen::Hub>());
        EXPECT_EQ(x.c.acct.profile()->coins, 333'333);
        ASSERT_TRUE(x.c.run.active());
        EXPECT_EQ(x.c.run.fee, 500);
        EXPECT_EQ(x.c.run.won, 2);
        // The hub's tile line whole, as a wide window draws it.
        x.c.host.size = [] { return std::pair<float, float>{1920, 1080}; };
        const std::string hub = frame(x.c, 10);
        EXPECT_NE(hub.find(text::run_going("500", 2)), std::string::npos) << hub;
        EXPECT_NE(hub.find("333"), std::string::npos) << hub;
    }
}

// While the new account's next match is played, what the last account's match
// still owes (its settlement and honours, late) is that match's, skipped once;
// once the next match is over, decided or left, its own settlement and
// honours count in full, also when the last account's never came.
TEST_F(Events, WhatTheLastAccountsMatchOwesIsItsOwnWhileTheNextIsPlayed) {
    const proto::ToClient hers = settlement(5'000'050, 50, 1223, 23);
    const proto::Honors her_honours = honours(3, 500, 60);
    const proto::Honors his_honours = honours(5, 80, 50);
    struct Case {
        const char* what;
        std::vector<proto::ToClient> late; // Alice's, during Bob's match
        bool resigned = false;             // Bob leaves his match instead of winning it
    };
    for (const Case& k : {
             Case{"her settlement and honours during his match", {hers, her_honours}},
             Case{"her honours, then her settlement", {her_honours, hers}},
             Case{"her settlement only", {hers}},
             Case{"nothing late from her", {}},
             Case{"her settlement, and his match resigned", {hers}, true},
         }) {
        SCOPED_TRACE(k.what);
        pool_test::Wire x;
        bobs_match_after_alices(x);
        for (const proto::ToClient& m : k.late) x.hear(m, 13);
        for (double t = 13; t < 14; t += 0.1) x.c.frame(t, 0.1);
        const Profile& p = *x.c.acct.profile();
        EXPECT_EQ(p.coins, 1950); // his stake taken
        EXPECT_EQ(p.wins, 4);
        EXPECT_EQ(p.rated, 7);
        EXPECT_EQ(p.xp, 30u);
        EXPECT_TRUE(x.c.award.empty());
        EXPECT_FALSE(x.c.settled);
        EXPECT_TRUE(x.c.match()->toasts.empty());

        if (k.resigned) {
            x.c.act(screens::Act::Resign{}, 14);
            x.plug();
            x.hear(bob(1950), 14.5);
            x.hear(settlement(1950, -50, 1390, -10), 15);
        } else {
            x.c.match()->game.winner = 0;
            x.hear(settlement(2000, 50, 1410, 10), 15);
            ASSERT_TRUE(x.c.settled);
            EXPECT_EQ(x.c.settled->coin_change, 50);
            EXPECT_EQ(x.c.settled->rating_change, 10);
        }
        x.hear(his_honours, 15);
        EXPECT_EQ(p.coins, k.resigned ? 1950 : 2000);
        EXPECT_EQ(p.wins, k.resigned ? 4 : 5);
        EXPECT_EQ(p.losses, k.resigned ? 4 : 3);
        EXPECT_EQ(p.rating, k.resigned ? 1390 : 1410);
        EXPECT_EQ(p.rated, 8);
        EXPECT_EQ(p.xp, 80u);
        EXPECT_EQ(p.rings, 1u << 5);
        EXPECT_FALSE(x.c.award.empty());
    }
}

// The server starts the rematch while the card of the match before is up, and
// that match's settlement and honours come late, during the rematch. They are
// that match's: with no other sign-in they count for its account, but its
// settlement is not the rematch's card's and its note waits until the rematch
// is off the screen; with another account signed in during the rematch
// nothing of them reaches that account, a note already held included.
TEST_F(Events, TheMatchBeforeARematchOwesItsOwn) {
    const proto::ToClient hers = settlement(5'000'050, 50, 1223, 23);
    const proto::ToClient her_honours{honours(3, 500, 60)};
    const proto::ToClient bobs = proto::ToClient{bob(2000)};
    const proto::ToClient cup = proto::Run{33, 500, 3, proto::RunPhase::Cup, 5'000'050};
    struct Case {
        const char* what;
        std::vector<proto::ToClient> during; // one a second into the rematch
        std::uint8_t table = 5;
    };
    const std::vector<Case> cases = {
        {"Bob signs in, then her settlement and honours", {bobs, hers, her_honours}},
        {"Bob signs in, then her honours and settlement", {bobs, her_honours, hers}},
        {"her honours, then Bob signs in, then her settlement", {her_honours, bobs, hers}},
        {"her settlement and honours, no other sign-in", {hers, her_honours}},
        {"her honours and settlement, no other sign-in", {her_honours, hers}},
        {"her cup, settlement and honours, no other sign-in", {cup, hers, her_honours}, 33},
    };
    const std::string level = "Level up: 7!";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const bool bob_in = std::any_of(k.during.begin(), k.during.end(), [](const auto& m) {
            return std::holds_alternative<proto::Me>(m.kind);
        });
        pool_test::Wire x;
        dress(x);
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        x.hear(start(k.table, 50), 2);
        x.c.match()->game.winner = 0;
        for (double t = 2; t < 5; t += 0.05) x.c.frame(t, 0.05);
        ASSERT_TRUE(x.c.result_shown);
        proto::ToClient again = start(k.table, 50);
        std::get<proto::Start>(again.kind).code = "G2";
        x.hear(again, 5);
        ASSERT_TRUE(x.c.match());
        ASSERT_FALSE(x.c.match()->decided());

        std::vector<std::string> notes; // off the rematch
        double t = 5;
        const auto run_to = [&](double end) {
            for (; t < end; t += 0.05) {
                take();
                x.c.frame(t, 0.05);
                if (!x.c.toast) continue;
                if (x.c.match()) {
                    EXPECT_NE(x.c.toast->text, level) << "at " << t;
                } else if (notes.empty() || notes.back() != x.c.toast->text) {
                    notes.push_back(x.c.toast->text);
                }
            }
        };
        for (std::size_t i = 0; i < k.during.size(); ++i) {
            run_to(6.0 + static_cast<double>(i));
            x.hear(k.during[i], t);
        }
        run_to(11);
        ASSERT_TRUE(x.c.match());
        EXPECT_TRUE(x.c.match()->toasts.empty());
        EXPECT_FALSE(x.c.settled);
        const Profile& p = *x.c.acct.profile();
        if (bob_in) {
            expect_bobs_own(x.c, 2000);
        } else {
            EXPECT_EQ(p.coins, 5'000'050);
            EXPECT_EQ(p.wins, 1);
            EXPECT_EQ(p.rating, 1223);
            EXPECT_EQ(p.rated, 1);
            EXPECT_EQ(p.xp, 500u);
            // Her ring waits until the rematch is off the screen.
            EXPECT_TRUE(x.c.award.empty());
            EXPECT_EQ(x.c.held_rings, std::deque<std::uint8_t>{3});
        }

        // The rematch is decided: Alice's has its own card and settlement;
        // one Bob was signed in over goes to the hub.
        x.c.match()->game.winner = 0;
        run_to(12);
        EXPECT_EQ(x.c.screen.is<Screen::Play>(), !bob_in);
        if (!bob_in) {
            x.hear(settlement(5'000'100, 50, 1230, 7), 12);
            ASSERT_TRUE(x.c.settled);
            EXPECT_EQ(x.c.settled->coin_change, 50);
            EXPECT_EQ(x.c.settled->rating_change, 7);
            EXPECT_EQ(p.coins, 5'000'100);
            run_to(14);
            EXPECT_FALSE(x.c.award.shown);
            x.c.show(Screen::Hub{}, 14);
        }
        run_to(32);
        EXPECT_EQ(notes, std::vector<std::string>{bob_in ? "Victory!" : level});
        EXPECT_TRUE(x.c.held.empty());
        EXPECT_EQ(x.c.award.showing(), !bob_in);
    }
}

// A time-out that decides the last account's match while a shot still rolls
// ends it for what it owes: its settlement, honours and the bout's run that
// follow are its own, not the new account's.
TEST_F(Events, AHeldTimeOutEndsTheLastAccountsMatch) {
    using pool_core::rules::Game;
    pool_core::proto::Start s = std::get<proto::Start>(start(33, 500).kind);
    Game server = Game::start(pool_core::rules::Mode::Eight, 7, 1, {}); // Marco breaks
    s.game = server;
    w.hear(me("Alice", "AAAAAA", "tok-a"), 1);
    w.hear(proto::ToClient{s}, 2);
    w.hear(bob(2000), 3);
    const auto shot = party::answer(
        server, proto::ToServer{proto::ToServer::Shoot{0.5, 0.6, {}, 0, std::nullopt, 0.0}});
    ASSERT_TRUE(shot);
    w.hear(*shot, 3.1);
    ASSERT_TRUE(w.c.match()->replay);
    Game timed = server;
    timed.winner = 1;
    w.hear(proto::Timeout{timed}, 3.2);
    ASSERT_FALSE(w.c.match()->game.winner);
    w.hear(proto::Run{33, 500, 0, proto::RunPhase::Burnt, 5'000'000}, 3.3);
    w.hear(honours(0, 70, 40), 3.3);
    w.hear(settlement(5'000'000, -500), 3.3);
    const Profile& p = *w.c.acct.profile();
    EXPECT_EQ(p.coins, 2000);
    EXPECT_EQ(p.losses, 3);
    EXPECT_EQ(p.rings, 0u);
    EXPECT_EQ(p.xp, 30u);
    EXPECT_TRUE(w.c.award.empty());
    EXPECT_FALSE(w.c.run.active());
    EXPECT_EQ(w.c.run.phase, 255);
    EXPECT_FALSE(w.c.settled);
}

// A match taken back at start-up stays with the account it began under, which
// the seat keeps beside it (written at the draw as at the start): another
// account's token takes it back as the last account's (what it owes skipped,
// no card), whether the server tells who is signed in before or after the
// match; the owner's token has it as its own. What the match owes before the
// server says who this is waits for that answer, in its order, and shows
// nothing until then. A seat that does not say is taken as before, by whoever
// is signed in.
TEST_F(Events, AMatchTakenBackAfterARestartStaysWithItsAccount) {
    // Before: the match ends, and what it owes comes, before the account message.
    enum Owed { After, HonoursFirst, SettlementFirst };
    struct Case {
        const char* what;
        bool guest = false;     // the match began without an account
        bool owner_kept = true; // false: a seat written before owners were kept
        std::string token;      // of the account signed in at the next start; "": none
        bool me_first = true;   // its "me" (or "anon") before "resumed"
        bool theirs = false;    // want: the match is this account's
        bool at_draw = false;   // the seat was taken at the break draw
        Owed owed = After;
    };
    const std::vector<Case> cases = {
        {"another account", false, true, "tok-b", true, false},
        {"another account, told after the match", false, true, "tok-b", false, false},
        {"the account it began under", false, true, "tok-a", true, true},
        {"the account it began under, told after the match", false, true, "tok-a", false, true},
        {"a guest's match under an account", true, true, "tok-b", true, false},
        {"a seat that does not say", false, false, "tok-b", true, true},
        {"another account, the seat taken at the draw", false, true, "tok-b", true, false, true},
        {"another account, told after the match's honours and settlement", false, true, "tok-b",
         false, false, false, HonoursFirst},
        {"another account, told after the match's settlement and honours", false, true, "tok-b",
         false, false, false, SettlementFirst},
        {"the account it began under, told after the match's honours and settlement", false, true,
         "tok-a", false, true, false, HonoursFirst},
        {"the account it began under, told after the match's settlement and honours", false, true,
         "tok-a", false, true, false, SettlementFirst},
        {"an account's match, answered as a guest", false, true, "", true, false},
        {"an account's match, answered as a guest after its settlement", false, true, "", false,
         false, false, SettlementFirst},
        {"a guest's match, answered as a guest", true, true, "", true, true},
        {"a guest's match, answered as a guest after its honours", true, true, "", false, true,
         false, HonoursFirst},
    };
    proto::Resumed back;
    back.table = 5;
    back.stake = 500;
    back.names = {"Alice", "Marco"};
    const proto::ToClient settled = settlement(5'000'050, 50, 1704, 4);
    const proto::Honors honors = honours(3, 500, 60);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pool_test::Wire x;
        if (k.guest)
            x.hear(proto::Anon{true}, 1);
        else
            x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        if (k.at_draw) {
            proto::Rps r;
            r.code = "G1";
            r.token = "t";
            r.ms = 5000;
            x.hear(r, 2);
        } else {
            x.hear(start(5, 500), 2);
            ASSERT_TRUE(x.c.match());
        }
        EXPECT_EQ(x.home.get("seat"), "G1 t");
        EXPECT_EQ(x.home.get("seat-owner"), k.guest ? "-" : "AAAAAA");
        if (!k.owner_kept) std::filesystem::remove(x.home.dir / "seat-owner");
        // Bob signs in over the live match, and the program closes.
        x.hear(bob(2000), 3);
        account::keep_token(x.c.cli.server, k.token);

        Again a = restart(x.c.cli.server);
        Client* c = a.c.get();
        const std::optional<proto::Me> who = k.token.empty() ? std::nullopt
                                             : k.token == "tok-a"
                                                 ? std::optional{me("Alice", "AAAAAA", "tok-a")}
                                                 : std::optional{bob(2000)};
        const auto answer = [&](double now) {
            if (who)
                a.hear(*who, now);
            else
                a.hear(proto::Anon{true}, now);
        };
        if (k.me_first) answer(1);
        a.hear(back, 1.5);
        ASSERT_TRUE(c->match());
        if (k.owed != After) {
            c->match()->game.winner = 0;
            if (k.owed == HonoursFirst) a.hear(honors, 1.55);
            a.hear(settled, 1.55);
            if (k.owed == SettlementFirst) a.hear(honors, 1.55);
            // Nothing of it shows while whose it is is not known: no coins,
            // award, note or card; other messages meanwhile let it wait.
            a.hear(proto::Rewards{}, 1.555);
            (void)c->draw_table(1.56, 0);
            EXPECT_FALSE(c->result_shown);
            EXPECT_FALSE(c->settled);
            EXPECT_TRUE(c->award.empty());
            EXPECT_FALSE(c->toast);
            EXPECT_TRUE(c->match()->toasts.empty());
            c->table_step(1.57, 0.01);
            EXPECT_TRUE(c->screen.is<Screen::Play>());
            EXPECT_FALSE(c->unjudged.empty());
        }
        if (!k.me_first) answer(1.6);
        ASSERT_TRUE(c->match());
        EXPECT_EQ(c->screen.get<Screen::Play>()->last_account, !k.theirs);

        c->match()->game.winner = 0;
        if (k.owed == After) {
            a.hear(settled, 2);
            a.hear(honors, 2);
        }
        if (who) {
            const Profile& p = *c->acct.profile();
            EXPECT_EQ(p.coins, k.theirs ? 5'000'050 : 2000);
            EXPECT_EQ(p.wins, who->wins + (k.theirs ? 1 : 0));
            EXPECT_EQ(p.rating, k.theirs ? 1704 : who->rating);
            EXPECT_EQ(p.xp, k.theirs ? 500u : who->xp);
            EXPECT_EQ(c->award.empty(), !k.theirs);
        }
        // Its card is offered only to the account it is owed to.
        c->table_step(2.1, 0.05);
        EXPECT_EQ(c->screen.is<Screen::Play>(), k.theirs);
        EXPECT_EQ(c->settled.has_value(), k.theirs);
        if (k.theirs) {
            (void)c->draw_table(2.2, 0);
            EXPECT_TRUE(c->result_shown);
            EXPECT_EQ(c->settled->coin_change, 50);
        }
        EXPECT_TRUE(c->unjudged.empty());
    }
}

// After a restart the server takes the match back and ends it, and starts the
// next one, all before it says who is signed in. The next match is the
// account's that the answer names, with its card and settlement; the match
// taken back, whose honours waited, is its account's only.
TEST_F(Events, AMatchBegunBeforeTheServerSaysWhoThisIsIsTheAnswers) {
    struct Case {
        const char* what;
        std::optional<proto::Me> answer; // none: "anon"
        bool hers;                       // want: the match taken back counts
        bool renewed = false;            // the answer brings a new token
    };
    const std::vector<Case> cases = {
        {"the same account", me("Alice", "AAAAAA", "tok-a"), true},
        {"the same account, with a new token", me("Alice", "AAAAAA", "tok-a"), true, true},
        {"another account", bob(1000), false},
        {"an account with no friend code", me("Dana", "", "tok-d"), false},
        {"a guest", std::nullopt, false},
    };
    proto::Resumed back;
    back.table = 5;
    back.stake = 500;
    back.names = {"Alice", "Marco"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pool_test::Home home;
        home.put("seat", "G1 t");
        home.put("seat-owner", "AAAAAA");
        const std::string server = "ws://127.0.0.1:1/ws";
        account::keep_token(server, k.renewed ? "tok-old" : k.answer ? *k.answer->token : "");
        Again a = restart(server);
        Client* c = a.c.get();
        a.hear(back, 1);
        ASSERT_TRUE(c->match());
        c->match()->game.winner = 0;
        a.hear(honours(3, 500, 60), 2);
        a.hear(start(5, 0), 3);
        ASSERT_TRUE(c->match());
        ASSERT_FALSE(c->match()->decided());
        if (k.answer) {
            proto::Me m = *k.answer;
            m.coins = 1000;
            a.hear(m, 4);
        } else {
            a.hear(proto::Anon{true}, 4);
        }
        EXPECT_FALSE(c->screen.get<Screen::Play>()->last_account);
        EXPECT_TRUE(c->unjudged.empty());
        EXPECT_TRUE(c->award.empty());
        EXPECT_EQ(c->held_rings.empty(), !k.hers);
        // The taken-back match's note is not the next match's.
        EXPECT_TRUE(c->match()->toasts.empty());

        c->match()->game.winner = 0;
        a.hear(settlement(1100, 100), 5);
        c->table_step(5.1, 0.05);
        ASSERT_TRUE(c->screen.is<Screen::Play>());
        ASSERT_TRUE(c->settled);
        EXPECT_EQ(c->settled->coin_change, 100);
        (void)c->draw_table(5.2, 0);
        EXPECT_TRUE(c->result_shown);
        if (const Profile* p = c->acct.profile()) {
            EXPECT_EQ(p->coins, 1100);
            EXPECT_EQ(p->xp, k.hers ? 500u : k.answer->xp);
        }
    }
}

// What the last account's match owes while the new account's next match is
// played follows its account and its link: the account it began under, signed
// in again, has it back (off the match on the table, whose card is not its);
// a new link carries none of it, so a settlement told there is the new
// account's.
TEST_F(Events, WhatTheLastAccountsMatchOwesFollowsItsAccountAndLink) {
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "Alice signs in again" : "Bob's link is renewed");
        pool_test::Wire x;
        bobs_match_after_alices(x);
        if (back) {
            proto::Me alice = me("Alice", "AAAAAA", "tok-a");
            alice.coins = 5'000'000;
            x.hear(alice, 10);
            x.hear(settlement(5'000'050, 50, 1223, 23), 11);
            x.hear(honours(3, 500, 60), 11);
            const Profile& p = *x.c.acct.profile();
            EXPECT_EQ(p.coins, 5'000'050);
            EXPECT_EQ(p.wins, 1);
            EXPECT_EQ(p.rating, 1223);
            EXPECT_EQ(p.xp, 500u);
            EXPECT_EQ(x.c.held_rings, std::deque<std::uint8_t>{3});
            EXPECT_FALSE(x.c.settled);
            EXPECT_TRUE(x.c.match()->toasts.empty());
        } else {
            x.c.on_event(net::Down{"gone"}, 10);
            ASSERT_TRUE(x.c.match());
            x.plug();
            proto::Me again = bob(1950);
            again.token.reset();
            x.hear(again, 10.5);
            x.hear(settlement(2100, 150, 1420, 20), 11);
            const Profile& p = *x.c.acct.profile();
            EXPECT_EQ(p.coins, 2100);
            EXPECT_EQ(p.wins, 5);
            EXPECT_EQ(p.rating, 1420);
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

// A match is the account's that asked for it (a quick game, a duel table
// created or joined, a friend's call accepted, a rematch), its wait and break
// draw included. Another account signed in after the request and before
// "start" finds it the last account's: it plays on, its stake is not taken from
// the new account, its seat stays under the asker through later draw rounds,
// and nothing of its end counts or is offered (no card, no rematch); the asker,
// signed in again, has it back. With no other sign-in it counts for its account.
TEST_F(Events, AMatchIsTheAccountsThatAskedForIt) {
    enum Request { Quick, Create, Join, Call, Go, Rematch, Accept, Early };
    enum Phase { Asked, Queue, Draw, Gathering }; // where Bob signs in
    enum Who { Alice, Bob, BobThenAlice };
    struct Case {
        const char* what;
        Request request;
        Phase phase;
        Who who;
    };
    const std::vector<Case> cases = {
        {"Bob signs in during the break draw", Quick, Draw, Bob},
        {"Bob signs in while an opponent is awaited", Quick, Queue, Bob},
        {"Bob signs in before the wait is told", Quick, Asked, Bob},
        {"Bob signs in during a cup's gathering", Quick, Gathering, Bob},
        {"no other sign-in, the break draw", Quick, Draw, Alice},
        {"no other sign-in, an opponent awaited", Quick, Queue, Alice},
        {"no other sign-in, a cup's gathering", Quick, Gathering, Alice},
        {"Bob signs in during the draw, Alice again during the match", Quick, Draw, BobThenAlice},
        {"a duel table created, Bob while it waits", Create, Queue, Bob},
        {"a duel table joined, Bob at once", Join, Asked, Bob},
        {"a friend's call accepted, Bob at once", Call, Asked, Bob},
        {"a call to a friend, who accepts, Bob at once", Go, Asked, Bob},
        {"a rematch asked for, Bob during its draw", Rematch, Draw, Bob},
        {"a rematch asked for, no other sign-in", Rematch, Draw, Alice},
        {"a rematch asked for, Bob before its draw", Rematch, Asked, Bob},
        {"a rematch accepted, Bob before its draw", Accept, Asked, Bob},
        {"asked for before the server's answer, Bob during the match", Early, Queue, Alice},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pool_test::Wire x;
        dress(x);
        proto::Me alice = me("Alice", "AAAAAA", "tok-a");
        alice.coins = 10'000;
        // Asked for before the server says who this is: the answer's.
        if (k.request == Early) x.c.act(screens::Act::Quick{5}, 0.5);
        x.hear(alice, 1);
        const bool cup = k.phase == Gathering;
        const std::uint8_t table = cup ? 33 : 5;
        const std::int64_t stake = cup ? 5000 : 500;
        const bool again = k.request == Rematch || k.request == Accept;
        if (again) {
            // The match before, settled while its card is up.
            proto::ToClient first = start(5, 500);
            std::get<proto::Start>(first.kind).code = "G0";
            x.hear(first, 1);
            x.c.match()->game.winner = 0;
            for (double t = 1; t < 1.9; t += 0.05) x.c.frame(t, 0.05);
            x.hear(settlement(10'000, 500), 1.9);
            x.hear(honours(0, 40, 40), 1.9);
        }
        const auto bob_in = [&](Phase at, double now) {
            if (k.phase == at && k.who != Alice) x.hear(bob(2000), now);
        };
        switch (k.request) {
        case Quick: x.c.act(screens::Act::Quick{table}, 2); break;
        case Create: x.c.act(screens::Act::Create{table}, 2); break;
        case Join: x.c.act(screens::Act::Join{0, "QWERTY"}, 2); break;
        case Call:
            x.hear(proto::FriendCalled{7, "Marco", table}, 2);
            ASSERT_TRUE(x.c.friends.incoming);
            x.c.act(screens::Act::CallAnswer{true}, 2);
            break;
        case Go:
            x.c.act(screens::Act::CallFriend{7}, 2);
            x.hear(proto::FriendReady{7, "Marco"}, 2);
            ASSERT_TRUE(x.c.friends.outgoing);
            x.c.act(screens::Act::FriendGo{true}, 2);
            break;
        case Rematch: x.c.act(screens::Act::Rematch{table}, 2); break;
        case Accept:
            x.hear(proto::RematchAsk{table}, 2);
            x.c.act(screens::Act::RematchAnswer{true}, 2);
            break;
        case Early: break;
        }
        bob_in(Asked, 2.2);
        if (k.request == Quick || k.request == Early) {
            x.hear(proto::Queued{}, 2.5);
            // Bob's counter is his own whenever he signed in.
            EXPECT_EQ(x.c.acct.profile()->coins, k.phase == Asked ? 2000 : 10'000 - stake);
        }
        if (k.request == Create) x.hear(proto::Created{"QWERTY"}, 2.5);
        bob_in(Queue, 2.7);
        bob_in(Gathering, 2.7);
        const auto draw = [&](std::uint8_t round, double now) {
            proto::Rps r;
            r.code = "G1";
            r.token = "t";
            r.ms = 5000;
            r.round = round;
            r.names = {"Alice", "Marco"};
            x.hear(r, now);
            ASSERT_TRUE(x.c.rps);
        };
        if (k.phase == Draw || again) {
            draw(0, 3);
            bob_in(Draw, 3.5);
            // The match before, on the screen beneath the draw, is not Bob's
            // either; no rematch is called off, and the seat stays the draw's.
            x.c.frame(3.6, 0.05);
            if (k.request == Rematch) {
                EXPECT_EQ(x.c.screen.is<Screen::Play>(), k.who == Alice);
                const auto kinds = x.sent();
                EXPECT_EQ(std::find(kinds.begin(), kinds.end(), "rematch_off"), kinds.end());
            }
            EXPECT_EQ(x.home.get("seat"), "G1 t");
            draw(1, 4);
            EXPECT_EQ(x.home.get("seat"), "G1 t");
            EXPECT_EQ(x.home.get("seat-owner"), "AAAAAA");
        }
        x.hear(start(table, stake), 5);
        ASSERT_TRUE(x.c.match());
        EXPECT_FALSE(x.c.rps);
        EXPECT_EQ(x.home.get("seat-owner"), "AAAAAA");
        if (k.who == Bob) {
            EXPECT_EQ(x.c.acct.profile()->coins, 2000);
        }
        if (k.who == BobThenAlice) {
            proto::Me back = alice;
            back.coins = 10'000 - stake;
            x.hear(back, 6);
        }
        // Bob over a match the answer gave Alice: it is hers, not his.
        if (k.request == Early) {
            x.hear(bob(2000), 6);
            EXPECT_TRUE(x.c.screen.get<Screen::Play>()->last_account);
            continue;
        }
        const bool hers = k.who != Bob;
        EXPECT_EQ(x.c.screen.get<Screen::Play>()->last_account, !hers);

        // It is won; then come its settlement (a bout's run at a cup) and honours.
        x.c.match()->game.winner = 0;
        x.c.frame(7, 0.05);
        (void)x.sent();
        if (cup)
            x.hear(proto::Run{33, 5000, 1, proto::RunPhase::Ready, 10'000 - stake}, 7.5);
        else
            x.hear(settlement(10'500, 500, 1250, 22), 7.5);
        x.hear(honours(3, 500, 60), 7.5);
        x.c.frame(8, 0.05);
        if (!hers) {
            ASSERT_TRUE(x.c.screen.is<Screen::Hub>());
            expect_bobs_own(x.c, 2000);
            EXPECT_FALSE(x.c.settled);
            EXPECT_FALSE(x.c.run.active());
            const auto kinds = x.sent();
            EXPECT_EQ(std::find(kinds.begin(), kinds.end(), "rematch"), kinds.end());
            continue;
        }
        ASSERT_TRUE(x.c.screen.is<Screen::Play>());
        const Profile& p = *x.c.acct.profile();
        EXPECT_EQ(p.xp, 500u);
        EXPECT_FALSE(x.c.award.empty());
        if (cup) {
            EXPECT_EQ(x.c.run.won, 1);
            EXPECT_EQ(p.coins, 10'000 - stake);
        } else {
            ASSERT_TRUE(x.c.settled);
            EXPECT_EQ(x.c.settled->coin_change, 500);
            EXPECT_EQ(p.coins, 10'500);
            EXPECT_EQ(p.rating, 1250);
        }
        (void)x.c.draw_table(8.1, 0);
        EXPECT_TRUE(x.c.result_shown);
    }
}

// A request that ends without its match (a search cancelled or refused, its
// link gone, a rematch declined or gone, a friend's call ended) asks for
// nothing more: a match that starts after another account signed in is that
// account's.
TEST_F(Events, ARequestEndedWithoutItsMatchAsksForNothing) {
    enum End { Cancelled, Refused, LinkGone, Declined, RematchGone, CallEnded, CallFailed };
    const std::vector<std::pair<End, const char*>> ends = {
        {Cancelled, "a search cancelled"},
        {Refused, "a search refused"},
        {LinkGone, "its link gone"},
        {Declined, "a rematch declined"},
        {RematchGone, "a rematch gone"},
        {CallEnded, "a friend's call accepted, then ended"},
        {CallFailed, "a call to a friend started, then failed"},
    };
    for (const auto& [end, what] : ends) {
        SCOPED_TRACE(what);
        pool_test::Wire x;
        dress(x);
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        if (end == Declined || end == RematchGone) {
            x.hear(start(5, 500), 1.5);
            x.c.match()->game.winner = 0;
            x.c.act(screens::Act::Rematch{5}, 2);
            if (end == Declined)
                x.hear(proto::RematchNo{"rematch_declined"}, 3);
            else
                x.hear(proto::RematchGone{}, 3);
        } else if (end == CallEnded) {
            x.hear(proto::FriendCalled{7, "Marco", 5}, 2);
            x.c.act(screens::Act::CallAnswer{true}, 2);
            x.hear(proto::FriendCallEnd{7, "friend_timeout"}, 3);
        } else if (end == CallFailed) {
            x.c.act(screens::Act::CallFriend{7}, 2);
            x.hear(proto::FriendReady{7, "Marco"}, 2);
            x.c.act(screens::Act::FriendGo{true}, 2);
            x.hear(proto::FriendCallEnd{7, "friend_failed"}, 3);
        } else {
            x.c.act(screens::Act::Quick{5}, 2);
            x.hear(proto::Queued{}, 2.5);
        }
        switch (end) {
        case Cancelled: x.c.act(screens::Act::CancelSearch{}, 3); break;
        case Refused: x.hear(proto::Error{"slow_down"}, 3); break;
        case LinkGone:
            x.c.on_event(net::Down{"gone"}, 3);
            x.plug();
            break;
        default: break;
        }
        EXPECT_FALSE(x.c.screen.is<Screen::Wait>());
        EXPECT_FALSE(x.c.asked);
        x.hear(bob(2000), 4);
        x.hear(start(5, 500), 5);
        ASSERT_TRUE(x.c.match());
        EXPECT_FALSE(x.c.screen.get<Screen::Play>()->last_account);
        EXPECT_EQ(x.c.acct.profile()->coins, 1500);
        EXPECT_EQ(x.home.get("seat-owner"), "BBBBBB");
    }
}

// What the match on the screen still owes, once the next match's draw opens:
// during the next match it is still the match before's, off that match's
// card; a draw that goes without its match (timed out, or its link gone)
// gives the match on the screen back its place, its card and its owner.
TEST_F(Events, TheMatchBeforeADrawKeepsWhatItOwes) {
    enum After { Starts, TimesOut, LinkGone };
    for (const After after : {Starts, TimesOut, LinkGone}) {
        SCOPED_TRACE(after == Starts     ? "the next match starts"
                     : after == TimesOut ? "the draw times out"
                                         : "the link goes");
        pool_test::Wire x;
        dress(x);
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        x.hear(start(5, 50), 2);
        x.c.match()->game.winner = 0;
        proto::Rps r;
        r.code = "G2";
        r.token = "t2";
        r.ms = 1000;
        x.hear(r, 3);
        switch (after) {
        case Starts: {
            proto::ToClient next = start(5, 50);
            std::get<proto::Start>(next.kind).code = "G2";
            x.hear(next, 4);
            x.hear(settlement(5'000'050, 50, 1223, 23), 5);
            EXPECT_FALSE(x.c.settled);
            EXPECT_EQ(x.c.acct.profile()->coins, 5'000'050);
            break;
        }
        case TimesOut:
            for (double t = 3; t < 25 && x.c.rps; t += 0.05) x.c.frame(t, 0.05);
            ASSERT_FALSE(x.c.rps);
            x.hear(settlement(950, 50), 25);
            ASSERT_TRUE(x.c.settled);
            EXPECT_EQ(x.c.settled->coin_change, 50);
            break;
        case LinkGone:
            x.c.on_event(net::Down{"gone"}, 4);
            x.plug();
            ASSERT_TRUE(x.c.match());
            // Bob signs in on the new link: Alice's card is not his.
            x.hear(bob(2000), 5);
            x.c.frame(5.1, 0.05);
            EXPECT_TRUE(x.c.screen.is<Screen::Hub>());
            break;
        }
    }
}

// The break draw opens the next match: from it on, what the match before
// still owes is the match before's. Its experience notes (up, queued in its
// card's turn or heard during the draw) and its rings wait until the next
// match is off the screen, in their order; the seat is the drawn match's.
TEST_F(Events, TheBreakDrawOpensTheNextMatch) {
    pool_test::Wire x;
    dress(x);
    x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
    x.hear(start(5, 50), 2);
    x.c.match()->game.winner = 1;
    double t = 2;
    std::vector<std::string> notes; // off the next match and its draw
    bool over_next = false;         // a note or ring of the first over the next
    const auto run_to = [&](double end) {
        for (; t < end; t += 0.05) {
            take();
            x.c.frame(t, 0.05);
            const bool next = x.c.rps || (x.c.match() && x.c.match()->table == 6);
            if (next && ((x.c.toast && x.c.toast->honours) || x.c.award.shown)) over_next = true;
            if (!next && !x.c.match() && x.c.toast &&
                (notes.empty() || notes.back() != x.c.toast->text))
                notes.push_back(x.c.toast->text);
        }
    };
    run_to(5);
    ASSERT_TRUE(x.c.result_shown);
    // Two honours while the card is up: the first note goes up, the second waits its turn.
    x.hear(honours(3, 500, 60), 5);
    x.hear(honours(4, 560, 60), 5);
    run_to(5.3);
    ASSERT_TRUE(x.c.toast);
    EXPECT_EQ(x.c.toast->text, "Level up: 7!");
    ASSERT_EQ(x.c.match()->toasts.size(), 1u);

    // The rematch's draw.
    proto::Rps r;
    r.code = "G2";
    r.token = "t2";
    r.ms = 5000;
    r.names = {"Alice", "Marco"};
    x.hear(r, 5.3);
    EXPECT_FALSE(x.c.toast);
    EXPECT_TRUE(x.c.match()->toasts.empty());
    EXPECT_TRUE(x.c.award.empty());
    // During it, the first match's settlement and more honours come.
    x.hear(settlement(5'000'050, -50, 1190, -9), 6);
    x.hear(honours(5, 620, 60), 6.5);
    run_to(8);
    EXPECT_EQ(x.home.get("seat"), "G2 t2");
    EXPECT_FALSE(x.c.settled);
    EXPECT_EQ(x.c.acct.profile()->coins, 5'000'050);

    proto::ToClient next = start(6, 80);
    std::get<proto::Start>(next.kind).code = "G2";
    x.hear(next, 8);
    ASSERT_TRUE(x.c.match());
    run_to(12);
    x.c.match()->game.winner = 0;
    run_to(16); // its card
    EXPECT_TRUE(x.c.result_shown);
    EXPECT_FALSE(x.c.award.shown);
    x.c.show(Screen::Hub{}, 16);
    run_to(40);
    EXPECT_FALSE(over_next);
    EXPECT_EQ(notes, (std::vector<std::string>{"Level up: 7!", "Level up: 8!", "+60 XP"}));
    EXPECT_TRUE(x.c.award.showing());
    EXPECT_EQ(x.c.award.queue, (std::deque<std::uint8_t>{3, 4, 5}));
}

// A last account's match decided while the next match's draw is already up
// keeps its verdict off the draw: the next match's start ends it, and a draw
// that goes without its match lets it show once, off the screen.
TEST_F(Events, TheLastAccountsVerdictWaitsOutADrawAlreadyUp) {
    for (const bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "the next match starts" : "the draw goes without a match");
        pool_test::Wire x;
        dress(x);
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        x.hear(start(5, 0), 2);
        x.hear(bob(2000), 3);
        proto::Rps r;
        r.code = "G2";
        r.token = "t2";
        r.ms = 5000;
        x.hear(r, 3.2);
        ASSERT_TRUE(x.c.match());
        double t = 3.2;
        // Decided once the sign-in's note has had its time: nothing else is up.
        for (; x.c.toast && t < 10; t += 0.05) x.c.frame(t, 0.05);
        ASSERT_FALSE(x.c.toast);
        ASSERT_TRUE(x.c.rps);
        x.c.match()->game.winner = 0;
        int over = 0, shown = 0;
        double at = -1;
        const double decided = t;
        bool started = false;
        for (; t < 45; t += 0.05) {
            if (starts && !started && t >= decided + 1) {
                started = true;
                x.hear(start(5, 0), t);
                ASSERT_TRUE(x.c.match());
            }
            if (started && t >= decided + 6 && x.c.match()) x.c.show(Screen::Hub{}, t);
            x.c.frame(t, 0.05);
            if (!x.c.toast || x.c.toast->text != "Victory!") continue;
            if (x.c.rps || x.c.match()) ++over;
            if (x.c.toast->shown != at) ++shown;
            at = x.c.toast->shown;
        }
        EXPECT_EQ(over, 0);
        EXPECT_EQ(shown, starts ? 0 : 1);
        EXPECT_TRUE(x.c.held.empty());
    }
}

// A sign-out is another account for what the last match still owes: after the
// player's Sign out, the server's "anon" or "deleted", that account's late
// honours are skipped and the guest is shown nothing of them (figures, ring,
// note, card, rematch); the account, signing in again, has what is left back.
// The Sign out ends the notes about the account at the request.
TEST_F(Events, ASignOutIsAnotherAccountForWhatTheLastMatchOwes) {
    enum Out { Asked, Anon, Deleted };
    struct Case {
        const char* what;
        Out out;
        bool rematch; // else the match was left for the hub
    };
    const std::vector<Case> cases = {
        {"the Sign out at the hub", Asked, false},
        {"the server's anon at the hub", Anon, false},
        {"the server's deleted at the hub", Deleted, false},
        {"the server's anon during a rematch", Anon, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pool_test::Wire x;
        dress(x);
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        x.hear(start(5, 50), 2);
        x.c.match()->game.winner = 0;
        for (double t = 2; t < 5; t += 0.05) x.c.frame(t, 0.05);
        ASSERT_TRUE(x.c.result_shown);
        if (k.rematch) {
            proto::ToClient again = start(5, 50);
            std::get<proto::Start>(again.kind).code = "G2";
            x.hear(again, 5);
        } else {
            x.c.show(Screen::Hub{}, 5);
        }
        x.c.held.push_back(Toast{"+60 XP", true, 5, false, true, true});
        x.c.toast = Toast{"Signed in as Alice", true, 5, false, true};
        switch (k.out) {
        case Asked:
            x.c.act(screens::Act::SignOut{}, 6);
            EXPECT_TRUE(x.c.held.empty());
            EXPECT_FALSE(x.c.toast);
            break;
        case Anon: x.hear(proto::Anon{true}, 6); break;
        case Deleted: x.hear(proto::Deleted{1'800'000'000}, 6); break;
        }
        x.hear(honours(3, 500, 60), 6.5);
        // Not even for a moment before the answer.
        EXPECT_FALSE(x.c.toast && x.c.toast->honours);
        EXPECT_TRUE(x.c.award.empty());
        if (k.out == Asked) {
            // Another account message before the answer leaves the sign-out asked for.
            x.hear(proto::Run{40, 100, 0, proto::RunPhase::Play, 850}, 6.6);
            x.hear(proto::Anon{true}, 7);
        }
        if (k.rematch) {
            EXPECT_TRUE(x.c.screen.get<Screen::Play>()->last_account);
            x.c.match()->game.winner = 0;
        }
        std::vector<std::string> notes;
        for (double t = 7; t < 20; t += 0.05) {
            x.c.frame(t, 0.05);
            if (x.c.toast && (notes.empty() || notes.back() != x.c.toast->text))
                notes.push_back(x.c.toast->text);
        }
        EXPECT_FALSE(x.c.acct.profile());
        EXPECT_TRUE(x.c.award.empty());
        EXPECT_TRUE(x.c.held_rings.empty());
        EXPECT_FALSE(x.c.settled);
        EXPECT_FALSE(x.c.screen.is<Screen::Play>());
        for (const std::string& n : notes) {
            EXPECT_EQ(n.find("XP"), std::string::npos) << n;
            EXPECT_EQ(n.find("Level"), std::string::npos) << n;
            // A sign-out asked for is no expiry, whatever came before its answer.
            if (k.out == Asked) {
                EXPECT_EQ(n.find("expired"), std::string::npos) << n;
            }
        }
        if (k.rematch) continue;
        // Alice again: her match's settlement, still owed, is hers.
        proto::Me again = me("Alice", "AAAAAA", "tok-a");
        x.hear(again, 20);
        x.hear(settlement(5'000'050, 50, 1223, 23), 21);
        EXPECT_EQ(x.c.acct.profile()->coins, 5'000'050);
        EXPECT_EQ(x.c.acct.profile()->wins, 1);
    }
}

// After a restart, figures told while the server's answer is awaited count in
// the order they were told: the taken-back match's settlement, waiting for the
// answer, comes before a newer match's, which stands last and is that match's
// card's.
TEST_F(Events, FiguresToldBeforeTheAnswerCountInTheirOrder) {
    pool_test::Home home;
    home.put("seat", "G1 t");
    home.put("seat-owner", "AAAAAA");
    const std::string server = "ws://127.0.0.1:1/ws";
    account::keep_token(server, "tok-a");
    Again a = restart(server);
    Client* c = a.c.get();
    proto::Resumed back;
    back.table = 5;
    back.stake = 500;
    back.names = {"Alice", "Marco"};
    a.hear(back, 1);
    ASSERT_TRUE(c->match());
    c->match()->game.winner = 0;
    a.hear(settlement(5'000'050, 50, 1704, 4), 2);
    a.hear(start(5, 0), 3);
    ASSERT_TRUE(c->match());
    c->match()->game.winner = 0;
    a.hear(settlement(1100, 100, 1230, 30), 4);
    proto::Me alice = me("Alice", "AAAAAA", "tok-a");
    alice.coins = 1000;
    alice.rating = 1200;
    a.hear(alice, 5);
    EXPECT_TRUE(c->unjudged.empty());
    const Profile& p = *c->acct.profile();
    EXPECT_EQ(p.coins, 1100);
    EXPECT_EQ(p.rating, 1230);
    EXPECT_EQ(p.wins, 2);
    ASSERT_TRUE(c->settled);
    EXPECT_EQ(c->settled->coin_change, 100);
    (void)c->draw_table(5.1, 0);
    EXPECT_TRUE(c->result_shown);
    EXPECT_EQ(c->coin_counter.shown(9), 1100);
}

} // namespace
} // namespace pool_client
