/*
 * Moves potted balls and eased numbers through time, without drawing them. Sink::enter turns a
 * ball's table state into a falling ball, taking its pocket circle from hole(), and Sink::run then
 * advances it in short slices until done() holds. Rack::step takes balls from a waiting list into
 * a queue that rolls down the tray, with under_wait giving a travel time by pocket. Tween, Intro
 * and Squash keep start times and compute from them. State lives in these structs; the one shared
 * datum is the hole table, built once and then only read.
 */
#include "client/src/table/fx.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pool_client::fx {

namespace {

double len(V2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The pocket points of the table input, for the tray's travel time.
constexpr std::array<V2, 6> POCKET_POINTS = {
    V2{-130.8, 67.3},  V2{0.0, 72.0},  V2{130.8, 67.3},
    V2{-130.8, -67.3}, V2{0.0, -72.0}, V2{130.8, -67.3},
};

// Contour points strictly between these indices make each pocket's mouth.
constexpr std::array<std::pair<int, int>, 6> MOUTHS = {
    std::pair{0, 6},   std::pair{7, 15},  std::pair{16, 22},
    std::pair{39, 45}, std::pair{30, 38}, std::pair{23, 29},
};

// Finds the circle through the first and last mouth points that also holds the points on the deep
// side of their chord. The centre slides from the chord's middle m along n by s, the largest shift
// a point asks for. With a half chord of 3 and one point 9 deep over the middle, s = (81 - 9) / 18
// = 4 and the radius is 5. Fewer than two points give a zero circle.
Hole mouth_circle(const std::vector<V2>& contour, int from, int to) {
    std::vector<V2> pts(contour.begin() + from + 1, contour.begin() + to);
    if (pts.size() < 2) return {};
    const V2 e = pts.front();
    const V2 f = pts.back();
    const V2 m{(e.x + f.x) / 2.0, (e.y + f.y) / 2.0};
    const double h = len(V2{f.x - e.x, f.y - e.y}) / 2.0;
    const double cl = len(V2{f.x - e.x, f.y - e.y});
    V2 n{-(f.y - e.y) / cl, (f.x - e.x) / cl};
    double far = 0.0;
    for (V2 q : pts) {
        const double dist = n.x * (q.x - m.x) + n.y * (q.y - m.y);
        if (std::abs(dist) > std::abs(far)) far = dist;
    }
    if (far < 0.0) n = V2{-n.x, -n.y};
    double s = -std::numeric_limits<double>::infinity();
    for (V2 q : pts) {
        const double dn = n.x * (q.x - m.x) + n.y * (q.y - m.y);
        if (dn > 1e-9) {
            const double qm2 = (q.x - m.x) * (q.x - m.x) + (q.y - m.y) * (q.y - m.y);
            s = std::max(s, (qm2 - h * h) / (2.0 * dn));
        }
    }
    if (!std::isfinite(s)) s = 0.0;
    const V2 c{m.x + s * n.x, m.y + s * n.y};
    return Hole{c, len(V2{c.x - e.x, c.y - e.y})};
}

} // namespace

// Halfway through, k = 1 - 0.5^3 = 0.875, so most of the change comes early. A duration of zero or
// less gives the target at once, even before start.
double Tween::value(double t) const {
    if (duration <= 0.0 || t >= start + duration) return to;
    if (t <= start) return from;
    const float x = std::clamp(static_cast<float>((t - start) / duration), 0.0f, 1.0f);
    const float k = 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);
    return from + static_cast<double>(k) * (to - from);
}

void Tween::run(double target, double now, double at, double d) {
    // This must come first: value() reads the old segment, which the next lines overwrite. It is
    // what keeps a number from jumping when it is retargeted midway.
    from = value(now);
    to = target;
    start = std::isnan(now) ? at : std::max(now, at);
    duration = d;
}

