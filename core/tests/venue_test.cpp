/*
 * Checks how a one-byte table id selects rules, an entry fee and a game mode, and how a kind and
 * tier are turned back into an id. The boundaries between id ranges, such as 29 to 30 and 64 to
 * 66, get the closest look.
 */
#include "core/src/venue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace pool_core;

TEST(Venue, RulesOnlyForHallsAndKids) {
    // Table 5 has rules of its own in the ladder, yet the venue lookup must give the defaults for
    // it.
    EXPECT_EQ(venue::rules_of(5), ladder::Rules{});
    EXPECT_NE(ladder::rules_of(5), ladder::Rules{});
    EXPECT_EQ(venue::rules_of(29), ladder::Rules{});
    for (int id : {30, 35, 40, 45, 50, 55, 60, 64, 66}) {
        const auto u = static_cast<std::uint8_t>(id);
        EXPECT_EQ(venue::rules_of(u), ladder::rules_of(u)) << id;
    }
    EXPECT_TRUE(venue::rules_of(66).soft);
    EXPECT_EQ(venue::rules_of(65), ladder::Rules{});
    EXPECT_EQ(venue::rules_of(67), ladder::Rules{});
}

TEST(Venue, Fees) {
    const std::vector<std::pair<int, std::optional<std::int64_t>>> rows = {
        {0, std::nullopt}, {29, std::nullopt}, {30, 100},          {31, 500},
        {32, 1000},        {33, 5000},         {34, 10000},        {35, 100},
        {64, 10000},       {65, std::nullopt}, {66, std::nullopt}, {255, std::nullopt},
    };
    // Fees repeat every five ids from 30: id 64 is 34 places on, remainder 4, so it costs 10000
    // like id 34. No value means no fee applies, which differs from a fee of zero.
    for (const auto& [id, want] : rows) {
        EXPECT_EQ(venue::fee_of(static_cast<std::uint8_t>(id)), want) << id;
    }
}

TEST(Venue, Modes) {
    const std::vector<std::pair<int, rules::Mode>> rows = {
        {0, rules::Mode::Eight},  {19, rules::Mode::Eight}, {20, rules::Mode::Nine},
        {29, rules::Mode::Nine},  {30, rules::Mode::Eight}, {54, rules::Mode::Eight},
        {55, rules::Mode::Nine},  {59, rules::Mode::Nine},  {60, rules::Mode::Eight},
        {65, rules::Mode::Eight}, {66, rules::Mode::Eight}, {255, rules::Mode::Eight},
    };
    for (const auto& [id, want] : rows) {
        EXPECT_EQ(venue::mode_of(static_cast<std::uint8_t>(id)), want) << id;
    }
}

TEST(Venue, RunTable) {
    struct Row {
        std::uint8_t kind;
        std::size_t tier;
        std::uint8_t want;
    };
    const std::vector<Row> rows = {
        {0, 0, 30}, {0, 4, 34}, {5, 2, 57},   {5, 99, 59},
        {6, 0, 60}, {6, 9, 64}, {200, 4, 64}, {7, static_cast<std::size_t>(-1), 64},
    };
    // The rows fit 30 + 5 * kind + tier, with kind capped at 6 and tier at 4: kind 5 with tier 99
    // gives 30 + 25 + 4 = 59.
    for (const Row& r : rows) {
        // The cast prints the kind as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(venue::run_table(r.kind, r.tier), r.want) << int(r.kind) << " " << r.tier;
    }
}

} // namespace
