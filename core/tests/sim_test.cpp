/*
 * Checks the table simulation from its constants up to whole shots. A World is created from ball
 * slots, struck or set in motion by hand, and advanced by tick() until it returns false; what
 * happened is then read from its event list and final positions. One tick is 0.005 s and a run is
 * cut off at 6000 ticks, or 30 s. Some tests call a single stage such as rail(), edge() or
 * pocket_pass() directly, so that one rule can be checked without the rest of a tick.
 */
#include "core/src/shot.h"
#include "core/src/sim.h"
#include "core/src/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace pool_core;
using geom::Slots;
using geom::V2;
using sim::Event;
using sim::Lie;
using sim::World;
using table::Ground;
using table::Pockets;

// Must equal the Standard ball radius in Params, because the tests use it to place balls exactly
// at touching distance.
constexpr double R = 4.21852725;
// Height z given to balls that the tests put on the rail top of a Standard table.
constexpr double H = R * 1.6;

// Slots not listed stay empty. Balls start at rest, so a test has to add any speed, spin or height
// itself.
World world_of(std::initializer_list<std::pair<std::size_t, V2>> balls,
               Pockets kind = Pockets::Standard) {
    Slots slots{};
    for (const auto& [i, p] : balls) slots[i] = p;
    return World::create(slots, sim::Params::of(kind));
}

// Gives ball i a rolling velocity (no sliding at the contact point).
void roll(World& w, std::size_t i, double vx, double vy) {
    // The contact point is still when vx + wy * r = 0 and vy - wx * r = 0. For vx = 100 on a
    // Standard table, wy is -100 / 4.2185, about -23.7. The radius comes from the world so that
    // this also holds for Kids balls.
    const double r = w.params.radius;
    w.vx[i] = vx;
    w.vy[i] = vy;
    w.wx[i] = vy / r;
    w.wy[i] = (-vx) / r;
}

void run(World& w) {
    while (w.tick()) {
    }
}

// Keeps the order in which the events were recorded, so element 0 is the first of its kind.
// as<T>() gives null for an event of another kind.
template <typename T> std::vector<T> events_of(const World& w) {
    std::vector<T> out;
    for (const Event& e : w.events) {
        if (const T* t = e.as<T>()) out.push_back(*t);
    }
    return out;
}

TEST(Params, OfEachKind) {
    struct Case {
        Pockets kind;
        double roll, cushion_e, cushion_mu, capture, ball_e, ball_mu, radius;
    };
    const Case cases[] = {
        {Pockets::Standard, 10.878, 0.804, 0.4, 8.88, 1.0, 0.0, 4.21852725},
        {Pockets::Narrow20, 10.878, 0.804, 0.4, 8.88, 1.0, 0.0, 4.21852725},
        {Pockets::Tight, 10.878, 0.804, 0.4, 8.88, 1.0, 0.0, 4.21852725},
        {Pockets::Kids, 16.0, 0.93, 0.9, 16.64, 0.85, 0.12, 6.080760000000001},
    };
    for (const Case& c : cases) {
        const sim::Params p = sim::Params::of(c.kind);
        EXPECT_EQ(p.pockets, c.kind);
        EXPECT_EQ(p.slide, 196.0);
        EXPECT_EQ(p.roll, c.roll);
        EXPECT_EQ(p.spin_decay, 9.8);
        EXPECT_EQ(p.cushion_e, c.cushion_e);
        EXPECT_EQ(p.cushion_mu, c.cushion_mu);
        EXPECT_EQ(p.capture, c.capture);
        EXPECT_EQ(p.pull, 120.0);
        EXPECT_EQ(p.ball_e, c.ball_e);
        EXPECT_EQ(p.ball_mu, c.ball_mu);
        EXPECT_EQ(p.radius, c.radius);
        // The simulation and the table must agree on the radius, or balls would be racked at one
        // size and collide at another.
        EXPECT_EQ(p.radius, table::ball_radius(c.kind));
    }
    // Both values fit 0.54 / radius: 0.54 / 4.21852725 = 0.128007 and 0.54 / 6.08076 = 0.088805. A
    // changed radius therefore changes this value too.
    EXPECT_EQ(sim::Params::of(Pockets::Kids).cushion_spin, 0.08880468888757326);
    EXPECT_EQ(sim::Params::of(Pockets::Standard).cushion_spin, 0.12800675875686238);
}

