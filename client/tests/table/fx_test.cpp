/*
 * Checks the table's animation helpers at moments chosen by the test, with no window and no real
 * clock, so the expected numbers can be worked out by hand. The tween, the intro card and the
 * squash pulse are simply asked for their state at a given time. The sink and the rack are small
 * simulations instead: the tests step them in sixtieths of a second until they finish or settle,
 * then look at the bounces, knocks and resting places.
 */
#include "client/src/table/fx.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pool_client::fx::Rack;
using pool_client::fx::Sink;
using pool_core::geom::V2;
using pool_core::table::Pockets;

TEST(Tween, EasesAndRetargetsWithoutAJump) {
    pool_client::fx::Tween t{0.0, 100.0, 1.0, 1.0};
    EXPECT_EQ(t.value(0.5), 0.0);
    EXPECT_EQ(t.value(2.0), 100.0);
    const double mid = t.value(1.5);
    // Halfway through, a cubic ease-out has covered 1 - 0.5^3 = 0.875 of the way from 0 to 100.
    EXPECT_NEAR(mid, 87.5, 1e-4);
    // The new run starts from the value shown at 1.5, so the motion carries on from about 87.5.
    t.run(0.0, 1.5, 0.0, 1.0);
    EXPECT_EQ(t.from, mid);
    EXPECT_EQ(t.value(1.5), mid);
    // With a zero duration the target 7 is reached at once.
    t.run(7.0, 3.0, 0.0, 0.0);
    EXPECT_EQ(t.value(3.0), 7.0);
    EXPECT_DOUBLE_EQ((pool_client::fx::Flight{{}, {}, 2.0, 6}).end(), 2.0 + 1.025);
}

TEST(Intro, LastsByStakeAndEndsSoonAfterASkip) {
    pool_client::fx::Intro card;
    card.start = 10.0;
    EXPECT_DOUBLE_EQ(card.end(), 11.9);
    card.stake = 50;
    EXPECT_DOUBLE_EQ(card.end(), 12.7);
    card.closing = 10.5;
    EXPECT_DOUBLE_EQ(card.end(), 10.85);
}

TEST(Sink, FastBallsRattleSlowOnesDrop) {
    const auto hole = pool_client::fx::hole(Pockets::Standard, 2);
    EXPECT_GT(hole.radius, 4.0);
    EXPECT_LT(std::hypot(hole.centre.x - 130.8, hole.centre.y - 67.3), 10.0);
    const V2 in{hole.centre.x - 0.7 * (hole.centre.x - 120.0),
                hole.centre.y - 0.7 * (hole.centre.y - 57.0)};
    const double dx = hole.centre.x - in.x, dy = hole.centre.y - in.y, d = std::hypot(dx, dy);

    Sink fast = Sink::enter(in, V2{dx / d * 400.0, dy / d * 400.0}, {}, pool_client::fx::IDENTITY,
                            5, 2, Pockets::Standard);
    // The sink ends itself within 1.2 s; one more frame is allowed because the loop notices it
    // only after a whole step.
    double t = 0.0;
    while (!fast.done()) fast.run(1.0 / 60.0), t += 1.0 / 60.0;
    EXPECT_GT(fast.bounces, 0u);
    EXPECT_LE(t, 1.2 + 1.0 / 60.0);

    const V2 edge{hole.centre.x - dx / d * hole.radius, hole.centre.y - dy / d * hole.radius};
    Sink slow = Sink::enter(edge, V2{dx / d * 5.0, dy / d * 5.0}, {}, pool_client::fx::IDENTITY, 5,
                            2, Pockets::Standard);
    while (!slow.done()) slow.run(1.0 / 60.0);
    EXPECT_EQ(slow.bounces, 0u);
}

TEST(Rack, TwoBallsEnterOneAfterTheOtherWithAKnock) {
    Rack r;
    r.count = 15;
    r.under.push_back({pool_client::fx::IDENTITY, 3, 0.01});
    r.under.push_back({pool_client::fx::IDENTITY, 7, 0.01});
    r.step(0.02);
    ASSERT_EQ(r.items.size(), 2u);
    // Both balls came in during one step, so the second is pushed back by at least one ball width,
    // the unit of position.
    EXPECT_GE(r.items[1].position, r.items[0].position + 1.0);
    bool knocked = false;
    for (int i = 0; i < 600; ++i) {
        r.step(1.0 / 60.0);
        knocked = knocked || !r.knocks.empty();
        r.knocks.clear();
    }
    EXPECT_TRUE(knocked);
    EXPECT_DOUBLE_EQ(r.items[0].position, 0.5);
    EXPECT_DOUBLE_EQ(r.items[1].position, 1.5);
}

TEST(Squash, PulsePeaksAfterThirtyMilliseconds) {
    pool_client::fx::Squash s{V2{1, 0}, 1.0, 0.4f, pool_client::fx::Squash::Running};
    EXPECT_NEAR(s.strength(1.03), 0.4, 1e-6);
    EXPECT_EQ(s.strength(1.36), 0.0);
    EXPECT_EQ(s.strength(0.99), 0.0);
    s.state = pool_client::fx::Squash::Held;
    EXPECT_FLOAT_EQ(static_cast<float>(s.strength(5.0)), 0.4f);
}

} // namespace
