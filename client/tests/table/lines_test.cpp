/*
 * Checks when the aiming aids are worked out: the guide lines, the rebound path of a level cue and
 * the flight path of a raised one. A refresh compares the current inputs with the stored key and
 * does the work only when they differ; without a key there is nothing to show. The tests start
 * from one small table, change inputs and call the refresh themselves.
 */
#include "client/src/table/play.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pool_client::play::Play;
using pool_core::geom::V2;
using pool_core::rules::Game;

struct LinesTest : ::testing::Test {
    Play p;
    void SetUp() override {
        Game g = Game::start(pool_core::rules::Mode::Eight, 3, 0, {});
        g.breaking = false;
        g.in_hand = pool_core::rules::InHand::No;
        g.balls = {};
        // The cue ball looks along +x at ball 1, 60 away, while ball 8 lies off that line. At
        // angle 0 the first contact is therefore known.
        g.balls[0] = V2{-60.0, 0.0};
        g.balls[1] = V2{0.0, 0.0};
        g.balls[8] = V2{60.0, 30.0};
        p = Play::create(0, {"A", "B"}, g, 0.0, 0);
        p.aim_aid = true;
    }
};

TEST_F(LinesTest, RecomputedOnlyWhenAnInputChanges) {
    p.refresh_lines();
    ASSERT_TRUE(p.lines.key);
    EXPECT_EQ(p.lines.key->power, 1.0); // power 0 after a shot draws as full power
    EXPECT_FALSE(p.lines.paths.empty());
    const auto v = p.lines.version;
    p.refresh_lines();
    EXPECT_EQ(p.lines.version, v);
    p.angle = 0.01;
    p.refresh_lines();
    EXPECT_EQ(p.lines.version, v + 1);
    p.angle = std::nan("");
    p.refresh_lines();
    p.refresh_lines();
    EXPECT_EQ(p.lines.version, v + 3); // a NaN never matches its key
}

TEST_F(LinesTest, CallDueHidesEverythingUntilCalled) {
    // Now every shot needs a called pocket, and none has been called yet.
    p.game.rules.call_all = true;
    p.refresh_lines();
    p.refresh_flight();
    EXPECT_FALSE(p.lines.key);
    EXPECT_FALSE(p.rebound.key);
    EXPECT_FALSE(p.flight.key);
    p.call_pocket(2);
    p.refresh_lines();
    p.refresh_flight();
    EXPECT_TRUE(p.lines.key);
    EXPECT_TRUE(p.rebound.key);
}

TEST_F(LinesTest, LiftSwitchesReboundToFlight) {
    p.refresh_flight();
    ASSERT_TRUE(p.rebound.key);
    // At power 0 the rebound is worked out for 0.6, whereas the guide lines use 1.0.
    EXPECT_EQ(p.rebound.key->power, 0.6);
    EXPECT_GE(p.rebound.points.size(), 2u);
    EXPECT_FALSE(p.flight.key);

    p.lift = 0.5;
    p.refresh_flight();
    EXPECT_FALSE(p.rebound.key);
    ASSERT_TRUE(p.flight.key);
    EXPECT_GE(p.flight.path.size(), 2u);

    p.lift = 0.0;
    p.game.rules.aim = pool_core::ladder::Line::Half;
    p.refresh_flight();
    EXPECT_FALSE(p.rebound.key); // no rebound unless the aim line is full
    p.lift = 0.3;
    p.refresh_flight();
    EXPECT_TRUE(p.flight.key);
}

TEST_F(LinesTest, FlightClearsBallsAndLands) {
    // With the object balls gone, the flight has nothing to hit and must end in landings.
    p.game.balls[1].reset();
    p.game.balls[8].reset();
    p.power = 0.4;
    p.lift = 0.7;
    p.refresh_flight();
    ASSERT_TRUE(p.flight.key);
    EXPECT_FALSE(p.flight.hit);
    EXPECT_FALSE(p.flight.landings.empty());
}

TEST_F(LinesTest, TrayDragHidesTheBall) {
    p.practice = true;
    p.tray_drag = std::pair{std::uint8_t{1}, V2{}};
    p.refresh_lines();
    ASSERT_TRUE(p.lines.key);
    // The dragged ball is still in the game's slots, but the lines are worked out as if it were
    // gone.
    EXPECT_FALSE(p.lines.key->slots[1]);
}

TEST_F(LinesTest, StraightGuideStopsAtTheFirstBall) {
    const auto g = p.guide(0.0);
    const auto* hit = g.as<pool_core::guide::Guide::Ball>();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->ball, 1u);
}

} // namespace
