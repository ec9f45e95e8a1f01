#pragma once
// Hall tables: their rules, entry fees and game kinds, and the table id of a hall kind and fee
// tier.

#include "core/src/ladder.h"
#include "core/src/rules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace pool_core::venue {

// Entry fee of each hall fee tier.
inline constexpr std::array<std::int64_t, 5> FEES = {100, 500, 1000, 5000, 10000};

// The hall rules of ids 30-64 and 66; the plain rules for every other id, the ladder included.
ladder::Rules rules_of(std::uint8_t id);
// The entry fee of a hall table, none for any other id.
std::optional<std::int64_t> fee_of(std::uint8_t id);
rules::Mode mode_of(std::uint8_t id);
// Kinds above 6 count as the kids hall (6) and tiers above 4 as tier 4.
std::uint8_t run_table(std::uint8_t kind, std::size_t tier);

} // namespace pool_core::venue
