/*
 * Checks how total experience becomes a level, progress within that level and a band of levels.
 * Tables hold the values on both sides of each tested threshold.
 */
#include "core/src/xp.h"

#include <gtest/gtest.h>

#include <limits>

namespace pool_core::xp {
namespace {

TEST(Xp, Level) {
    const struct {
        std::uint64_t total;
        std::uint32_t level;
    } cases[] = {{0, 1},
                 {49, 1},
                 {50, 2},
                 {109, 2},
                 {110, 3},
                 {180, 4},
                 {53459, 99},
                 {53460, 100},
                 {53460 + 1040, 100},
                 {std::numeric_limits<std::uint64_t>::max(), 100}};
    // The first step costs 50 and each later one 10 more, so levels 2, 3 and 4 start at 50, 110
    // and 180. The 99 steps add up to 99 * (50 + 1030) / 2 = 53460, where level 100 caps the
    // result.
    for (const auto& c : cases) EXPECT_EQ(level(c.total), c.level) << c.total;
}

TEST(Xp, Progress) {
    const struct {
        std::uint64_t total;
        Progress at;
    } cases[] = {{0, {1, 0, 50}},         {49, {1, 49, 50}},         {50, {2, 0, 60}},
                 {180, {4, 0, 80}},       {53459, {99, 1029, 1030}}, {53460, {100, 0, 0}},
                 {1'000'000, {100, 0, 0}}};
    // Progress holds the level, the points gained in it and the points it needs; both counts are
    // zero at the cap.
    for (const auto& c : cases) EXPECT_EQ(progress(c.total), c.at) << c.total;
}

TEST(Xp, Band) {
    const struct {
        std::uint32_t level;
        std::uint32_t band;
    } cases[] = {{0, 0},   {1, 0},   {10, 0},
                 {11, 1},  {20, 1},  {91, 9},
                 {100, 9}, {250, 9}, {std::numeric_limits<std::uint32_t>::max(), 9}};
    // Ten levels share a band, so level 11 opens band 1. Level 0 stays in band 0 and anything past
    // 100 in band 9.
    for (const auto& c : cases) EXPECT_EQ(band(c.level), c.band) << c.level;
}

} // namespace
} // namespace pool_core::xp