double Intro::end() const {
    const double base = start + (stake >= 1 ? 2.7 : 1.9);
    // Closing can only shorten the card. With start 10 and no stake it ends at 11.9; closing at
    // 10.5 gives 10.85, closing at 11.8 still gives 11.9.
    return closing ? std::min(base, *closing + 0.35) : base;
}

Quat turn(const Quat& q, const std::array<float, 3>& r) {
    const float a = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    // A zero angle would divide by zero just below, and a broken vector would spoil the ball's
    // orientation for good, so q stays as it is.
    if (a == 0.0f || !std::isfinite(a)) return q;
    const float s = std::sin(a / 2.0f) / a;
    const float px = r[0] * s, py = r[1] * s, pz = r[2] * s, pw = std::cos(a / 2.0f);
    const float x = pw * q[0] + px * q[3] + py * q[2] - pz * q[1];
    const float y = pw * q[1] - px * q[2] + py * q[3] + pz * q[0];
    const float z = pw * q[2] + px * q[1] - py * q[0] + pz * q[3];
    const float w = pw * q[3] - px * q[0] - py * q[1] - pz * q[2];
    // Rescaling to unit length keeps rounding errors from building up over many small turns.
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(n > 0.0f)) return IDENTITY;
    return Quat{x / n, y / n, z / n, w / n};
}

Hole hole(pool_core::table::Pockets pockets, std::uint8_t pocket) {
    // Built at the first call for the five table kinds. Later lookups clamp the kind to 4 and wrap
    // the pocket, so 7 reads as 1.
    static const auto table = [] {
        std::array<std::array<Hole, 6>, 5> t{};
        for (std::size_t k = 0; k < 5; ++k) {
            const auto contour =
                pool_core::table::contour_of(static_cast<pool_core::table::Pockets>(k));
            for (std::size_t p = 0; p < 6; ++p)
                t[k][p] = mouth_circle(contour, MOUTHS[p].first, MOUTHS[p].second);
        }
        return t;
    }();
    const auto k = std::min<std::size_t>(static_cast<std::size_t>(pockets), 4);
    return table[k][pocket % 6];
}

Sink Sink::enter(V2 at, V2 vel, std::array<double, 3> spin, Quat orientation, std::uint8_t ball,
                 std::uint8_t pocket, pool_core::table::Pockets kind) {
    Sink k;
    k.at = at;
    k.vel = vel;
    k.spin = spin;
    k.orientation = orientation;
    k.ball = ball;
    k.pocket = pocket;
    k.hole = fx::hole(kind, pocket);
    k.radius = pool_core::table::ball_radius(kind);
    const double r = k.radius;
    const V2 off{at.x - k.hole.centre.x, at.y - k.hole.centre.y};
    const double d = len(off);
    // s is how far the ball's centre has passed the hole's edge. The ball is set leaning on that
    // edge: with r = 5 and s = 3, z = 4 - 5 = -1. The 0.95 cap keeps the root above zero, since vz
    // divides by it.
    const double s = std::min(k.hole.radius - d, 0.95 * r);
    k.z = s > 0.0 ? std::min(std::sqrt(r * r - s * s) - r, 0.0) : 0.0;
    k.vz = 0.0;
    if (d > 1e-9 && s > 0.0) {
        const double vr = (vel.x * off.x + vel.y * off.y) / d;
        // Both terms are negative and the gentler one wins: tipping over the edge, or free fall
        // for the time s / |vr|. With r = 5, s = 3 and vr = -100 that is -75 against -12, so -12.
        if (vr < 0.0) k.vz = std::max((s / std::sqrt(r * r - s * s)) * vr, 400.0 * s / vr);
    }
    k.inside = d <= k.inner();
    k.rolling = s <= 0.0;
    return k;
}

double Sink::inner() const {
    // The floor of 0.3 leaves a ball some room even in a hole barely wider than itself.
    return std::max(hole.radius - 0.85 * radius, 0.3);
}

