#pragma once
// The rematch offer after a match: the table the player offers.
#include <cstdint>
#include <optional>

namespace pool_client::rematch {

// The next table of the offer in `dir` (-1 or +1), within what the coins allow.
std::optional<std::uint8_t> step(std::uint8_t table, std::optional<std::uint8_t> offered,
                                 std::int64_t coins, std::int8_t dir);

} // namespace pool_client::rematch
