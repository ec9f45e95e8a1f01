#pragma once
// The aura popup after a shot, both seats' aura totals and the chat's
// six-seven effect.

#include "core/src/trends.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace pool_client::trend {

// Shortest gap between two six-seven effects, and how long one lasts.
inline constexpr double EGG_GAP_S = 120.0;
inline constexpr double EGG_S = 5.0;

// Points and popup name of a highlight.
std::int64_t points(pool_core::trends::Move m);
const char* name(pool_core::trends::Move m);
// "SCORE 6 : 7" or "67% POWER".
const char* six_line(pool_core::trends::Six s);

struct Trends {
    std::optional<double> egg;
    double egg_until = 0.0;
    std::optional<std::pair<std::string, std::string>> caption; // title, subtitle
    double shown_at = 0.0;
    double until = 0.0;
    bool six = false;
    bool negative = false;
    std::array<std::int64_t, 2> aura{};
    double six_at = 0.0;

    void heard(std::span<const pool_core::trends::Move> moves,
               std::optional<pool_core::trends::Six> six_streak,
               const std::array<std::int64_t, 2>& totals, double now);
    // Starts the six-seven effect unless one started less than two minutes ago.
    void start_egg(double now);
};

} // namespace pool_client::trend
