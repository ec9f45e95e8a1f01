#pragma once
// The shot-cycle messages from the server ("aim", "placed", "shot", "timeout",
// "away"). They live apart from proto.h so that replay tapes, which record and
// rebuild them, can include them without pulling in the whole message set
// (proto.h includes tape.h for the "tape" messages).

#include "core/src/geom.h"
#include "core/src/rules.h"
#include "core/src/shot.h"

#include <cstdint>
#include <optional>

namespace pool_core::proto {

// The live aim of the player on turn.
struct Aim {
    double angle = 0.0;
    double power = 0.0;
    std::optional<std::uint64_t> call; // pocket called so far
    friend bool operator==(const Aim&, const Aim&) = default;
};

// The cue ball was placed by the player who had it in hand.
struct Placed {
    geom::V2 at;
    friend bool operator==(const Placed&, const Placed&) = default;
};

// One stroke as the server simulated and judged it.
struct Shot {
    geom::Slots start{};
    shot::ShotSpec spec;
    std::optional<std::uint64_t> call;
    rules::Verdict verdict;
    rules::Game game;
    friend bool operator==(const Shot&, const Shot&) = default;
};

// The player on turn ran out of time; `game` already has the turn passed on.
struct Timeout {
    rules::Game game;
    friend bool operator==(const Timeout&, const Timeout&) = default;
};

// The opponent's connection was lost; the server waits `ms` more.
struct Away {
    std::uint64_t ms = 0;
    friend bool operator==(const Away&, const Away&) = default;
};

} // namespace pool_core::proto
