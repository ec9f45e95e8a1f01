#pragma once
// Table geometry of every pocket kind, and the racks.

#include "core/src/geom.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pool_core::table {

using geom::Slots;
using geom::V2;

enum class Pockets : std::uint8_t { Standard, Narrow10, Narrow20, Tight, Kids };

// One cushion segment of the outline: from `start` along unit `dir` for `len` cm.
struct Seg {
    V2 start;
    V2 dir;
    double len = 0.0;
};

// The 46-point outline of a kind and its six pocket-hole radii (index = pocket).
struct Shape {
    std::array<V2, 46> points;
    std::array<double, 6> holes;
};

// What lies under a point.
struct Ground {
    enum Kind : std::uint8_t { Bed, Hole, Rail, Floor };
    Kind kind = Bed;
    std::uint8_t pocket = 0; // 0..5, meaningful for Hole only

    friend bool operator==(const Ground&, const Ground&) = default;
};

inline constexpr std::array<V2, 6> HOLE_CENTRES = {
    V2{-130.8, 67.3},  V2{0.0, 72.0},  V2{130.8, 67.3},
    V2{-130.8, -67.3}, V2{0.0, -72.0}, V2{130.8, -67.3},
};

// Outline segments carrying a rail number; rail r is segment RAIL_SEGMENTS[r].
inline constexpr std::array<int, 6> RAIL_SEGMENTS = {6, 15, 22, 29, 38, 45};

std::vector<V2> contour_of(Pockets pockets);
// Built once per kind (thread-safe) and shared read-only afterwards.
const std::array<Seg, 46>& rails(Pockets pockets);
const Shape& shape(Pockets pockets);
Ground ground(Pockets pockets, double x, double y);
double ball_radius(Pockets pockets);

// SplitMix64, the only random source of the core.
struct SplitMix64 {
    std::uint64_t state = 0;

    std::uint64_t next();
    // (next() >> 11) * 2^-53, in [0, 1).
    double unit();
};

// Fisher-Yates from the back: for i = n-1 down to 1, swap i with next() % (i + 1).
template <typename T, std::size_t N> void shuffle(SplitMix64& rng, std::array<T, N>& list) {
    for (std::size_t i = N; i-- > 1;) {
        std::size_t j = static_cast<std::size_t>(rng.next() % (i + 1));
        T t = list[i];
        list[i] = list[j];
        list[j] = t;
    }
}

Slots rack(std::uint64_t seed);
Slots rack9(std::uint64_t seed);
Slots rack_few(std::uint64_t seed);
Slots wobble(const Slots& slots, std::uint64_t seed);

} // namespace pool_core::table
