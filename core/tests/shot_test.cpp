/*
 * Checks the path from a player's input to a struck world. Angle, power and tip offset become a
 * ShotSpec, or nothing when the input is out of range; the spec may then be given a lift, and
 * begin_on or simulate_on plays it on a set of balls. Break noise is drawn from the input and a
 * hash of the ball slots, so the same shot on the same rack repeats exactly, which is why many
 * comparisons here are exact.
 */
#include "core/src/shot.h"
#include "core/src/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace pool_core;
using geom::Slots;
using geom::V2;
using shot::ShotSpec;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

Slots racked() {
    Slots balls = table::rack(42);
    balls[0] = V2{-63.5, 0.0};
    return balls;
}

// The three speeds fit 780 * (1 - sqrt(1 - power)): at 0.5 that is 780 * 0.29289 = 228.457. The
// curve is gentle at low power and reaches 780 at full power.
TEST(FromInput, SpeedOfPower) {
    const struct {
        double power, speed;
    } cases[] = {{0.01, 3.909799056836427}, {0.5, 228.45671067449288}, {1.0, 780.0}};
    for (const auto& c : cases) {
        auto s = ShotSpec::from_input_on(0.0, c.power, 0.0, 0.0, Slots{}, false);
        ASSERT_TRUE(s) << c.power;
        EXPECT_EQ(s->speed, c.speed) << c.power;
        EXPECT_EQ(s->lift, 0.0);
    }
}

// Power is accepted from 0.01 to 1.0 inclusive, so 0.009 and 1.0000001 lie just outside. Each case
// runs with the noise off and on, since both ways must refuse it.
TEST(FromInput, RefusesBadInput) {
    const struct {
        double angle, power, tip_x, tip_y;
    } cases[] = {
        {0.0, 0.009, 0.0, 0.0}, {0.0, 1.0000001, 0.0, 0.0}, {INF, 0.5, 0.0, 0.0},
        {NaN, 0.5, 0.0, 0.0},   {0.0, NaN, 0.0, 0.0},       {0.0, 0.5, NaN, 0.0},
        {0.0, 0.5, 0.0, -INF},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ShotSpec::from_input_on(c.angle, c.power, c.tip_x, c.tip_y, Slots{}, false));
        EXPECT_FALSE(ShotSpec::from_input_on(c.angle, c.power, c.tip_x, c.tip_y, racked(), true));
    }
}

TEST(FromInput, DirectionAndTip) {
    auto s = ShotSpec::from_input_on(0.7, 0.3, 3.0, 4.0, Slots{}, false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->dir, V2::of_angle(0.7));
    // Outside the unit circle: brought onto it, then scaled by 0.8.
    EXPECT_NEAR(s->sx, 0.48, 1e-15);
    // (3, 4) has length 5, so it becomes (0.6, 0.8) on the circle and then (0.48, 0.64). An offset
    // already inside is scaled without being normalised, hence the exact checks below.
    EXPECT_NEAR(s->sy, 0.64, 1e-15);
    auto inside = ShotSpec::from_input_on(0.7, 0.3, 0.5, -0.25, Slots{}, false);
    EXPECT_EQ(inside->sx, 0.5 * 0.8);
    EXPECT_EQ(inside->sy, -0.25 * 0.8);
}

TEST(FromInput, BreakNoise) {
    const Slots balls = racked();
    for (double power : {0.2, 0.7, 1.0}) {
        const double angle = 0.3;
        auto plain = ShotSpec::from_input_on(angle, power, 0.1, 0.2, balls, false);
        auto a = ShotSpec::from_input_on(angle, power, 0.1, 0.2, balls, true);
        auto b = ShotSpec::from_input_on(angle, power, 0.1, 0.2, balls, true);
        ASSERT_TRUE(a && b && plain);
        EXPECT_EQ(*a, *b); // deterministic
        // Both noise limits grow with the square of the power: at 0.2 the turn is at most 0.00014
        // rad and the speed loss 0.2 %, at full power 0.0035 rad and 5 %. Noise can slow a shot
        // but not speed it up, and it leaves the tip offset alone.
        const double pp = power * power;
        const double turned = std::atan2(a->dir.y, a->dir.x) - angle;
        EXPECT_LE(std::fabs(turned), 0.0035 * pp + 1e-12);
        EXPECT_LE(a->speed, plain->speed);
        EXPECT_GE(a->speed, plain->speed * (1.0 - 0.05 * pp));
        EXPECT_EQ(a->sx, plain->sx);
        EXPECT_EQ(a->sy, plain->sy);
    }
    // One unit in the last place of one ball changes the spread.
    Slots moved = balls;
    moved[7]->x = std::nextafter(moved[7]->x, INF);
    auto a = ShotSpec::from_input_on(0.3, 1.0, 0.0, 0.0, balls, true);
    auto b = ShotSpec::from_input_on(0.3, 1.0, 0.0, 0.0, moved, true);
    EXPECT_NE(*a, *b);
}

TEST(FromInput, SlotsHash) {
    EXPECT_EQ(shot::slots_hash({}), 0xCBF29CE484222325ULL);
    // Empty slots and occupied ones hash differently, and order matters.
    std::vector<std::optional<V2>> one{std::nullopt};
    std::vector<std::optional<V2>> zero{V2{0.0, 0.0}};
    // An empty slot must not look like a ball lying at the origin.
    EXPECT_NE(shot::slots_hash(one), shot::slots_hash(zero));
    std::vector<std::optional<V2>> ab{V2{1.0, 2.0}, V2{3.0, 4.0}};
    std::vector<std::optional<V2>> ba{V2{3.0, 4.0}, V2{1.0, 2.0}};
    EXPECT_NE(shot::slots_hash(ab), shot::slots_hash(ba));
    // The hash is over bit patterns: -0.0 differs from 0.0.
    std::vector<std::optional<V2>> neg{V2{-0.0, 0.0}};
    EXPECT_NE(shot::slots_hash(zero), shot::slots_hash(neg));
}

TEST(Lifted, Range) {
    const ShotSpec base{{1.0, 0.0}, 300.0, 0.1, -0.2, 0.0};
    for (double ok : {0.0, 0.5, shot::MAX_LIFT}) {
        auto s = base.lifted(ok);
        ASSERT_TRUE(s) << ok;
        EXPECT_EQ(s->lift, ok);
        EXPECT_EQ(s->speed, base.speed);
        EXPECT_EQ(s->dir, base.dir);
    }
    // lifted() refuses a bad lift instead of clamping it; 0.985 is just past MAX_LIFT.
    for (double bad : {-0.0000001, 0.985, NaN, INF}) EXPECT_FALSE(base.lifted(bad)) << bad;
}

TEST(BeginOn, FreshWorldStruck) {
    const Slots balls = racked();
    const ShotSpec spec{{1.0, 0.0}, 500.0, 0.0, 0.3, 0.0};
    for (auto kind : {table::Pockets::Standard, table::Pockets::Kids}) {
        sim::World w = shot::begin_on(kind, balls, spec);
        EXPECT_EQ(w.params, sim::Params::of(kind));
        EXPECT_EQ(w.ticks, 0u);
        EXPECT_EQ(w.vx[0], 500.0);
        EXPECT_EQ(w.positions(), balls);

        // simulate_on must equal begin_on followed by ticking to the end, events and resting
        // places alike.
        sim::World done = shot::simulate_on(kind, balls, spec);
        EXPECT_FALSE(done.tick()); // already ended
        while (w.tick()) {
        }
        EXPECT_EQ(w.events, done.events);
        EXPECT_EQ(w.positions(), done.positions());
    }
}

} // namespace
