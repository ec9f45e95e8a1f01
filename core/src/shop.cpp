/*
 * Maps a shop item, given as category and index, to its price, ownership bit and prize number;
 * owns asks for the price first and consults the bit only when the item is not free.
 */
#include "core/src/shop.h"

namespace pool_core::shop {

std::uint64_t bit(std::size_t category, std::size_t index) {
    if (category < CATEGORIES && index < 8) return std::uint64_t{1} << (8 * category + index);
    // Eight bits per category fill bits 0 to 47, so bit(2, 3) is 1 << 19. The two items past index
    // 7 whose price is not 0 take bits 48 and 49.
    if (category == 0 && index == 16) return std::uint64_t{1} << 48;
    if (category == 5 && index == 8) return std::uint64_t{1} << 49;
    return 0;
}

std::size_t count(std::size_t category) {
    return category < CATEGORIES ? PRICES[category].size() : 0;
}

std::uint64_t free_mask() {
    std::uint64_t mask = 0;
    for (std::size_t c = 0; c < CATEGORIES; ++c) mask |= bit(c, 0);
    return mask;
}

namespace {

std::optional<std::int64_t> price(std::size_t category, std::size_t index) {
    if (index >= count(category)) return std::nullopt;
    return PRICES[category][index];
}

} // namespace

bool owns(std::uint64_t owned, std::size_t category, std::size_t index) {
    const auto cost = price(category, index);
    if (!cost) return false;
    if (*cost == 0) return true;
    return (owned & bit(category, index)) != 0;
}

std::optional<std::uint8_t> prize_of(std::size_t category, std::size_t index) {
    if (category == 5 && index >= 6 && index <= 8) return static_cast<std::uint8_t>(index + 3);
    return std::nullopt;
}

} // namespace pool_core::shop