TEST(World, CreateTakesSlotsWhereverTheyLie) {
    // Bed, hole centre, rail top, floor: nothing is clamped or refused.
    World w = world_of({{0, {1.5, -2.5}}, {3, {0.0, 72.0}}, {4, {135.0, 40.0}}, {7, {200.0, 0.0}}});
    const Slots pos = w.positions();
    EXPECT_EQ(pos[0], (V2{1.5, -2.5}));
    EXPECT_EQ(pos[3], (V2{0.0, 72.0}));
    EXPECT_EQ(pos[4], (V2{135.0, 40.0}));
    EXPECT_EQ(pos[7], (V2{200.0, 0.0}));
    EXPECT_FALSE(pos[1]);
    EXPECT_FALSE(w.on_table[1]);
    EXPECT_EQ(w.x[1], 0.0);
    // Creation does not work out what a ball lies on: even the one at (200, 0) starts as lying on
    // the bed. Tests that need a ball on the rail or in the air must set lie and under themselves.
    for (std::size_t i = 0; i < sim::BALLS; ++i) {
        EXPECT_EQ(w.lie[i], Lie::Bed);
        EXPECT_EQ(w.under[i], (Ground{Ground::Bed, 0}));
    }
    EXPECT_FALSE(w.bends);
    EXPECT_FALSE(w.position(16));
    // Nothing moves: the first tick ends the run.
    EXPECT_FALSE(w.tick());
    EXPECT_TRUE(w.events.empty());
}

