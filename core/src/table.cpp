/*
 * Builds the table geometry for each pocket kind and the starting racks. One base outline is
 * reshaped pocket by pocket into a 46-point contour; from it come the cushion segments and the
 * hole radii, both cached per kind, and ground() uses the outline and holes to tell what lies
 * under a point. The rack functions shuffle ball numbers with a seeded generator, put them on
 * fixed spots and pass the result through wobble, so a given seed yields the same rack again.
 */
#include "core/src/table.h"

#include <cmath>
#include <limits>

namespace pool_core::table {

namespace {

// The points run in order round the table, and the last one joins back to the first to form the
// left cushion. Indices matter: POCKET_FRAMES refers to stretches of this list, so inserting or
// removing a point means renumbering those ranges.
constexpr std::array<V2, 46> BASE_OUTLINE = {
    V2{-127.0, 53.5},  V2{-136.9, 64.1},  V2{-138.2, 69.2},  V2{-136.7, 73.2},  V2{-132.7, 74.7},
    V2{-127.6, 73.4},  V2{-117.0, 63.5},  V2{-7.8, 63.5},    V2{-6.1, 68.6},    V2{-5.7, 72.7},
    V2{-3.7, 75.4},    V2{0.0, 76.7},     V2{3.7, 75.4},     V2{5.7, 72.7},     V2{6.1, 68.6},
    V2{7.8, 63.5},     V2{117.0, 63.5},   V2{127.6, 73.4},   V2{132.7, 74.7},   V2{136.7, 73.2},
    V2{138.2, 69.2},   V2{136.9, 64.1},   V2{127.0, 53.5},   V2{127.0, -53.5},  V2{136.9, -64.1},
    V2{138.2, -69.2},  V2{136.7, -73.2},  V2{132.7, -74.7},  V2{127.6, -73.4},  V2{117.0, -63.5},
    V2{7.8, -63.5},    V2{6.1, -68.6},    V2{5.7, -72.7},    V2{3.7, -75.4},    V2{0.0, -76.7},
    V2{-3.7, -75.4},   V2{-5.7, -72.7},   V2{-6.1, -68.6},   V2{-7.8, -63.5},   V2{-117.0, -63.5},
    V2{-127.6, -73.4}, V2{-132.7, -74.7}, V2{-136.7, -73.2}, V2{-138.2, -69.2}, V2{-136.9, -64.1},
    V2{-127.0, -53.5},
};

// One pocket's stretch of the outline, its reference corner K, unit axis J
// into the pocket and nominal mouth width.
struct PocketFrame {
    // Both ends are inclusive. The six ranges cover 0 to 45 without overlap, so build_contour
    // moves each point exactly once.
    int first;
    int last;
    V2 k;
    V2 j;
    double mouth;
};

constexpr double S = 0.7071067811865475;
constexpr double CORNER_MOUTH = 17.108471625;
constexpr double SIDE_MOUTH = 18.983372625;

// The position here is the pocket number: build_shape pairs entry p with HOLE_CENTRES[p], and
// ground() returns it. It is not outline order, as entry 3 starts at point 39.
constexpr std::array<PocketFrame, 6> POCKET_FRAMES = {
    PocketFrame{0, 6, V2{-127.0, 63.5}, V2{-S, S}, CORNER_MOUTH},
    PocketFrame{7, 15, V2{0.0, 63.5}, V2{0.0, 1.0}, SIDE_MOUTH},
    PocketFrame{16, 22, V2{127.0, 63.5}, V2{S, S}, CORNER_MOUTH},
    PocketFrame{39, 45, V2{-127.0, -63.5}, V2{-S, -S}, CORNER_MOUTH},
    PocketFrame{30, 38, V2{0.0, -63.5}, V2{0.0, -1.0}, SIDE_MOUTH},
    PocketFrame{23, 29, V2{127.0, -63.5}, V2{S, -S}, CORNER_MOUTH},
};

// Mouth width at the jaw ends; Standard keeps E unmultiplied.
double end_width(Pockets pockets, double e) {
    switch (pockets) {
    case Pockets::Narrow10: return e * 0.9;
    case Pockets::Narrow20: return e * 0.8;
    case Pockets::Tight: return e * 0.7;
    case Pockets::Kids: return e * 1.8738738738738738;
    case Pockets::Standard:
    default: return e;
    }
}

// Scales the points between the jaw ends. The narrower kinds use the same factor as end_width, but
// Kids opens its ends further than its interior: for a corner about 32.06 against 22.35.
double mouth_factor(Pockets pockets) {
    switch (pockets) {
    case Pockets::Narrow10: return 0.9;
    case Pockets::Narrow20: return 0.8;
    case Pockets::Tight: return 0.7;
    case Pockets::Kids: return 1.306306306306306;
    case Pockets::Standard:
    default: return 1.0;
    }
}

// Stretches a pocket along its axis, for Standard too, so no finished contour equals BASE_OUTLINE.
// The back of the top side pocket goes from y = 76.7 to 63.5 + 13.2 * 1.11 = 78.152.
double depth_factor(Pockets pockets) {
    return pockets == Pockets::Kids ? 1.2 : 1.11;
}

// Splits each point into a part along J and a part across it, both measured from K, scales them
// separately and puts them back together. Regrouping the arithmetic can change the last bits, and
// the simulation needs results that match the server's bit for bit.
std::array<V2, 46> build_contour(Pockets pockets) {
    std::array<V2, 46> pts = BASE_OUTLINE;
    const double g = mouth_factor(pockets);
    const double depth = depth_factor(pockets);
    for (const PocketFrame& pf : POCKET_FRAMES) {
        const double kx = pf.k.x;
        const double ky = pf.k.y;
        const double u = pf.j.x;
        const double v = pf.j.y;
        const double w_end = end_width(pockets, pf.mouth);
        const double w_mid = pf.mouth * g;
        const V2 a = pts[pf.first];
        const V2 b = pts[pf.last];
        // Distance between the unscaled jaw ends, taken before the loop because its first pass
        // overwrites pts[pf.first]. Dividing by it turns a wanted width into a scale factor.
        const double m = std::sqrt((a.y - b.y) * (a.y - b.y) + (a.x - b.x) * (a.x - b.x));
        for (int i = pf.first; i <= pf.last; ++i) {
            const V2 p = pts[i];
            const bool end = i == pf.first || i == pf.last;
            const double k = end ? w_end / m : w_mid / m;
            const double across = (u * (p.y - ky) - v * (p.x - kx)) * k;
            const double along = ((p.y - ky) * v + (p.x - kx) * u) * depth;
            V2 q{(kx + along * u) - across * v, (ky + along * v) + across * u};
            if (end) {
                // Slide the jaw end back onto the cushion line it started on.
                double l;
                // The exact comparison works because p still holds the literal from BASE_OUTLINE.
                // Ends on the left and right cushions keep their x, the others their y. Side
                // pockets have u = 0 and must take the second branch, which they do because their
                // ends lie at y = ±63.5.
                if (std::fabs(p.x) == 127.0 && std::fabs(p.y) < 63.5) {
                    l = (p.x - q.x) / u;
                } else {
                    l = (p.y - q.y) / v;
                }
                // Moving along J leaves the across part alone, so the ends stay exactly w_end
                // apart, up to rounding. For Standard, the corner end (-127, 53.5) finishes near
                // (-127, 51.40), and its partner is 17.108 away.
                q.x = q.x + u * l;
                q.y = q.y + v * l;
            }
            pts[i] = q;
        }
    }
    return pts;
}

// Segment i runs from point i to point i + 1, wrapping from 45 to 0, and stores its start, unit
// direction and length. Neighbouring points must differ, or the division by len fails.
std::array<Seg, 46> build_rails(Pockets pockets) {
    const std::array<V2, 46> pts = build_contour(pockets);
    std::array<Seg, 46> segs{};
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const V2 a = pts[i];
        const V2 b = pts[(i + 1) % pts.size()];
        const V2 d{b.x - a.x, b.y - a.y};
        const double len = std::sqrt(d.y * d.y + d.x * d.x);
        segs[i] = Seg{a, V2{d.x / len, d.y / len}, len};
    }
    return segs;
}

// Sets each hole's radius to the shortest distance from its centre to the pocket's own outline
// stretch, so the circle just reaches the nearest wall. The open mouth between the last and first
// point is not measured.
Shape build_shape(Pockets pockets) {
    Shape sh{};
    sh.points = build_contour(pockets);
    for (std::size_t p = 0; p < POCKET_FRAMES.size(); ++p) {
        const PocketFrame& pf = POCKET_FRAMES[p];
        const V2 c = HOLE_CENTRES[p];
        double r = std::numeric_limits<double>::max();
        for (int j = pf.first; j < pf.last; ++j) {
            const V2 a = sh.points[j];
            const V2 b = sh.points[j + 1];
            const V2 d{b.x - a.x, b.y - a.y};
            const double q = d.y * d.y + d.x * d.x;
            // Projects the centre onto the segment's line as a fraction of its length. Clamping to
            // 0..1 makes an end point the nearest one when the projection falls outside the
            // segment.
            double t = ((c.y - a.y) * d.y + (c.x - a.x) * d.x) / q;
            if (t < 0.0) {
                t = 0.0;
            }
            if (t > 1.0) {
                t = 1.0;
            }
            const double px = (d.x * t + a.x) - c.x;
            const double py = (t * d.y + a.y) - c.y;
            const double dist = std::sqrt(py * py + px * px);
            if (dist < r) {
                r = dist;
            }
        }
        sh.holes[p] = r;
    }
    return sh;
}

// One function-local static per kind: built on first use, thread-safe by the
// language's static initialisation guarantee.
template <Pockets P> const std::array<Seg, 46>& rails_of() {
    static const std::array<Seg, 46> segs = build_rails(P);
    return segs;
}

template <Pockets P> const Shape& shape_of() {
    static const Shape sh = build_shape(P);
    return sh;
}

} // namespace

