/*
 * Binds JSON names to C++ members and enumerators by specialising the variable template form once
 * per type; the text functions declared at the end rely on these bindings. A member or enumerator
 * without an entry has no place in the text, so a new one must be added by hand. Forms build on
 * each other: a tape holds a starting game and its steps, and a step holds a stroke, a placement
 * or a time-out. C++ requires each specialisation to be declared before the first use that would
 * instantiate it.
 */
#pragma once
// JSON forms of the core records that travel in server messages: points and
// ball slots, strokes, the match state, the verdict, the rule switches and their
// enumerations, and the replay tapes. They stand here, outside the records, so those modules stay
// plain.

#include "core/src/geom.h"
#include "core/src/json.h"
#include "core/src/ladder.h"
#include "core/src/rules.h"
#include "core/src/shot.h"
#include "core/src/table.h"
#include "core/src/tape.h"

#include <optional>
#include <string>
#include <string_view>

namespace pool_core::json {

// Serves single points as well as points inside larger records, such as a stroke's dir and a
// placement's at. A change to these two keys therefore reaches strokes, ball slots and tapes
// alike.
template <>
inline constexpr auto form<geom::V2> = record<geom::V2>("V2", req("x", &geom::V2::x),
                                                        req("y", &geom::V2::y));

// The keys are separate strings, so renaming a C++ member leaves the JSON unchanged, while editing
// a string changes what stored tapes must contain.
template <>
inline constexpr auto form<shot::ShotSpec> =
    record<shot::ShotSpec>("ShotSpec", req("dir", &shot::ShotSpec::dir),
                           req("speed", &shot::ShotSpec::speed), req("sx", &shot::ShotSpec::sx),
                           req("sy", &shot::ShotSpec::sy), def("lift", &shot::ShotSpec::lift));

// Each enumerator is paired with a name, so the text does not depend on the numeric order of the
// enum.
template <>
inline constexpr auto form<table::Pockets> =
    enumeration<table::Pockets>("Pockets", {{"standard", table::Pockets::Standard},
                                            {"narrow10", table::Pockets::Narrow10},
                                            {"narrow20", table::Pockets::Narrow20},
                                            {"tight", table::Pockets::Tight},
                                            {"kids", table::Pockets::Kids}});

template <>
inline constexpr auto form<ladder::Bank> = enumeration<ladder::Bank>(
    "Bank",
    {{"free", ladder::Bank::Free}, {"touch", ladder::Bank::Touch}, {"own", ladder::Bank::Own}});

template <>
inline constexpr auto form<ladder::Line> = enumeration<ladder::Line>("Line",
                                                                     {{"full", ladder::Line::Full},
                                                                      {"half", ladder::Line::Half},
                                                                      {"stub", ladder::Line::Stub},
                                                                      {"off", ladder::Line::Off}});

// Every switch is listed with def, none with req. The record is nested in the match state under
// "rules", so its keys also appear in the starting game of a tape.
template <>
inline constexpr auto form<ladder::Rules> = record<ladder::Rules>(
    "Rules", def("call_last", &ladder::Rules::call_last), def("call_all", &ladder::Rules::call_all),
    def("respot", &ladder::Rules::respot), def("bank", &ladder::Rules::bank),
    def("picked", &ladder::Rules::picked), def("last_pocket", &ladder::Rules::last_pocket),
    def("all_or_nothing", &ladder::Rules::all_or_nothing), def("pockets", &ladder::Rules::pockets),
    def("aim", &ladder::Rules::aim), def("bounce", &ladder::Rules::bounce),
    def("clock_s", &ladder::Rules::clock_s), def("rail_all", &ladder::Rules::rail_all),
    def("few", &ladder::Rules::few), def("soft", &ladder::Rules::soft));

// The table id decides between these two in venue.cpp: mode_of gives Nine for ids 20-29 and 55-59
// and Eight for the rest.
template <>
inline constexpr auto form<rules::Mode> =
    enumeration<rules::Mode>("Mode", {{"eight", rules::Mode::Eight}, {"nine", rules::Mode::Nine}});

template <>
inline constexpr auto form<rules::Group> = enumeration<rules::Group>(
    "Group", {{"solids", rules::Group::Solids}, {"stripes", rules::Group::Stripes}});

// Replay of a time-out sets Kitchen while the break is still to be played and Anywhere afterwards,
// so both values occur in the games it produces.
template <>
inline constexpr auto form<rules::InHand> =
    enumeration<rules::InHand>("InHand", {{"no", rules::InHand::No},
                                          {"kitchen", rules::InHand::Kitchen},
                                          {"anywhere", rules::InHand::Anywhere}});

template <>
inline constexpr auto
    form<rules::Foul> = enumeration<rules::Foul>("Foul", {{"scratch", rules::Foul::Scratch},
                                                          {"no_hit", rules::Foul::NoHit},
                                                          {"wrong_first", rules::Foul::WrongFirst},
                                                          {"no_rail", rules::Foul::NoRail},
                                                          {"cue_off", rules::Foul::CueOff},
                                                          {"off_table", rules::Foul::OffTable}});

// Kept apart from Foul: the verdict has separate foul and loss entries, both listed with opt, so
// one stroke can report either or both.
template <>
inline constexpr auto form<rules::Loss> =
    enumeration<rules::Loss>("Loss", {{"early_eight", rules::Loss::EarlyEight},
                                      {"eight_on_foul", rules::Loss::EightOnFoul},
                                      {"wrong_pocket", rules::Loss::WrongPocket},
                                      {"no_bank", rules::Loss::NoBank},
                                      {"missed", rules::Loss::Missed},
                                      {"eight_off", rules::Loss::EightOff}});

// A refused placement is only ever logged, so it prints but has no JSON form.
template <> struct Codec<rules::PlaceError> {
    // This explicit specialisation replaces the general Codec and declares only debug, so code
    // that needs any other Codec member for this type does not compile. The text is appended to o,
    // keeping what is already there. The switch has no default, so a new enumerator without a case
    // would print nothing.
    static void debug(std::string& o, rules::PlaceError e) {
        switch (e) {
        case rules::PlaceError::NotInHand: o += "NotInHand"; return;
        case rules::PlaceError::OffTable: o += "OffTable"; return;
        case rules::PlaceError::PastHeadString: o += "PastHeadString"; return;
        case rules::PlaceError::Overlap: o += "Overlap"; return;
        }
    }
};

// The whole state travels in each shot and time-out message and as the start of a tape. Replay
// continues from that start, so a member that influences the rules but is missing here could make
// a reloaded tape play out differently. The turn is 0 or 1, and a set winner ends the replay.
template <>
inline constexpr auto form<rules::Game> = record<rules::Game>(
    "Game", req("balls", &rules::Game::balls), req("turn", &rules::Game::turn),
    opt("groups", &rules::Game::groups), req("in_hand", &rules::Game::in_hand),
    req("breaking", &rules::Game::breaking), opt("winner", &rules::Game::winner),
    req("shots", &rules::Game::shots), def("mode", &rules::Game::mode),
    def("rules", &rules::Game::rules), def("last_in", &rules::Game::last_in));

// Holds what the rules decided about one stroke. Tapes do not store it: replay obtains a new
// verdict from the game and puts it into the shot message.
template <>
inline constexpr auto form<rules::Verdict> = record<rules::Verdict>(
    "Verdict", opt("foul", &rules::Verdict::foul), req("potted", &rules::Verdict::potted),
    opt("first_hit", &rules::Verdict::first_hit), req("keeps_turn", &rules::Verdict::keeps_turn),
    req("eight_respotted", &rules::Verdict::eight_respotted),
    def("nine_respotted", &rules::Verdict::nine_respotted), opt("winner", &rules::Verdict::winner),
    opt("loss", &rules::Verdict::loss), def("respotted", &rules::Verdict::respotted),
    def("off", &rules::Verdict::off));

// ---- replay tapes ----

template <>
inline constexpr auto
    form<tape::Step::Shot> = record<tape::Step::Shot>("Shot", req("spec", &tape::Step::Shot::spec),
                                                      opt("call", &tape::Step::Shot::call));

template <>
inline constexpr auto
    form<tape::Step::Place> = record<tape::Step::Place>("Place", req("at", &tape::Step::Place::at));

// The key "k" tells the alternatives apart. The tape's names differ from those of the live
// messages: "place" and "time_out" here, against "placed" and "timeout" there. A time-out has no
// members, and no form is declared for it above.
template <>
inline constexpr auto form<tape::Step> = internally("Step", "k", &tape::Step::kind,
                                                    alt<tape::Step::Shot>("shot"),
                                                    alt<tape::Step::Place>("place"),
                                                    alt<tape::Step::TimeOut>("time_out"));

// The version is stored with the data because replay refuses a tape whose number differs from
// VERSION. Since the starting game is embedded, a change to the keys of Game or of the rule
// switches changes the tape text as well.
template <>
inline constexpr auto form<tape::Tape> = record<tape::Tape>("Tape", req("ver", &tape::Tape::ver),
                                                            req("table", &tape::Tape::table),
                                                            req("start", &tape::Tape::start),
                                                            req("steps", &tape::Tape::steps));

// Describes a replay in a list without carrying its steps. The shot count has 32 bits here, while
// Tape::shots returns 64, so filling a row from a tape narrows the value.
template <>
inline constexpr auto form<tape::TapeRow> = record<tape::TapeRow>(
    "TapeRow", req("id", &tape::TapeRow::id), req("at", &tape::TapeRow::at),
    req("table", &tape::TapeRow::table), req("seat", &tape::TapeRow::seat),
    req("names", &tape::TapeRow::names), req("flags", &tape::TapeRow::flags),
    req("winner", &tape::TapeRow::winner), req("shots", &tape::TapeRow::shots));

} // namespace pool_core::json

namespace pool_core::wire {

// The compact JSON of a point: {"x":-63.5,"y":0.0}.
std::string write_v2(const geom::V2& p);
// Ball slots as a JSON array, null for an empty slot.
std::string write_slots(const geom::Slots& balls);
// Ball slots from a stored text; a list longer than 16 is refused, a shorter one
// leaves the missing slots empty.
std::optional<geom::Slots> read_slots(std::string_view text, std::string* error = nullptr);

} // namespace pool_core::wire
