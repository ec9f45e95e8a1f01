/*
 * Builds boards by hand and checks which claims they pay. A board holds the day's counts, the
 * lifetime standing and bit masks of what was already taken; reward reads these and returns the
 * coins, or nullopt when nothing is due. The summary counts must agree with the same rules.
 */
#include "core/src/rewards.h"

#include <gtest/gtest.h>

#include <limits>

namespace pool_core::rewards {
namespace {

const Claim BONUS_CLAIM{Claim::Bonus{}};
const Claim SKY_CLAIM{Claim::Sky{}};
Claim quest(std::uint8_t i) {
    return Claim{Claim::Quest{i}};
}
Claim ach(std::uint8_t i) {
    return Claim{Claim::Ach{i}};
}

// The bonus follows a seven-day cycle: a streak of 13 pays the same 250 as 6, and 7 starts again
// at 50. Without ready nothing is paid, however long the streak.
TEST(Reward, BonusByStreakDay) {
    Board b;
    b.ready = true;
    const struct {
        std::uint32_t streak;
        std::int64_t coins;
    } cases[] = {{0, 50}, {1, 50}, {2, 75}, {4, 100}, {6, 250}, {7, 50}, {8, 50}, {13, 250}};
    for (const auto& c : cases) {
        b.streak = c.streak;
        EXPECT_EQ(b.reward(BONUS_CLAIM), c.coins) << c.streak;
    }
    b.ready = false;
    b.streak = 6;
    EXPECT_EQ(b.reward(BONUS_CLAIM), std::nullopt);
}

TEST(Reward, Quests) {
    Board b;
    b.played = 3;
    b.won = 1;
    EXPECT_EQ(b.reward(quest(0)), 30);
    EXPECT_EQ(b.reward(quest(1)), 50);
    EXPECT_EQ(b.reward(quest(2)), std::nullopt); // needs 3 wins
    EXPECT_EQ(b.reward(quest(3)), std::nullopt);
    b.won = 3;
    EXPECT_EQ(b.reward(quest(2)), 100);
    // Bit i marks quest i as taken, so 0b101 closes quests 0 and 2 and leaves quest 1 open.
    b.quests_taken = 0b101;
    EXPECT_EQ(b.reward(quest(0)), std::nullopt);
    EXPECT_EQ(b.reward(quest(1)), 50);
    EXPECT_EQ(b.reward(quest(2)), std::nullopt);
}

TEST(Reward, Achievements) {
    Board b;
    b.stand.wins = 5;
    b.stand.losses = 5;
    EXPECT_EQ(b.reward(ach(0)), 50);
    EXPECT_EQ(b.reward(ach(1)), 50); // games count losses too
    EXPECT_EQ(b.reward(ach(2)), std::nullopt);
    EXPECT_EQ(b.reward(ach(12)), std::nullopt);
    EXPECT_EQ(b.reward(ach(255)), std::nullopt);
    b.achs_taken = 1u << 1;
    EXPECT_EQ(b.reward(ach(1)), std::nullopt);

    b.stand = Stand{};
    b.stand.rating = 1800;
    b.stand.best_run = 5;
    b.stand.best_streak = 7;
    b.stand.quests = 10;
    b.stand.wins = 200;
    b.achs_taken = 0;
    EXPECT_EQ(b.reward(ach(3)), 100);
    EXPECT_EQ(b.reward(ach(4)), 200);
    EXPECT_EQ(b.reward(ach(5)), 200);
    EXPECT_EQ(b.reward(ach(6)), 150);
    EXPECT_EQ(b.reward(ach(9)), 250);
    EXPECT_EQ(b.reward(ach(10)), 500);
    EXPECT_EQ(b.reward(ach(11)), 1000);
    // One point below 1800, the threshold just met above.
    b.stand.rating = 1799;
    EXPECT_EQ(b.reward(ach(10)), std::nullopt);
}

// Games are wins plus losses. The sum here is one more than a 32-bit integer holds, so it must be
// formed in a wider type.
TEST(Reward, GamesDoNotOverflow) {
    Board b;
    b.stand.wins = std::numeric_limits<std::int32_t>::max();
    b.stand.losses = 1;
    EXPECT_EQ(b.reward(ach(7)), 300);
}

// One sky is due per seven wins: 21 wins make 3, so 2 paid leaves one open, while 20 wins make
// only 2. Negative wins count as none.
TEST(Reward, Sky) {
    const struct {
        std::int32_t wins;
        std::uint32_t paid;
        bool due;
    } cases[] = {{21, 2, true},
                 {21, 3, false},
                 {20, 2, false},
                 {7, 0, true},
                 {6, 0, false},
                 {-7, 0, false},
                 {std::numeric_limits<std::int32_t>::min(), 0, false}};
    for (const auto& c : cases) {
        Board b;
        b.stand.wins = c.wins;
        b.sky_paid = c.paid;
        EXPECT_EQ(b.reward(SKY_CLAIM), c.due ? std::optional<std::int64_t>(100) : std::nullopt)
            << c.wins << " " << c.paid;
        EXPECT_EQ(b.sky_ready(), c.due);
    }
    EXPECT_EQ(skies(21), 3u);
    EXPECT_EQ(skies(-100), 0u);
}

TEST(Claimable, CountsEachKindSkyExcluded) {
    Board b;
    EXPECT_EQ(b.claimable_split(), Split{});
    b.ready = true;
    b.played = 5;
    b.won = 3;
    b.quests_taken = 0b010;
    b.stand.wins = 70; // achievements 0, 1 (games), 2 and 8 reached
    // Of the four achievements reached, number 8 is taken, which leaves 3. Bit 20 matches no
    // achievement and must not lower the count.
    b.achs_taken = 1u << 8 | 1u << 20;
    EXPECT_EQ(b.claimable_split(), (Split{1, 2, 3}));
    // 1 bonus, 2 quests and 3 achievements; the sky that is also due stays out of the sum.
    EXPECT_EQ(b.claimable(), 6u);
    EXPECT_TRUE(b.sky_ready());
}

} // namespace
} // namespace pool_core::rewards
