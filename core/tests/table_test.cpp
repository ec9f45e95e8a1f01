/*
 * Checks the pool table's geometry, the ground lookup and the seeded ball racks against fixed
 * reference numbers. Doubles are mostly compared by bit pattern, because replay and server
 * agreement depend on the last digit; tolerances appear where a value is recomputed along another
 * route. The geometry tests walk one closed outline of 46 points, from which pocket mouths, rail
 * segments and normals are read. The rack tests turn ball slots back into an order with order_of,
 * then rebuild the slots with place and wobble to show that both routes give identical bits.
 */
#include "core/src/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using namespace pool_core::table;

// Exposes the raw 64 bits of a double. Comparing these is stricter than ==: 0.0 and -0.0 differ,
// while two NaNs with the same pattern match.
std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// Both coordinates must match in every bit. The decimal values are printed as well, though two
// numbers differing only in the last digits can look equal at the stream's default precision.
void expect_same(V2 got, V2 want) {
    EXPECT_EQ(bits(got.x), bits(want.x)) << got.x << " vs " << want.x;
    EXPECT_EQ(bits(got.y), bits(want.y)) << got.y << " vs " << want.y;
}

constexpr Pockets ALL_KINDS[] = {Pockets::Standard, Pockets::Narrow10, Pockets::Narrow20,
                                 Pockets::Tight, Pockets::Kids};

// First and last outline point of each pocket's stretch.
constexpr int FIRST[6] = {0, 7, 16, 39, 30, 23};
// The outline visits the pockets in the order 0, 1, 2, 5, 4, 3, so these tables are not ascending.
// Corner stretches hold 7 points and side stretches 9: 4 * 7 + 2 * 9 = 46, the size of the whole
// outline.
constexpr int LAST[6] = {6, 15, 22, 45, 38, 29};

double dist(V2 a, V2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// ---- geometry ----

TEST(TableGeometry, StandardJawEndsAndThroat) {
    const std::vector<V2> c = contour_of(Pockets::Standard);
    ASSERT_EQ(c.size(), 46u);
    // Points 0 and 6 are the jaw ends of corner pocket 0. Each lies 12.0975 from the table corner
    // (-127, 63.5) along its own cushion, which gives a mouth of 12.0975 * sqrt(2) = 17.1085.
    expect_same(c[0], V2{-127.0, 51.40248369822487});
    expect_same(c[6], V2{-114.90248369822487, 63.5});
    expect_same(c[7], V2{-9.4916863125, 63.5});
    expect_same(c[15], V2{9.4916863125, 63.5});
    // Index 11 is the middle of the stretch 7 to 15, so it is the deepest point of the side
    // pocket's throat and sits exactly on x = 0.
    expect_same(c[11], V2{0.0, 78.152});
}

TEST(TableGeometry, MouthWidthsOfEveryKind) {
    struct Case {
        Pockets kind;
        double factor;
    };
    const Case cases[] = {{Pockets::Standard, 1.0},
                          {Pockets::Narrow10, 0.9},
                          {Pockets::Narrow20, 0.8},
                          {Pockets::Tight, 0.7},
                          {Pockets::Kids, 1.8738738738738738}};
    for (const Case& cs : cases) {
        const std::vector<V2> c = contour_of(cs.kind);
        for (int p = 0; p < 6; ++p) {
            // Pockets 1 and 4 are the side pockets and have the wider nominal mouth. The factor
            // scales both sorts alike, so a Tight side mouth is 18.983372625 * 0.7 = 13.2884.
            const double nominal = (p == 1 || p == 4) ? 18.983372625 : 17.108471625;
            EXPECT_NEAR(dist(c[FIRST[p]], c[LAST[p]]), nominal * cs.factor, 1e-12)
                << "kind " << int(cs.kind) << " pocket " << p;
        }
    }
}

TEST(TableGeometry, HoleRadiiBitExact) {
    const double std_corner = 8.05254905036163;
    const double std_side = 5.858477797496136;
    const double kids_corner = 10.364460851956853;
    const double kids_side = 7.094688772199749;
    const std::array<double, 6> standard = {std_corner, std_side, std_corner,
                                            std_corner, std_side, std_corner};
    const std::array<double, 6> kids = {kids_corner, kids_side, kids_corner,
                                        kids_corner, kids_side, kids_corner};
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(bits(shape(Pockets::Standard).holes[p]), bits(standard[p])) << p;
        EXPECT_EQ(bits(shape(Pockets::Kids).holes[p]), bits(kids[p])) << p;
    }
    // Mirror-image corners differ in the last digits: computing one corner and
    // mirroring it would break agreement with the server.
    const Shape& tight = shape(Pockets::Tight);
    EXPECT_EQ(bits(tight.holes[0]), bits(5.650819973131109));
    EXPECT_EQ(bits(tight.holes[5]), bits(5.650819973131109));
    EXPECT_EQ(bits(tight.holes[2]), bits(5.650819973131089));
    EXPECT_EQ(bits(tight.holes[3]), bits(5.650819973131089));
}