// Rebuilds the contour on every call and hands back a copy, unlike rails() and shape(), which
// return references to cached data that lasts for the program's life.
std::vector<V2> contour_of(Pockets pockets) {
    const std::array<V2, 46> pts = build_contour(pockets);
    return std::vector<V2>(pts.begin(), pts.end());
}

const std::array<Seg, 46>& rails(Pockets pockets) {
    switch (pockets) {
    case Pockets::Narrow10: return rails_of<Pockets::Narrow10>();
    case Pockets::Narrow20: return rails_of<Pockets::Narrow20>();
    case Pockets::Tight: return rails_of<Pockets::Tight>();
    case Pockets::Kids: return rails_of<Pockets::Kids>();
    case Pockets::Standard:
    default: return rails_of<Pockets::Standard>();
    }
}

const Shape& shape(Pockets pockets) {
    switch (pockets) {
    case Pockets::Narrow10: return shape_of<Pockets::Narrow10>();
    case Pockets::Narrow20: return shape_of<Pockets::Narrow20>();
    case Pockets::Tight: return shape_of<Pockets::Tight>();
    case Pockets::Kids: return shape_of<Pockets::Kids>();
    case Pockets::Standard:
    default: return shape_of<Pockets::Standard>();
    }
}

// The order of the tests decides the answer: the floor limits come first, then the holes, and only
// then the outline. A spot inside a pocket's outline but outside its hole circle therefore counts
// as Bed. The index means something only for Hole; otherwise it is 0.
Ground ground(Pockets pockets, double x, double y) {
    if (std::fabs(x) >= 145.5 || std::fabs(y) >= 82.5) {
        return Ground{Ground::Floor, 0};
    }
    const Shape& sh = shape(pockets);
    for (std::size_t p = 0; p < HOLE_CENTRES.size(); ++p) {
        const V2 c = HOLE_CENTRES[p];
        const double r = sh.holes[p];
        if (r * r > (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y)) {
            return Ground{Ground::Hole, static_cast<std::uint8_t>(p)};
        }
    }
    // Even-odd rule against the outline.
    bool inside = false;
    for (std::size_t i = 0; i < sh.points.size(); ++i) {
        const V2 a = sh.points[i];
        const V2 b = sh.points[(i + 1) % sh.points.size()];
        // Counts crossings to the right of the point. Comparing both ends with the same strict
        // test skips horizontal edges, so the division below never sees zero, and counts a shared
        // corner once. From (0, 0) only the right cushion at x = 127 lies ahead, giving one flip
        // and Bed.
        if ((a.y > y) != (b.y > y)) {
            const double xc = ((b.x - a.x) * (y - a.y)) / (b.y - a.y) + a.x;
            if (xc > x) {
                inside = !inside;
            }
        }
    }
    return Ground{inside ? Ground::Bed : Ground::Rail, 0};
}

