/*
 * Maps a rating to a league number and a league number back to its rating range, both from the
 * ascending THRESHOLDS.
 */
#include "core/src/league.h"

#include <algorithm>

namespace pool_core::league {

std::uint8_t of(std::int32_t rating) {
    // Counts the thresholds at or below the rating: 1399 gives 0, while exactly 1550 gives 2.
    const auto passed = std::upper_bound(THRESHOLDS.begin(), THRESHOLDS.end(), rating);
    return static_cast<std::uint8_t>(passed - THRESHOLDS.begin());
}

std::uint8_t clamp(std::uint8_t league) {
    return std::min(league, TOP);
}

std::pair<std::optional<std::int32_t>, std::optional<std::int32_t>> bounds(std::size_t league) {
    if (league == 0) return {std::nullopt, THRESHOLDS[0]};
    if (league >= TOP) return {THRESHOLDS[TOP - 1], std::nullopt};
    return {THRESHOLDS[league - 1], THRESHOLDS[league]};
}

} // namespace pool_core::league
