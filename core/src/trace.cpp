/*
 * Runs one stroke tick by tick through the simulation and reduces the motion to a few points per
 * ball. Within each tick the newly recorded bends are consumed first, then the balls without a
 * bend are sampled for a stop, a turn or a long straight run. After the loop, balls still moving
 * get their last position, and the records with enough length become paths.
 */
#include "core/src/trace.h"

#include <array>
#include <cmath>
#include <optional>

namespace pool_core::trace {

namespace {

constexpr double MAX_LENGTH = 6000.0;
// About 2 degrees.
constexpr double STRAIGHT = 0.99939; // cosine of the turn that takes a new point
constexpr double STRETCH = 25.0;     // straight travel that takes a new point

// Per-ball working record while tracing.
struct Rec {
    // Once set, later bends and samples of this ball are ignored.
    std::optional<PathEnd> end;
    std::vector<V2> points;
    // Unit heading at the last point taken; later headings are compared with it, so a slow curve
    // adds up until it counts as a turn.
    V2 dir;
    double length = 0.0;
    bool rested = false;

    // Needs at least one point, as back() on an empty vector is undefined; callers test for that
    // first.
    double dist_to(V2 p) const {
        const V2 last = points.back();
        const double dx = p.x - last.x;
        const double dy = p.y - last.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // Appends p after `d` more cm of path, cutting the path once it grows too long.
    void take(V2 p, double d) {
        length = length + d;
        points.push_back(p);
        // The point that crosses the limit is still kept.
        if (length > MAX_LENGTH) end = PathEnd{PathEnd::Open, 0};
    }
};

} // namespace

Trace trace_on(table::Pockets pockets, const Slots& slots, const shot::ShotSpec& stroke) {
    sim::World w = shot::begin_on(pockets, slots, stroke);
    w.record_bends();
    constexpr std::size_t n = sim::BALLS;

    std::array<Rec, n> recs{};
    // Only the cue ball starts with a point; another ball gets its first from its first bend.
    if (slots[0]) {
        recs[0].points.push_back(*slots[0]);
        recs[0].dir = stroke.dir;
    }
    Trace out;
    std::array<bool, n> bent{};
    std::size_t taken = 0;

    while (w.ticks < 6000) {
        const bool more = w.tick();
        bent.fill(false);
        const std::vector<sim::Bend>& bends = *w.bends;
        for (std::size_t idx = taken; idx < bends.size(); ++idx) {
            const sim::Bend& bend = bends[idx];
            const std::size_t j = bend.ball;
            Rec& rec = recs[j];
            if (rec.end) continue;
            const V2 pt = bend.at;
            if (rec.points.empty()) {
                rec.points.push_back(pt);
            } else {
                rec.take(pt, rec.dist_to(pt));
            }
            // A ball that had stopped is sampled again once something moves it.
            rec.rested = false;
            bent[j] = true;
            switch (bend.kind.kind) {
            case sim::BendKind::Ball: {
                const std::size_t m = bend.kind.other;
                // A contact counts when the lower-numbered ball's bend is directly followed by its
                // partner's, so the pair is not reported a second time from the other side.
                if (j < m && idx + 1 < bends.size() && bends[idx + 1].ball == m) {
                    out.touches.push_back(Touch{j, m, pt, bends[idx + 1].at});
                }
                break;
            }
            // Replaces an Open end that take may just have set on this same point.
            case sim::BendKind::Pocket: rec.end = PathEnd{PathEnd::Pocket, bend.kind.pocket}; break;
            case sim::BendKind::Cushion:
            case sim::BendKind::Lost: break;
            }
        }

        for (std::size_t j = 0; j < n; ++j) {
            Rec& rec = recs[j];
            if (!w.on_table[j] || rec.points.empty() || rec.end || rec.rested) continue;
            const V2 pos{w.x[j], w.y[j]};
            const double vx = w.vx[j];
            const double vy = w.vy[j];
            if (vx == 0 && vy == 0) {
                rec.take(pos, rec.dist_to(pos));
                rec.rested = true;
                continue;
            }
            const double speed = std::sqrt(vx * vx + vy * vy);
            const V2 e{vx / speed, vy / speed};
            // The bend point is already stored, so only the heading after the bend is needed.
            if (bent[j]) {
                rec.dir = e;
                continue;
            }
            // The dot product of two unit vectors is the cosine of the angle between them.
            const double g = rec.dir.x * e.x + rec.dir.y * e.y;
            const double dist = rec.dist_to(pos);
            if (g < STRAIGHT || dist >= STRETCH) {
                rec.take(pos, dist);
                rec.dir = e;
            }
        }

        taken = bends.size();
        // Tested last, so bends and stops of the final tick are still recorded.
        if (!more) break;
    }

    for (std::size_t j = 0; j < n; ++j) {
        Rec& rec = recs[j];
        if (!w.on_table[j] || rec.end || rec.rested || rec.points.empty()) continue;
        const V2 pos{w.x[j], w.y[j]};
        const double d = rec.dist_to(pos);
        // Skips a last point that would all but repeat the previous one.
        if (d > 0.05) rec.take(pos, d);
    }

    for (std::size_t j = 0; j < n; ++j) {
        Rec& rec = recs[j];
        // Written as a negation so that a NaN length is dropped too.
        if (!(rec.length > 0.5)) continue;
        PathEnd end{PathEnd::Open, 0};
        if (rec.end) {
            end = *rec.end;
        } else if (rec.rested) {
            end = PathEnd{PathEnd::Rest, 0};
        }
        out.paths.push_back(Path{j, std::move(rec.points), end});
    }
    return out;
}

} // namespace pool_core::trace