TEST(TableGeometry, SharedTablesMatchTheOutline) {
    for (Pockets kind : ALL_KINDS) {
        const std::vector<V2> c = contour_of(kind);
        const Shape& sh = shape(kind);
        const auto& segs = rails(kind);
        // Comparing addresses shows that repeated calls hand out the same object, so a reference
        // kept by a caller refers to the shared table rather than a fresh copy.
        EXPECT_EQ(&sh, &shape(kind)); // built once
        EXPECT_EQ(&segs, &rails(kind));
        for (std::size_t i = 0; i < 46; ++i) {
            expect_same(sh.points[i], c[i]);
            expect_same(segs[i].start, c[i]);
            // The modulo closes the loop: segment 45 runs from point 45 back to point 0.
            const V2 end = c[(i + 1) % 46];
            // The end point is not compared bit for bit, since start + dir * len rounds
            // differently from the stored outline point. The start is a plain copy and has to
            // match exactly.
            EXPECT_NEAR(segs[i].start.x + segs[i].dir.x * segs[i].len, end.x, 1e-12);
            EXPECT_NEAR(segs[i].start.y + segs[i].dir.y * segs[i].len, end.y, 1e-12);
            EXPECT_NEAR(std::hypot(segs[i].dir.x, segs[i].dir.y), 1.0, 1e-15);
        }
    }
}

TEST(TableGeometry, RailSegmentsLieOnTheCushionNosesWithOutwardNormals) {
    const auto& segs = rails(Pockets::Standard);
    // Rail r: the line it lies on and its outward normal (-dir.y, dir.x).
    struct Rail {
        bool along_x;
        double at;
        V2 normal;
    };
    // Rails 0 and 1 are the two halves of the y = 63.5 side, split by side pocket 1, and rails 3
    // and 4 are the halves opposite. Each normal points away from the bed.
    const Rail expected[6] = {{true, 63.5, V2{0, 1}},   {true, 63.5, V2{0, 1}},
                              {false, 127.0, V2{1, 0}}, {true, -63.5, V2{0, -1}},
                              {true, -63.5, V2{0, -1}}, {false, -127.0, V2{-1, 0}}};
    for (int r = 0; r < 6; ++r) {
        const Seg& s = segs[RAIL_SEGMENTS[r]];
        EXPECT_EQ(expected[r].along_x ? s.start.y : s.start.x, expected[r].at) << r;
        EXPECT_EQ((V2{-s.dir.y, s.dir.x}), expected[r].normal) << r; // -0 == 0 here
    }
    // Segment 6 joins the last point of pocket 0's stretch to the first of pocket 1's, so its
    // length is the plain x difference, about 105.41. Being parallel to an axis, it can be checked
    // without a tolerance.
    expect_same(segs[6].start, V2{-114.90248369822487, 63.5});
    EXPECT_EQ(bits(segs[6].len), bits(-9.4916863125 - -114.90248369822487));
}

