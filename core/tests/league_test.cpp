/*
 * Checks how a rating maps to a league from 0 to 6 and how a league maps back to its rating
 * bounds. The two directions are first tested against fixed numbers and then against each other.
 */
#include "core/src/league.h"

#include <gtest/gtest.h>

#include <limits>

namespace pool_core::league {
namespace {

// Most thresholds are tested from both sides, such as 1549 and 1550, and the extreme integers show
// that the outer leagues have no limit.
TEST(League, OfRating) {
    const struct {
        std::int32_t rating;
        std::uint8_t league;
    } cases[] = {{std::numeric_limits<std::int32_t>::min(), 0},
                 {1399, 0},
                 {1400, 1},
                 {1549, 1},
                 {1550, 2},
                 {1700, 3},
                 {1849, 3},
                 {1850, 4},
                 {2000, 5},
                 {2149, 5},
                 {2150, 6},
                 {std::numeric_limits<std::int32_t>::max(), 6}};
    for (const auto& c : cases) EXPECT_EQ(of(c.rating), c.league) << c.rating;
}

TEST(League, ClampAndBounds) {
    EXPECT_EQ(clamp(3), 3);
    EXPECT_EQ(clamp(6), 6);
    EXPECT_EQ(clamp(255), 6);
    using B = std::pair<std::optional<std::int32_t>, std::optional<std::int32_t>>;
    EXPECT_EQ(bounds(0), (B{std::nullopt, 1400}));
    EXPECT_EQ(bounds(1), (B{1400, 1550}));
    EXPECT_EQ(bounds(2), (B{1550, 1700}));
    EXPECT_EQ(bounds(5), (B{2000, 2150}));
    EXPECT_EQ(bounds(6), (B{2150, std::nullopt}));
    EXPECT_EQ(bounds(1000), (B{2150, std::nullopt}));
    // Every league's bounds agree with the rating rule.
    for (std::size_t k = 0; k <= 6; ++k) {
        // The lower bound belongs to the league and the upper one to the next. For league 1, 1400
        // and 1549 give 1 while 1550 gives 2. An empty bound marks an open end and is skipped.
        const auto [lo, hi] = bounds(k);
        if (lo) {
            EXPECT_EQ(of(*lo), k);
        }
        if (hi) {
            EXPECT_EQ(of(*hi - 1), k);
            EXPECT_EQ(of(*hi), k + 1);
        }
    }
}

} // namespace
} // namespace pool_core::league
