#pragma once
// Coach captions: the rule lessons shown over the table when the player's
// turn begins. This is the record the match controller holds; choosing and
// drawing the lessons live with the tutorial.

#include <cstdint>
#include <optional>
#include <vector>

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
};

} // namespace pool_client::coach
