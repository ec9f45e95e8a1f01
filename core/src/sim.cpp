/*
 * Steps a pool shot in fixed ticks until the balls rest or the tick limit is reached. Each tick is
 * cut into sub-steps: the contact-time functions look for the earliest contact, all moving balls
 * advance to that moment, the matching handler changes velocities and spins, and the search starts
 * again on the time left. Pots, flight and friction are then settled once per tick. Everything
 * works on the World's per-ball arrays, where lie says whether a ball is on the bed, on a rail top
 * or in the air, and the handlers append to events in the order things happen. The lifted flag
 * keeps gravity and the flight steps out of shots that stay flat.
 */
#include "core/src/sim.h"

#include "core/src/check.h"
#include "core/src/shot_spec.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

// Formulas below keep the exact operation order of the shared physics: do not
// simplify, reorder or merge expressions, even where algebra says it is equal.

namespace pool_core::sim {

namespace {

// Seconds per tick; with MAX_TICKS at 6000 a shot lasts at most 30 simulated seconds.
constexpr double TICK = 0.005;
// Infinity fails every comparison with the finite time left, so a missing contact needs no
// separate test.
constexpr double NONE = std::numeric_limits<double>::infinity(); // "no contact"
constexpr std::uint32_t MAX_TICKS = 6000;
constexpr double FLOOR_DEPTH = -76.0;
// Upward speed in cm/s below which a bounce is dropped and the ball stays on its surface; without
// such a limit the hops would shrink on and on.
constexpr double STAY_DOWN = 15.0;

// Looks the segment up in the list of numbered rails; a segment not in it, such as a pocket jaw,
// gives nullopt.
std::optional<std::uint8_t> rail_of(std::size_t seg) {
    for (std::size_t r = 0; r < table::RAIL_SEGMENTS.size(); ++r) {
        if (static_cast<std::size_t>(table::RAIL_SEGMENTS[r]) == seg) {
            return static_cast<std::uint8_t>(r);
        }
    }
    return std::nullopt;
}

double sign(double v) {
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

enum class Cand : std::uint8_t { None, Ball, Face, Corner, Edge, Land };

// Sub-step constants derived from the radius.
struct Fixed {
    double r;
    double h;        // cushion and rail-top height
    double four_r2;  // 4R²
    double graze;    // graze bound
    double two_r;    // 2R
    double neg_r;    // -R
    double deep;     // 0.5 - R
    double r2;       // R²
    double shallow2; // (R - 0.5)²

    explicit Fixed(double radius)
        : r(radius), h(radius * 1.6), four_r2(radius * (radius * 4.0)), graze((radius * 4.0) * 0.3),
          two_r(radius + radius), neg_r(-radius), deep(0.5 - radius), r2(radius * radius),
          shallow2((radius + (-0.5)) * (radius + (-0.5))) {}
};

// Face time of a ball against a segment; NONE when there is no contact.
double face_time(const Fixed& f, const table::Seg& s, double x, double y, double vx, double vy) {
    double vn = vy * s.dir.x - vx * s.dir.y;
    if (vn <= 0) return NONE;
    double dist = (y - s.start.y) * s.dir.x - (x - s.start.x) * s.dir.y;
    double t = (f.neg_r - dist) / vn;
    // The ball already overlaps the face. Up to 0.5 cm deep it counts as an immediate contact;
    // deeper, the face is ignored.
    if (t < 0) {
        if (dist > f.deep) return NONE;
        t = 0;
    }
    double along = ((vx * t + x) - s.start.x) * s.dir.x + ((y + vy * t) - s.start.y) * s.dir.y;
    // Contacts beyond either end are left to corner_time, which treats each start point as a post.
    if (along > 0 && along < s.len) return t;
    return NONE;
}

// Corner time of a ball against a segment's start point; a = vy² + vx².
double corner_time(const Fixed& f, const table::Seg& s, double x, double y, double vx, double vy,
                   double a) {
    double ex = x - s.start.x;
    double ey = y - s.start.y;
    double b = vy * ey + vx * ex;
    // The centre is not getting closer to the corner, which also keeps a ball that has just
    // bounced off it from hitting it again.
    if (b >= 0) return NONE;
    double q = ey * ey + ex * ex;
    double c = q - f.r2;
    // Overlapping the corner already: less than 0.5 cm deep is a contact now, deeper is ignored.
    if (c <= 0) {
        if (f.shallow2 < q) return 0.0;
        return NONE;
    }
    double disc = b * b - c * a;
    if (disc < 0) return NONE;
    // The smaller root is the first touch. a cannot be zero here, since b < 0 needs a nonzero
    // velocity.
    return (-b - std::sqrt(disc)) / a;
}

// Time until a flying ball meets the top edge of a segment's face; the caller
// has checked dist < 0 and vn > 0.
double edge_time(const Fixed& f, const table::Seg& seg, double x, double y, double z, double vx,
                 double vy, double vz, double vn, double dist) {
    // z is the height of the ball's underside, so h0 is the centre's height above the rail top.
    // The quadratic is solved in the plane across the segment, as motion along a straight edge
    // does not change the distance to it.
    const double h0 = (z + f.r) - f.h;
    const double b = vz * h0 + vn * dist;
    if (b >= 0) return NONE;
    const double q = h0 * h0 + dist * dist;
    const double c = q - f.r2;
    double te = 0.0;
    if (c <= 0) {
        if (f.shallow2 > q) return NONE;
    } else {
        const double a = vz * vz + vn * vn;
        const double disc = b * b - c * a;
        if (disc < 0) return NONE;
        te = (-b - std::sqrt(disc)) / a;
    }
    if (h0 + vz * te < 0) return NONE; // below the top: that is the face
    const double along =
        ((vx * te + x) - seg.start.x) * seg.dir.x + ((y + vy * te) - seg.start.y) * seg.dir.y;
    if (!(along > 0 && along < seg.len)) return NONE;
    return te;
}

// Bounding boxes of the segments and of runs of consecutive segments (each
// pocket's jaws, each straight cushion), used only to skip far-away segments.
struct Box {
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;

    // Errs on the side of keeping a segment: the reach is applied as a square, so a box near the
    // corner of that square still counts.
    bool near(double x, double y, double reach) const {
        return !(x + reach < x0 || x - reach > x1 || y + reach < y0 || y - reach > y1);
    }
    void add(V2 p) {
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
};

// Half-open ranges of segment numbers that must cover 0 to 45 in order without gaps, because
// GROUP_AT is filled from them and near_segments jumps from one range to the next.
constexpr std::array<std::pair<std::size_t, std::size_t>, 12> GROUPS = {{
    {0, 6},
    {6, 7},
    {7, 15},
    {15, 16},
    {16, 22},
    {22, 23},
    {23, 29},
    {29, 30},
    {30, 38},
    {38, 39},
    {39, 45},
    {45, 46},
}};

constexpr std::array<std::uint8_t, 46> GROUP_AT = [] {
    std::array<std::uint8_t, 46> at{};
    for (std::size_t g = 0; g < GROUPS.size(); ++g) {
        for (std::size_t s = GROUPS[g].first; s < GROUPS[g].second; ++s) {
            at[s] = static_cast<std::uint8_t>(g);
        }
    }
    return at;
}();

struct Boxes {
    std::array<Box, 46> seg;
    std::array<Box, 12> group;
};

Boxes build_boxes(Pockets pockets) {
    const auto& segs = table::rails(pockets);
    Boxes b;
    for (std::size_t s = 0; s < segs.size(); ++s) {
        const V2 a = segs[s].start;
        // A segment stores only its start; it ends where the next one starts, and the last closes
        // the loop at segment 0.
        const V2 e = segs[s + 1 == segs.size() ? 0 : s + 1].start;
        b.seg[s] = Box{a.x, a.x, a.y, a.y};
        b.seg[s].add(e);
    }
    for (std::size_t g = 0; g < GROUPS.size(); ++g) {
        // Seeded from a real segment box, because growing a default Box would stretch it to the
        // origin.
        b.group[g] = b.seg[GROUPS[g].first];
        for (std::size_t s = GROUPS[g].first; s < GROUPS[g].second; ++s) {
            b.group[g].add(segs[s].start);
            b.group[g].add(segs[s + 1 == segs.size() ? 0 : s + 1].start);
        }
    }
    return b;
}

const Boxes& boxes_of(Pockets pockets) {
    // Built once on first use. The enum value is the index, so this list must stay in the order of
    // the Pockets values.
    static const std::array<Boxes, 5> all = {
        build_boxes(Pockets::Standard), build_boxes(Pockets::Narrow10),
        build_boxes(Pockets::Narrow20), build_boxes(Pockets::Tight), build_boxes(Pockets::Kids)};
    return all[static_cast<std::size_t>(pockets)];
}

// The running choice of a sub-step: every candidate is compared with t <= best,
// so of equal times the one examined last wins.
struct Choice {
    double best;
    Cand cand;
    std::size_t i;
    std::size_t j; // the other ball, or the segment number

    // Overwrites without comparing; callers must have checked t against best first.
    void take(double t, Cand c, std::size_t ball, std::size_t other) {
        best = t;
        cand = c;
        i = ball;
        j = other;
    }
};

// Contact time of balls i < j; NONE when they do not meet.
double pair_time(const World& w, const Fixed& f, std::size_t i, std::size_t j) {
    const double dx = w.x[j] - w.x[i];
    const double dy = w.y[j] - w.y[i];
    const double dvx = w.vx[j] - w.vx[i];
    const double dvy = w.vy[j] - w.vy[i];
    if (w.lie[i] == Lie::Bed && w.lie[j] == Lie::Bed) {
        const double b = dy * dvy + dx * dvx;
        // Balls that are separating or keeping their distance are skipped, so a pair that has just
        // been resolved is not hit again at time 0.
        if (b >= 0) return NONE;
        const double c = (dy * dy + dx * dx) - f.four_r2;
        // Touching or overlapping while still closing in: collide at once, which frozen clusters
        // rely on to pass a hit along within one tick.
        if (c <= 0) return 0.0;
        const double a = dvy * dvy + dvx * dvx;
        const double disc = b * b - c * a;
        if (disc < 0) return NONE;
        return (-b - std::sqrt(disc)) / a;
    }
    const double dz = w.z[j] - w.z[i];
    const double dvz = w.vz[j] - w.vz[i];
    const double b = (dy * dvy + dx * dvx) + dz * dvz;
    if (b >= 0) return NONE;
    const double a = (dvx * dvx + dvy * dvy) + dvz * dvz;
    const double c = ((dx * dx + dy * dy) + dz * dz) - f.four_r2;
    // c is the squared centre distance minus 4R², so this branch holds pairs with a gap of up to
    // roughly 0.3 cm, and overlapping ones.
    if (c <= f.graze) {
        // A raised pair that would overlap by less than 0.3 cm only grazes.
        const double q = (f.four_r2 + c) - (b * b) / a;
        // q is the squared centre distance at closest approach: four_r2 + c restores the present
        // squared distance and b² / a takes off the part closed by the motion.
        const double dmin = q > 0 ? std::sqrt(q) : 0.0;
        if (f.two_r - dmin < 0.3) return NONE;
    }
    if (c <= 0) return 0.0;
    const double disc = b * b - c * a;
    if (disc < 0) return NONE;
    return (-b - std::sqrt(disc)) / a;
}

// Time until a flying ball comes down on the bed or the rail top under it.
double landing_time(const World& w, const Fixed& f, std::size_t i) {
    if (w.vz[i] >= 0) return NONE;
    const auto kind = w.under[i].kind;
    if (kind != Ground::Bed && kind != Ground::Rail) return NONE;
    const double height = kind == Ground::Rail ? f.h : 0.0;
    double t = (height - w.z[i]) / w.vz[i];
    if (!(t > 0)) t = 0;
    return t;
}

// Calls fn(s) for the segments that ball (x, y) can reach within `reach`, in order.
template <typename Fn>
void near_segments(const Boxes& boxes, double x, double y, double reach, Fn&& fn) {
    for (std::size_t s = 0; s < GROUP_AT.size(); ++s) {
        const std::size_t g = GROUP_AT[s];
        if (s == GROUPS[g].first && !boxes.group[g].near(x, y, reach)) {
            // Jumps to the last segment of the run, and the loop's increment moves on to the next
            // run. Numbers still rise, which matters because equal times go to the later
            // candidate.
            s = GROUPS[g].second - 1;
            continue;
        }
        if (boxes.seg[s].near(x, y, reach)) fn(s);
    }
}

// Cushion candidates of a ball rolling or sliding on the bed.
void cushions_flat(const World& w, const Fixed& f, const std::array<table::Seg, 46>& segs,
                   const Boxes& boxes, std::size_t i, double rem, Choice& choice) {
    const double x = w.x[i];
    const double y = w.y[i];
    const double vx = w.vx[i];
    const double vy = w.vy[i];
    const double a = vy * vy + vx * vx;
    // The farthest the ball travels in the time left, plus its radius and a centimetre of slack.
    const double reach = (std::sqrt(a) * rem + f.r) + 1.0;
    near_segments(boxes, x, y, reach, [&](std::size_t s) {
        const table::Seg& seg = segs[s];
        const double tl = face_time(f, seg, x, y, vx, vy);
        const double tc = corner_time(f, seg, x, y, vx, vy, a);
        if (tl <= choice.best) {
            // On equal times the corner beats the face, as everywhere else the later test wins.
            if (tc <= tl) {
                choice.take(tc, Cand::Corner, i, s);
            } else {
                choice.take(tl, Cand::Face, i, s);
            }
        } else if (tc <= choice.best) {
            choice.take(tc, Cand::Corner, i, s);
        }
    });
}

// Cushion candidates of a ball flying over the bed or a hole: the face below the
// cushion top, the corner post, or the top edge.
void cushions_raised(const World& w, const Fixed& f, const std::array<table::Seg, 46>& segs,
                     const Boxes& boxes, std::size_t i, double rem, Choice& choice) {
    const double x = w.x[i];
    const double y = w.y[i];
    const double z = w.z[i];
    const double vx = w.vx[i];
    const double vy = w.vy[i];
    const double vz = w.vz[i];
    const double a = vy * vy + vx * vx;
    const double reach = (std::sqrt(a) * rem + f.r) + 1.0;
    near_segments(boxes, x, y, reach, [&](std::size_t s) {
        const table::Seg& seg = segs[s];
        const double tl = face_time(f, seg, x, y, vx, vy);
        // A face contact counts only while the ball's centre is below the cushion top at that
        // moment; higher up the ball meets the edge or passes over.
        if (tl <= choice.best && (vz * tl + z) + f.r < f.h) choice.take(tl, Cand::Face, i, s);
        const double tc = corner_time(f, seg, x, y, vx, vy, a);

        const double vn = vy * seg.dir.x - vx * seg.dir.y;
        const double dist = (y - seg.start.y) * seg.dir.x - (x - seg.start.x) * seg.dir.y;
        double te = NONE;
        // edge_time needs the centre on the table side of the face and moving towards it.
        if (dist < 0 && vn > 0) {
            te = edge_time(f, seg, x, y, z, vx, vy, vz, vn, dist);
        }

        if (tc <= choice.best) {
            // A corner post is as tall as the cushion, so a ball whose centre is above the top
            // then misses it and only the edge is left to test.
            if ((tc * vz + z) + f.r < f.h) {
                if (te <= tc) {
                    choice.take(te, Cand::Edge, i, s);
                } else {
                    choice.take(tc, Cand::Corner, i, s);
                }
            } else if (te <= choice.best) {
                choice.take(te, Cand::Edge, i, s);
            }
        } else if (te <= choice.best) {
            choice.take(te, Cand::Edge, i, s);
        }
    });
}

} // namespace

Params Params::of(Pockets pockets) {
    // The only set with ball_mu above 0, which switches on the friction branch in collide. Its
    // ball_e of 0.85 makes k there 0.925: a ball at 100 cm/s hitting a resting one squarely keeps
    // 7.5 and passes on 92.5.
    if (pockets == Pockets::Kids) {
        return Params{.slide = 196.0,
                      .roll = 16.0,
                      .spin_decay = 9.8,
                      .cushion_e = 0.93,
                      .cushion_mu = 0.9,
                      .cushion_spin = 0.08880468888757326,
                      .capture = 16.64,
                      .pull = 120.0,
                      .ball_e = 0.85,
                      .ball_mu = 0.12,
                      .radius = table::ball_radius(Pockets::Kids),
                      .pockets = Pockets::Kids};
    }
    return Params{.slide = 196.0,
                  .roll = 10.878,
                  .spin_decay = 9.8,
                  .cushion_e = 0.804,
                  .cushion_mu = 0.4,
                  .cushion_spin = 0.12800675875686238,
                  .capture = 8.88,
                  .pull = 120.0,
                  .ball_e = 1.0,
                  .ball_mu = 0.0,
                  .radius = table::ball_radius(pockets),
                  .pockets = pockets};
}

double Event::t() const {
    return std::visit([](const auto& e) { return e.t; }, kind);
}

World World::create(const Slots& slots, const Params& params) {
    // Speeds, spins and heights are not set here, so they rest on World's own defaults, as do the
    // tick count and the event list.
    World w;
    for (std::size_t i = 0; i < BALLS; ++i) {
        if (slots[i]) {
            w.x[i] = slots[i]->x;
            w.y[i] = slots[i]->y;
            w.on_table[i] = true;
        } else {
            w.x[i] = 0.0;
            w.y[i] = 0.0;
            w.on_table[i] = false;
        }
        w.lie[i] = Lie::Bed;
        w.under[i] = Ground{Ground::Bed, 0};
        w.floored[i] = false;
    }
    w.params = params;
    return w;
}

void World::strike_lifted(std::size_t i, const shot::ShotSpec& spec) {
    POOL_ASSERT(i < BALLS);
    const double r = params.radius;
    const double dx = spec.dir.x;
    const double dy = spec.dir.y;
    const double speed = spec.speed;
    const double sx = spec.sx;
    const double sy = spec.sy;
    const double lift = spec.lift;
    // Level cue: no bounce and no flight. Rolling without slip along +x means wy = -vx / r, so sy
    // = 0.8 starts the ball with four fifths of its rolling spin, and a negative sy gives
    // backspin.
    if (lift <= 0) {
        vx[i] = dx * speed;
        vy[i] = dy * speed;
        double k = speed / r;
        wx[i] = (dy * sy) * k;
        wy[i] = (sy * (-dx)) * k;
        wz[i] = sx * k;
        return;
    }
    double m = lift;
    if (shot::MAX_LIFT < lift) m = shot::MAX_LIFT;
    // m is the sine and c the cosine of the elevation, so lift 0.6 sends 0.8 of the speed along
    // the table and 0.6 down into the bed.
    double c = std::sqrt(1.0 - m * m);
    double k = speed / r;
    double h = speed * c;
    vx[i] = dx * h;
    vy[i] = h * dy;
    // Side spin follows the tilted cue: c of it stays about the vertical axis and m of it turns
    // about the shot direction, which is what curves the path.
    double q = sx * k;
    wx[i] = (dy * sy) * k - (dx * q) * m;
    wy[i] = (sy * (-dx)) * k - (dy * q) * m;
    wz[i] = c * q;
    // Rebound factor off the bed, rising from 0.5 at level to 0.92 at MAX_LIFT. Above SKID_LIFT
    // side offset lowers it again, down to 0.15 at full lift and full side.
    double e0 = 0.5 + (0.42000000000000004 * m) / shot::MAX_LIFT;
    double rr = 0.0;
    if (m > shot::SKID_LIFT) rr = (-shot::SKID_LIFT + m) / shot::SKID_SPAN;
    double g = (-sx < sx ? sx : -sx) / 0.8;
    if (1.0 < g) g = 1.0;
    double e = e0 - ((-0.15 + e0) * rr) * g;
    double vi = speed * m;
    // Caps the upward speed at 420 cm/s. For speed 500 and lift 0.6, vi is 300 and e about 0.756,
    // so the ball leaves at about 227 and the cap is not reached.
    if ((speed * e) * m > 420.0) e = 420.0 / vi;
    bounce(i, vi, e, (1.0 - m) * 0.2);
    // Too weak a hop is cancelled, and the ball slides off on the bed like a level stroke.
    if (vz[i] < STAY_DOWN) {
        vz[i] = 0.0;
    } else {
        take_off(i);
    }
}

bool World::moving(std::size_t i) const {
    POOL_ASSERT(i < BALLS);
    return vx[i] != 0 || vy[i] != 0 || vz[i] != 0;
}

bool World::ball_active(std::size_t i) const {
    POOL_ASSERT(i < BALLS);
    // Spin about the vertical axis alone does not keep a shot running, while wx or wy does,
    // because slip on the cloth turns it into motion. An airborne ball counts even at zero
    // velocity, as it has yet to fall.
    return on_table[i] && (moving(i) || wx[i] != 0 || wy[i] != 0 || lie[i] == Lie::Air);
}

Slots World::positions() const {
    Slots out;
    for (std::size_t i = 0; i < BALLS; ++i) out[i] = position(i);
    return out;
}

std::optional<V2> World::position(std::size_t ball) const {
    if (ball >= BALLS || !on_table[ball]) return std::nullopt;
    return V2{x[ball], y[ball]};
}

void World::record_bends() {
    // Starts an empty list, replacing one already there. Handlers add bends only while the list
    // exists, so call this before the first tick to get the whole path.
    bends.emplace();
}

bool World::tick() {
    bool any = false;
    for (std::size_t i = 0; i < BALLS; ++i) {
        if (ball_active(i)) {
            any = true;
            break;
        }
    }
    if (ticks > MAX_TICKS - 1 || !any) {
        finish();
        return false;
    }
    if (lifted) {
        for (std::size_t i = 0; i < BALLS; ++i) {
            // 981 cm/s² over 0.005 s, applied once per tick. Flight is therefore straight within a
            // tick, which lets the contact times be solved as linear and quadratic equations.
            if (on_table[i] && lie[i] == Lie::Air) vz[i] = vz[i] + (-4.905);
        }
    }
    const auto& segs = table::rails(params.pockets);
    const Boxes& boxes = boxes_of(params.pockets);
    const Fixed f(params.radius);
    const double r = f.r;

    // Only the pocket and flight passes take balls off the table, so the set of
    // balls on it is fixed for the sub-steps.
    std::array<std::size_t, BALLS> live{};
    std::size_t n_live = 0;
    std::uint32_t live_bits = 0;
    for (std::size_t i = 0; i < BALLS; ++i) {
        if (!on_table[i]) continue;
        live[n_live++] = i;
        live_bits |= std::uint32_t{1} << i;
    }

    double rem = TICK;
    for (int step = 0;; ++step) {
        double v2max = 0.0;
        for (std::size_t i = 0; i < BALLS; ++i) {
            if (!on_table[i]) continue;
            double v2 = vy[i] * vy[i] + vx[i] * vx[i];
            if (v2 > v2max) v2max = v2;
        }
        // Balls inside xlim and ylim cannot reach a cushion in the time left and skip the segment
        // search. At a top speed of 400 cm/s and a full tick the margin is 2 + r + 1 cm.
        const double margin = ((std::sqrt(v2max) * rem) + r) + 1.0;
        const double xlim = 117.0 - margin;
        const double ylim = 63.5 - margin;

        // With no contact found, best stays at rem and the move below uses up the whole tick.
        Choice choice{rem, Cand::None, 0, 0};

        PerBall<bool> mv{};
        std::uint32_t moving_bits = 0;
        for (std::size_t i = 0; i < BALLS; ++i) {
            mv[i] = on_table[i] && moving(i);
            if (mv[i]) moving_bits |= std::uint32_t{1} << i;
        }
        // Pruning only: a pair or segment farther away than a ball can travel in
        // rem (plus a centimetre of slack) yields no time <= rem, so skipping it
        // cannot change the chosen candidate.
        const double pair_reach = ((std::sqrt(v2max) * rem) * 2.0 + f.two_r) + 1.0;
        const double pair_reach2 = pair_reach * pair_reach;

        for (std::size_t li = 0; li < n_live; ++li) {
            const std::size_t i = live[li];
            // Partners after i in ball order: every ball on the table when i moves,
            // else only the moving ones (two resting balls never meet). Same pairs,
            // same order as visiting them all.
            std::uint32_t later = live_bits & ~((std::uint32_t{2} << i) - 1);
            if (!mv[i]) later &= moving_bits;
            // Reads the lowest set bit and then clears it, so partners come in rising order; for i
            // = 2 the mask has removed bits 0 to 2.
            for (; later != 0; later &= later - 1) {
                const auto j = static_cast<std::size_t>(std::countr_zero(later));
                const double dx = x[j] - x[i];
                const double dy = y[j] - y[i];
                if (dx * dx + dy * dy > pair_reach2) continue;
                const double t = pair_time(*this, f, i, j);
                if (t <= choice.best) choice.take(t, Cand::Ball, i, j);
            }
            // Tested after the pairs and before the cushions; this order decides ties and must not
            // change.
            if (lie[i] == Lie::Air) {
                const double t = landing_time(*this, f, i);
                if (t <= choice.best) choice.take(t, Cand::Land, i, 0);
            }
            if (!mv[i] || (xlim > std::fabs(x[i]) && ylim > std::fabs(y[i]))) continue;
            if (lie[i] == Lie::Bed) {
                cushions_flat(*this, f, segs, boxes, i, rem, choice);
            } else if (lie[i] == Lie::Air &&
                       (under[i].kind == Ground::Bed || under[i].kind == Ground::Hole)) {
                cushions_raised(*this, f, segs, boxes, i, rem, choice);
            }
        }

        const double best = choice.best;
        const Cand cand = choice.cand;
        const std::size_t ci = choice.i;
        const std::size_t cj = choice.j;
        // Every moving ball advances to the same instant, so the handler below sees the positions
        // at contact. Those on the bed keep z as it is.
        for (std::size_t i = 0; i < BALLS; ++i) {
            if (!mv[i]) continue;
            x[i] = vx[i] * best + x[i];
            y[i] = vy[i] * best + y[i];
            if (lie[i] != Lie::Bed) z[i] = vz[i] * best + z[i];
        }

        if (cand != Cand::None) {
            // Time since the strike: full ticks, the part of this tick already used, and the step
            // just made. With 10 ticks done, rem 0.003 and best 0.001 it is 0.05 + 0.002 + 0.001 =
            // 0.053.
            const double t = ((TICK - rem) + static_cast<double>(ticks) * TICK) + best;
            switch (cand) {
            case Cand::Ball: collide(ci, cj, t); break;
            case Cand::Face: {
                const table::Seg& seg = segs[cj];
                rail(ci, seg.dir.x, seg.dir.y, -seg.dir.y, seg.dir.x, t, rail_of(cj));
                break;
            }
            case Cand::Corner: {
                const table::Seg& seg = segs[cj];
                // A corner has no direction of its own, so the normal is the line from the ball's
                // centre to the post and the tangent is at right angles to it. This needs the
                // positions already advanced.
                double ex = seg.start.x - x[ci];
                double ey = seg.start.y - y[ci];
                double d = std::sqrt(ey * ey + ex * ex);
                rail(ci, ey / d, (-ex) / d, ex / d, ey / d, t, std::nullopt);
                break;
            }
            case Cand::Edge: edge(ci, cj, t); break;
            case Cand::Land: land(ci, t); break;
            case Cand::None: break;
            }
        }

        rem = rem - best;
        // Stops when the tick is used up or after 64 sub-steps, so a cluster with ever more
        // contacts at time 0 cannot hold the loop; time left then is not simulated.
        if (!(rem > 0.00000000001 && step < 63)) break;
    }

    // Pots come before friction, so a ball that drops in this tick is already off the table when
    // motion_pass runs.
    pocket_pass();
    if (lifted) flight_pass();

    motion_pass();

    ticks = ticks + 1;
    if (ticks >= MAX_TICKS) {
        finish();
        return false;
    }
    for (std::size_t i = 0; i < BALLS; ++i) {
        if (ball_active(i)) return true;
    }
    finish();
    return false;
}

// Applies one tick of cloth friction. Balls in the air match neither branch and keep their speed
// and spin.
void World::motion_pass() {
    const double r = params.radius;
    const double k25 = 2.5 / r;
    for (std::size_t i = 0; i < BALLS; ++i) {
        if (!ball_active(i)) continue;
        if (lie[i] == Lie::Bed) {
            // Velocity of the ball's lowest point over the cloth; zero means pure rolling.
            double ux = wy[i] * r + vx[i];
            double uy = vy[i] - wx[i] * r;
            double u = std::sqrt(uy * uy + ux * ux);
            // Time until slipping ends. Friction slows the ball at slide and changes its spin
            // speed by 2.5 times that, so slip shrinks at 3.5 * slide. With slide 196, a slip of
            // 1.715 cm/s ends after 0.0025 s, half a tick.
            double ts = u / (params.slide * 3.5);
            if (ts > 1e-11) {
                double mn = 0.005 < ts ? 0.005 : ts;
                double k = (params.slide * mn) / u;
                double ax = (-ux) * k;
                double ay = (-uy) * k;
                vx[i] = vx[i] + ax;
                vy[i] = vy[i] + ay;
                wx[i] = wx[i] - ay * k25;
                wy[i] = k25 * ax + wy[i];
            }
            // Slipping ended within the tick, so the rest of it is rolling: speed falls by roll
            // times that rest, and the spin is set to match the speed exactly.
            if (ts < 0.005) {
                double s = std::sqrt(vy[i] * vy[i] + vx[i] * vx[i]);
                double fr = 0.0;
                // Below this speed fr stays 0, which brings the ball to an exact stop, avoids
                // dividing by zero and lets ball_active turn false.
                if (!(s < 1e-9)) {
                    fr = 1.0 - ((0.005 - ts) * params.roll) / s;
                    if (!(fr > 0)) fr = 0.0;
                }
                vx[i] = vx[i] * fr;
                vy[i] = fr * vy[i];
                wx[i] = vy[i] / r;
                wy[i] = (-vx[i]) / r;
            }
            double d = params.spin_decay * 0.005;
            if (wz[i] > 0) {
                wz[i] = wz[i] - d;
                if (!(wz[i] > 0)) wz[i] = 0.0;
            } else {
                // A spin of 0 also comes this way, becomes d and is set back to 0 by the next
                // test.
                wz[i] = d + wz[i];
                if (!(wz[i] < 0)) wz[i] = 0.0;
            }
        } else if (lie[i] == Lie::Rail) {
            double s = std::sqrt(vy[i] * vy[i] + vx[i] * vx[i]);
            double fr = 0.0;
            if (!(s < 1e-9)) {
                // A rail top takes 0.15 cm/s per tick off a rolling ball, with no sliding phase.
                fr = (-0.15 / s) + 1.0;
                if (!(fr > 0)) fr = 0.0;
            }
            vx[i] = vx[i] * fr;
            vy[i] = fr * vy[i];
            wx[i] = vy[i] / r;
            wy[i] = (-vx[i]) / r;
            wz[i] = 0.0;
        }
    }
}

void World::collide(std::size_t i, std::size_t j, double t) {
    POOL_ASSERT(i < BALLS && j < BALLS);
    const double r = params.radius;
    // Share of the closing speed handed over along the line of centres; ball_e 1 gives 1, a full
    // exchange of the normal speeds.
    const double k = (params.ball_e + 1.0) * 0.5;
    double ui = 0.0;
    double uj = 0.0;
    const bool flat = lie[i] == Lie::Bed && lie[j] == Lie::Bed;
    if (flat) {
        double dx = x[j] - x[i];
        double dy = y[j] - y[i];
        double d = std::sqrt(dy * dy + dx * dx);
        double nx = dx / d;
        double ny = dy / d;
        ui = ny * vy[i] + nx * vx[i];
        uj = ny * vy[j] + nx * vx[j];
        double jj = (uj - ui) * k;
        if (params.ball_mu > 0) {
            double s = (wz[i] + wz[j]) * r + ((vy[i] - vy[j]) * nx - (vx[i] - vx[j]) * ny);
            // The tangential change that would just end the slip between the surfaces: fr alters
            // each ball's sideways speed by fr and its spin speed by 2.5 fr, so slip falls by 2 +
            // 5 = 7 times fr. It is capped by the friction limit b.
            double a = std::fabs(s) / 7.0;
            double b = params.ball_mu * std::fabs(jj);
            double fr = (a < b ? a : b) * sign(s);
            double px = (-ny) * fr;
            double py = nx * fr;
            vx[i] = vx[i] - px;
            vy[i] = vy[i] - py;
            vx[j] = px + vx[j];
            vy[j] = py + vy[j];
            double w = (2.5 / r) * fr;
            wz[i] = wz[i] - w;
            wz[j] = wz[j] - w;
        }
        vx[i] = vx[i] + nx * jj;
        vy[i] = vy[i] + ny * jj;
        vx[j] = vx[j] - nx * jj;
        vy[j] = vy[j] - ny * jj;
    } else {
        // With either ball raised the normal has a vertical part, so the hit can push one ball up
        // and the other down. No friction acts here and spins stay as they are.
        double dx = x[j] - x[i];
        double dy = y[j] - y[i];
        double dz = z[j] - z[i];
        double d = std::sqrt(dz * dz + (dy * dy + dx * dx));
        double nx = dx / d;
        double ny = dy / d;
        double nz = dz / d;
        ui = vz[i] * nz + (vy[i] * ny + nx * vx[i]);
        uj = vz[j] * nz + (vy[j] * ny + vx[j] * nx);
        double jj = (uj - ui) * k;
        vx[i] = vx[i] + nx * jj;
        vy[i] = vy[i] + ny * jj;
        vz[i] = vz[i] + jj * nz;
        vx[j] = vx[j] - nx * jj;
        vy[j] = vy[j] - ny * jj;
        vz[j] = vz[j] - jj * nz;
    }
    events.push_back(Event::Hit{t, i, j, std::fabs(ui - uj)});
    if (bends) {
        bends->push_back(Bend{BendKind{BendKind::Ball, j, 0}, t, i, V2{x[i], y[i]}});
        bends->push_back(Bend{BendKind{BendKind::Ball, i, 0}, t, j, V2{x[j], y[j]}});
    }
    if (!flat) {
        for (std::size_t b : {i, j}) {
            if (lie[b] == Lie::Air) continue;
            double v = vz[b];
            // A resting ball pushed down rebounds from its surface at once. On the bed, 40 cm/s
            // down returns 20 and takes off, while 20 returns 10 and is dropped to 0.
            if (v < 0) v = lie[b] == Lie::Rail ? -v * 0.45 : -v * 0.5;
            if (v > STAY_DOWN) {
                vz[b] = v;
                take_off(b);
            } else {
                vz[b] = 0.0;
            }
        }
    }
}

// (tx, ty) is the cushion's direction and (nx, ny) the normal pointing into it, so vn is positive
// on approach. rail_no is nullopt where the contact is no numbered rail.
void World::rail(std::size_t i, double tx, double ty, double nx, double ny, double t,
                 std::optional<std::uint8_t> rail_no) {
    const double r = params.radius;
    double vn = ny * vy[i] + nx * vx[i];
    double vt = vy[i] * ty + vx[i] * tx;
    // Slip along the cushion, including side spin. Its friction, limited by how hard the ball
    // hits, is what makes side spin change the rebound angle.
    double sv = vt - wz[i] * r;
    double a = params.cushion_mu * std::fabs(vn);
    double b = std::fabs(sv) / 2.5;
    double fr = (a < b ? a : b) * sign(sv);
    // The normal speed turns round and shrinks: with cushion_e 0.804, 100 cm/s in comes back as
    // 80.4.
    double en = (-params.cushion_e) * vn;
    double vt2 = vt - fr / 2.5;
    vx[i] = tx * vt2 + nx * en;
    vy[i] = vt2 * ty + en * ny;
    double k = vn * params.cushion_spin;
    wx[i] = wx[i] - tx * k;
    wy[i] = wy[i] - ty * k;
    wz[i] = (2.5 / r) * fr + wz[i];
    events.push_back(Event::Cushion{t, i, rail_no, std::fabs(vn), V2{x[i], y[i]}});
    if (bends) bends->push_back(Bend{BendKind{BendKind::Cushion, 0, 0}, t, i, V2{x[i], y[i]}});
}

void World::edge(std::size_t i, std::size_t seg_no, double t) {
    const double r = params.radius;
    const double h = r * 1.6;
    const table::Seg& s = table::rails(params.pockets)[seg_no];
    double dist = (y[i] - s.start.y) * s.dir.x - (x[i] - s.start.x) * s.dir.y;
    double h0 = (r + z[i]) - h;
    double d = std::sqrt(h0 * h0 + dist * dist);
    // Unit normal from the cushion's top edge to the ball's centre. dist is negative on the table
    // side, so it points back over the table and upwards when the centre is above the top.
    double nx = (dist * (-s.dir.y)) / d;
    double ny = (dist * s.dir.x) / d;
    double nz = h0 / d;
    double vn = vz[i] * nz + (vy[i] * ny + vx[i] * nx);
    // Already leaving the edge: nothing changes and no event is written.
    if (vn >= 0) return;
    double k = (params.cushion_e + 1.0) * vn;
    vx[i] = vx[i] - nx * k;
    vy[i] = vy[i] - ny * k;
    vz[i] = vz[i] - nz * k;
    events.push_back(Event::Cushion{t, i, rail_of(seg_no), -vn, V2{x[i], y[i]}});
    if (bends) bends->push_back(Bend{BendKind{BendKind::Cushion, 0, 0}, t, i, V2{x[i], y[i]}});
}

// vi is the downward speed as a positive number. The rebound is set before the slip test, so a
// ball landing without slip still gets its new vz.
void World::bounce(std::size_t i, double vi, double e, double mu) {
    const double r = params.radius;
    vz[i] = vi * e;
    double ux = wy[i] * r + vx[i];
    double uy = vy[i] - wx[i] * r;
    double u = std::sqrt(uy * uy + ux * ux);
    if (!(u > 1e-11)) return;
    double jj = vi * ((e + 1.0) * mu);
    // Friction either ends the slip, at a speed change of u / 3.5, or stops at its limit. Landing
    // at 100 with e 0.5 and mu 0.2 allows 30; a slip of 70 needs only 20, so it ends.
    double f = u / 3.5 < jj ? u / 3.5 : jj;
    double gx = (-ux) / u;
    double gy = (-uy) / u;
    double ax = gx * f;
    double ay = gy * f;
    vx[i] = vx[i] + ax;
    vy[i] = vy[i] + ay;
    wx[i] = wx[i] - ay * (2.5 / r);
    wy[i] = (2.5 / r) * ax + wy[i];
}

void World::land(std::size_t i, double t) {
    const Ground g = under[i];
    const bool on_rail = g.kind == Ground::Rail;
    // Put exactly on the surface, so rounding in the flight cannot leave the ball above or below
    // it.
    z[i] = on_rail ? params.radius * 1.6 : 0.0;
    if (vz[i] >= 0) return;
    double v = vz[i];
    if (on_rail) {
        bounce(i, -v, 0.45, 0.25);
    } else {
        bounce(i, -v, 0.5, 0.2);
    }
    events.push_back(Event::Land{t, i, on_rail, -v});
    // On the bed, landing at 29 cm/s gives 14.5 and the ball settles; at 30 it gives 15 and
    // bounces once more, still in the air.
    if (vz[i] < STAY_DOWN) {
        vz[i] = 0.0;
        lie[i] = on_rail ? Lie::Rail : Lie::Bed;
    }
}

void World::take_off(std::size_t i) {
    POOL_ASSERT(i < BALLS);
    lie[i] = Lie::Air;
    // Refreshed here because landing_time and the cushion tests may read it in a later sub-step of
    // this tick, before flight_pass updates it.
    under[i] = table::ground(params.pockets, x[i], y[i]);
    // From now on tick applies gravity and runs flight_pass, and finish looks for balls left off
    // the bed.
    lifted = true;
}

void World::drop_in(std::size_t i, std::uint8_t pocket, double t) {
    POOL_ASSERT(i < BALLS);
    // The event and the bend must be written before kill, which wipes the speed.
    events.push_back(Event::Pot{t, i, pocket, std::sqrt(vy[i] * vy[i] + vx[i] * vx[i])});
    if (bends) {
        bends->push_back(Bend{BendKind{BendKind::Pocket, 0, pocket}, t, i, V2{x[i], y[i]}});
    }
    kill(i);
}

// Clears all motion so that the ball no longer counts as moving; x and y keep their last values,
// but position reports none.
void World::kill(std::size_t i) {
    POOL_ASSERT(i < BALLS);
    on_table[i] = false;
    vx[i] = 0.0;
    vy[i] = 0.0;
    vz[i] = 0.0;
    wx[i] = 0.0;
    wy[i] = 0.0;
    wz[i] = 0.0;
    z[i] = 0.0;
    lie[i] = Lie::Bed;
}

// A ball still in the air or on a rail top at the end is lost. Calling this again adds nothing,
// because kill has taken those balls off the table.
void World::finish() {
    if (!lifted) return;
    const double t = static_cast<double>(ticks) * TICK;
    for (std::size_t i = 0; i < BALLS; ++i) {
        if (!on_table[i] || lie[i] == Lie::Bed) continue;
        events.push_back(Event::Lost{t, i, false});
        if (bends) bends->push_back(Bend{BendKind{BendKind::Lost, 0, 0}, t, i, V2{x[i], y[i]}});
        kill(i);
    }
}

void World::pocket_pass() {
    const double r = params.radius;
    // The end of the current tick, as ticks is only raised after the passes.
    const double t = static_cast<double>(ticks + 1) * TICK;
    const double c2 = params.capture * params.capture;
    const double r2 = r * r;
    const double xin = 127 - r;
    const double yin = 63.5 - r;
    for (std::size_t k = 0; k < BALLS; ++k) {
        if (!on_table[k] || !moving(k) || lie[k] != Lie::Bed) continue;
        // Balls whose edge is still within the 127 by 63.5 half-size of the bed skip the hole
        // search.
        if (std::fabs(x[k]) <= xin && std::fabs(y[k]) <= yin) continue;
        for (std::size_t p = 0; p < table::HOLE_CENTRES.size(); ++p) {
            const V2 c = table::HOLE_CENTRES[p];
            double dx = c.x - x[k];
            double dy = c.y - y[k];
            double d2 = dy * dy + dx * dx;
            if (!(d2 < c2)) continue;
            // Inside the capture radius the hole draws a moving ball in, harder the farther it is
            // from the centre: 5 cm away with pull 120 adds 3 cm/s per tick. The ball drops once
            // its centre is within R.
            vx[k] = vx[k] + (dx * params.pull) * 0.005;
            vy[k] = (dy * params.pull) * 0.005 + vy[k];
            if (!(r2 > d2)) continue;
            // A ball on the bed has z = vz = 0, so kill() zeroes nothing more here.
            drop_in(k, static_cast<std::uint8_t>(p), t);
            break;
        }
    }
}

void World::flight_pass() {
    const double t = static_cast<double>(ticks + 1) * TICK;
    for (std::size_t k = 0; k < BALLS; ++k) {
        if (!on_table[k] || lie[k] == Lie::Bed) continue;
        const Ground g = table::ground(params.pockets, x[k], y[k]);
        // Ground is read again after the tick's movement, and the next tick's sub-steps rely on
        // it.
        under[k] = g;
        switch (g.kind) {
        case Ground::Bed:
            if (lie[k] == Lie::Rail) {
                // Rolled off the rail top over the bed, so it starts to fall from its present
                // height.
                lie[k] = Lie::Air;
            } else if (z[k] < 0) {
                // Catches a ball that came below bed level over other ground, where landing_time
                // gave no contact.
                land(k, t);
            }
            break;
        case Ground::Hole:
            lie[k] = Lie::Air;
            if (z[k] < 0) drop_in(k, g.pocket, t);
            break;
        case Ground::Rail:
            if (z[k] < 0) {
                // Below bed level under the rail the ball is taken as potted in the nearest hole;
                // p == 0 seeds the search and equal distances keep the lower number.
                std::uint8_t best = 0;
                double best_d2 = 0.0;
                for (std::size_t p = 0; p < table::HOLE_CENTRES.size(); ++p) {
                    double dx = x[k] - table::HOLE_CENTRES[p].x;
                    double dy = y[k] - table::HOLE_CENTRES[p].y;
                    double d2 = dx * dx + dy * dy;
                    if (p == 0 || d2 < best_d2) {
                        best = static_cast<std::uint8_t>(p);
                        best_d2 = d2;
                    }
                }
                drop_in(k, best, t);
            }
            break;
        case Ground::Floor:
            lie[k] = Lie::Air;
            // Reports leaving the table once per ball. The ball then falls on until FLOOR_DEPTH,
            // where it is lost and taken off.
            if (!floored[k]) {
                floored[k] = true;
                events.push_back(Event::Floor{t, k});
            }
            if (z[k] < FLOOR_DEPTH) {
                events.push_back(Event::Lost{t, k, true});
                if (bends) {
                    bends->push_back(Bend{BendKind{BendKind::Lost, 0, 0}, t, k, V2{x[k], y[k]}});
                }
                kill(k);
            }
            break;
        }
    }
}

} // namespace pool_core::sim
