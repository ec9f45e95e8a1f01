#pragma once
// Shop catalogue: prices, ownership bits and the equipped items.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pool_core::shop {

// The item worn in each category, in category order (0 cue … 5 frame).
struct Gear {
    std::uint8_t cue = 0;
    std::uint8_t cloth = 0;
    std::uint8_t balls = 0;
    std::uint8_t trail = 0;
    std::uint8_t pot = 0;
    std::uint8_t frame = 0;

    friend bool operator==(const Gear&, const Gear&) = default;
};

inline constexpr std::size_t CATEGORIES = 6;

// Price 0: everybody owns it; -1: not sold, an achievement prize.
inline constexpr std::array<std::int64_t, 17> CUE_PRICES = {
    0, 800, 1500, 2500, 5000, 10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 670};
inline constexpr std::array<std::int64_t, 6> CLOTH_PRICES = {0, 500, 800, 1200, 2000, 3000};
inline constexpr std::array<std::int64_t, 5> BALLS_PRICES = {0, 1000, 1500, 2500, 4000};
inline constexpr std::array<std::int64_t, 6> TRAIL_PRICES = {0, 600, 1200, 2500, 4000, 450};
inline constexpr std::array<std::int64_t, 6> POT_PRICES = {0, 700, 1500, 3000, 5000, 67};
inline constexpr std::array<std::int64_t, 9> FRAME_PRICES = {0,    400, 1000, 2000, 3000,
                                                             5000, -1,  -1,   -1};

// One row per category, in category order.
inline constexpr std::array<std::span<const std::int64_t>, CATEGORIES> PRICES = {
    CUE_PRICES, CLOTH_PRICES, BALLS_PRICES, TRAIL_PRICES, POT_PRICES, FRAME_PRICES};

// The item's ownership bit as a mask; 0 when the item has none.
std::uint64_t bit(std::size_t category, std::size_t index);
// Item count of a category; 0 above category 5.
std::size_t count(std::size_t category);
// The items everybody owns: item 0 of every category.
std::uint64_t free_mask();
bool owns(std::uint64_t owned, std::size_t category, std::size_t index);
// The achievement whose prize the item is.
std::optional<std::uint8_t> prize_of(std::size_t category, std::size_t index);

} // namespace pool_core::shop
