/*
 * Checks the aiming line of a cue ball. guide returns one of three alternatives, Nothing, the Rail
 * point reached or the Ball struck first, and as gives a pointer to the wanted one, or null if it
 * is another. Each test fills a few slots, aims along a direction and examines the alternative it
 * got.
 */
#include "core/src/guide.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pool_core;
using geom::Slots;
using geom::V2;
using guide::Guide;

// Serves as the ball radius. Centres stop this far from a cushion: 127 - R = 122.78147275 along x
// and 63.5 - R = 59.28147275 along y.
constexpr double R = 4.21852725;

TEST(Guide, NothingWithoutCueBallOrDirection) {
    Slots slots{};
    slots[1] = V2{10.0, 0.0};
    EXPECT_TRUE(guide::guide(slots, 0, V2{1.0, 0.0}, R).as<Guide::Nothing>());
    slots[0] = V2{0.0, 0.0};
    // The cue ball is in place by now, so the zero direction alone must give Nothing.
    EXPECT_TRUE(guide::guide(slots, 0, V2{0.0, 0.0}, R).as<Guide::Nothing>());
    EXPECT_TRUE(guide::guide(slots, 16, V2{1.0, 0.0}, R).as<Guide::Nothing>());
    EXPECT_TRUE(guide::guide(slots, 0, V2{NAN, 1.0}, R).as<Guide::Nothing>());
}

TEST(Guide, RailOnAnEmptyTable) {
    struct Case {
        V2 from, dir, to;
    };
    // Directions need not have unit length: (-3, 0) still ends on the cushion line.
    const Case cases[] = {
        {{0.0, 0.0}, {1.0, 0.0}, {122.78147275, 0.0}},
        {{0.0, 0.0}, {-3.0, 0.0}, {-122.78147275, 0.0}},
        {{10.0, 0.0}, {0.0, -1.0}, {10.0, -59.28147275}},
        // Diagonal: the long cushion line is met first.
        {{0.0, 0.0}, {1.0, 1.0}, {59.28147275, 59.28147275}},
    };
    for (const Case& c : cases) {
        Slots slots{};
        slots[0] = c.from;
        const Guide g = guide::guide(slots, 0, c.dir, R);
        const auto* rail = g.as<Guide::Rail>();
        ASSERT_TRUE(rail);
        EXPECT_EQ(rail->from, c.from);
        EXPECT_NEAR(rail->to.x, c.to.x, 1e-9);
        EXPECT_NEAR(rail->to.y, c.to.y, 1e-9);
    }
    // Already past the cushion line: the line has zero length.
    Slots out{};
    out[0] = V2{125.0, 0.0};
    // The extra parentheses keep the comma inside V2{...} from splitting the macro's arguments.
    EXPECT_EQ(guide::guide(out, 0, V2{1.0, 0.0}, R).as<Guide::Rail>()->to, (V2{125.0, 0.0}));
}

TEST(Guide, StraightAndCutHits) {
    Slots slots{};
    slots[0] = V2{-20.0, 5.0};
    slots[3] = V2{30.0, 5.0};
    const Guide g = guide::guide(slots, 0, V2{2.0, 0.0}, R);
    const auto* ball = g.as<Guide::Ball>();
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->ball, 3u);
    EXPECT_EQ(ball->from, (V2{-20.0, 5.0}));
    // The line ends at the cue ball's centre on contact, two radii short of the other centre: 30 -
    // 8.4370545 = 21.5629455.
    EXPECT_NEAR(ball->to.x, 30.0 - 2 * R, 1e-12);
    EXPECT_EQ(ball->to.y, 5.0);
    EXPECT_EQ(ball->full, 1.0);
    EXPECT_EQ(ball->obj_dir, (V2{1.0, 0.0}));
    // A full hit leaves the cue ball no direction of its own.
    EXPECT_EQ(ball->cue_dir, (V2{0.0, 0.0}));

    // A half-ball cut: the object ball leaves at 30° to the line, the cue ball at right angles.
    slots[3] = V2{30.0, 5.0 + R};
    const Guide cut_guide = guide::guide(slots, 0, V2{1.0, 0.0}, R);
    const auto* cut = cut_guide.as<Guide::Ball>();
    ASSERT_TRUE(cut);
    // At contact the centres are 2R apart and R of that is sideways, so the sine of the cut is 1/2
    // and full is its cosine, about 0.866.
    EXPECT_NEAR(cut->full, std::sqrt(3.0) / 2.0, 1e-12);
    EXPECT_NEAR(cut->obj_dir.x * cut->cue_dir.x + cut->obj_dir.y * cut->cue_dir.y, 0.0, 1e-12);
    // The object ball lies above the line, so the cue ball goes off below it.
    EXPECT_LT(cut->cue_dir.y, 0.0);
}

TEST(Guide, WhichBallIsStruck) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, V2>> balls;
        std::optional<std::uint64_t> struck;
    };
    // A ball is hit when its centre passes within 2R of the line, so an offset of 2R + 0.01
    // misses.
    const Case cases[] = {
        {"nearest of two ahead", {{5, {50.0, 0.0}}, {2, {80.0, 0.0}}}, 5},
        {"equal distance: lower slot", {{9, {40.0, 1.0}}, {4, {40.0, -1.0}}}, 4},
        {"behind, even touching, is ignored", {{6, {-2 * R + 0.1, 0.0}}}, std::nullopt},
        {"touching ahead is struck at once", {{6, {2 * R - 0.1, 0.0}}}, 6},
        {"missed by the line", {{1, {50.0, 2 * R + 0.01}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        Slots slots{};
        slots[0] = V2{0.0, 0.0};
        for (const auto& [i, p] : c.balls) slots[i] = p;
        const Guide g = guide::guide(slots, 0, V2{1.0, 0.0}, R);
        if (c.struck) {
            ASSERT_TRUE(g.as<Guide::Ball>()) << c.what;
            EXPECT_EQ(g.as<Guide::Ball>()->ball, *c.struck) << c.what;
        } else {
            // With no ball in the way the line must run on to the cushion.
            EXPECT_TRUE(g.as<Guide::Rail>()) << c.what;
        }
    }
}

TEST(Guide, BallAtTheCushionDistanceIsStillStruck) {
    // Cue ball on the cushion line (distance 0) touching a ball ahead (s = 0).
    Slots slots{};
    slots[0] = V2{127.0 - R, 0.0};
    slots[7] = V2{127.0 - R + 2 * R - 0.1, 0.0};
    const Guide g = guide::guide(slots, 0, V2{1.0, 0.0}, R);
    const auto* ball = g.as<Guide::Ball>();
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->ball, 7u);
    // The balls already overlap by 0.1, so the line has no length.
    EXPECT_EQ(ball->to, slots[0]);
}

TEST(Guide, OtherCueNumber) {
    Slots slots{};
    slots[0] = V2{50.0, 0.0};
    slots[2] = V2{0.0, 0.0};
    const Guide g = guide::guide(slots, 2, V2{1.0, 0.0}, R);
    const auto* ball = g.as<Guide::Ball>();
    ASSERT_TRUE(ball);
    // Slot 0 is an ordinary target once another ball plays the cue ball.
    EXPECT_EQ(ball->ball, 0u);
    EXPECT_EQ(ball->from, (V2{0.0, 0.0}));
}

} // namespace
