#pragma once
// Onboarding steps; a step's number is its place in the list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pool_core::funnel {

// An enumeration rather than names, so that a step missing from the list cannot compile.
enum class Step : std::uint8_t {
    Open,
    Hub,
    TutorBegin,
    TutorAim,
    TutorPower,
    TutorShot,
    TutorSkip,
    Practice,
    Duel,
    Search,
    SearchCancel,
    Match,
    MatchDone,
    MatchLeft,
    Match2,
    Rematch,
    Shop,
    Rewards,
    Claim,
    Leaders,
    Friends,
    Settings,
    LoginStart,
    Signed,
    Offer,
    Consent,
    Kids,
    Tours,
    Party,
    Profile,
    Language,
    Fail,
};

// Step names by number.
inline constexpr std::array<std::string_view, 32> STEPS = {
    "open",       "hub",        "tutor_begin", "tutor_aim", "tutor_power",   "tutor_shot",
    "tutor_skip", "practice",   "duel",        "search",    "search_cancel", "match",
    "match_done", "match_left", "match_2",     "rematch",   "shop",          "rewards",
    "claim",      "leaders",    "friends",     "settings",  "login_start",   "signed",
    "offer",      "consent",    "kids",        "tours",     "party",         "profile",
    "language",   "fail",
};

static_assert(static_cast<std::size_t>(Step::Fail) + 1 == STEPS.size());

// The step's number, as the "steps" message carries it.
constexpr std::uint8_t step(Step s) {
    return static_cast<std::uint8_t>(s);
}
constexpr std::string_view name(Step s) {
    return STEPS[step(s)];
}

} // namespace pool_core::funnel
