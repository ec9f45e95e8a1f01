#pragma once
// Daily bonus, quests, achievements and the sky reward: what can be claimed and what it pays.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace pool_core::rewards {

// The player's totals that the achievements measure.
struct Stand {
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::int32_t rating = 0;
    std::int32_t best_run = 0;
    std::int32_t best_streak = 0;
    std::int32_t quests = 0;

    friend bool operator==(const Stand&, const Stand&) = default;
};

// What a claim asks for; the variant index is the wire tag (0 to 3).
struct Claim {
    struct Bonus {
        friend bool operator==(const Bonus&, const Bonus&) = default;
    };
    struct Quest {
        std::uint8_t index = 0;
        friend bool operator==(const Quest&, const Quest&) = default;
    };
    struct Ach {
        std::uint8_t index = 0;
        friend bool operator==(const Ach&, const Ach&) = default;
    };
    struct Sky {
        friend bool operator==(const Sky&, const Sky&) = default;
    };

    std::variant<Bonus, Quest, Ach, Sky> what;

    friend bool operator==(const Claim&, const Claim&) = default;
};

// Counts of what can be claimed now; the sky reward is not counted.
struct Split {
    std::uint32_t bonus = 0;  // 0 or 1
    std::uint32_t quests = 0; // 0 to 3
    std::uint32_t achs = 0;   // 0 to 12

    friend bool operator==(const Split&, const Split&) = default;
};

// The player's rewards state.
struct Board {
    std::uint32_t streak = 0;
    bool ready = false;
    std::uint16_t played = 0;
    std::uint16_t won = 0;
    std::uint8_t quests_taken = 0;
    std::uint32_t achs_taken = 0;
    Stand stand;
    std::uint32_t sky_paid = 0;

    // The coins the claim pays now; none when it cannot be taken.
    std::optional<std::int64_t> reward(const Claim& claim) const;
    Split claimable_split() const;
    std::uint32_t claimable() const;
    bool sky_ready() const;

    friend bool operator==(const Board&, const Board&) = default;
};

// Daily bonus by streak day, indexed by streak mod 7.
inline constexpr std::array<std::int64_t, 7> BONUS = {50, 50, 75, 75, 100, 100, 250};

struct Quest {
    std::int64_t coins = 0;
    std::uint16_t threshold = 0;
    std::uint8_t counter = 0; // 0 played, 1 won
};

inline constexpr std::array<Quest, 3> QUESTS = {{{30, 3, 0}, {50, 1, 1}, {100, 3, 1}}};

struct Ach {
    // What an achievement measures; games are wins plus losses.
    enum Measure : std::uint32_t { Wins, Games, Run, Rating, Streak, Quests };

    std::uint32_t measure = Wins;
    std::int32_t threshold = 0;
    std::int64_t coins = 0;
};

inline constexpr std::array<Ach, 12> ACHS = {{
    {Ach::Wins, 1, 50},
    {Ach::Games, 10, 50},
    {Ach::Wins, 10, 100},
    {Ach::Run, 3, 100},
    {Ach::Streak, 7, 200},
    {Ach::Rating, 1600, 200},
    {Ach::Quests, 10, 150},
    {Ach::Games, 100, 300},
    {Ach::Wins, 50, 300},
    {Ach::Run, 5, 250},
    {Ach::Rating, 1800, 500},
    {Ach::Wins, 200, 1000},
}};

inline constexpr std::int64_t SKY_COINS = 100;
inline constexpr std::int32_t WINS_PER_SKY = 7;

// An achievement's progress from the standings, by its measure code (0 for an
// unknown one); games are summed in 64 bits so that extreme totals cannot overflow.
std::int64_t measure(const Stand& stand, std::uint32_t code);

// Sky rewards earned by a number of wins; negative wins count as none.
std::uint32_t skies(std::int32_t wins);

} // namespace pool_core::rewards
