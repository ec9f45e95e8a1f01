/*
 * Tests the rules side of offline party play. The first two tests hand single messages straight to
 * `party::answer` with a prepared `Game`, and read either the error code or the resulting shot and
 * game. The last one runs a whole `Match`, where the message from `play.shoot` goes back in
 * through `send` and the playing side must end each replay with the same game as the match. That
 * test also switches the global language and log flag and puts them back at its end.
 */
#include "client/src/kit/text.h"
#include "client/src/offline/party.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using pool_client::party::Kind;
using pool_core::geom::V2;
using pool_core::proto::ToClient;
using pool_core::proto::ToServer;
using pool_core::rules::Game;
using pool_core::rules::InHand;
namespace proto = pool_core::proto;

// The error code of an answer, or "" for any other answer.
std::string code(const std::optional<ToClient>& a) {
    // "none" is kept apart from "", so a check for an accepted message fails if no answer comes at
    // all.
    if (!a) return "none";
    const auto* e = std::get_if<proto::Error>(&a->kind);
    return e ? e->text : "";
}

ToServer place(double x, double y) {
    return ToServer{ToServer::Place{V2{x, y}}};
}
ToServer shot(double lift = 0.0, std::optional<std::uint8_t> call = std::nullopt) {
    return ToServer{ToServer::Shoot{0.0, 0.5, V2{}, 0, call, lift}};
}

TEST(PartyHost, PlacementChecks) {
    for (Kind kind : {Kind::Eight, Kind::Kids}) {
        Game g = pool_client::party::start_game(kind, 5);
        const double r = pool_core::table::ball_radius(g.rules.pockets);
        // Ball 1 becomes the only object ball, so an overlap can come from it alone.
        for (std::size_t i = 1; i < 16; ++i) g.balls[i].reset();
        g.balls[1] = V2{0.0, -10.0};
        struct Case {
            V2 at;
            InHand hand;
            const char* code;
        };
        for (const Case& c : {
                 // Limits are tested on both sides. The head string at x = -63.5 is itself
                 // allowed, while -63.49 is past it. A centre may be at most 127 - r from the
                 // middle lengthwise and 63.5 - r across. Touching ball 1 at exactly 2r is
                 // allowed, 0.001 less is an overlap.
                 Case{{-63.5, 30.0}, InHand::Kitchen, ""},
                 Case{{-63.49, 30.0}, InHand::Kitchen, "place_past_head_string"},
                 Case{{0.0, 30.0}, InHand::Anywhere, ""},
                 Case{{-(127.0 - r), 0.0}, InHand::Anywhere, ""},
                 Case{{-(127.0 - r) - 0.001, 0.0}, InHand::Anywhere, "place_off_table"},
                 Case{{0.0, 63.5 - r + 0.001}, InHand::Anywhere, "place_off_table"},
                 Case{{std::nan(""), 0.0}, InHand::Anywhere, "place_off_table"},
                 Case{{2.0 * r, -10.0}, InHand::Anywhere, ""},
                 Case{{2.0 * r - 0.001, -10.0}, InHand::Anywhere, "place_overlap"},
                 Case{{10.0, 0.0}, InHand::No, "place_not_in_hand"},
             }) {
            // Each case works on its own copy, so an accepted placement does not reach the next
            // case.
            Game h = g;
            h.in_hand = c.hand;
            auto a = pool_client::party::answer(h, place(c.at.x, c.at.y));
            EXPECT_EQ(code(a), c.code) << c.at.x << "," << c.at.y;
            if (std::string(c.code).empty()) {
                EXPECT_EQ(h.balls[0], c.at);
                EXPECT_EQ(h.in_hand, c.hand); // may place again
            } else {
                // The expected state needs the case's `in_hand` too, since that was set before the
                // call.
                Game before = g;
                before.in_hand = c.hand;
                EXPECT_EQ(h, before); // refused: nothing changes
            }
        }
    }
}

