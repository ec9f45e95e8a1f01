#pragma once
// One stroke of the cue ball, shared by the simulation (which runs it) and the
// stroke model (which makes it from the player's input).

#include "core/src/geom.h"

#include <optional>
#include <span>

namespace pool_core::shot {

using geom::V2;

// The cue's elevation, as the sine of its angle.
inline constexpr double MAX_LIFT = 0.984807753012208; // sine of 80°
// Above this lift (sine of 50°) the struck ball skids off the bed ever more.
inline constexpr double SKID_LIFT = 0.766044443118978;
// MAX_LIFT - SKID_LIFT, as the shared physics writes it.
inline constexpr double SKID_SPAN = 0.21876330989323;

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

} // namespace pool_core::shot
