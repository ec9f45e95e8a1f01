#pragma once
// Onboarding steps; a step's number is its place in the list.

#include "core/src/check.h"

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

// Step names, each row naming its step: a row out of place cannot compile.
inline constexpr Keyed<Step, std::string_view> STEP_NAMES[] = {
    {Step::Open, "open"},
    {Step::Hub, "hub"},
    {Step::TutorBegin, "tutor_begin"},
    {Step::TutorAim, "tutor_aim"},
    {Step::TutorPower, "tutor_power"},
    {Step::TutorShot, "tutor_shot"},
    {Step::TutorSkip, "tutor_skip"},
    {Step::Practice, "practice"},
    {Step::Duel, "duel"},
    {Step::Search, "search"},
    {Step::SearchCancel, "search_cancel"},
    {Step::Match, "match"},
    {Step::MatchDone, "match_done"},
    {Step::MatchLeft, "match_left"},
    {Step::Match2, "match_2"},
    {Step::Rematch, "rematch"},
    {Step::Shop, "shop"},
    {Step::Rewards, "rewards"},
    {Step::Claim, "claim"},
    {Step::Leaders, "leaders"},
    {Step::Friends, "friends"},
    {Step::Settings, "settings"},
    {Step::LoginStart, "login_start"},
    {Step::Signed, "signed"},
    {Step::Offer, "offer"},
    {Step::Consent, "consent"},
    {Step::Kids, "kids"},
    {Step::Tours, "tours"},
    {Step::Party, "party"},
    {Step::Profile, "profile"},
    {Step::Language, "language"},
    {Step::Fail, "fail"},
};
static_assert(in_step(STEP_NAMES));

// Step names by number.
inline constexpr std::array<std::string_view, 32> STEPS = values_of(STEP_NAMES);

static_assert(static_cast<std::size_t>(Step::Fail) + 1 == STEPS.size());

// The step's number, as the "steps" message carries it.
constexpr std::uint8_t step(Step s) {
    return static_cast<std::uint8_t>(s);
}
constexpr std::string_view name(Step s) {
    return STEPS[step(s)];
}

} // namespace pool_core::funnel