TEST(Strike, EmptyCueSlotMovesNothing) {
    World w = world_of({{1, {10.0, 10.0}}});
    // The stroke writes its velocity even though slot 0 is empty, so the tick has to go by
    // on_table and not by speed. Otherwise an absent ball would keep the run going.
    w.strike_lifted(0, shot::ShotSpec{{1.0, 0.0}, 300.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(w.vx[0], 300.0);
    EXPECT_FALSE(w.tick());
    EXPECT_TRUE(w.events.empty());
    EXPECT_EQ(w.position(1), (V2{10.0, 10.0}));
}

TEST(Strike, FlatStroke) {
    World w = world_of({{0, {0.0, 0.0}}});
    w.strike_lifted(0, shot::ShotSpec{{0.6, 0.8}, 200.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(w.vx[0], 0.6 * 200.0);
    EXPECT_EQ(w.vy[0], 0.8 * 200.0);
    EXPECT_EQ(w.wx[0], 0.0);
    EXPECT_EQ(w.wy[0], 0.0);
    EXPECT_EQ(w.wz[0], 0.0);

    // Top spin of sy = 1 is exactly natural roll: no sliding at the contact point.
    w.strike_lifted(0, shot::ShotSpec{{0.6, 0.8}, 200.0, 0.5, 1.0, 0.0});
    EXPECT_NEAR(w.wy[0] * R + w.vx[0], 0.0, 1e-12);
    EXPECT_NEAR(w.vy[0] - w.wx[0] * R, 0.0, 1e-12);
    // Side spin is sx times speed / R, here 0.5 * 200 / 4.2185, about 23.7. This second stroke
    // replaces the state left by the first; had it added to it, the rolling checks above would
    // fail.
    EXPECT_EQ(w.wz[0], 0.5 * (200.0 / R));
}

// A ShotSpec built directly does not pass through lifted(), which would refuse 0.999, so
// strike_lifted has to limit the lift itself. All six velocity and spin components must match
// those at MAX_LIFT.
TEST(Strike, LiftAboveEightyDegreesIsClamped) {
    auto state = [](double lift) {
        World w = world_of({{0, {-50.0, 0.0}}});
        w.strike_lifted(0, shot::ShotSpec{{1.0, 0.0}, 500.0, 0.3, -0.2, lift});
        return w;
    };
    const World a = state(0.999);
    const World b = state(shot::MAX_LIFT);
    EXPECT_EQ(a.vx, b.vx);
    EXPECT_EQ(a.vy, b.vy);
    EXPECT_EQ(a.vz, b.vz);
    EXPECT_EQ(a.wx, b.wx);
    EXPECT_EQ(a.wy, b.wy);
    EXPECT_EQ(a.wz, b.wz);
}

TEST(Strike, LiftedReboundDecidesTakeOff) {
    // Hard and steep: the rebound is capped at 420 cm/s and the ball flies.
    World hard = world_of({{0, {-50.0, 0.0}}});
    hard.strike_lifted(0, shot::ShotSpec{{1.0, 0.0}, 780.0, 0.0, 0.0, shot::MAX_LIFT});
    EXPECT_NEAR(hard.vz[0], 420.0, 1e-12);
    EXPECT_EQ(hard.lie[0], Lie::Air);
    EXPECT_TRUE(hard.lifted);
    EXPECT_EQ(hard.under[0], (Ground{Ground::Bed, 0}));

    // Soft: the rebound stays below 15 cm/s, the ball stays down, no flight at all.
    World soft = world_of({{0, {-50.0, 0.0}}, {1, {0.0, 0.0}}});
    soft.strike_lifted(0, shot::ShotSpec{{1.0, 0.0}, 60.0, 0.0, 0.0, 0.3});
    EXPECT_EQ(soft.vz[0], 0.0);
    EXPECT_EQ(soft.lie[0], Lie::Bed);
    // The flag belongs to the whole world, not to one ball. It must stay false after the stroke
    // and also through the run that follows.
    EXPECT_FALSE(soft.lifted);
    run(soft);
    EXPECT_FALSE(soft.lifted);
    EXPECT_TRUE(events_of<Event::Land>(soft).empty());
}

TEST(Positions, PotEmptiesTheSlotAndLeavesOthersExact) {
    // Ball 1 sits in front of corner pocket 2; ball 9 is never touched.
    const V2 far{-100.123456789, -40.987654321};
    Slots slots{};
    slots[0] = V2{60.0, 10.0};
    slots[1] = V2{110.0, 50.0};
    slots[9] = far;
    // Aims the cue ball along the line through both centres: (50, 40) over its length of 64.03
    // gives about (0.781, 0.625). A full hit then sends ball 1 on along that line towards the
    // pocket. The division is needed because dir is a unit vector that speed multiplies.
    const double dx = 110.0 - 60.0;
    const double dy = 50.0 - 10.0;
    const double len = std::sqrt(dx * dx + dy * dy);
    const shot::ShotSpec spec{{dx / len, dy / len}, 300.0, 0.0, 0.0, 0.0};
    World w = shot::simulate_on(Pockets::Standard, slots, spec);
    const auto pots = events_of<Event::Pot>(w);
    ASSERT_FALSE(pots.empty());
    EXPECT_EQ(pots[0].ball, 1u);
    EXPECT_EQ(pots[0].pocket, 2);
    const Slots pos = w.positions();
    EXPECT_FALSE(pos[1]);
    // Compared exactly: a ball that nothing touches must not pick up even a rounding error during
    // the run.
    EXPECT_EQ(pos[9], far);
}

TEST(Tick, TouchingOrOverlappingBallsCollideAtOnce) {
    struct Case {
        double gap; // centre distance minus 2R
        double vx;  // velocity of ball 0 towards (+) or away from (-) ball 1
        bool hit;
    };
    // Overlap alone is not a hit; the balls must also be approaching. The last case overlaps by
    // 0.001 but moves apart, and a hit there would pull separating balls back together.
    const Case cases[] = {
        {0.0, 100.0, true}, {-0.001, 100.0, true}, {-0.5, 100.0, true}, {-0.001, -100.0, false}};
    for (const Case& c : cases) {
        World w = world_of({{0, {0.0, 0.0}}, {1, {(R + R) + c.gap, 0.0}}});
        roll(w, 0, c.vx, 0.0);
        EXPECT_TRUE(w.tick());
        const auto hits = events_of<Event::Hit>(w);
        if (!c.hit) {
            EXPECT_TRUE(hits.empty()) << c.gap;
            continue;
        }
        ASSERT_EQ(hits.size(), 1u) << c.gap;
        EXPECT_EQ(hits[0].t, 0.0);
        EXPECT_EQ(hits[0].a, 0u);
        EXPECT_EQ(hits[0].b, 1u);
        EXPECT_EQ(hits[0].speed, 100.0);
        // Equal masses, restitution 1: the cue ball stops dead, the other takes it all.
        EXPECT_EQ(w.x[0], 0.0);
        // Ball 1 starts off sliding, and friction of 196 cm/s² takes 196 * 0.005 = 0.98 in one
        // tick. About 99.02 is left, which is why the bound is not 100.
        EXPECT_GT(w.vx[1], 99.0);
    }
}

TEST(Tick, BreakInvariants) {
    // Events in time order, at most 64 contacts a tick, nothing past 30 s.
    for (Pockets kind : {Pockets::Standard, Pockets::Kids}) {
        Slots balls = table::rack(5);
        balls[0] = V2{-63.5, 0.0};
        World w = shot::begin_on(kind, balls, shot::ShotSpec{{1.0, 0.0}, 780.0, 0.0, 0.0, 0.0});
        double last = 0.0;
        std::size_t seen = 0;
        while (true) {
            // The result is kept and tested at the bottom of the loop, so the events of the last
            // tick are checked too.
            const bool more = w.tick();
            std::size_t contacts = 0;
            // Walks through the events added by this tick alone; seen is the length of the list
            // after the tick before.
            for (std::size_t k = seen; k < w.events.size(); ++k) {
                const Event& e = w.events[k];
                EXPECT_GE(e.t(), last);
                last = e.t();
                if (e.as<Event::Hit>() || e.as<Event::Cushion>()) ++contacts;
            }
            EXPECT_LE(contacts, 64u);
            seen = w.events.size();
            if (!more) break;
        }
        // 6000 ticks of 0.005 s make 30 s, so the two limits are the same one in different units.
        EXPECT_LE(last, 30.0);
        EXPECT_LE(w.ticks, 6000u);
        EXPECT_FALSE(events_of<Event::Hit>(w).empty());
    }
}

TEST(Tick, SpinOnlyBallIsActiveButNotMoving) {
    World w = world_of({{0, {0.0, 0.0}}});
    w.wy[0] = -20.0; // pure back-of-ball spin: slides the contact point
    // Active means the contact point slides even though the centre is still: wy * R = -20 *
    // 4.2185, about -84.4 cm/s. Such a ball must keep the run alive, because friction is about to
    // set it moving.
    EXPECT_TRUE(w.ball_active(0));
    EXPECT_FALSE(w.moving(0));
    EXPECT_TRUE(w.tick());
    // Positions advance before friction acts within a tick. The speed gained here therefore shows
    // in x from the next tick on.
    EXPECT_EQ(w.x[0], 0.0);  // not advanced in the sub-steps
    EXPECT_GT(w.vx[0], 0.0); // the motion pass turned spin into speed
}

TEST(Tick, SideSpinAloneEndsTheRun) {
    World w = world_of({{0, {0.0, 0.0}}});
    w.wz[0] = 30.0;
    // Spin about the vertical axis does not slide the contact point, so it does not count as
    // activity. The run ends before the tick is counted and before the spin decays.
    EXPECT_FALSE(w.ball_active(0));
    EXPECT_FALSE(w.tick());
    EXPECT_EQ(w.wz[0], 30.0);
    EXPECT_EQ(w.ticks, 0u);
}

TEST(Tick, RunStopsAtSixThousandTicksAndStaysStopped) {
    // A ball still rolling on the rail top at the limit is lost, not fallen.
    World w = world_of({{2, {60.0, 70.0}}});
    // A ball placed on the rail by hand needs lie, z and under to agree, as creation left it lying
    // on the bed.
    w.lifted = true;
    w.lie[2] = Lie::Rail;
    w.z[2] = H;
    w.under[2] = Ground{Ground::Rail, 0};
    w.vx[2] = 50.0;
    // One tick short of the limit, so the next call is the last and ends at 6000 * 0.005 = 30 s.
    w.ticks = 5999;
    EXPECT_FALSE(w.tick());
    EXPECT_EQ(w.ticks, 6000u);
    const auto lost = events_of<Event::Lost>(w);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].t, 30.0);
    EXPECT_EQ(lost[0].ball, 2u);
    EXPECT_FALSE(lost[0].fell);
    EXPECT_FALSE(w.position(2));

    const auto before = w.events;
    // A further call must change nothing; in particular the ball must not be reported lost a
    // second time.
    EXPECT_FALSE(w.tick());
    EXPECT_EQ(w.ticks, 6000u);
    EXPECT_EQ(w.events, before);
}

TEST(Tick, RailTopRolling) {
    struct Case {
        double v, after;
    };
    // 0.15 cm/s is lost per tick; at or below that the ball stops dead.
    const Case cases[] = {{0.15, 0.0}, {0.1, 0.0}, {10.0, 10.0 * ((-0.15 / 10.0) + 1.0)}};
    // 0.15 per tick is a deceleration of 30 cm/s², so 10 becomes 9.85. The expected value is
    // written as a scale factor because the comparison is exact and another form could round
    // differently.
    for (const Case& c : cases) {
        World w = world_of({{1, {60.0, 70.0}}});
        w.lie[1] = Lie::Rail;
        w.z[1] = H;
        w.vx[1] = c.v;
        w.tick();
        EXPECT_EQ(w.vx[1], c.after) << c.v;
        // Spin is reset to match the new speed, so a ball on the rail top keeps rolling without
        // sliding.
        EXPECT_EQ(w.wy[1], (-c.after) / R) << c.v;
    }
}

TEST(Cushion, SquareOnRebound) {
    for (Pockets kind : {Pockets::Standard, Pockets::Kids}) {
        World w = world_of({{0, {0.0, 0.0}}}, kind);
        w.vx[0] = 150.0;
        // The x = +127 cushion: tangent (0, -1), outward normal (1, 0).
        w.rail(0, 0.0, -1.0, 1.0, 0.0, 0.25, std::uint8_t{2});
        // Standard gives -0.804 * 150 = -120.6 and Kids -0.93 * 150 = -139.5. With no speed along
        // the cushion and no spin, cushion friction has nothing to act on, so vy and wz stay zero.
        EXPECT_EQ(w.vx[0], -w.params.cushion_e * 150.0);
        EXPECT_EQ(w.vy[0], 0.0);
        EXPECT_EQ(w.wz[0], 0.0);
        const auto hit = events_of<Event::Cushion>(w);
        ASSERT_EQ(hit.size(), 1u);
        EXPECT_EQ(hit[0].speed, 150.0);
        EXPECT_EQ(hit[0].rail, std::uint8_t{2});
        // The contact time is passed in by the caller and recorded unchanged.
        EXPECT_EQ(hit[0].t, 0.25);
    }
}

TEST(Cushion, ContactsCarryTheirRailNumber) {
    // At 100 cm/s this gap closes in 0.002 s, inside the first tick.
    const double in = 0.2; // start 0.2 cm short of touching
    struct Case {
        V2 at;
        V2 v;
        std::optional<std::uint8_t> rail;
    };
    // A ball touches when its centre is R short of the cushion line. The numbers run round the
    // table: 0 and 1 along y = +63.5 from negative to positive x, 2 at x = +127, 3 and 4 back
    // along y = -63.5, and 5 at x = -127.
    const Case cases[] = {
        {{127.0 - R - in, 0.0}, {100.0, 0.0}, 2},
        {{-127.0 + R + in, 10.0}, {-100.0, 0.0}, 5},
        {{-60.0, 63.5 - R - in}, {0.0, 100.0}, 0},
        {{60.0, 63.5 - R - in}, {0.0, 100.0}, 1},
        {{60.0, -63.5 + R + in}, {0.0, -100.0}, 3},
        {{-60.0, -63.5 + R + in}, {0.0, -100.0}, 4},
        // Straight at the side pocket's jaw corner: no rail number.
        {{-8.0, 63.5 - R}, {0.0, 100.0}, std::nullopt},
    };
    for (const Case& c : cases) {
        World w = world_of({{0, c.at}});
        roll(w, 0, c.v.x, c.v.y);
        // Stops at the first event, so later rebounds cannot hide which rail was met first.
        while (w.events.empty() && w.tick()) {
        }
        const auto hit = events_of<Event::Cushion>(w);
        ASSERT_FALSE(hit.empty()) << c.at.x << "," << c.at.y;
        EXPECT_EQ(hit[0].rail, c.rail) << c.at.x << "," << c.at.y;
    }
}

TEST(Cushion, PenetratingBall) {
    struct Case {
        double depth; // centre past the touching distance
        bool rebounds;
    };
    // A centre up to 0.4 cm too deep still rebounds, at time 0 of the tick. At 0.6 cm no contact
    // is reported, so the tolerance lies between the two.
    const Case cases[] = {{0.0, true}, {0.4, true}, {0.6, false}};
    for (const Case& c : cases) {
        World w = world_of({{0, {127.0 - R + c.depth, 0.0}}});
        roll(w, 0, 50.0, 0.0);
        w.tick();
        const auto hit = events_of<Event::Cushion>(w);
        if (c.rebounds) {
            ASSERT_EQ(hit.size(), 1u) << c.depth;
            EXPECT_EQ(hit[0].t, 0.0);
            EXPECT_EQ(hit[0].rail, std::uint8_t{2});
        } else {
            EXPECT_TRUE(hit.empty()) << c.depth;
        }
    }
}

TEST(Pocket, PullAndCapture) {
    const V2 side = table::HOLE_CENTRES[1]; // (0, 72)
    struct Case {
        Pockets kind;
        V2 offset; // ball position minus the hole centre
        bool pulled;
        bool captured;
    };
    // The capture value in Params bounds the pull, not the pot itself. At (3, -6) the distance is
    // 6.7, inside 8.88, so the ball is pulled but stays on the table; at (1, -2) it is 2.2 and the
    // ball drops. A distance of 12 is out of reach on Standard but inside the 16.64 of Kids.
    const Case cases[] = {
        {Pockets::Standard, {3.0, -6.0}, true, false},
        {Pockets::Standard, {1.0, -2.0}, true, true},
        {Pockets::Standard, {0.0, -12.0}, false, false},
        {Pockets::Kids, {0.0, -12.0}, true, false},
    };
    for (const Case& c : cases) {
        World w = world_of({{5, {side.x + c.offset.x, side.y + c.offset.y}}}, c.kind);
        w.vx[5] = 1.0;
        w.ticks = 10;
        w.pocket_pass();
        const auto pots = events_of<Event::Pot>(w);
        if (c.captured) {
            ASSERT_EQ(pots.size(), 1u);
            EXPECT_EQ(pots[0].pocket, 1);
            EXPECT_EQ(pots[0].ball, 5u);
            // The pass runs within the tick being played, before it is counted: with 10 ticks
            // done, the pot is stamped with the end of the eleventh, 0.055 s.
            EXPECT_EQ(pots[0].t, 11 * 0.005);
            EXPECT_FALSE(w.on_table[5]);
            EXPECT_EQ(w.vx[5], 0.0);
            continue;
        }
        EXPECT_TRUE(pots.empty());
        EXPECT_TRUE(w.on_table[5]);
        if (c.pulled) {
            // 0.6 cm/s per cm of offset towards the hole centre.
            EXPECT_EQ(w.vx[5], 1.0 + ((-c.offset.x) * 120.0) * 0.005);
            EXPECT_EQ(w.vy[5], ((-c.offset.y) * 120.0) * 0.005 + 0.0);
        } else {
            EXPECT_EQ(w.vx[5], 1.0);
            EXPECT_EQ(w.vy[5], 0.0);
        }
    }

    // Resting exactly at a hole centre: never captured.
    World still = world_of({{3, side}});
    // At the centre the offset is zero, so there is no pull to set the ball moving, and the first
    // tick ends the run.
    EXPECT_FALSE(still.tick());
    EXPECT_TRUE(still.events.empty());
    EXPECT_TRUE(still.on_table[3]);
}

TEST(Pocket, SlowBallIsPulledIn) {
    // It would stop in the mouth, short of the hole; the pull draws it in.
    World w = world_of({{0, {2.0, 58.0}}});
    // Rolling drag of 10.878 cm/s² alone would stop the ball after 12² / (2 * 10.878), about 6.6
    // cm, near y = 64.6. That is about 7.6 cm from the hole centre at (0, 72), within the 8.88 cm
    // reach of the pull.
    roll(w, 0, 0.0, 12.0);
    run(w);
    const auto pots = events_of<Event::Pot>(w);
    ASSERT_EQ(pots.size(), 1u);
    EXPECT_EQ(pots[0].pocket, 1);
    // Stamped with the end of its tick.
    EXPECT_EQ(pots[0].t, std::round(pots[0].t / 0.005) * 0.005);
}

TEST(Flight, BallsComingDown) {
    struct Case {
        V2 at;
        double z;
        Ground under;
        std::optional<std::uint8_t> pot; // pocket it ends in, if any
    };
    const Case cases[] = {
        // Over a hole and below the bed: dropped into that hole.
        {table::HOLE_CENTRES[2], -0.5, Ground{Ground::Hole, 2}, 2},
        // Below the bed over the rail top: into the nearest pocket.
        {{135.0, 40.0}, -0.5, Ground{Ground::Hole, 2}, 2},
        {{-20.0, -70.0}, -0.5, Ground{Ground::Hole, 4}, 4},
    };
    for (const Case& c : cases) {
        World w = world_of({{6, c.at}});
        w.lifted = true;
        w.lie[6] = Lie::Air;
        w.z[6] = c.z;
        w.vz[6] = -100.0;
        // The ground below is set by hand to the hole the ball should end in. In the last two
        // cases that hole is not beneath the ball's own position.
        w.under[6] = c.under;
        w.tick();
        const auto pots = events_of<Event::Pot>(w);
        ASSERT_EQ(pots.size(), 1u);
        EXPECT_EQ(pots[0].pocket, *c.pot);
        // Stamped with the end of the tick, though the ball was below the bed from the start.
        EXPECT_EQ(pots[0].t, 0.005);
        EXPECT_FALSE(w.on_table[6]);
    }
}

TEST(Flight, OffTheTable) {
    World w = world_of({{7, {150.0, 0.0}}});
    w.lifted = true;
    w.lie[7] = Lie::Air;
    w.under[7] = Ground{Ground::Floor, 0};
    w.vx[7] = 100.0;
    run(w);
    const auto floors = events_of<Event::Floor>(w);
    const auto lost = events_of<Event::Lost>(w);
    ASSERT_EQ(floors.size(), 1u);
    ASSERT_EQ(lost.size(), 1u);
    // A ball that reached the floor is lost with fell set, unlike one left on the rail top at the
    // end of a run. The floor contact comes first and the loss follows at a later time.
    EXPECT_TRUE(lost[0].fell);
    EXPECT_EQ(lost[0].ball, 7u);
    EXPECT_GT(lost[0].t, floors[0].t);
    EXPECT_FALSE(w.position(7));
}

TEST(Flight, RailTopRollOffAndStay) {
    // Rolling off the rail top back over the bed: it falls and lands on the bed.
    World off = world_of({{1, {-60.0, 63.52}}});
    off.lifted = true;
    off.lie[1] = Lie::Rail;
    off.z[1] = H;
    off.under[1] = Ground{Ground::Rail, 0};
    // The ball starts 0.02 cm behind the cushion line at y = 63.5, so at 10 cm/s it crosses the
    // line after 0.002 s.
    off.vy[1] = -10.0;
    run(off);
    const auto lands = events_of<Event::Land>(off);
    ASSERT_FALSE(lands.empty());
    EXPECT_FALSE(lands[0].rail);
    EXPECT_TRUE(off.position(1));
    EXPECT_TRUE(events_of<Event::Lost>(off).empty());

    // A hop onto the rail top that stays there is lost when the run ends.
    Slots slots{};
    slots[0] = V2{-50.0, 30.0};
    // The angle is a quarter turn, so the ball heads straight for the y = +63.5 cushion, 33.5 cm
    // away. Half power gives about 228 cm/s, and the low tip offset of -0.5 becomes -0.4 after
    // scaling.
    auto spec = shot::ShotSpec::from_input_on(1.5707963267948966, 0.5, 0.0, -0.5, slots, false);
    World hop = shot::simulate_on(Pockets::Standard, slots, *spec->lifted(0.8));
    bool on_rail = false;
    for (const auto& l : events_of<Event::Land>(hop)) on_rail = on_rail || l.rail;
    EXPECT_TRUE(on_rail);
    const auto lost = events_of<Event::Lost>(hop);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_FALSE(lost[0].fell);
    // The loss is stamped with the moment this run ended, not with the 30 s limit.
    EXPECT_EQ(lost[0].t, static_cast<double>(hop.ticks) * 0.005);
    EXPECT_FALSE(hop.position(0));
}

TEST(Flight, EdgeOfALeavingBallIsIgnored) {
    World w = world_of({{0, {126.0, 0.0}}});
    w.lie[0] = Lie::Air;
    w.z[0] = H;
    w.vx[0] = -50.0; // moving away from the x = +127 cushion
    w.vz[0] = 20.0;
    // The edge is handed over as a contact at 0.1 s, and the ball's direction alone makes it void.
    // Neither velocity nor events may change.
    w.edge(0, 22, 0.1);
    EXPECT_TRUE(w.events.empty());
    EXPECT_EQ(w.vx[0], -50.0);
    EXPECT_EQ(w.vz[0], 20.0);

    // Same ball, place and edge with the velocity turned towards the cushion: now the contact
    // counts, which shows that direction made the difference above.
    w.vx[0] = 80.0;
    w.vz[0] = -20.0;
    w.edge(0, 22, 0.1);
    const auto hit = events_of<Event::Cushion>(w);
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0].rail, std::uint8_t{2});
    EXPECT_GT(hit[0].speed, 0.0);
    EXPECT_LT(w.vx[0], 80.0);
}