bool Sink::done() const {
    return std::clamp(-z / (3.2 * radius), 0.0, 1.0) >= 1.0 || age >= 1.2;
}

void Sink::step(double h) {
    const V2 c = hole.centre;
    const double r = radius;
    age += h;
    vz -= 400.0 * h;
    if (rolling) {
        vel.x += (c.x - at.x) * 120.0 * h;
        vel.y += (c.y - at.y) * 120.0 * h;
    }
    at.x += h * vel.x;
    at.y += h * vel.y;
    z += h * vz;
    orientation =
        turn(orientation, {static_cast<float>(spin[0] * h), static_cast<float>(spin[1] * h),
                           static_cast<float>(spin[2] * h)});
    // The pull above used the last step's contact; the contact checks below decide it afresh.
    rolling = false;

    // Bounce off the rim, or slide along it.
    auto rim = [&](V2 n, double vn) {
        const double vt = vel.x * -n.y + vel.y * n.x;
        const double dc = std::max(len(V2{at.x - c.x, at.y - c.y}), 1e-9);
        // Following a curved wall in straight steps gains about vt * vt * h / dc of outward speed
        // each step. Twice that, or 8 if larger, separates sliding from a real hit.
        const double threshold = std::max(2.0 * vt * vt * h / dc, 8.0);
        if (vn > threshold) {
            // For a solid ball, an impulse j changes the slip by 3.5 j, so dividing by -3.5 stops
            // the slip entirely. The cap is half of the normal impulse 1.35 * vn.
            double jt = (vt + spin[2] * r) / -3.5;
            double jz = (vz - (n.x * spin[1] - n.y * spin[0]) * r) / -3.5;
            const double jl = std::sqrt(jt * jt + jz * jz);
            const double cap = 0.675 * vn;
            if (jl > cap) {
                jt = jt * (cap / jl);
                jz = jz * (cap / jl);
            }
            vel.x = vel.x - 1.35 * vn * n.x + jt * -n.y;
            vel.y = vel.y - 1.35 * vn * n.y + jt * n.x;
            vz += jz;
            spin[0] += n.y * jz * 2.5 / r;
            spin[1] -= n.x * jz * 2.5 / r;
            spin[2] += jt * 2.5 / r;
            ++bounces;
        } else {
            const double k = vt * std::exp(-5.0 * h);
            vel = V2{-n.y * k, n.x * k};
        }
    };

    const V2 off{at.x - c.x, at.y - c.y};
    const double d = len(off);
    const double in = inner();
    // Once set, this stays set: the ball is then held by the wall and can no longer climb back
    // over the edge.
    if (d <= in) inside = true;
    if (d > in && inside) {
        const V2 n{off.x / d, off.y / d};
        at = V2{c.x + n.x * in, c.y + n.y * in};
        const double vn = vel.x * n.x + vel.y * n.y;
        if (vn > 0.0) rim(n, vn);
    } else if (d > in) {
        const double dr = hole.radius - d;
        const double zz = r + z;
        if (dr <= 0.0) {
            if (z < 0.0) {
                z = 0.0;
                vz = std::max(vz, 0.0);
            }
            rolling = zz <= r + 1e-9;
        } else {
            // l is the distance from the ball's centre to the hole's edge; below r they overlap.
            // With r = 5, dr = 2.4 and zz = 3.2, l is 4, and the inward case pushes the centre out
            // to 3 inside the edge and z = -1.
            const double l = std::sqrt(dr * dr + zz * zz);
            if (l < r && l > 1e-9) {
                const V2 n = d <= 1e-9 ? V2{1.0, 0.0} : V2{off.x / d, off.y / d};
                const double vr = vel.x * n.x + vel.y * n.y;
                if (vr <= 0.0) {
                    const double a = -dr / l;
                    const double b = zz / l;
                    at = V2{c.x + n.x * (hole.radius + r * a), c.y + n.y * (hole.radius + r * a)};
                    z = r * b - r;
                    const double vnn = vz * b + vr * a;
                    if (vnn < 0.0) {
                        vel.x -= n.x * a * vnn;
                        vel.y -= n.y * a * vnn;
                        vz -= b * vnn;
                    }
                    rolling = true;
                } else {
                    const double to = std::min(d, hole.radius - std::sqrt(r * r - zz * zz));
                    at = V2{c.x + n.x * to, c.y + n.y * to};
                    rim(n, vr);
                }
            }
        }
    }
}

