/*
 * Sends a ray from the cue ball along the unit aim direction and finds what its centre meets
 * first. The cushion distance is taken from the nearer of two lines set in by the radius; other
 * balls are tested as circles of radius 2r, and the nearest wins if it is no farther than the
 * cushion.
 */
#include "core/src/guide.h"

#include <cmath>
#include <limits>

namespace pool_core::guide {

Guide guide(std::span<const std::optional<V2>> slots, std::uint64_t cue, V2 dir, double r) {
    if (cue >= slots.size() || !slots[cue]) return Guide{Guide::Nothing{}};
    const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    const V2 u{dir.x / len, dir.y / len};
    // Catches a zero-length direction too, since 0/0 is NaN.
    if (!std::isfinite(u.x) || !std::isfinite(u.y)) return Guide{Guide::Nothing{}};
    const V2 p = *slots[cue];

    // Distance to the cushion line (pocket openings ignored).
    const double ax = 127 - r;
    const double ay = 63.5 - r;
    constexpr double FAR = std::numeric_limits<double>::max();
    double tx = FAR;
    if (u.x > 1e-12) {
        tx = (ax - p.x) / u.x;
    } else if (u.x < -1e-12) {
        tx = (-ax - p.x) / u.x;
    }
    double ty = FAR;
    if (u.y > 1e-12) {
        ty = (ay - p.y) / u.y;
    } else if (u.y < -1e-12) {
        ty = (-ay - p.y) / u.y;
    }
    double tw = std::fmin(tx, ty);
    // A centre already on or past the line gives a zero-length segment.
    if (!(tw > 0)) tw = 0;

    std::optional<std::size_t> kept;
    double best = 0.0;
    const double four_r2 = (4 * r) * r;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i == cue || !slots[i]) continue;
        const V2 o = *slots[i];
        const double wx = p.x - o.x;
        const double wy = p.y - o.y;
        const double b = u.x * wx + u.y * wy;
        // Balls behind or level with the cue ball cannot be hit.
        if (b >= 0) continue;
        const double q = (wx * wx + wy * wy) - four_r2;
        double s = 0.0;
        if (!(q <= 0)) {
            const double d = b * b - q;
            if (d <= 0) continue;
            // Nearer root of the circle equation: a ball 50 straight ahead with r = 3 gives b =
            // -50, d = 36, s = 44.
            s = -b - std::sqrt(d);
        }
        if (!kept || s < best) {
            kept = i;
            best = s;
        }
    }

    if (!kept || !(best <= tw)) {
        return Guide{Guide::Rail{p, V2{p.x + u.x * tw, p.y + u.y * tw}}};
    }
    const double s = best;
    const V2 o = *slots[*kept];
    const V2 g{p.x + u.x * s, p.y + u.y * s};
    const double nx0 = o.x - g.x;
    const double ny0 = o.y - g.y;
    const double nlen = std::sqrt(nx0 * nx0 + ny0 * ny0);
    const V2 n{nx0 / nlen, ny0 / nlen};
    const double k = u.x * n.x + u.y * n.y;
    const V2 v{u.x - n.x * k, u.y - n.y * k};
    const double vlen = std::sqrt(v.x * v.x + v.y * v.y);
    V2 cue_dir{0.0, 0.0};
    // Stays (0, 0) when no sideways part is left.
    if (!(vlen < 1e-9)) cue_dir = V2{v.x / vlen, v.y / vlen};
    return Guide{Guide::Ball{p, g, static_cast<std::uint64_t>(*kept), n, cue_dir, k}};
}

} // namespace pool_core::guide
