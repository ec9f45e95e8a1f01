#pragma once
// The set of table rings earned.

#include <cstdint>
#include <optional>

namespace pool_core::rings {

inline constexpr std::uint32_t RING_COUNT = 21;

// Bit i set for ring i, rings 0 to 20; bits 21 to 31 carry no ring.
struct Rings {
    std::uint32_t bits = 0;

    // The highest ring earned, 0 to 20; none without a ring.
    std::optional<std::uint8_t> level() const;

    friend bool operator==(const Rings&, const Rings&) = default;
};

} // namespace pool_core::rings