void Sink::run(double dt) {
    double left = dt;
    while (left > 0.0 && !done()) {
        const double h = std::min(left, 1.0 / 240.0);
        step(h);
        left -= h;
    }
}

double Squash::strength(double t) const {
    if (state == None) return 0.0;
    if (state == Held) return amount;
    // The pulse peaks at the full amount 0.03 s after start, where u = 1, and is cut at 0.35 s,
    // when almost nothing is left.
    const double u = (t - start) / 0.03;
    if (u >= 0.0 && u < 11.666666666666666) return amount * u * std::exp(1.0 - u);
    return 0.0;
}

bool Rack::holds(std::uint8_t ball) const {
    return std::any_of(under.begin(), under.end(),
                       [&](const Under& u) { return u.ball == ball; }) ||
           std::any_of(items.begin(), items.end(), [&](const Item& i) { return i.ball == ball; });
}

void Rack::step(double dt) {
    if (!(dt > 1e-9)) return;
    const double base = static_cast<double>(count) + 0.3;
    const double k24 = static_cast<double>(2.04f);
    double left = dt;
    while (left > 0.0) {
        const double h = std::min(left, 1.0 / 240.0);
        left -= h;
        for (std::size_t i = 0; i < under.size();) {
            under[i].wait -= h;
            if (under[i].wait > 0.0) {
                ++i;
                continue;
            }
            double pos = base + 1.9;
            // A new ball enters at least one slot behind the last, so balls released together do
            // not overlap.
            if (!items.empty()) pos = std::max(base + 1.9, items.back().position + 1.0);
            items.push_back(Item{under[i].orientation, under[i].ball, pos, 2.5, V2{}});
            under.erase(under.begin() + static_cast<std::ptrdiff_t>(i));
        }
        double p = -0.5;
        double v = 0.0;
        // Items run from the front of the tray back, so a ball is stopped by the already updated
        // place and speed of the one ahead. The first stop is 0.5.
        for (Item& it : items) {
            const double stop = p + 1.0;
            if (it.position <= base) it.speed += 7.5 * h;
            const double old = it.position;
            double now = old - h * it.speed;
            if (now <= stop) {
                now = stop;
                const double dv = it.speed - v;
                if (dv > 0.8) {
                    if (knocks.size() < 32)
                        knocks.push_back(std::min(dv / std::sqrt((base - 0.5) * 15.0 + 6.25), 1.0));
                    it.speed = v - 0.12 * dv;
                } else {
                    it.speed = v;
                }
            }
            // Travel is split at base into two roll axes. With base 15.3, going from 15.5 to 15.1
            // adds 0.2 slots to each, times k24.
            it.roll.x += (std::max(old - base, 0.0) - std::max(now - base, 0.0)) * k24;
            it.roll.y += (std::min(old, base) - std::min(now, base)) * k24;
            it.position = now;
            p = now;
            v = it.speed;
        }
    }
}

double under_wait(std::uint8_t pocket) {
    const V2 p = POCKET_POINTS[pocket % 6];
    // Straight distance to the tray's mouth at 400 units a second, plus 0.4 s. Pocket 0 is about
    // 21.1 away and takes about 0.45 s; pocket 5 takes about 1.19 s.
    return len(V2{p.x + 145.5, p.y - 82.5}) / 400.0 + 0.4;
}

} // namespace pool_client::fx