TEST(Bends, RecordedOnlyWhenAsked) {
    Slots balls = table::rack(9);
    balls[0] = V2{-63.5, 0.0};
    const shot::ShotSpec spec{{1.0, 0.0}, 700.0, 0.0, 0.0, 0.0};
    World plain = shot::simulate_on(Pockets::Standard, balls, spec);
    EXPECT_FALSE(plain.bends);

    World rec = shot::begin_on(Pockets::Standard, balls, spec);
    // Recording is switched on after the stroke but before the first tick, so it covers every
    // contact of the run.
    rec.record_bends();
    run(rec);
    ASSERT_TRUE(rec.bends);
    // Same run either way, and one bend per ball of a hit, lower ball first.
    EXPECT_EQ(rec.events, plain.events);
    std::size_t hits = 0;
    for (std::size_t k = 0; k < rec.bends->size(); ++k) {
        const sim::Bend& b = (*rec.bends)[k];
        // Skips bends that are not from ball contacts, and the second bend of each pair, where the
        // ball number is higher than the other's. Each hit is thus counted once, at its lower
        // ball.
        if (b.kind.kind != sim::BendKind::Ball || b.ball > b.kind.other) continue;
        ++hits;
        ASSERT_LT(k + 1, rec.bends->size());
        // The partner must come directly after, name the first ball as its other and carry the
        // same time.
        EXPECT_EQ((*rec.bends)[k + 1].ball, b.kind.other);
        EXPECT_EQ((*rec.bends)[k + 1].kind.other, b.ball);
        EXPECT_EQ((*rec.bends)[k + 1].t, b.t);
    }
    EXPECT_EQ(hits, events_of<Event::Hit>(rec).size());
}

} // namespace
