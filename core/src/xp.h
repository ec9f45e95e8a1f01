#pragma once
// Player levels by experience points and their colour bands.

#include <cstdint>

namespace pool_core::xp {

inline constexpr std::uint32_t MAX_LEVEL = 100;

// XP needed to pass from `level` to the next one: 40 + 10 × level.
std::uint64_t cost(std::uint32_t level);
// Where an XP total stands: the level, the XP gathered into it and the cost
// of the next level (both 0 at the top level).
struct Progress {
    std::uint32_t level = 1;
    std::uint64_t have = 0;
    std::uint64_t need = 0;
    friend bool operator==(const Progress&, const Progress&) = default;
};
Progress progress(std::uint64_t total);
// The level of an XP total, 1 to 100.
std::uint32_t level(std::uint64_t total);
// The colour band of a level, 0 to 9.
std::uint32_t band(std::uint32_t level);

} // namespace pool_core::xp
