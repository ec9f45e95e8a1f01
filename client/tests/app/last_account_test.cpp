// The last account's match: another account signed in over it, what the match
// still owes after its end, the match before a rematch, and a match taken back
// after a restart.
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
            EXPECT_EQ(x.c.held_rings, std::vector<std::uint8_t>{3});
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
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pool_test::Home home;
        Again a = alices_match_back(home, k.renewed ? "tok-old" : k.answer ? *k.answer->token : "");
        Client* c = a.c.get();
        ASSERT_TRUE(c->match());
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
            EXPECT_EQ(x.c.held_rings, std::vector<std::uint8_t>{3});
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

} // namespace
} // namespace pool_client
