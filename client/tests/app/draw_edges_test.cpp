// The break draw's edges: a draw taken back after a restart, a draw that goes
// without its match or loses its link, what was on the screen when it opened,
// and the notes and rings of an account that is no longer signed in.
#include "client/src/app/lib.h"
#include "client/src/kit/account.h"
#include "client/tests/app/events_fixture.h"
#include "platform/src/log.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace pool_client {
namespace {

using events_test::Events;
namespace input = pool_platform::input;
namespace proto = pool_core::proto;

proto::Rps draw_of(const std::string& code, const std::string& token, std::uint32_t ms,
                   std::uint8_t round = 0) {
    proto::Rps r;
    r.code = code;
    r.token = token;
    r.ms = ms;
    r.round = round;
    r.names = {"Alice", "Marco"};
    return r;
}

proto::ToClient start_of(const std::string& code, std::uint8_t table, std::int64_t stake) {
    proto::Start s;
    s.table = table;
    s.stake = stake;
    s.names = {"Alice", "Marco"};
    s.code = code;
    s.token = "t";
    return proto::ToClient{s};
}

// Alice's match G1, won, with its card up: the time it is up at.
double card_up(pool_test::Wire& x, const proto::Me& alice) {
    x.hear(alice, 1);
    x.hear(start_of("G1", 5, 50), 2);
    x.c.match()->game.winner = 0;
    double t = 2;
    for (; t < 5; t += 0.05) x.c.frame(t, 0.05);
    return t;
}

// A restart during the break draw, and the server gives the draw again (or
// starts the match at once). The match is the one the remembered seat names,
// and it is the account's that the seat was taken under, as a match taken
// back: another account's or a guest's finds it the last account's (no stake
// from its coins, nothing of its end counted or shown, the seat's owner kept),
// however late the server says who is signed in.
TEST_F(Events, ADrawTakenBackAfterARestartIsTheAskers) {
    enum Told { Before, AfterDraw, AfterStart, AfterEnd }; // when the server says who this is
    struct Case {
        const char* what;
        std::string token; // "": a guest
        Told told;
        bool draw; // the draw comes again before "start"
        bool hers;
    };
    const std::vector<Case> cases = {
        {"Alice's token", "tok-a", Before, true, true},
        {"Alice's token, told after the draw", "tok-a", AfterDraw, true, true},
        {"Bob's token", "tok-b", Before, true, false},
        {"Bob's token, told after the draw", "tok-b", AfterDraw, true, false},
        {"Bob's token, told after the start", "tok-b", AfterStart, true, false},
        {"Bob's token, told after the match's end", "tok-b", AfterEnd, true, false},
        {"Alice's token, told after the match's end", "tok-a", AfterEnd, true, true},
        {"a guest", "", Before, true, false},
        {"Bob's token, the match started at once", "tok-b", Before, false, false},
        {"Alice's token, the match started at once", "tok-a", Before, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pool_test::Wire x;
        dress(x);
        proto::Me alice = me("Alice", "AAAAAA", "tok-a");
        alice.coins = 10'000;
        x.hear(alice, 1);
        x.c.act(screens::Act::Quick{5}, 1);
        x.hear(proto::Queued{}, 1.5);
        x.hear(draw_of("G1", "t", 5000), 2);
        EXPECT_EQ(x.home.get("seat-owner"), "AAAAAA");
        // Bob signs in during the draw, and the program closes.
        x.hear(bob(2000), 3);
        account::keep_token(x.c.cli.server, k.token);

        Again a = restart(x.c.cli.server);
        Client* c = a.c.get();
        const auto answer = [&](double now) {
            if (k.token == "tok-a")
                a.hear(alice, now);
            else if (k.token == "tok-b")
                a.hear(bob(2000), now);
            else
                a.hear(proto::Anon{true}, now);
        };
        if (k.told == Before) answer(1);
        if (k.draw) {
            a.hear(draw_of("G1", "t", 5000), 1.5);
            ASSERT_TRUE(c->rps);
            EXPECT_EQ(x.home.get("seat-owner"), "AAAAAA");
        }
        if (k.told == AfterDraw) answer(2);
        a.hear(start_of("G1", 5, 500), 3);
        ASSERT_TRUE(c->match());
        if (k.told == AfterStart) answer(3.5);
        EXPECT_EQ(x.home.get("seat-owner"), "AAAAAA");
        if (k.told != AfterEnd) {
            EXPECT_EQ(c->screen.get<Screen::Play>()->last_account, !k.hers);
        }
        if (const Profile* p = c->acct.profile()) {
            EXPECT_EQ(p->coins, k.hers ? 9'500 : 2000);
        }

        c->match()->game.winner = 0;
        a.hear(settlement(10'500, 500, 1250, 22), 4);
        a.hear(honours(3, 500, 60), 4);
        if (k.told == AfterEnd) {
            // Nothing of it shows before the answer.
            c->intro.reset();
            (void)c->draw_table(4.02, 0);
            EXPECT_FALSE(c->result_shown);
            EXPECT_TRUE(c->award.empty());
            answer(4.05);
        }
        c->table_step(4.1, 0.05);
        ASSERT_EQ(c->screen.is<Screen::Play>(), k.hers);
        EXPECT_TRUE(c->unjudged.empty());
        if (k.hers) {
            const Profile& p = *c->acct.profile();
            EXPECT_EQ(p.coins, 10'500);
            EXPECT_EQ(p.rating, 1250);
            EXPECT_EQ(p.xp, 500u);
            ASSERT_TRUE(c->settled);
            EXPECT_EQ(c->settled->coin_change, 500);
            c->intro.reset();
            (void)c->draw_table(4.2, 0);
            EXPECT_TRUE(c->result_shown);
            continue;
        }
        EXPECT_FALSE(c->settled);
        EXPECT_TRUE(c->award.empty());
        EXPECT_TRUE(c->held_rings.empty());
        if (k.token == "tok-b") expect_bobs_own(*c, 2000);
        for (double t = 4.2; t < 12; t += 0.05) {
            c->frame(t, 0.05);
            ASSERT_FALSE(c->toast && c->toast->honours) << c->toast->text;
            ASSERT_FALSE(c->award.shown);
        }
    }
}

// A draw that goes without its match gives the match on the screen back all
// of it: the settlement heard during the draw is its card's, during the draw
// and after it, and its experience note and ring, set aside while the draw
// was up, show over its card again.
TEST_F(Events, ADrawThatTimesOutGivesTheCardItsSettlementNotesAndRings) {
    pool_test::Wire x;
    dress(x);
    double t = card_up(x, me("Alice", "AAAAAA", "tok-a"));
    ASSERT_TRUE(x.c.result_shown);
    // Its first note is up when the draw opens; the second comes during it.
    x.hear(honours(3, 500, 60), t);
    x.c.frame(t, 0.05);
    ASSERT_TRUE(x.c.toast && x.c.toast->honours);
    x.hear(draw_of("G2", "t2", 1000), t);
    x.hear(settlement(5'000'050, 50, 1223, 23), t + 0.5);
    x.hear(honours(4, 560, 60), t + 0.5);
    ASSERT_TRUE(x.c.settled);
    EXPECT_EQ(x.c.settled->coin_change, 50);

    std::vector<std::string> notes;
    bool counting = false;
    for (; t < 40; t += 0.05) {
        const std::string shown = frame(x.c, t);
        x.c.frame(t, 0.05);
        if (x.c.rps) continue;
        if (shown.find("Counting coins") != std::string::npos) counting = true;
        if (x.c.toast && (notes.empty() || notes.back() != x.c.toast->text))
            notes.push_back(x.c.toast->text);
        if (x.c.award.shown) x.c.award.dismiss(t);
    }
    ASSERT_TRUE(x.c.match());
    EXPECT_FALSE(counting);
    ASSERT_TRUE(x.c.settled);
    EXPECT_EQ(x.c.settled->coin_change, 50);
    EXPECT_NE(frame(x.c, 40).find("+50"), std::string::npos);
    EXPECT_EQ(notes, (std::vector<std::string>{"Level up: 7!", "Level up: 8!"}));
    EXPECT_TRUE(x.c.held.empty());
    EXPECT_TRUE(x.c.held_rings.empty());
    EXPECT_TRUE(x.c.award.empty()); // rings 3 and 4 were shown and dismissed
    // The card's seat goes with the draw: a decided match is never returned to.
    EXPECT_FALSE(x.home.has("seat"));
}

// A draw that goes without its match gives back only what its own card set
// aside: the note and ring of the match before, held since the last draw,
// still wait until the card is left; the card's own ring shows over it.
TEST_F(Events, ADrawGivesBackOnlyItsOwnCardsNotesAndRings) {
    pool_test::Wire x;
    dress(x);
    double t = card_up(x, me("Alice", "AAAAAA", "tok-a"));
    x.hear(honours(3, 500, 60), t);
    x.c.frame(t, 0.05);
    ASSERT_TRUE(x.c.toast && x.c.toast->text == "Level up: 7!");
    x.hear(draw_of("G2", "t2", 1000), t);
    x.hear(start_of("G2", 5, 50), t + 1);
    x.c.match()->game.winner = 0;
    x.hear(honours(4, 560, 0), t + 1.5);
    x.hear(draw_of("G3", "t3", 1000), t + 2);
    std::vector<std::string> notes;
    for (t += 2; t < 40; t += 0.05) {
        if (t > 30 && x.c.match()) x.c.show(Screen::Hub{}, t);
        x.c.frame(t, 0.05);
        if (x.c.match()) {
            ASSERT_FALSE(x.c.toast && x.c.toast->honours) << t;
            if (x.c.award.shown) {
                ASSERT_EQ(x.c.award.queue.front(), 4) << t;
                x.c.award.dismiss(t);
            }
        } else if (x.c.toast && (notes.empty() || notes.back() != x.c.toast->text)) {
            notes.push_back(x.c.toast->text);
        }
    }
    EXPECT_EQ(notes, std::vector<std::string>{"Level up: 7!"});
    EXPECT_EQ(x.c.award.queue, std::deque<std::uint8_t>{3});
}

// After a restart, a match taken back is decided and its settlement waits for
// the server's answer; the rematch's draw opens before that answer. Told
// during the draw, the settlement is the card's beneath it.
TEST_F(Events, ASettlementWaitingForTheAnswerReachesTheCardBeneathADraw) {
    pool_test::Home home;
    Again a = alices_match_back(home, "tok-a");
    Client* c = a.c.get();
    ASSERT_TRUE(c->match());
    a.hear(settlement(5'000'050, 50, 1704, 4), 2);
    a.hear(draw_of("G2", "t2", 5000), 3);
    EXPECT_FALSE(c->settled);
    a.hear(me("Alice", "AAAAAA", "tok-a"), 4);
    EXPECT_TRUE(c->unjudged.empty());
    ASSERT_TRUE(c->settled);
    EXPECT_EQ(c->settled->coin_change, 50);
    EXPECT_EQ(c->acct.profile()->coins, 5'000'050);
}

// A ring card up when a draw opens waits with the held rings, first in line:
// the draw's hands take the pointer. Rings come back in the order heard, over
// two draws in a row, the first of which went without its match.
TEST_F(Events, RingsWaitOutDrawsInTheOrderHeard) {
    pool_test::Wire x;
    dress(x);
    double t = card_up(x, me("Alice", "AAAAAA", "tok-a"));
    x.hear(honours(3, 500, 0), t);
    for (const double end = t + 2; t < end; t += 0.05) x.c.frame(t, 0.05);
    ASSERT_TRUE(x.c.award.shown);

    x.hear(draw_of("G2", "t2", 1000), t);
    EXPECT_FALSE(x.c.award.shown);
    EXPECT_EQ(x.c.held_rings, std::vector<std::uint8_t>{3});
    x.hear(honours(4, 560, 0), t);
    // A press and a release on the middle plate pick scissors.
    const auto [w, h, u] = x.c.lobby_layout();
    const float k = u * std::clamp((h - 0.6f * u) / (11.2f * u), 0.6f, 1.5f);
    const float cw = std::min(6 * k, 0.42f * w - 1.6f * k);
    const float ps = std::min(2.6f * k, (0.86f * w - 0.8f * k) / 3);
    const float height =
        0.5f * k + 0.7f * k + 0.8f * cw + 0.6f * k + 1.1f * ps + 0.45f * k + 0.55f * k + 0.6f * k;
    const float row = std::max((h - height) / 2, 0.0f) + 1.2f * k + 0.8f * cw + 0.6f * k;
    for (const bool release : {false, true}) {
        input::State s;
        s.mouse = {w / 2, row + ps / 2};
        if (release)
            s.released.set(0);
        else
            s.down.set(0), s.pressed.set(0);
        input::set_state(s);
        x.c.frame(t, 0.05);
        t += 0.05;
    }
    input::set_state({});
    ASSERT_TRUE(x.c.rps);
    EXPECT_EQ(x.c.rps->pick, std::optional<std::uint8_t>(1));
    const auto kinds = x.sent();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "rps"), kinds.end());

    // The draw goes; ring 5 comes over the card; the next draw opens and its match starts.
    for (; x.c.rps && t < 30; t += 0.05) x.c.frame(t, 0.05);
    ASSERT_FALSE(x.c.rps);
    x.hear(honours(5, 620, 0), t);
    x.hear(draw_of("G3", "t3", 5000), t);
    EXPECT_TRUE(x.c.award.empty());
    EXPECT_EQ(x.c.held_rings, (std::vector<std::uint8_t>{3, 4, 5}));
    x.hear(start_of("G3", 5, 50), t + 1);
    x.c.match()->game.winner = 0;
    x.c.show(Screen::Hub{}, t + 2);
    x.c.frame(t + 2, 0.05);
    EXPECT_EQ(x.c.award.queue, (std::deque<std::uint8_t>{3, 4, 5}));
}

// A last account's verdict held over a draw outlives the draw's later rounds:
// only the first opens the next match. The draw gone, it shows once.
TEST_F(Events, ALaterRoundOfADrawKeepsTheVerdictItHolds) {
    pool_test::Wire x;
    dress(x);
    x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
    x.hear(start_of("G1", 5, 0), 2);
    x.hear(bob(2000), 3);
    x.hear(draw_of("G2", "t2", 3000), 3.2);
    double t = 3.2;
    for (; x.c.toast && t < 10; t += 0.05) x.c.frame(t, 0.05);
    x.c.match()->game.winner = 0;
    x.c.frame(t, 0.05);
    ASSERT_FALSE(x.c.match());
    ASSERT_EQ(x.c.held.size(), 1u);
    x.hear(draw_of("G2", "t2", 3000, 1), t + 0.5);
    EXPECT_EQ(x.c.held.size(), 1u);
    int shown = 0;
    for (t += 0.5; t < 40; t += 0.05) {
        x.c.frame(t, 0.05);
        if (x.c.toast && x.c.toast->text == "Victory!" && x.c.toast->shown == t) ++shown;
    }
    EXPECT_EQ(shown, 1);
}

// A draw whose link is lost keeps its overlay, its request and its seat: the
// new link asks for the seat 0.5 s later, and again every 2 s, until the
// rejoin is over. Its match starting or resumed there is the asker's; the
// draw gone, refused or given up forgets the seat. The card beneath stays.
TEST_F(Events, ADrawWhoseLinkIsLostWaitsForItsRejoin) {
    enum End { Starts, OnTheHub, Resumed, Again, TimesOut, Refused, GivesUp };
    const std::vector<std::pair<End, const char*>> ends = {
        {Starts, "the match starts on the new link"},
        {OnTheHub, "a friend's call's draw on the hub, its match started on the new link"},
        {Resumed, "the match is resumed on the new link"},
        {Again, "the draw comes again on the new link"},
        {TimesOut, "the draw goes with no new link"},
        {Refused, "the seat is refused"},
        {GivesUp, "the rejoin gives up"},
    };
    for (const auto& [end, what] : ends) {
        SCOPED_TRACE(what);
        pool_test::Wire x;
        dress(x);
        proto::Me alice = me("Alice", "AAAAAA", "tok-a");
        alice.coins = 10'000;
        double t = 5;
        if (end == OnTheHub) {
            x.hear(alice, 1);
            x.hear(proto::FriendCalled{7, "Marco", 5}, t);
            x.c.act(screens::Act::CallAnswer{true}, t);
        } else {
            t = card_up(x, alice);
            x.c.act(screens::Act::Rematch{5}, t);
        }
        x.hear(draw_of("G2", "t2", end == GivesUp ? 120'000 : 5000), t);
        const double lost = t + 0.1;
        x.c.on_event(net::Down{"gone"}, lost);
        EXPECT_TRUE(x.c.rps);
        EXPECT_TRUE(x.c.asked);
        ASSERT_TRUE(x.c.rejoin);
        EXPECT_EQ(x.c.rejoin->second, lost + 0.5);
        EXPECT_EQ(x.c.screen.is<Screen::Hub>(), end == OnTheHub);
        if (end != OnTheHub) {
            ASSERT_TRUE(x.c.match());
            EXPECT_TRUE(x.c.match()->decided());
        }
        // The card's upkeep keeps the drawn seat, and no other link is made.
        x.c.table_step(t + 0.2, 0.05);
        x.c.connect_step(t + 30);
        EXPECT_EQ(x.home.get("seat"), "G2 t2");
        EXPECT_FALSE(x.c.link);

        pool_platform::log::Sink sink;
        if (end == TimesOut || end == GivesUp) {
            // Nothing answers: each try's link ends at once.
            std::vector<double> tries;
            for (t += 0.2; x.c.rps && t < 100; t += 0.05) {
                x.c.draw_rejoin_step(t);
                if (x.c.link) {
                    tries.push_back(t);
                    x.c.on_event(net::Down{"refused"}, t);
                }
                x.c.frame(t, 0.05);
            }
            ASSERT_FALSE(x.c.rps);
            ASSERT_GE(tries.size(), 5u);
            EXPECT_NEAR(tries[0] - lost, 0.5, 0.06);
            EXPECT_NEAR(tries[2] - tries[1], 2.0, 0.06);
            if (end == GivesUp) {
                EXPECT_NEAR(t - lost, 70, 0.1);
            }
            EXPECT_FALSE(x.c.rejoin);
            EXPECT_FALSE(x.c.seat);
            EXPECT_FALSE(x.home.has("seat"));
            EXPECT_FALSE(x.c.asked);
            EXPECT_TRUE(x.c.match());
            continue;
        }
        x.c.draw_rejoin_step(t + 0.6);
        ASSERT_TRUE(x.c.link);
        EXPECT_NE(sink.take().find("возврат в партию G2: попытка"), std::string::npos);
        x.plug(); // the new link, as the server sees it
        x.hear(alice, t + 0.8);
        switch (end) {
        case Starts:
        case OnTheHub: x.hear(start_of("G2", 5, 50), t + 1); break;
        case Resumed: {
            proto::Resumed r;
            r.table = 6;
            r.stake = 80;
            r.names = {"Alice", "Marco"};
            x.hear(r, t + 1);
            break;
        }
        case Again:
            x.hear(draw_of("G2", "t2", 5000), t + 1);
            EXPECT_TRUE(x.c.rps);
            EXPECT_FALSE(x.c.rejoin);
            x.hear(start_of("G2", 5, 50), t + 2);
            break;
        case Refused:
            x.hear(proto::Error{"bad_token"}, t + 1);
            EXPECT_FALSE(x.c.rps);
            EXPECT_FALSE(x.c.rejoin);
            EXPECT_FALSE(x.home.has("seat"));
            EXPECT_TRUE(x.c.match());
            continue;
        default: break;
        }
        ASSERT_TRUE(x.c.match());
        EXPECT_FALSE(x.c.match()->decided());
        EXPECT_FALSE(x.c.rps);
        EXPECT_FALSE(x.c.screen.get<Screen::Play>()->last_account);
        EXPECT_EQ(x.c.match()->table, end == Resumed ? 6 : 5);
        x.c.table_step(t + 3, 0.05);
        EXPECT_FALSE(x.c.rejoin);
        EXPECT_EQ(x.home.get("seat-owner"), "AAAAAA");
        // Its end counts for Alice, on its own card.
        x.c.match()->game.winner = 0;
        x.hear(settlement(10'100, 100, 1230, 30), t + 4);
        ASSERT_TRUE(x.c.settled);
        EXPECT_EQ(x.c.settled->coin_change, 100);
        EXPECT_EQ(x.c.acct.profile()->coins, 10'100);
    }
}

// Notes and rings are the account's: an experience note queued on the card,
// with the rematch's draw heard before the next frame, is not shown to Bob
// nor after a Sign out; rings held for the account do not go up between a
// Sign out and the server's answer.
TEST_F(Events, TheCardsNotesAndHeldRingsGoWithTheAccount) {
    enum Out { Bob, SignOut };
    for (const Out out : {Bob, SignOut}) {
        SCOPED_TRACE(out == Bob ? "Bob signs in" : "a Sign out");
        pool_test::Wire x;
        dress(x);
        double t = card_up(x, me("Alice", "AAAAAA", "tok-a"));
        x.c.say("Saved", true, t); // up, so the experience note waits on the card
        x.hear(honours(3, 90, 40), t);
        ASSERT_EQ(x.c.match()->toasts.size(), 1u);
        x.c.held_rings = {7};
        if (out == Bob)
            x.hear(bob(2000), t);
        else
            x.c.act(screens::Act::SignOut{}, t);
        x.hear(draw_of("G2", "t2", 1000), t);
        for (t += 0.05; t < 40; t += 0.05) {
            if (out == SignOut && t > 30 && x.c.acct.profile()) {
                // The card went to the hub as the last account's: its ring waits too.
                EXPECT_TRUE(x.c.screen.is<Screen::Hub>());
                EXPECT_EQ(x.c.held_rings, (std::vector<std::uint8_t>{7, 3}));
                x.hear(proto::Anon{true}, t);
            }
            x.c.frame(t, 0.05);
            ASSERT_FALSE(x.c.toast && x.c.toast->text == "+40 XP");
            ASSERT_FALSE(x.c.award.shown);
        }
        EXPECT_TRUE(x.c.held.empty());
        EXPECT_TRUE(x.c.held_rings.empty());
        EXPECT_TRUE(x.c.award.empty());
    }
}

// Once a Sign out is asked for, a ring of the account still in the queue
// does not go up while the server's answer is awaited.
TEST_F(Events, NoRingGoesUpBetweenASignOutAndItsAnswer) {
    pool_test::Wire x;
    dress(x);
    x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
    x.hear(honours(5, 90, 0), 1);
    ASSERT_FALSE(x.c.award.empty());
    x.c.act(screens::Act::SignOut{}, 1.1);
    for (double t = 1.1; t < 5; t += 0.05) {
        x.c.frame(t, 0.05);
        ASSERT_FALSE(x.c.award.shown) << t;
    }
    x.hear(proto::Anon{true}, 5);
    EXPECT_TRUE(x.c.award.empty());
}

// A request made after a Sign out and before the server's answer is the
// guest's: its match shows its card; the one signed out has nothing of it.
TEST_F(Events, ARequestBetweenASignOutAndItsAnswerIsTheGuests) {
    pool_test::Wire x;
    dress(x);
    x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
    x.c.act(screens::Act::SignOut{}, 2);
    x.c.act(screens::Act::Quick{0}, 2.1);
    x.hear(proto::Anon{true}, 2.5);
    x.hear(proto::Queued{}, 2.6);
    x.hear(start_of("G1", 0, 50), 3);
    ASSERT_TRUE(x.c.match());
    EXPECT_FALSE(x.c.screen.get<Screen::Play>()->last_account);
    EXPECT_EQ(x.home.get("seat-owner"), "-");
    x.c.match()->game.winner = 0;
    x.c.table_step(3.5, 0.05);
    ASSERT_TRUE(x.c.screen.is<Screen::Play>());
    x.c.intro.reset();
    (void)x.c.draw_table(3.6, 0);
    EXPECT_TRUE(x.c.result_shown);
}

} // namespace
} // namespace pool_client
