#pragma once
// What the shot would do, shown while the player aims: the shot lines (every
// moving ball's predicted path), the flight of a lifted cue ball and the cue
// ball's rebound after its first contact. All three come from the simulation
// itself and are recomputed only when an input changes. (The straight guide
// to the first ball is `Play::guide`.)

#include "core/src/geom.h"
#include "core/src/table.h"
#include "core/src/trace.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pool_client::lines {

using pool_core::geom::Slots;
using pool_core::geom::V2;

// The inputs a prediction was made from.
struct Key {
    Slots slots{};
    double angle = 0.0;
    double power = 0.0;
    V2 spin;
    double lift = 0.0;
    bool noisy = false;
    pool_core::table::Pockets pockets = pool_core::table::Pockets::Standard;

    // Numbers compare numerically, so a NaN never matches.
    friend bool operator==(const Key&, const Key&) = default;
};

// The predicted paths and contacts of the stroke.
struct Lines {
    std::vector<pool_core::trace::Path> paths;
    std::vector<pool_core::trace::Touch> touches;
    std::optional<Key> key;
    std::uint32_t version = 0;
    bool enabled = true;

    void compute(const Key& k);
};

// The path of a lifted cue ball: (x, y, height) in cm.
struct Flight {
    struct Hit {
        std::uint8_t ball = 0;
        V2 point;
    };
    std::vector<std::array<double, 3>> path;
    std::vector<V2> landings;
    std::optional<Hit> hit;
    std::optional<Key> key;
    std::uint32_t version = 0;

    void compute(const Key& k);
};

// The cue ball's line after its first contact, at a fixed power.
struct Rebound {
    static constexpr double POWER = 0.6;
    std::vector<V2> points;
    std::optional<Key> key; // its power is always POWER
    std::uint32_t version = 0;

    void compute(const Key& k);
};

} // namespace pool_client::lines
