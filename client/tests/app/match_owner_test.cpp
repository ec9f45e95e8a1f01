// Whose a match is: the account that asked for it, from its wait and break
// draw on; the draw opening the next match; a sign-out as another account; and
// figures told before the server says who is signed in.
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
    enum Who { Alice, Bob, BobThenAlice, BobThenAliceEarly };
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
        {"Bob signs in during the draw, Alice again before the start", Quick, Draw,
         BobThenAliceEarly},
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
        if (k.who == BobThenAliceEarly) x.hear(alice, 4.5);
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
    // The settlement is the card's beneath the draw, and not the next match's.
    ASSERT_TRUE(x.c.settled);
    EXPECT_EQ(x.c.settled->coin_change, -50);
    EXPECT_EQ(x.c.acct.profile()->coins, 5'000'050);

    proto::ToClient next = start(6, 80);
    std::get<proto::Start>(next.kind).code = "G2";
    x.hear(next, 8);
    ASSERT_TRUE(x.c.match());
    EXPECT_FALSE(x.c.settled);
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
    Again a = alices_match_back(home, "tok-a");
    Client* c = a.c.get();
    ASSERT_TRUE(c->match());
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
