#pragma once
// Leagues by rating.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace pool_core::league {

inline constexpr std::uint8_t TOP = 6;

// First rating of leagues 1 to 6.
inline constexpr std::array<std::int32_t, 6> THRESHOLDS = {1400, 1550, 1700, 1850, 2000, 2150};

std::uint8_t of(std::int32_t rating);
std::uint8_t clamp(std::uint8_t league);
// (lowest rating of the league, first rating of the next one); none where open-ended.
std::pair<std::optional<std::int32_t>, std::optional<std::int32_t>> bounds(std::size_t league);

} // namespace pool_core::league
