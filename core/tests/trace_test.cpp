/*
 * Runs hand-placed layouts and one racked break through the tracer, then checks the paths and
 * ball-to-ball touches it returns. Slot indices are ball numbers, with slot 0 the cue ball, and an
 * empty slot means that ball is not on the table. Two tests also run the simulator on the same
 * layout and spec, so the trace is compared with an independent run by exact equality. Distances
 * are in centimetres.
 */
#include "core/src/shot.h"
#include "core/src/trace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pool_core;
using geom::Slots;
using geom::V2;
using shot::ShotSpec;
using table::Pockets;
using trace::PathEnd;

// Returns a pointer into t.paths, so the trace must outlive it. Null means the ball has no path,
// which the tests use as the sign that it never moved enough to be drawn.
const trace::Path* path_of(const trace::Trace& t, std::uint64_t ball) {
    for (const auto& p : t.paths) {
        if (p.ball == ball) return &p;
    }
    return nullptr;
}

// Divides the offset by its length to get a unit direction; from and to must differ, or the length
// is zero. From (60, 10) to (110, 50) the offset is (50, 40), the length about 64.03 and the
// direction about (0.781, 0.625). The spin and lift values stay zero for the caller to change.
ShotSpec towards(V2 from, V2 to, double speed) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    return ShotSpec{{dx / len, dy / len}, speed, 0.0, 0.0, 0.0};
}

TEST(Trace, NoCueBallNoPaths) {
    Slots slots{};
    // Ball 3 is on the table but slot 0 is empty, so there is nothing to strike.
    slots[3] = V2{10.0, 10.0};
    const auto t = trace::trace_on(Pockets::Standard, slots, ShotSpec{{1.0, 0.0}, 400.0, 0, 0, 0});
    EXPECT_TRUE(t.paths.empty());
    EXPECT_TRUE(t.touches.empty());
}

TEST(Trace, PotRestAndUntouchedBalls) {
    Slots slots{};
    slots[0] = V2{60.0, 10.0};
    slots[1] = V2{110.0, 50.0};
    slots[12] = V2{-80.0, -30.0}; // never struck
    // Stun-ish stroke: the cue ball stops short of the pocket.
    ShotSpec spec = towards(*slots[0], *slots[1], 250.0);
    spec.sy = -0.3;
    const auto t = trace::trace_on(Pockets::Standard, slots, spec);
    // Same layout and spec as the trace, so the final cue ball position below can be compared
    // exactly.
    const sim::World w = shot::simulate_on(Pockets::Standard, slots, spec);

    const trace::Path* cue = path_of(t, 0);
    const trace::Path* one = path_of(t, 1);
    // Fatal on failure, because both pointers are dereferenced below.
    ASSERT_TRUE(cue && one);
    EXPECT_FALSE(path_of(t, 12));
    EXPECT_EQ(one->end, (PathEnd{PathEnd::Pocket, 2}));
    EXPECT_EQ(cue->end.kind, PathEnd::Rest);
    EXPECT_EQ(cue->points.front(), *slots[0]);
    EXPECT_EQ(cue->points.back(), *w.position(0)); // rests where the run leaves it
    ASSERT_EQ(t.touches.size(), 1u);
    // The object ball is still until it is hit, so its path begins at its centre as recorded in
    // the touch.
    EXPECT_EQ(one->points.front(), t.touches[0].other_at);
    EXPECT_EQ(t.touches[0].ball, 0u);
    EXPECT_EQ(t.touches[0].other, 1u);
    // The centres are 2R apart at the contact.
    const V2 a = t.touches[0].at;
    const V2 b = t.touches[0].other_at;
    EXPECT_NEAR(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)), 2 * 4.21852725,
                1e-6);
}

