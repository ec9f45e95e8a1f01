#pragma once
// The rule switches of a table and the coin-table ladder that builds them up
// step by step.

#include "core/src/table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pool_core::ladder {

// Bank rule for the game ball, from the mildest to the strictest.
enum class Bank : std::uint8_t { Free, Touch, Own };

// How much of an aim aid the table scene draws.
enum class Line : std::uint8_t { Full, Half, Stub, Off };

// The rule switches of a table; the default value is the plain rules.
struct Rules {
    bool call_last = false;
    bool call_all = false;
    bool respot = false;
    Bank bank = Bank::Free;
    bool picked = false;
    bool last_pocket = false;
    bool all_or_nothing = false;
    table::Pockets pockets = table::Pockets::Standard;
    Line aim = Line::Full;
    Line bounce = Line::Full;
    std::uint8_t clock_s = 0;
    bool rail_all = false;
    bool few = false;
    bool soft = false;

    friend bool operator==(const Rules&, const Rules&) = default;
};

// One ladder step; each changes a single switch.
enum class Rule : std::uint8_t {
    CallLast,
    BounceHalf,
    BankTouch,
    BounceOff,
    CallAll,
    Clock20,
    Picked,
    AimHalf,
    Narrow10,
    Respot,
    Clock15,
    AimStub,
    Narrow20,
    LastPocket,
    AimOff,
    BankOwn,
    Clock12,
    Tight,
    AllOrNothing,
};

// Coin stakes of the ladder tables, indexed by table id (0-19 eight-ball, 20-29 nine-ball).
inline constexpr std::array<std::int64_t, 30> STAKES = {
    50,   80,   120,   200,   300,   500,   800,   1200,   2000,   3000,
    5000, 8000, 12000, 20000, 30000, 50000, 80000, 120000, 180000, 250000,
    100,  200,  500,   1000,  2000,  5000,  10000, 20000,  50000,  100000,
};

// Carries out one step on `rules`; the "at least" steps never lower a switch.
void apply(Rules& rules, Rule step);

// The steps that a ladder level adds; empty above 29.
std::span<const Rule> added(std::uint8_t level);
// Every step in force at a ladder level, in the order the ladder adds them; empty above 29.
std::vector<Rule> steps_to(std::uint8_t level);
// The switches of a table id; ids without a table give the plain rules.
Rules rules_of(std::uint8_t id);
// Pairs rail 0 with 1 and 3 with 4 as a bit set; only the low three bits count.
std::uint8_t rail_of(std::uint8_t rail);
// The stake of a ladder table, none for any other id.
std::optional<std::int64_t> stake_of(std::uint8_t id);

} // namespace pool_core::ladder