TEST(TableGround, Cases) {
    for (Pockets kind : ALL_KINDS) {
        for (std::uint8_t p = 0; p < 6; ++p) {
            EXPECT_EQ(ground(kind, HOLE_CENTRES[p].x, HOLE_CENTRES[p].y),
                      (Ground{Ground::Hole, p}));
        }
        EXPECT_EQ(ground(kind, 0.0, 0.0).kind, Ground::Bed);
        EXPECT_EQ(ground(kind, 140.0, 0.0).kind, Ground::Rail);
        // The outer edge itself already counts as floor: 145.5 is Floor while 145.49 is still
        // Rail.
        EXPECT_EQ(ground(kind, 145.5, 0.0).kind, Ground::Floor);
        EXPECT_EQ(ground(kind, -145.5, 0.0).kind, Ground::Floor);
        EXPECT_EQ(ground(kind, 0.0, -82.5).kind, Ground::Floor);
        EXPECT_EQ(ground(kind, 145.49, 0.0).kind, Ground::Rail);
    }
    // Just beside the Standard left end cushion near pocket 0.
    EXPECT_EQ(ground(Pockets::Standard, -127.5, 51.0).kind, Ground::Rail);
    EXPECT_EQ(ground(Pockets::Standard, -126.5, 51.0).kind, Ground::Bed);
}

TEST(TableGround, JustOutsideAJawIsRailNotHole) {
    for (Pockets kind : ALL_KINDS) {
        const auto& segs = rails(kind);
        const Shape& sh = shape(kind);
        for (int p = 0; p < 6; ++p) {
            // The two jaw segments: the first of the stretch and the last.
            for (int i : {FIRST[p], LAST[p] - 1}) {
                const Seg& s = segs[i];
                const V2 mid{s.start.x + s.dir.x * (s.len * 0.5),
                             s.start.y + s.dir.y * (s.len * 0.5)};
                // The outward normal is the direction turned by a quarter. Stepping 0.05 along it
                // or against it from the middle of the jaw crosses the outline by a hair.
                const V2 n{-s.dir.y, s.dir.x};
                const V2 out{mid.x + n.x * 0.05, mid.y + n.y * 0.05};
                const V2 in{mid.x - n.x * 0.05, mid.y - n.y * 0.05};
                // The outer point must lie beyond the hole's circle, otherwise Hole would be a
                // correct answer and the Rail check below would say nothing about the jaw.
                ASSERT_GT(dist(out, HOLE_CENTRES[p]), sh.holes[p]);
                EXPECT_EQ(ground(kind, out.x, out.y).kind, Ground::Rail)
                    << int(kind) << " seg " << i;
                EXPECT_EQ(ground(kind, in.x, in.y).kind, Ground::Bed) << int(kind) << " seg " << i;
            }
        }
    }
}

TEST(TableGeometry, BallRadius) {
    EXPECT_EQ(bits(ball_radius(Pockets::Standard)), bits(4.21852725));
    EXPECT_EQ(bits(ball_radius(Pockets::Tight)), bits(4.21852725));
    // The Kids radius is given as a raw bit pattern, so no decimal rounding comes between the
    // reference and the result.
    EXPECT_EQ(bits(ball_radius(Pockets::Kids)), 0x401852B2BFDB4CC3u);
}

// ---- racks ----

constexpr V2 TRIANGLE[15] = {
    {63.5, 0.0},
    {70.80170353011381, -4.21602725},
    {70.80170353011381, 4.21602725},
    {78.10340706022762, -8.4320545},
    {78.10340706022762, 0.0},
    {78.10340706022762, 8.4320545},
    {85.40511059034145, -12.64808175},
    {85.40511059034145, -4.21602725},
    {85.40511059034145, 4.21602725},
    {85.40511059034145, 12.64808175},
    {92.70681412045526, -16.864109},
    {92.70681412045526, -8.4320545},
    {92.70681412045526, 0.0},
    {92.70681412045526, 8.4320545},
    {92.70681412045526, 16.864109},
};
constexpr V2 DIAMOND[9] = {
    {63.5, 0.0},
    {70.80170353011381, -4.21602725},
    {70.80170353011381, 4.21602725},
    {78.10340706022762, -8.4320545},
    {78.10340706022762, 0.0},
    {78.10340706022762, 8.4320545},
    {85.40511059034145, -4.21602725},
    {85.40511059034145, 4.21602725},
    {92.70681412045526, 0.0},
};
constexpr V2 SMALL_DIAMOND[9] = {
    {63.5, 0.0},
    {74.02718526863252, -6.07826},
    {74.02718526863252, 6.07826},
    {84.55437053726504, -12.15652},
    {84.55437053726504, 0.0},
    {84.55437053726504, 12.15652},
    {95.08155580589758, -6.07826},
    {95.08155580589758, 6.07826},
    {105.6087410745301, 0.0},
};