double ball_radius(Pockets pockets) {
    return pockets == Pockets::Kids ? 6.080760000000001 : 4.21852725;
}

// ---- racks ----

std::uint64_t SplitMix64::next() {
    // Unsigned wrap-around is intended. The step is odd, so the state runs through all 2^64 values
    // before repeating.
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
double SplitMix64::unit() {
    return static_cast<double>(next() >> 11) * 0x1p-53;
}

namespace {

// Spots go column by column away from the front spot, with y rising within each column. Index 4 is
// the middle of the third column, and 10 and 14 are the rear corners; rack() relies on these
// positions.
constexpr std::array<V2, 15> TRIANGLE = {
    V2{63.5, 0.0},
    V2{70.80170353011381, -4.21602725},
    V2{70.80170353011381, 4.21602725},
    V2{78.10340706022762, -8.4320545},
    V2{78.10340706022762, 0.0},
    V2{78.10340706022762, 8.4320545},
    V2{85.40511059034145, -12.64808175},
    V2{85.40511059034145, -4.21602725},
    V2{85.40511059034145, 4.21602725},
    V2{85.40511059034145, 12.64808175},
    V2{92.70681412045526, -16.864109},
    V2{92.70681412045526, -8.4320545},
    V2{92.70681412045526, 0.0},
    V2{92.70681412045526, 8.4320545},
    V2{92.70681412045526, 16.864109},
};

constexpr std::array<V2, 9> DIAMOND = {
    V2{63.5, 0.0},
    V2{70.80170353011381, -4.21602725},
    V2{70.80170353011381, 4.21602725},
    V2{78.10340706022762, -8.4320545},
    V2{78.10340706022762, 0.0},
    V2{78.10340706022762, 8.4320545},
    V2{85.40511059034145, -4.21602725},
    V2{85.40511059034145, 4.21602725},
    V2{92.70681412045526, 0.0},
};

// Spaced for the Kids ball radius.
constexpr std::array<V2, 9> SMALL_DIAMOND = {
    V2{63.5, 0.0},
    V2{74.02718526863252, -6.07826},
    V2{74.02718526863252, 6.07826},
    V2{84.55437053726504, -12.15652},
    V2{84.55437053726504, 0.0},
    V2{84.55437053726504, 12.15652},
    V2{95.08155580589758, -6.07826},
    V2{95.08155580589758, 6.07826},
    V2{105.6087410745301, 0.0},
};

// Puts ball order[pos] on spot pos, then wobbles the rack.
template <std::size_t N>
Slots place(const std::array<int, N>& order, const std::array<V2, N>& spots, std::uint64_t seed) {
    // Slots not named in order stay empty, including slot 0 for all three racks. The numbers in
    // order must be distinct, or a later spot would replace an earlier one and a ball would go
    // missing.
    Slots slots{};
    for (std::size_t pos = 0; pos < N; ++pos) {
        slots[order[pos]] = spots[pos];
    }
    return wobble(slots, seed);
}

} // namespace

// Puts ball 8 in the middle of the third column and one ball of each group in the rear corners,
// with flip choosing the sides. The seventh ball of each shuffled group is held back for a corner,
// and the other twelve are shuffled together. Changing the order of the random draws changes the
// rack a seed gives.
Slots rack(std::uint64_t seed) {
    SplitMix64 rng{seed};
    std::array<int, 7> solids = {1, 2, 3, 4, 5, 6, 7};
    std::array<int, 7> stripes = {9, 10, 11, 12, 13, 14, 15};
    shuffle(rng, solids);
    shuffle(rng, stripes);
    const std::uint64_t flip = rng.next() & 1;
    const int corner_a = flip == 1 ? stripes[6] : solids[6];
    const int corner_b = flip == 1 ? solids[6] : stripes[6];
    std::array<int, 12> rest{};
    for (int i = 0; i < 6; ++i) {
        rest[i] = solids[i];
        rest[6 + i] = stripes[i];
    }
    shuffle(rng, rest);

    std::array<int, 15> order = {rest[0],  rest[1], rest[2],  rest[3],  8,
                                 rest[4],  rest[5], rest[6],  rest[7],  rest[8],
                                 corner_a, rest[9], rest[10], rest[11], corner_b};
    return place(order, TRIANGLE, seed);
}

// Ball 1 takes the front spot and ball 9 the centre; the rest are shuffled. The XOR gives this
// rack a different random stream from rack() for the same seed.
Slots rack9(std::uint64_t seed) {
    SplitMix64 rng{seed ^ 0x9B};
    std::array<int, 7> list = {2, 3, 4, 5, 6, 7, 8};
    shuffle(rng, list);
    std::array<int, 9> order = {1,       list[0], list[1], list[2], 9,
                                list[3], list[4], list[5], list[6]};
    return place(order, DIAMOND, seed);
}

// Ball 8 takes the centre among four balls from each group, on the wider spots made for the larger
// Kids balls.
Slots rack_few(std::uint64_t seed) {
    SplitMix64 rng{seed ^ 0xF3};
    std::array<int, 8> list = {1, 2, 3, 4, 9, 10, 11, 12};
    shuffle(rng, list);
    std::array<int, 9> order = {list[0], list[1], list[2], list[3], 8,
                                list[4], list[5], list[6], list[7]};
    return place(order, SMALL_DIAMOND, seed);
}

// Turns and shifts the whole rack as one rigid piece, so distances between balls are kept up to
// rounding. It seeds its own generator, so the movement does not depend on how many draws a
// shuffle used.
Slots wobble(const Slots& slots, std::uint64_t seed) {
    SplitMix64 rng{seed ^ 0x570BB1E5};
    const double u1 = rng.unit();
    const double e = ((u1 + u1) + (-1.0)) * 0.0065;
    // Rational parametrisation of a small rotation: no sine needed.
    const double e2 = e * e;
    // With e in [-0.0065, 0.0065), c and s satisfy c² + s² = 1 and describe a turn of 2·atan(e),
    // at most about 0.013 rad.
    const double c = (1.0 - e2) / (e2 + 1.0);
    const double s = (e + e) / (e2 + 1.0);
    const double u2 = rng.unit();
    const double u3 = rng.unit();
    const double dx = ((u2 + u2) + (-1.0)) * 0.15;
    const double dy = ((u3 + u3) + (-1.0)) * 0.2;
    Slots out = slots;
    for (std::optional<V2>& slot : out) {
        if (!slot) {
            continue;
        }
        const double x = slot->x;
        const double y = slot->y;
        // Rotates about the front spot (63.5, 0), so that ball only receives the shift, below 0.15
        // or so in x and 0.2 in y, while balls further back swing more.
        const double t = x + (-63.5);
        slot = V2{((t * c - y * s) + 63.5) + dx, ((t * s + y * c) + 0.0) + dy};
    }
    return out;
}

} // namespace pool_core::table
