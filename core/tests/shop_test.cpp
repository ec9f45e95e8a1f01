/*
 * Checks how a shop item, named by category and index, maps to one bit of a 64-bit set, and how
 * ownership is read back from that set. The bit layout pinned here is what the ownership tests
 * rely on when they build sets by hand. Prizes are tied to the price table, where -1 marks one.
 */
#include "core/src/shop.h"

#include <gtest/gtest.h>

namespace pool_core::shop {
namespace {

TEST(Shop, Counts) {
    const std::size_t counts[] = {17, 6, 5, 6, 6, 9, 0, 0};
    for (std::size_t c = 0; c < 8; ++c) EXPECT_EQ(count(c), counts[c]) << c;
}

// Indices 0 to 7 take bit 8 * category + index, so (5, 7) is bit 47; (0, 16) and (5, 8) sit
// outside that pattern at 48 and 49. Zero means the item has no bit.
TEST(Shop, Bits) {
    EXPECT_EQ(bit(0, 0), 1u);
    EXPECT_EQ(bit(1, 3), std::uint64_t{1} << 11);
    EXPECT_EQ(bit(5, 7), std::uint64_t{1} << 47);
    EXPECT_EQ(bit(0, 16), std::uint64_t{1} << 48);
    EXPECT_EQ(bit(5, 8), std::uint64_t{1} << 49);
    EXPECT_EQ(bit(0, 8), 0u);
    EXPECT_EQ(bit(0, 15), 0u);
    EXPECT_EQ(bit(1, 8), 0u);
    EXPECT_EQ(bit(6, 0), 0u);
    EXPECT_EQ(bit(static_cast<std::size_t>(-1), 0), 0u);
    // Bits 0, 8, 16, 24, 32 and 40: item 0 of categories 0 to 5.
    EXPECT_EQ(free_mask(), 1103823438081u);
}

TEST(Shop, OwnsWithEmptySet) {
    for (std::size_t c = 0; c < CATEGORIES; ++c) EXPECT_TRUE(owns(0, c, 0)) << c;
    for (std::size_t i = 6; i <= 15; ++i) EXPECT_TRUE(owns(0, 0, i)) << i; // free cues
    EXPECT_FALSE(owns(0, 0, 1));
    EXPECT_FALSE(owns(0, 0, 16));
    EXPECT_FALSE(owns(0, 5, 8));
    // Even a full set owns nothing at or past count(c).
    EXPECT_FALSE(owns(~std::uint64_t{0}, 6, 0));
    EXPECT_FALSE(owns(~std::uint64_t{0}, 0, 17));
    EXPECT_FALSE(owns(~std::uint64_t{0}, 2, 5));
}

TEST(Shop, OwnsByBit) {
    EXPECT_TRUE(owns(std::uint64_t{1} << 48, 0, 16));
    EXPECT_FALSE(owns(std::uint64_t{1} << 49, 0, 16));
    EXPECT_TRUE(owns(std::uint64_t{1} << 49, 5, 8));
    EXPECT_FALSE(owns(std::uint64_t{1} << 48, 5, 8));
    EXPECT_TRUE(owns(bit(2, 4), 2, 4));
    EXPECT_TRUE(owns(bit(5, 6), 5, 6)); // a prize frame once won
    EXPECT_FALSE(owns(bit(2, 4), 2, 3));
}

TEST(Shop, Prizes) {
    EXPECT_EQ(prize_of(5, 6), 9);
    EXPECT_EQ(prize_of(5, 7), 10);
    EXPECT_EQ(prize_of(5, 8), 11);
    EXPECT_EQ(prize_of(5, 5), std::nullopt);
    EXPECT_EQ(prize_of(0, 6), std::nullopt);
    EXPECT_EQ(prize_of(5, 9), std::nullopt);
    for (std::size_t c = 0; c < CATEGORIES; ++c)
        for (std::size_t i = 0; i < count(c); ++i)
            EXPECT_EQ(prize_of(c, i).has_value(), PRICES[c][i] == -1) << c << " " << i;
}

} // namespace
} // namespace pool_core::shop
