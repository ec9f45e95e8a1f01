#pragma once
// Coach captions: the rule lessons shown over the table when the player's
// turn begins, chosen once per shot from the position, and the lesson mask
// that remembers per data folder which were shown ("lessons.json").

#include "core/src/rules.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool_client::play {
struct Play;
}

namespace pool_client::coach {

// The value is the lesson's bit in the lesson mask.
enum class Lesson : std::uint8_t {
    OwnGroup = 0,
    LowestFirst = 1,
    EightOn = 2,
    NineOn = 3,
    GoldPocket = 4,
    RailFirst = 5,
    MissLoses = 6,
};

// Seconds each step shows.
inline constexpr double STEP_S = 2.4;

struct Step {
    Lesson lesson = Lesson::OwnGroup;
    std::vector<std::uint8_t> balls;
    std::optional<std::uint8_t> pocket;
    bool rails = false;
    bool danger = false;
};

struct Coach {
    std::vector<Step> steps;
    std::optional<std::uint32_t> shot_mark;
    double start = 0.0;

    // The step showing at `now`, if any.
    const Step* current(double now) const;
    // That step's caption in the interface language.
    std::optional<std::string_view> caption(double now) const;
};

// Bit 31 of the mask: the tutorial was started once.
inline constexpr std::uint32_t TUTORIAL = 1u << 31;
inline constexpr std::string_view LESSONS_FILE = "lessons.json";
// Read limit: the mask is at most ten digits.
inline constexpr std::size_t MAX_LESSONS_FILE = 64;

inline std::uint32_t bit(Lesson lesson) {
    return 1u << static_cast<unsigned>(lesson);
}
std::string_view caption(Lesson lesson);

// The lessons that fit the game for seat `me`, in showing order, without those already
// in the mask. Plain eight-ball tables have none.
std::vector<Step> choose(const pool_core::rules::Game& game, std::uint8_t me, std::uint32_t mask);

// The coach's share of an online match's frame: clears steps that no longer apply
// and, with the server link up, at most once per shot count on the player's
// turn, starts the lessons due, marking them in `mask` and writing it.
void upkeep(play::Play& play, std::uint32_t& mask, double now, bool intro, bool linked);

// A decimal u32: an optional "+" then digits, nothing else; otherwise why not.
std::optional<std::uint32_t> parse_mask(std::string_view text, std::string* why = nullptr);
// The stored mask, 0 when there is none or it is unreadable (one line on standard error).
std::uint32_t load();
// Writes the mask's digits as the whole entry; false when it could not be stored.
bool store(std::uint32_t mask);

} // namespace pool_client::coach
