/*
 * Maps table ids to rules, fees and game modes, and a hall kind and tier back to an id, with five
 * consecutive ids per kind from 30 up.
 */
#include "core/src/venue.h"

#include <algorithm>

namespace pool_core::venue {

namespace {

bool hall(std::uint8_t id) {
    return id >= 30 && id <= 64;
}

} // namespace

ladder::Rules rules_of(std::uint8_t id) {
    if (hall(id) || id == 66) return ladder::rules_of(id);
    return ladder::Rules{};
}

std::optional<std::int64_t> fee_of(std::uint8_t id) {
    if (!hall(id)) return std::nullopt;
    // Id 37 gives 7 % 5 = 2, a fee of 1000.
    return FEES[(id - 30u) % 5u];
}

rules::Mode mode_of(std::uint8_t id) {
    if ((id >= 20 && id <= 29) || (id >= 55 && id <= 59)) return rules::Mode::Nine;
    return rules::Mode::Eight;
}

std::uint8_t run_table(std::uint8_t kind, std::size_t tier) {
    const std::size_t t = std::min<std::size_t>(tier, 4);
    if (kind <= 5) return static_cast<std::uint8_t>(30 + 5 * kind + t);
    return static_cast<std::uint8_t>(60 + t);
}

} // namespace pool_core::venue