// Builds slots from an order: order[i] is the ball number at position i, while the result is
// indexed by ball. Balls missing from the order stay empty. A wrong length is reported, and the
// loop bound then keeps both arrays within range.
template <std::size_t N> Slots place(const std::vector<int>& order, const V2 (&positions)[N]) {
    EXPECT_EQ(order.size(), N);
    Slots s{};
    for (std::size_t i = 0; i < N && i < order.size(); ++i) {
        s[order[i]] = positions[i];
    }
    return s;
}

// Ball at each rack position, matched to the nearest unwobbled spot (the
// wobble moves a ball well under half a ball spacing).
template <std::size_t N> std::vector<int> order_of(const Slots& s, const V2 (&positions)[N]) {
    // -1 marks a position that no ball has claimed, so two balls landing on the same spot are
    // noticed below.
    std::vector<int> order(N, -1);
    for (int b = 0; b < 16; ++b) {
        if (!s[b]) {
            continue;
        }
        std::size_t best = 0;
        for (std::size_t i = 1; i < N; ++i) {
            if (dist(*s[b], positions[i]) < dist(*s[b], positions[best])) {
                best = i;
            }
        }
        EXPECT_LT(dist(*s[b], positions[best]), 1.0);
        EXPECT_EQ(order[best], -1) << "two balls at position " << best;
        order[best] = b;
    }
    return order;
}

void expect_slots_same(const Slots& got, const Slots& want) {
    for (int b = 0; b < 16; ++b) {
        // ASSERT leaves this helper at the first mismatch, so want[b] is dereferenced only when
        // both sides hold a ball.
        ASSERT_EQ(got[b].has_value(), want[b].has_value()) << "ball " << b;
        if (got[b]) {
            expect_same(*got[b], *want[b]);
        }
    }
}

TEST(Rng, SplitMix64ReferenceSequence) {
    SplitMix64 r{0};
    EXPECT_EQ(r.next(), 0xe220a8397b1dcdafu);
    EXPECT_EQ(r.next(), 0x6e789e6aa1b965f4u);
    EXPECT_EQ(r.next(), 0x06c45d188009454fu);
    // A fresh generator is needed because r has already moved on three steps. unit() takes the top
    // 53 bits of the first output and scales them by 2^-53, giving a value from 0 up to but not
    // including 1.
    SplitMix64 u{0};
    EXPECT_EQ(bits(u.unit()), bits(static_cast<double>(0xe220a8397b1dcdafu >> 11) * 0x1p-53));
}

TEST(Racks, OrdersForSeedsZeroAndOne) {
    // Index is the rack position, value is the ball. In rack0 the apex holds 15, the centre (index
    // 4) holds 8, and the rear corners (indexes 10 and 14) hold stripe 10 and solid 3.
    const std::vector<int> rack0 = {15, 2, 7, 4, 8, 1, 5, 14, 12, 11, 10, 9, 13, 6, 3};
    const std::vector<int> rack1 = {1, 5, 4, 2, 8, 14, 13, 10, 7, 6, 3, 11, 12, 15, 9};
    const std::vector<int> nine0 = {1, 5, 3, 8, 9, 7, 2, 6, 4};
    const std::vector<int> nine1 = {1, 5, 3, 8, 9, 6, 7, 2, 4};
    const std::vector<int> few0 = {12, 9, 4, 2, 8, 3, 1, 10, 11};

    EXPECT_EQ(order_of(rack(0), TRIANGLE), rack0);
    EXPECT_EQ(order_of(rack(1), TRIANGLE), rack1);
    EXPECT_EQ(order_of(rack9(0), DIAMOND), nine0);
    EXPECT_EQ(order_of(rack9(1), DIAMOND), nine1);
    EXPECT_EQ(order_of(rack_few(0), SMALL_DIAMOND), few0);

    // Bit for bit: the rack positions moved by the wobble of the same seed.
    expect_slots_same(rack(0), wobble(place(rack0, TRIANGLE), 0));
    expect_slots_same(rack(1), wobble(place(rack1, TRIANGLE), 1));
    expect_slots_same(rack9(0), wobble(place(nine0, DIAMOND), 0));
    expect_slots_same(rack9(1), wobble(place(nine1, DIAMOND), 1));
    expect_slots_same(rack_few(0), wobble(place(few0, SMALL_DIAMOND), 0));
}

