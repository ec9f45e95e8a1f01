#pragma once
// Shot highlights, the compact number text of aura points and the six-seven phrase test.

#include <cstdint>
#include <string>
#include <string_view>

namespace pool_core::trends {

// One highlight of a stroke.
enum class Move : std::uint8_t {
    Pot,
    Double,
    Triple,
    BreakPot,
    Bank,
    Long,
    Winner,
    Foul,
    Scratch,
    Oops,
};

// A six-seven moment of a stroke.
enum class Six : std::uint8_t {
    Score,
    Power,
};

// Compact text of a number: "999", "1.2K", "15K", "2.5M", "-1K".
std::string short_(std::int64_t n);
// True when the chat line says the six-seven phrase.
bool secret(std::string_view text);

} // namespace pool_core::trends
