/*
 * Turns aim, power and tip offset into a cue-ball stroke and runs it through the simulation.
 * from_input_on builds the ShotSpec, lifted returns a copy with elevation, and begin_on strikes
 * ball 0 in a new World, which simulate_on ticks to its end. The break spread is seeded from the
 * ball positions, so equal input on an equal layout gives an equal stroke.
 */
#include "core/src/shot.h"

#include <bit>
#include <cmath>

namespace pool_core::shot {

std::uint64_t slots_hash(std::span<const std::optional<V2>> balls) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const auto& slot : balls) {
        // An empty slot still mixes in a marker, so the seed depends on which slots are empty too.
        std::uint64_t p = 0x6E6F6E65ULL; // "none"
        std::uint64_t q = 0;
        if (slot) {
            p = std::bit_cast<std::uint64_t>(slot->x);
            q = std::bit_cast<std::uint64_t>(slot->y);
        }
        h = (((h ^ p) * 0x100000001B3ULL) ^ q) * 0x100000001B3ULL;
    }
    return h;
}

std::optional<ShotSpec> ShotSpec::from_input_on(double angle, double power, double tip_x,
                                                double tip_y,
                                                std::span<const std::optional<V2>> balls,
                                                bool on_break) {
    if (!std::isfinite(angle) || !std::isfinite(power) || !std::isfinite(tip_x) ||
        !std::isfinite(tip_y) || power < 0.01 || power > 1.0) {
        return std::nullopt;
    }
    double c = geom::cos(angle);
    double s = geom::sin(angle);
    double n = std::sqrt(tip_y * tip_y + tip_x * tip_x);
    // An offset outside the unit circle is pulled back to its rim: (3, 4) has n = 5 and becomes
    // (0.6, 0.8), then (0.48, 0.64) ball radii.
    double k = n > 1.0 ? 1.0 / n : 1.0;
    // Power 0.75 gives (1 - 0.5) * 780 = 390 cm/s.
    double speed = (1.0 - std::sqrt(1.0 - power)) * 780.0;
    double sx = (tip_x * k) * 0.8;
    double sy = (tip_y * k) * 0.8;
    if (on_break) {
        table::SplitMix64 rng{slots_hash(balls)};
        double u1 = rng.unit();
        double u2 = rng.unit();
        // Turn and speed loss both scale with power squared, so half power has a quarter of the
        // spread.
        double pp = power * power;
        double angle2 = angle + (((u1 + u1) + (-1.0)) * 0.0035) * pp;
        double loss = (std::fabs((u2 + u2) + (-1.0)) * 0.05) * pp;
        if (std::isfinite(angle2)) {
            c = geom::cos(angle2);
            s = geom::sin(angle2);
        }
        speed = speed * (1.0 - loss);
    }
    return ShotSpec{V2{c, s}, speed, sx, sy, 0.0};
}

std::optional<ShotSpec> ShotSpec::lifted(double lift) const {
    if (!std::isfinite(lift) || lift < 0.0 || lift > MAX_LIFT) return std::nullopt;
    ShotSpec out = *this;
    out.lift = lift;
    return out;
}

sim::World begin_on(Pockets pockets, const Slots& balls, const ShotSpec& spec) {
    sim::World w = sim::World::create(balls, sim::Params::of(pockets));
    w.strike_lifted(0, spec);
    return w;
}

sim::World simulate_on(Pockets pockets, const Slots& balls, const ShotSpec& spec) {
    sim::World w = begin_on(pockets, balls, spec);
    while (w.tick()) {
    }
    return w;
}

} // namespace pool_core::shot
