/*
 * Finds the highest ring from the bit width: bits 0b101 have width 3, giving ring 2.
 */
#include "core/src/rings.h"

#include <bit>

namespace pool_core::rings {

std::optional<std::uint8_t> Rings::level() const {
    const std::uint32_t held = bits & ((std::uint32_t{1} << RING_COUNT) - 1);
    if (held == 0) return std::nullopt;
    return static_cast<std::uint8_t>(std::bit_width(held) - 1);
}

} // namespace pool_core::rings
