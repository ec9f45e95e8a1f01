#pragma once
// The coach's lessons: which rule hints fit the position at the start of the
// player's turn, what the table scene highlights for each, and the lesson mask
// that remembers, per data folder, which were shown ("lessons.json").

#include "core/src/rules.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool_client::coach {

// The value is the lesson's bit in the mask.
enum class Lesson : std::uint8_t {
    OwnGroup,   // "Your balls: hit only these"
    Lowest,     // nine-ball: the lowest ball first
    Eight,      // the 8-ball is on
    Nine,       // the 9-ball is on
    GoldPocket, // the 8-ball goes into the pocket of the group's last ball
    RailFirst,  // the ball must touch a rail first
    MissLoses,  // a miss loses the game
};

// One hint and what the table scene marks for it.
struct Step {
    Lesson lesson = Lesson::OwnGroup;
    std::vector<std::uint8_t> balls;    // ringed
    std::optional<std::uint8_t> pocket; // 0 to 5
    bool rails = false;                 // the cushions are lit
    bool danger = false;                // warning colours instead of gold
    friend bool operator==(const Step&, const Step&) = default;
};

// Bit 31 of the mask: the tutorial was started once.
inline constexpr std::uint32_t TUTORIAL = 1u << 31;
// Each step stays this long, in seconds.
inline constexpr double STEP_SECONDS = 2.4;
inline constexpr std::string_view LESSONS_FILE = "lessons.json";

// The caption in the interface language.
std::string_view caption(Lesson lesson);
inline std::uint32_t bit(Lesson lesson) {
    return 1u << static_cast<unsigned>(lesson);
}

// The lessons that fit the game for seat `me`, in showing order, without those already
// in the mask. Plain eight-ball tables have none.
std::vector<Step> choose(const pool_core::rules::Game& game, std::uint8_t me, std::uint32_t mask);
// The index of the step shown at `now` when `count` steps began at `start`.
std::optional<std::size_t> shown(std::size_t count, double start, double now);

// A decimal u32: an optional "+" then digits, nothing else; otherwise why not.
std::optional<std::uint32_t> parse_mask(std::string_view text, std::string* why = nullptr);
// The stored mask, 0 when there is none or it is unreadable (one line on standard error).
std::uint32_t load();
// Writes the mask's digits as the whole entry; false when it could not be stored.
bool store(std::uint32_t mask);

} // namespace pool_client::coach
