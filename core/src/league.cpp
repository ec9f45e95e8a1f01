#include "core/src/league.h"

#include <algorithm>

namespace pool_core::league {

std::uint8_t of(std::int32_t rating) {
    if (rating > 2149) return 6;
    if (rating > 1999) return 5;
    if (rating > 1849) return 4;
    if (rating > 1699) return 3;
    if (rating > 1549) return 2;
    if (rating >= 1400) return 1;
    return 0;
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
