/*
 * Predicts what the aimed stroke would do by running the real simulation on a copy of the table.
 * Each compute clears its old result, stores the key it was made from and raises version, even if
 * no stroke is possible, so a caller comparing keys does not repeat the work. Lines takes its
 * paths from the tracer, while Flight and Rebound step a World tick by tick and sample the cue
 * ball.
 */
#include "client/src/table/lines.h"

#include "core/src/shot.h"
#include "core/src/sim.h"

#include <cmath>

namespace pool_client::lines {

namespace {

using pool_core::shot::ShotSpec;
using pool_core::sim::BendKind;
using pool_core::sim::Event;
using pool_core::sim::World;

// Gives nothing without a cue ball in slot 0 or when the input yields no valid shot; callers then
// leave their result empty.
std::optional<ShotSpec> stroke(const Key& k, double power) {
    if (!k.slots[0]) return std::nullopt;
    auto spec = ShotSpec::from_input_on(k.angle, power, k.spin.x, k.spin.y, k.slots, k.noisy);
    if (!spec) return std::nullopt;
    return spec->lifted(k.lift);
}

// Bend recording is switched on before the first tick, because both simulating methods read
// w.bends.
World struck(const Key& k, const ShotSpec& spec) {
    World w = World::create(k.slots, pool_core::sim::Params::of(k.pockets));
    w.strike_lifted(0, spec);
    w.record_bends();
    return w;
}

double hdist(V2 a, V2 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

} // namespace

void Lines::compute(const Key& k) {
    paths.clear();
    touches.clear();
    if (auto spec = stroke(k, k.power)) {
        auto t = pool_core::trace::trace_on(k.pockets, k.slots, *spec);
        paths = std::move(t.paths);
        touches = std::move(t.touches);
    }
    key = k;
    ++version;
}

void Flight::compute(const Key& k) {
    path.clear();
    landings.clear();
    hit.reset();
    key = k;
    ++version;
    auto spec = stroke(k, k.power);
    if (!spec) return;
    World w = struck(k, *spec);
    path.push_back({w.x[0], w.y[0], 0.0});
    double length = 0.0;
    // Ends at the first ball contact, when the cue ball stops or leaves play, past 260 cm of path,
    // or after 300 ticks.
    while (w.ticks < 300) {
        const std::size_t events = w.events.size();
        const std::size_t bends = w.bends->size();
        const bool running = w.tick();
        for (std::size_t i = events; i < w.events.size(); ++i) {
            const auto* land = w.events[i].as<Event::Land>();
            // Counts landings on the cloth only: one on a rail, or one after which the cue ball is
            // out of play, is not marked.
            if (land && land->ball == 0 && !land->rail && w.ball_active(0))
                landings.push_back(V2{w.x[0], w.y[0]});
        }
        for (std::size_t i = bends; i < w.bends->size(); ++i) {
            const auto& b = (*w.bends)[i];
            if (b.ball == 0 && b.kind.kind == BendKind::Ball) {
                hit = Hit{static_cast<std::uint8_t>(b.kind.other), b.at};
                path.push_back({b.at.x, b.at.y, w.z[0] > 0.0 ? w.z[0] : 0.0});
                return;
            }
        }
        if (!w.ball_active(0)) return;
        const bool still = w.vx[0] == 0.0 && w.vy[0] == 0.0;
        // Every third tick is enough for the curve, but the resting point is added whatever the
        // tick.
        if (!running || still || w.ticks % 3 == 0) {
            const auto& last = path.back();
            length += hdist(V2{last[0], last[1]}, V2{w.x[0], w.y[0]});
            path.push_back({w.x[0], w.y[0], w.z[0]});
            if (!running || still) return;
        }
        if (length > 260.0) return;
    }
}

void Rebound::compute(const Key& k) {
    points.clear();
    key = k;
    // The stored key carries the fixed power, so a caller has to set POWER in its own key before
    // comparing.
    key->power = POWER;
    ++version;
    auto spec = stroke(k, POWER);
    if (!spec) return;
    World w = struck(k, *spec);
    double length = 0.0;
    auto add = [&](V2 p) {
        if (!points.empty()) length += hdist(points.back(), p);
        points.push_back(p);
    };
    while (w.ticks < 600) {
        const std::size_t bends = w.bends->size();
        const bool running = w.tick();
        bool ends = false;
        for (std::size_t i = bends; i < w.bends->size(); ++i) {
            const auto& b = (*w.bends)[i];
            if (b.ball != 0) continue;
            // Contacts with balls and cushions become corner points; any other bend of the cue
            // ball ends the line.
            if (b.kind.kind == BendKind::Ball || b.kind.kind == BendKind::Cushion)
                add(b.at);
            else
                ends = true;
        }
        if (ends || !w.ball_active(0)) return;
        const bool still = w.vx[0] == 0.0 && w.vy[0] == 0.0;
        // Nothing is sampled before the first contact, so the approach to it is not part of the
        // line or its length.
        if (points.empty()) {
            if (!running || still) return;
        } else if (!running || still) {
            add(V2{w.x[0], w.y[0]});
            return;
        } else if (w.ticks % 3 == 0) {
            add(V2{w.x[0], w.y[0]});
        }
        if (length > 60.0 || w.ticks > 599) return;
    }
}

} // namespace pool_client::lines
