#pragma once
// The stroke: the player's input turned into a cue-ball strike, and the
// helpers that run it through the simulation.

#include "core/src/geom.h"
#include "core/src/sim.h"
#include "core/src/table.h"

#include <cstdint>
#include <optional>
#include <span>

namespace pool_core::shot {

using geom::Slots;
using geom::V2;
using table::Pockets;

inline constexpr double MAX_LIFT = 0.984807753012208; // sine of 80°

// One stroke of the cue ball.
struct ShotSpec {
    V2 dir;             // unit direction in the table plane
    double speed = 0.0; // cm/s, at most 780
    double sx = 0.0;    // tip offset sideways, ball radii
    double sy = 0.0;    // tip offset upwards, ball radii
    double lift = 0.0;  // sine of the cue elevation, 0 to MAX_LIFT

    // From aim angle (rad), power (0.01..1) and tip offset; lift 0.
    // On the break a small spread seeded from the ball positions is added.
    static std::optional<ShotSpec> from_input_on(double angle, double power, double tip_x,
                                                 double tip_y,
                                                 std::span<const std::optional<V2>> balls,
                                                 bool on_break);
    // The same stroke with `lift` set; none unless lift is finite and in [0, MAX_LIFT].
    std::optional<ShotSpec> lifted(double lift) const;

    friend bool operator==(const ShotSpec&, const ShotSpec&) = default;
};

// The seed of the break spread: FNV-style hash of the slots' bit patterns.
std::uint64_t slots_hash(std::span<const std::optional<V2>> balls);

// A fresh World with ball 0 struck, ready for its first tick.
sim::World begin_on(Pockets pockets, const Slots& balls, const ShotSpec& spec);
// begin_on, then ticked to the end.
sim::World simulate_on(Pockets pockets, const Slots& balls, const ShotSpec& spec);

} // namespace pool_core::shot