TEST(PartyHost, ShotChecksAndCalls) {
    Game g = pool_client::party::start_game(Kind::Eight, 5);
    EXPECT_EQ(code(pool_client::party::answer(g, shot(pool_core::shot::MAX_LIFT))), "");
    // `nextafter` gives the smallest double above the limit, which shows that `MAX_LIFT` itself is
    // the last accepted value.
    for (double lift : {std::nextafter(pool_core::shot::MAX_LIFT, 2.0), -0.01,
                        std::numeric_limits<double>::infinity()}) {
        Game h = pool_client::party::start_game(Kind::Eight, 5);
        EXPECT_EQ(code(pool_client::party::answer(h, shot(lift))), "bad_shot");
    }

    // The break never carries a call.
    Game b = pool_client::party::start_game(Kind::Eight, 5);
    auto a = pool_client::party::answer(b, shot(0.0, 3));
    EXPECT_FALSE(std::get<proto::Shot>(a->kind).call);

    // On the 8 a call is needed; on a group ball it is dropped.
    Game e = pool_client::party::start_game(Kind::Eight, 5);
    e.breaking = false;
    e.in_hand = InHand::No;
    e.groups = std::array{pool_core::rules::Group::Solids, pool_core::rules::Group::Stripes};
    // Copied while balls 1 to 7 are still in the game; the loop below removes them from `e` to
    // leave the 8 as the target.
    Game group = e;
    a = pool_client::party::answer(group, shot(0.0, 3));
    EXPECT_FALSE(std::get<proto::Shot>(a->kind).call);
    for (std::size_t n = 1; n < 8; ++n) e.balls[n].reset();
    Game eight = e;
    EXPECT_EQ(code(pool_client::party::answer(eight, shot())), "call_pocket");
    // The refusal must leave the game untouched, which also lets the same game take the shot again
    // with a call.
    EXPECT_EQ(eight, e);
    a = pool_client::party::answer(eight, shot(0.0, 3));
    EXPECT_EQ(std::get<proto::Shot>(a->kind).call, 3u);

    // Nine-ball has no call switches.
    Game nine = pool_client::party::start_game(Kind::Nine, 5);
    nine.breaking = false;
    a = pool_client::party::answer(nine, shot(0.0, 2));
    EXPECT_FALSE(std::get<proto::Shot>(a->kind).call);

    // Aims are not answered; a decided game refuses everything.
    Game over = pool_client::party::start_game(Kind::Eight, 5);
    EXPECT_FALSE(pool_client::party::answer(over, ToServer{ToServer::Aim{0.1, 0.2, {}}}));
    // With a winner set, the same shot that a new game accepts is refused, and so is a placement.
    over.winner = 1;
    EXPECT_EQ(code(pool_client::party::answer(over, shot())), "game_over");
    EXPECT_EQ(code(pool_client::party::answer(over, place(-80, 0))), "game_over");
}

TEST(PartyMatch, HotSeatFollowsTheTurnAndKidsUseTheKidsTable) {
    pool_client::text::LANG = pool_client::text::Lang::En;
    pool_client::play::LOG = false;
    auto m = pool_client::party::Match::create("Ann", "Bob", Kind::Kids, 77, 1.0);
    EXPECT_EQ(m->play.status, "Ann's turn: break");
    EXPECT_EQ(m->play.table, 66);
    EXPECT_EQ(m->game.rules.pockets, pool_core::table::Pockets::Kids);
    // Only the last argument differs, 1.0 against 9.0, so the starting game must not depend on it.
    EXPECT_EQ(m->game, pool_client::party::Match::create("Ann", "Bob", Kind::Kids, 77, 9.0)->game);

    double now = 1.0;
    // Ends at a winner or after 40 shots, so the test does not need the game to finish.
    for (int shots = 0; shots < 40 && !m->play.game.winner; ++shots) {
        pool_client::play::Play& p = m->play;
        ASSERT_EQ(p.seat, p.game.turn);
        // A cue ball in hand is placed before the shot. The search starts from x = -100, behind
        // the head string at -63.5.
        if (p.game.in_hand != InHand::No)
            m->send(ToServer{ToServer::Place{*pool_client::play::free_spot(
                        p.game.balls, 0, V2{-100.0, 0.0}, p.radius())}},
                    now);
        // The aim shifts by 0.01 a shot, so the turns do not repeat one direction.
        p.aim_at(0.01 * shots);
        p.power = 0.7;
        auto msg = p.shoot(now);
        ASSERT_TRUE(msg);
        // `shoot` only returns the message; the match learns of the shot through this call.
        m->send(*msg, now);
        while (p.replay) p.advance(0.25, now += 0.25);
        // Compared only once the replay has run out.
        EXPECT_EQ(p.game, m->game);
        EXPECT_EQ(p.mismatches, 0u);
        // Once the game is decided the seat rests with the winner, otherwise it follows the turn.
        EXPECT_EQ(p.seat, p.game.winner ? *p.game.winner : p.game.turn);
    }
    pool_client::play::LOG = true;
    pool_client::text::LANG = pool_client::text::Lang::Ru;
    pool_client::sound::take_events();
}

} // namespace
