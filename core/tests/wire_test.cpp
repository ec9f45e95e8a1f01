/*
 * Pins down the JSON forms of the core types: what reads, what is refused and with which error
 * text, and what is written. A struct may come as an object with named keys or as an array in
 * field order, and both go through from_text. Optional and defaulted fields may be left out,
 * subject to limits on the array length. The debug text is a separate form, checked here against
 * fixed strings.
 */
#include "core/src/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace json = pool_core::json;
namespace wire = pool_core::wire;
using pool_core::geom::Slots;
using pool_core::geom::V2;
using pool_core::ladder::Bank;
using pool_core::ladder::Line;
using pool_core::ladder::Rules;
using pool_core::rules::Foul;
using pool_core::rules::Game;
using pool_core::rules::Group;
using pool_core::rules::InHand;
using pool_core::rules::Loss;
using pool_core::rules::Mode;
using pool_core::rules::PlaceError;
using pool_core::rules::Verdict;
using pool_core::shot::ShotSpec;
using pool_core::table::Pockets;

namespace {

// Reads text that must fail and returns the error message. The check is not fatal, so an
// unexpected success is reported and the caller's comparison still runs.
template <class T> std::string error_of(std::string_view text) {
    std::string err;
    EXPECT_FALSE(json::from_text<T>(text, &err).has_value()) << text;
    return err;
}

// Holds just the keys a Game cannot do without. It must end in the closing brace, since a test
// below removes that character to add more keys.
const char* const GAME_REQUIRED =
    R"({"balls":[{"x":-63.5,"y":0}],"turn":1,"in_hand":"kitchen","breaking":true,"shots":0})";

TEST(WireV2, ReadsObjectsAndPairs) {
    EXPECT_EQ(json::from_text<V2>(R"({"x":5,"y":-3})"), (V2{5.0, -3.0}));
    EXPECT_EQ(json::from_text<V2>("[5, -3]"), (V2{5.0, -3.0}));
    // Key order is free and an unknown key is skipped.
    EXPECT_EQ(json::from_text<V2>(R"({"y":1,"x":2,"z":9})"), (V2{2.0, 1.0}));
    EXPECT_EQ(error_of<V2>(R"({"x":1})"), "missing field `y`");
    // The array form has no room for extras: a third element is an error, unlike an unknown key in
    // an object.
    EXPECT_EQ(error_of<V2>("[1, 2, 3]"), "invalid length 3, expected struct V2 with 2 elements");
    EXPECT_FALSE(json::from_text<V2>(R"({"x":1,"y":null})"));
}

TEST(WireV2, WritesShortestDoubles) {
    EXPECT_EQ(wire::write_v2(V2{-63.5, 0.0}), R"({"x":-63.5,"y":0.0})");
    // JSON has no NaN, so it is written as null. Reading refuses null for a coordinate, so such a
    // point does not read back.
    EXPECT_EQ(wire::write_v2(V2{std::nan(""), 1.0}), R"({"x":null,"y":1.0})");
    EXPECT_EQ(wire::write_v2(*json::from_text<V2>(R"({"x":5,"y":-3})")), R"({"x":5.0,"y":-3.0})");
}

TEST(WireSlots, AnyLengthUpToSixteen) {
    // A short array is fine: slots past its end are left empty.
    auto s = wire::read_slots(R"([null, {"x":-63.5,"y":0}, null])");
    ASSERT_TRUE(s);
    EXPECT_FALSE((*s)[0]);
    EXPECT_EQ((*s)[1], (V2{-63.5, 0.0}));
    for (std::size_t i = 2; i < 16; ++i) EXPECT_FALSE((*s)[i]);
    EXPECT_TRUE(wire::read_slots("[]"));
    // Seventeen slots cannot be held: refused instead of cut.
    std::string seventeen = "[null";
    // The opening null plus sixteen more makes seventeen.
    for (int i = 0; i < 16; ++i) seventeen += ",null";
    EXPECT_FALSE(wire::read_slots(seventeen + "]"));
    // One bad element fails the whole array; it is not turned into an empty slot.
    EXPECT_FALSE(wire::read_slots(R"([{"x":1}])"));

    Slots layout{};
    layout[0] = V2{-63.5, 0.0};
    // 0.1 has no exact binary form and 1e-300 is very small, so both test that the written digits
    // read back to the same double.
    layout[15] = V2{0.1, 1e-300};
    std::string text = wire::write_slots(layout);
    // The first 25 characters cover slot 0 and the null that stands for an empty slot 1.
    EXPECT_EQ(text.substr(0, 25), R"([{"x":-63.5,"y":0.0},null)");
    EXPECT_EQ(wire::read_slots(text), layout);
}

TEST(WireShotSpec, LiftDefaultsAndArrayForm) {
    auto s = json::from_text<ShotSpec>(R"({"dir":{"x":1,"y":0},"speed":300,"sx":0.1,"sy":-0.2})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->lift, 0.0);
    EXPECT_EQ(s->speed, 300.0);
    // Four elements are enough because the fifth, lift, has a default. The direction inside may be
    // an array too.
    EXPECT_EQ(json::from_text<ShotSpec>(R"([[0,1],780,0,0])")->dir, (V2{0.0, 1.0}));
    EXPECT_EQ(json::from_text<ShotSpec>(R"([[0,1],780,0,0,0.5])")->lift, 0.5);
    // Three elements are too few and six too many. The message names five, the full count,
    // although four are accepted.
    const char* bad[] = {R"([[0,1],780,0])", R"([[0,1],780,0,0,0,0])"};
    for (const char* t : bad)
        EXPECT_NE(error_of<ShotSpec>(t).find("struct ShotSpec with 5 elements"), std::string::npos);
    EXPECT_EQ(error_of<ShotSpec>(R"({"dir":[1,0],"speed":1,"sx":0})"), "missing field `sy`");
    // The lift is printed even though the text read above left it out.
    EXPECT_EQ(json::debug(*s), "ShotSpec { dir: V2 { x: 1.0, y: 0.0 }, speed: 300.0, sx: 0.1, "
                               "sy: -0.2, lift: 0.0 }");
}

TEST(WireGame, RequiredFieldsAndDefaults) {
    auto g = json::from_text<Game>(GAME_REQUIRED);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->mode, Mode::Eight);
    EXPECT_EQ(g->rules, Rules{});
    EXPECT_FALSE(g->last_in[0]);
    EXPECT_FALSE(g->last_in[1]);
    EXPECT_FALSE(g->groups);
    EXPECT_FALSE(g->winner);
    EXPECT_EQ(g->in_hand, InHand::Kitchen);
    EXPECT_EQ(g->balls[0], (V2{-63.5, 0.0}));

    std::string base(GAME_REQUIRED);
    // Dropping the closing brace lets the helper below append another key and close the object
    // again.
    base.pop_back();
    auto with = [&](const char* extra) { return base + "," + extra + "}"; };
    auto stripes = json::from_text<Game>(with(R"("groups":["stripes","solids"])"));
    ASSERT_TRUE(stripes);
    EXPECT_EQ(stripes->groups, (std::array<Group, 2>{Group::Stripes, Group::Solids}));
    // Null means no groups yet. For rules, below, null is refused: that key may be left out but
    // must hold rules when present.
    EXPECT_FALSE(json::from_text<Game>(with(R"("groups":null)"))->groups);
    EXPECT_EQ(error_of<Game>(with(R"("groups":["solids"])")),
              "invalid length 1, expected an array of length 2");
    EXPECT_EQ(json::from_text<Game>(with(R"("mode":"nine","last_in":[null,3])"))->last_in[1], 3);
    EXPECT_FALSE(json::from_text<Game>(with(R"("rules":null)")));
    // Variant names are matched with their case, so only the lower-case spelling reads.
    EXPECT_FALSE(json::from_text<Game>(with(R"("mode":"Nine")")));
    // The base text already has a turn, and a repeated key is refused even with the same value.
    EXPECT_FALSE(json::from_text<Game>(with(R"("turn":1)")));

    // Required keys are checked in declared order once the object is read.
    EXPECT_EQ(error_of<Game>(R"({"breaking":true,"shots":0})"), "missing field `balls`");
    // Both turn and shots are absent here; turn is declared earlier, so it is the one reported.
    EXPECT_EQ(error_of<Game>(R"({"balls":[],"in_hand":"no","breaking":true})"),
              "missing field `turn`");

    struct Case {
        const char* text;
        bool ok;
    };
    // The number rows sit at type limits: 256 is one past an 8-bit turn, 4294967296 one past
    // 32-bit shots. The array rows take seven to ten elements, as the last three have defaults.
    // Groups and winner come before required fields, so an array must hold their places with null.
    const Case cases[] = {
        {R"({"balls":[],"turn":256,"in_hand":"no","breaking":false,"shots":0})", false},
        {R"({"balls":[],"turn":0,"in_hand":"no","breaking":false,"shots":4294967296})", false},
        {R"({"balls":[],"turn":0,"in_hand":"no","breaking":false,"shots":4294967295})", true},
        {R"({"balls":[],"turn":0,"in_hand":"no","breaking":0,"shots":0})", false},
        {R"([[],0,null,"no",false,null,0])", true},
        {R"([[],0,null,"no",false,null,0,"nine",{},[1,2]])", true},
        {R"([[],0,null,"no",false,null])", false},
        {R"([[],0,"no",false,0])", false},
        {R"([[],0,null,"no",false,null,0,"nine",{},[1,2],0])", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(json::from_text<Game>(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(error_of<Game>(R"([[],0,null,"no",false,null])"),
              "invalid length 6, expected struct Game with 10 elements");
}

TEST(WireVerdict, MinimalAndArrayForms) {
    auto v =
        json::from_text<Verdict>(R"({"potted":[0,8],"keeps_turn":false,"eight_respotted":false})");
    ASSERT_TRUE(v);
    // Fields the text left out come back empty or false, and ball 0 is an ordinary entry in the
    // potted list.
    EXPECT_EQ(*v, (Verdict{std::nullopt,
                           {0, 8},
                           std::nullopt,
                           false,
                           false,
                           false,
                           std::nullopt,
                           std::nullopt,
                           {},
                           {}}));
    EXPECT_EQ(
        json::from_text<Verdict>(
            R"({"foul":"scratch","potted":[],"keeps_turn":true,"eight_respotted":false,"loss":"no_bank"})")
            ->loss,
        Loss::NoBank);
    EXPECT_EQ(error_of<Verdict>(
                  R"({"foul":"Scratch","potted":[],"keeps_turn":true,"eight_respotted":false})"),
              "unknown variant `Scratch`, expected one of `scratch`, `no_hit`, `wrong_first`, "
              "`no_rail`, `cue_off`, `off_table`");
    EXPECT_EQ(error_of<Verdict>(R"({"keeps_turn":true})"), "missing field `potted`");
    // Ball numbers are unsigned, so a negative one fails the read.
    EXPECT_FALSE(
        json::from_text<Verdict>(R"({"potted":[-1],"keeps_turn":true,"eight_respotted":false})"));

    // Eight elements are accepted here and seven are refused below: a verdict array may leave out
    // its last two, but not the loss.
    auto arr = json::from_text<Verdict>(R"(["off_table",[3],1,false,true,true,0,"missed"])");
    ASSERT_TRUE(arr);
    EXPECT_EQ(arr->foul, Foul::OffTable);
    EXPECT_EQ(arr->first_hit, 1u);
    EXPECT_TRUE(arr->nine_respotted);
    EXPECT_EQ(arr->winner, 0);
    EXPECT_TRUE(json::from_text<Verdict>(R"([null,[],null,false,false,false,null,null,[1],[2]])"));
    EXPECT_EQ(error_of<Verdict>(R"([null,[],null,false,false,false,null])"),
              "invalid length 7, expected struct Verdict with 10 elements");
}

TEST(WireRules, EveryKeyDefaults) {
    EXPECT_EQ(json::from_text<Rules>("{}"), Rules{});
    Rules soft;
    soft.soft = true;
    // The unknown key holds an array, which must be skipped whole for the read to go on.
    EXPECT_EQ(json::from_text<Rules>(R"({"soft":true,"other":[1]})"), soft);
    EXPECT_EQ(json::from_text<Rules>(R"({"aim":"off"})")->aim, Line::Off);
    EXPECT_FALSE(json::from_text<Rules>(R"({"aim":"none"})"));
    EXPECT_FALSE(json::from_text<Rules>(R"({"bank":"Own"})"));
    EXPECT_EQ(json::from_text<Rules>(R"({"bank":"own","pockets":"kids"})")->pockets, Pockets::Kids);
    Rules last;
    last.call_last = true;
    // Every field has a default, so the array may stop after any of them; a single element sets
    // call_last.
    EXPECT_EQ(json::from_text<Rules>("[true]"), last);
    const char* fourteen =
        R"([false,false,false,"free",false,false,false,"tight","stub","half",20,false,true,false])";
    auto all = json::from_text<Rules>(fourteen);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->clock_s, 20);
    EXPECT_EQ(all->bounce, Line::Half);
    std::string fifteen(fourteen);
    // Inserts before the closing bracket, making a fifteenth element, one more than Rules has.
    fifteen.insert(fifteen.size() - 1, ",false");
    EXPECT_FALSE(json::from_text<Rules>(fifteen));
    // Compares a prefix only, which is why the expected text stops in the middle of "false".
    EXPECT_EQ(json::debug(*all).substr(0, 54),
              "Rules { call_last: false, call_all: false, respot: fal");
}

TEST(WireDiagnostics, PlaceErrorsPrintByVariantName) {
    const std::pair<PlaceError, const char*> cases[] = {
        {PlaceError::NotInHand, "NotInHand"},
        {PlaceError::OffTable, "OffTable"},
        {PlaceError::PastHeadString, "PastHeadString"},
        {PlaceError::Overlap, "Overlap"},
    };
    // The debug form uses the enumerator's own spelling, and an optional that holds a value is
    // wrapped in Some().
    for (const auto& [e, name] : cases) EXPECT_EQ(json::debug(e), name);
    EXPECT_EQ(json::debug(std::optional<PlaceError>(PlaceError::Overlap)), "Some(Overlap)");
}

TEST(WireGame, DiagnosticFormAndRoundTrip) {
    Game g;
    g.balls[0] = V2{-63.5, 0.0};
    g.groups = std::array<Group, 2>{Group::Solids, Group::Stripes};
    g.in_hand = InHand::Anywhere;
    g.winner = 1;
    g.shots = 12;
    g.mode = Mode::Nine;
    g.rules.bank = Bank::Touch;
    g.rules.pockets = Pockets::Narrow20;
    g.last_in[0] = 2;
    std::string d = json::debug(g);
    // A result of 0 means that the text starts with this piece.
    EXPECT_EQ(d.find("Game { balls: [Some(V2 { x: -63.5, y: 0.0 }), None, None"), 0u);
    // Pairs such as groups and last_in print in round brackets, while the ball list prints in
    // square ones.
    EXPECT_NE(d.find("groups: Some((Solids, Stripes)), in_hand: Anywhere, breaking: false, "
                     "winner: Some(1), shots: 12, mode: Nine, rules: Rules { call_last: false"),
              std::string::npos);
    EXPECT_NE(d.find("bank: Touch"), std::string::npos);
    EXPECT_NE(d.find("pockets: Narrow20"), std::string::npos);
    EXPECT_NE(d.find("last_in: (Some(2), None) }"), std::string::npos);
    // Full equality covers the fields set above and those left at their defaults.
    EXPECT_EQ(json::from_text<Game>(json::to_text(g)), g);
}

} // namespace
