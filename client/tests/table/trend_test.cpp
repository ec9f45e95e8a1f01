/*
 * Covers what the player is told during a game: the popup that sums up a shot, and the sounds
 * picked by polling the state of play. Both parts are driven with made-up times instead of a real
 * clock. Trends and Cues remember what they have already reported, so cases that must not affect
 * each other use a new object.
 */
#include "client/src/table/cues.h"
#include "client/src/table/trend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pool_core::trends::Move;
using pool_core::trends::Six;

TEST(Trends, PopupTitlesTotalsAndDurations) {
    struct Case {
        std::vector<Move> moves;
        std::optional<Six> six;
        std::string title, sub;
        double life;
        bool negative;
    };
    // The rows show how long a popup stays: 1.6 s for a lone pot, 2.4 s for two moves or a
    // scratch, 3.2 s with a six. Points add up, so a pot at 100 with a bank shot shows +400, and
    // totals past a thousand are shortened, as in +1.1K.
    for (const Case& c : {
             Case{{Move::Pot}, {}, "POTTED", "+100 AURA", 1.6, false},
             Case{{Move::Pot, Move::Bank}, {}, "POTTED · BANK SHOT", "+400 AURA", 2.4, false},
             Case{{Move::Scratch}, {}, "SCRATCH", "-500 AURA", 2.4, true},
             Case{{Move::Winner, Move::Triple},
                  {},
                  "GAME WINNER · TRIPLE",
                  "+1.1K AURA",
                  2.4,
                  false},
             Case{{}, Six::Score, "SIX SEVEEEEN", "SCORE 6 : 7", 3.2, false},
             Case{{Move::Pot}, Six::Power, "SIX SEVEEEEN", "67% POWER  ·  +100 AURA", 3.2, false},
         }) {
        pool_client::trend::Trends t;
        t.heard(c.moves, c.six, {5, -7}, 10.0);
        ASSERT_TRUE(t.caption);
        EXPECT_EQ(t.caption->first, c.title);
        EXPECT_EQ(t.caption->second, c.sub);
        EXPECT_DOUBLE_EQ(t.until - 10.0, c.life);
        EXPECT_EQ(t.negative, c.negative);
        EXPECT_EQ(t.six, c.six.has_value());
        EXPECT_EQ(t.aura[1], -7);
    }
    pool_client::trend::Trends t;
    // With no move and no six there is nothing to announce, but the running totals are still taken
    // over.
    t.heard({}, std::nullopt, {3, 4}, 1.0);
    EXPECT_FALSE(t.caption);
    EXPECT_EQ(t.aura[0], 3);
}

struct CuesTest : ::testing::Test {
    // Must stay above p, whose initialiser reads it: members are set up in the order they are
    // declared.
    pool_core::rules::Game game =
        pool_core::rules::Game::start(pool_core::rules::Mode::Eight, 1, 0, {});
    pool_client::play::Play p = pool_client::play::Play::create(0, {"A", "B"}, game, 0.0, 30000);
    pool_client::cues::Cues cues;
    using Sfx = pool_client::play::Sfx;
};

TEST_F(CuesTest, TurnWaitsForTheIntroAndTicksCountDownOnce) {
    // The poll during the intro must not use up the turn cue, which is expected from the first
    // poll after it and then not again.
    EXPECT_TRUE(cues.watch(p, true, 1.0).empty());
    EXPECT_EQ(cues.watch(p, false, 2.0), std::vector<Sfx>{Sfx::Turn});
    EXPECT_TRUE(cues.watch(p, false, 3.0).empty());
    std::vector<Sfx> ticks;
    // Polls about ten times a second, as a frame loop would, across the end of the clock. Five
    // ticks in all shows that each is given once and not repeated on every poll that falls within
    // the same second.
    for (double t = 24.0; t < 31.0; t += 0.1)
        for (Sfx s : cues.watch(p, false, t)) ticks.push_back(s);
    EXPECT_EQ(ticks, std::vector<Sfx>(5, Sfx::Tick));

    p.clock_s = 8.0;
    p.clock_start = 100.0;
    pool_client::cues::Cues short_clock;
    // Marks the turn cue as already given; otherwise the first poll would return it and the check
    // for silence on a short clock would fail.
    short_clock.turn_cued = true;
    for (double t = 100.0; t < 109.0; t += 0.1) EXPECT_TRUE(short_clock.watch(p, false, t).empty());
}

TEST_F(CuesTest, EndCuesByReason) {
    struct Case {
        std::optional<std::uint8_t> winner;
        std::uint8_t end;
        std::vector<Sfx> want;
    };
    for (const Case& c : {Case{0, 255, {Sfx::Win}}, Case{1, 255, {Sfx::Lose}},
                          Case{{}, 0, {Sfx::Win}}, Case{{}, 1, {}}, Case{{}, 2, {}}}) {
        // An ending is cued once per Cues object, so reusing one would silence every row after the
        // first. The second poll below checks that.
        pool_client::cues::Cues fresh;
        p.game.winner = c.winner;
        p.end = c.end;
        EXPECT_EQ(fresh.watch(p, false, 1.0), c.want);
        EXPECT_TRUE(fresh.watch(p, false, 2.0).empty());
    }
    p.practice = true;
    pool_client::cues::Cues fresh;
    EXPECT_TRUE(fresh.watch(p, false, 1.0).empty());
}

} // namespace