TEST(Trace, PolylineIsThinned) {
    // A long straight roll with a cushion bounce: points only at the bounce,
    // every 25 cm of straight travel and at rest.
    Slots slots{};
    slots[0] = V2{-100.0, 0.0};
    const ShotSpec spec{{1.0, 0.0}, 350.0, 0.0, 0.0, 0.0};
    const auto t = trace::trace_on(Pockets::Standard, slots, spec);
    const trace::Path* cue = path_of(t, 0);
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->end.kind, PathEnd::Rest);
    ASSERT_GE(cue->points.size(), 3u);
    bool bounce = false;
    // The cushion contact lies 222.78 cm from the start, so segments shorter than 27 cm need at
    // least nine steps to reach it.
    for (std::size_t k = 1; k < cue->points.size(); ++k) {
        const V2 p = cue->points[k - 1];
        const V2 q = cue->points[k];
        const double d = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
        EXPECT_LT(d, 27.0); // never far beyond the 25 cm step at these speeds
        // At the bounce the centre is one ball radius short of the cushion at x = 127, so x is
        // 122.78147275. A point must sit there exactly, not merely near it.
        bounce = bounce || std::fabs(q.x - (127.0 - 4.21852725)) < 1e-6;
    }
    EXPECT_TRUE(bounce);
}

TEST(Trace, FlyingOffTheTableIsOpen) {
    Slots slots{};
    slots[0] = V2{-80.0, 0.0};
    // The lift of 0.7 sends the ball off the table, so its path has neither a pocket nor a resting
    // place to end in.
    auto spec = ShotSpec{{1.0, 0.0}, 780.0, 0.0, 0.0, 0.0}.lifted(0.7);
    const auto t = trace::trace_on(Pockets::Standard, slots, *spec);
    const trace::Path* cue = path_of(t, 0);
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->end.kind, PathEnd::Open);
}

TEST(Trace, TinyMovesGiveNoPath) {
    Slots slots{};
    slots[0] = V2{0.0, 0.0};
    // Speed 3 is tiny beside the 250 to 780 used above: the cue ball is present, yet its path is
    // dropped.
    const auto t = trace::trace_on(Pockets::Standard, slots, ShotSpec{{1.0, 0.0}, 3.0, 0, 0, 0});
    EXPECT_TRUE(t.paths.empty());
}

TEST(Trace, OneTouchPerContactOnTheBreak) {
    Slots slots = table::rack(21);
    slots[0] = V2{-63.5, 0.0};
    const ShotSpec spec{{1.0, 0.0}, 780.0, 0.0, 0.0, 0.0};
    const auto t = trace::trace_on(Pockets::Standard, slots, spec);
    const sim::World w = shot::simulate_on(Pockets::Standard, slots, spec);
    std::size_t hits = 0;
    // Counts the simulator's Hit events; other kinds of event add nothing.
    for (const auto& e : w.events) hits += e.as<sim::Event::Hit>() ? 1 : 0;
    EXPECT_EQ(t.touches.size(), hits);
    // The lower ball number comes first in a touch, so a pair has one form and a ball never
    // touches itself.
    for (const auto& touch : t.touches) EXPECT_LT(touch.ball, touch.other);
    // Every path ends as the run does: pocketed balls in their pocket, others at rest.
    for (const auto& p : t.paths) {
        // An empty final position means the ball left the table during the run.
        if (w.position(p.ball)) {
            EXPECT_EQ(p.end.kind, PathEnd::Rest) << p.ball;
            EXPECT_EQ(p.points.back(), *w.position(p.ball)) << p.ball;
        } else {
            EXPECT_EQ(p.end.kind, PathEnd::Pocket) << p.ball;
        }
    }
    // Deterministic.
    const auto again = trace::trace_on(Pockets::Standard, slots, spec);
    // Sizes are checked first so that the indexing below stays in range.
    ASSERT_EQ(again.paths.size(), t.paths.size());
    for (std::size_t k = 0; k < t.paths.size(); ++k) EXPECT_EQ(again.paths[k], t.paths[k]);
    EXPECT_EQ(again.touches, t.touches);
}

} // namespace
