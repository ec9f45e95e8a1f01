#pragma once
// The stroke: the player's input turned into a cue-ball strike, and the
// helpers that run it through the simulation.

#include "core/src/geom.h"
#include "core/src/shot_spec.h"
#include "core/src/sim.h"
#include "core/src/table.h"

#include <cstdint>
#include <span>

namespace pool_core::shot {

using geom::Slots;
using geom::V2;
using table::Pockets;

// The seed of the break spread: FNV-style hash of the slots' bit patterns.
std::uint64_t slots_hash(std::span<const std::optional<V2>> balls);

// A fresh World with ball 0 struck, ready for its first tick.
sim::World begin_on(Pockets pockets, const Slots& balls, const ShotSpec& spec);
// begin_on, then ticked to the end.
sim::World simulate_on(Pockets pockets, const Slots& balls, const ShotSpec& spec);

} // namespace pool_core::shot