TEST(Racks, WobbleReferencePositions) {
    // The 8 at the triangle centre, reference values from an independent
    // implementation of the same formulas.
    expect_same(*rack(0)[8], V2{std::bit_cast<double>(0x40538265cbb11e5cull),
                                std::bit_cast<double>(0xbfce0f435c904879ull)});
    expect_same(*rack(1)[8], V2{std::bit_cast<double>(0x4053891bdb1e5d27ull),
                                std::bit_cast<double>(0x3fa803c27d860e67ull)});
    Slots one{};
    // A lone ball 3 on the triangle's centre spot must end on the same bits as the 8 of the full
    // rack. The wobble therefore depends on seed and position, not on the ball number or on how
    // many balls there are.
    one[3] = V2{78.10340706022762, 0.0};
    Slots empty{};
    const Slots moved = wobble(one, 0);
    expect_same(*moved[3], *rack(0)[8]);
    for (int b = 0; b < 16; ++b) {
        EXPECT_EQ(moved[b].has_value(), b == 3);
        EXPECT_FALSE(wobble(empty, 5)[b].has_value());
    }
}

bool solid(int b) {
    return b >= 1 && b <= 7;
}
bool stripe(int b) {
    return b >= 9 && b <= 15;
}

// Smallest centre distance over all pairs of balls present. With fewer than two balls the starting
// value 1e9 comes back.
double min_gap(const Slots& s) {
    double m = 1e9;
    for (int a = 0; a < 16; ++a) {
        for (int b = a + 1; b < 16; ++b) {
            if (s[a] && s[b]) {
                m = std::min(m, dist(*s[a], *s[b]));
            }
        }
    }
    return m;
}

TEST(Racks, InvariantsOverManySeeds) {
    std::set<std::vector<int>> distinct;
    for (std::uint64_t i = 0; i < 2000; ++i) {
        // Spreads the small counter over 64 bits; the unsigned product wraps by definition. The
        // multiplication binds before the xor, and i = 0 gives seed 0.
        const std::uint64_t seed = i * 0x9E3779B97F4A7C15ull ^ (i << 7);
        const Slots r = rack(seed);
        EXPECT_FALSE(r[0].has_value());
        const std::vector<int> o = order_of(r, TRIANGLE);
        // A repeated entry would shrink the set below 15.
        ASSERT_EQ(std::set<int>(o.begin(), o.end()).size(), 15u);
        EXPECT_EQ(o[4], 8);
        // The rear corners must hold one solid and one stripe, in either order.
        EXPECT_TRUE((solid(o[10]) && stripe(o[14])) || (stripe(o[10]) && solid(o[14]))) << seed;
        // The wobble is a rigid move: the closest pair stays the diagonal
        // neighbours, just under touching.
        EXPECT_NEAR(min_gap(r), 8.4314744, 1e-6);
        distinct.insert(o);

        const Slots n = rack9(seed);
        const std::vector<int> o9 = order_of(n, DIAMOND);
        EXPECT_EQ(o9[0], 1);
        EXPECT_EQ(o9[4], 9);
        for (int b = 0; b < 16; ++b) {
            EXPECT_EQ(n[b].has_value(), b >= 1 && b <= 9);
        }

        const Slots f = rack_few(seed);
        const std::vector<int> of = order_of(f, SMALL_DIAMOND);
        EXPECT_EQ(of[4], 8);
        for (int b = 0; b < 16; ++b) {
            EXPECT_EQ(f[b].has_value(), (b >= 1 && b <= 4) || (b >= 8 && b <= 12)) << b;
        }
        // The small diamond is spaced wider: its diagonal neighbours are hypot(10.52719, 6.07826)
        // = 12.15594 apart.
        EXPECT_NEAR(min_gap(f), 12.1559399, 1e-6);

        // Same seed, same slots, bit for bit.
        expect_slots_same(rack(seed), r);
        expect_slots_same(rack9(seed), n);
        expect_slots_same(rack_few(seed), f);
    }
    // Over 2000 seeds nearly every order should be new, which would fail if the shuffle ignored
    // much of the seed.
    EXPECT_GT(distinct.size(), 1900u);
}

} // namespace
