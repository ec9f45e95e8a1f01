#pragma once
// The full aim prediction: the stroke run through the real simulation, thinned
// into one polyline per moving ball plus the ball-to-ball contacts.

#include "core/src/geom.h"
#include "core/src/shot.h"
#include "core/src/table.h"

#include <cstdint>
#include <vector>

namespace pool_core::trace {

using geom::Slots;
using geom::V2;

struct PathEnd {
    // Open: still moving when the prediction stopped, off the table, or cut at 6000 cm.
    enum Kind : std::uint8_t { Open, Rest, Pocket };
    Kind kind = Open;
    std::uint64_t pocket = 0; // for Pocket

    friend bool operator==(const PathEnd&, const PathEnd&) = default;
};

struct Path {
    std::uint64_t ball = 0;
    std::vector<V2> points;
    PathEnd end;

    friend bool operator==(const Path&, const Path&) = default;
};

// One predicted contact; `ball` is the lower-numbered ball of the pair.
struct Touch {
    std::uint64_t ball = 0;
    std::uint64_t other = 0;
    V2 at;
    V2 other_at;

    friend bool operator==(const Touch&, const Touch&) = default;
};

struct Trace {
    std::vector<Path> paths;
    std::vector<Touch> touches;
};

Trace trace_on(table::Pockets pockets, const Slots& slots, const shot::ShotSpec& stroke);

} // namespace pool_core::trace
