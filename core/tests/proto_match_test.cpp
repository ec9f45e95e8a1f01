// Match-opening and shot-cycle messages.
#include "core/src/proto.h"

#include <gtest/gtest.h>

#include <string>

namespace pool_core::proto {
namespace {

// Valid JSON pieces for the nested members, spliced into the texts below so that each test can
// vary what surrounds them. The turn is 1, so a reader that left it at zero would be noticed.
const std::string GAME =
    R"({"balls":[{"x":-63.5,"y":0}],"turn":1,"in_hand":"no","breaking":false,"shots":4})";
const std::string SPEC = R"({"dir":{"x":1,"y":0},"speed":300,"sx":0,"sy":0})";
const std::string VERDICT = R"({"potted":[],"keeps_turn":false,"eight_respotted":false})";

// Copies the wanted kind out of the result and gives nothing for a refused text or another kind.
// Pass why to print the reader's reason when an ASSERT fails.
template <class K> std::optional<K> get(const std::string& text, std::string* why = nullptr) {
    auto r = read_to_client(text);
    if (why) *why = r.error;
    if (!r.msg) return std::nullopt;
    const K* k = std::get_if<K>(&r.msg->kind);
    if (!k) return std::nullopt;
    return *k;
}

// The extra text is pasted in just before the closing brace, so it must be empty or begin with a
// comma. Naming a member that is already in the text, such as "token", produces a duplicate.
std::string start_with(const std::string& extra) {
    return R"({"t":"start","seat":1,"names":["Ann","Bo"],"game":)" + GAME +
           R"(,"code":"K7","token":"tok","turn_ms":30000)" + extra + "}";
}

TEST(ProtoMatch, StartWithOnlyItsRequiredFieldsTakesTheDefaults) {
    std::string why;
    auto s = get<Start>(start_with(""), &why);
    ASSERT_TRUE(s) << why;
    EXPECT_EQ(s->seat, 1);
    EXPECT_EQ(s->names, (Pair{"Ann", "Bo"}));
    EXPECT_EQ(s->game.turn, 1);
    EXPECT_EQ(s->code, "K7");
    EXPECT_EQ(s->token, "tok");
    EXPECT_EQ(s->turn_ms, 30000u);
    // From here on the fields were not in the text. The per-seat ones must come back as full pairs
    // of zeros, empty strings or default gear, so both seats can be indexed.
    EXPECT_EQ(s->table, 0);
    EXPECT_EQ(s->stake, 0);
    EXPECT_EQ(s->ratings, (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_EQ(s->flags, (Pair{"", ""}));
    EXPECT_EQ(s->avatars, (Pair{"", ""}));
    EXPECT_EQ(s->gear, (std::array<shop::Gear, 2>{}));

    // Stake and ratings are signed. An empty gear object is valid and leaves every slot at its
    // default.
    auto full = get<Start>(start_with(
        R"(,"table":3,"stake":-5,"ratings":[1500,-3],"flags":["de","fr"],"avatars":["",""],"gear":[{"cue":16},{}])"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->stake, -5);
    EXPECT_EQ(full->ratings[1], -3);
    EXPECT_EQ(full->gear[0].cue, 16);
}

TEST(ProtoMatch, StartRefusals) {
    // Written out in full because start_with always includes a token.
    const std::string no_token = R"({"t":"start","seat":0,"names":["a","b"],"game":)" + GAME +
                                 R"(,"code":"K7","turn_ms":1})";
    // The numbers sit just past the limits: 2147483648 is one above the largest 32-bit signed
    // value, and 256 is one above a byte. Pairs take exactly two entries, and a field with a
    // default still refuses null.
    const std::string cases[] = {
        no_token,
        start_with(R"(,"token":null)"), // also a duplicate
        R"({"t":"start","seat":0,"names":["a","b"],"game":)" + GAME +
            R"(,"code":"K7","token":null,"turn_ms":1})", // null for a required text
        start_with(R"(,"names":["a"])"),
        start_with(R"(,"names":["a","b","c"])"),
        start_with(R"(,"ratings":[1,2147483648])"),
        start_with(R"(,"gear":[{}])"),
        start_with(R"(,"gear":[{},{},{}])"),
        start_with(R"(,"gear":[{"cue":256},{}])"),
        start_with(R"(,"table":null)"),
        start_with(R"(,"stake":1.5)"),
    };
    for (const auto& t : cases) EXPECT_FALSE(get<Start>(t)) << t;

    // The seat is pasted in as text because 1.0 must reach the reader as written. It equals a
    // valid seat, yet a number with a fraction part is refused for an integer field.
    for (const char* seat : {"256", "-1", "1.0"}) {
        std::string t = R"({"t":"start","seat":)" + std::string(seat) +
                        R"(,"names":["a","b"],"game":)" + GAME +
                        R"(,"code":"K7","token":"t","turn_ms":1})";
        EXPECT_FALSE(get<Start>(t)) << seat;
    }
}

TEST(ProtoMatch, ResumedReadsTurnLeftAboveTurnLength) {
    std::string why;
    auto r = get<Resumed>(R"({"t":"resumed","seat":0,"names":["a","b"],"game":)" + GAME +
                              R"(,"turn_ms":1000,"turn_left_ms":5000,"muted":true})",
                          &why);
    ASSERT_TRUE(r) << why;
    // The time left is above the turn length and is kept as sent: 5000 against 1000, neither
    // clamped nor refused.
    EXPECT_EQ(r->turn_left_ms, 5000u);
    EXPECT_TRUE(r->muted);
    // "turn_left_ms" has no default, while "muted" may be missing but must be a real boolean when
    // it is there.
    EXPECT_FALSE(get<Resumed>(R"({"t":"resumed","seat":0,"names":["a","b"],"game":)" + GAME +
                              R"(,"turn_ms":1000})"));
    EXPECT_FALSE(get<Resumed>(R"({"t":"resumed","seat":0,"names":["a","b"],"game":)" + GAME +
                              R"(,"turn_ms":1,"turn_left_ms":1,"muted":1})"));
}

TEST(ProtoMatch, LookInTheArrayForm) {
    std::string why;
    // After the name come m, the names, the game and the turn length. Everything later has a
    // default, so the array may stop there.
    auto l = get<Look>(R"(["look",2,["a","b"],)" + GAME + ",30000]", &why);
    ASSERT_TRUE(l) << why;
    EXPECT_EQ(l->m, 2);
    EXPECT_EQ(l->turn_ms, 30000u);
    EXPECT_EQ(l->table, 0);
    EXPECT_EQ(l->flags, (Pair{"", ""}));
    // One element too few leaves out the required turn length. The next text fills every field and
    // then adds one too many.
    EXPECT_FALSE(get<Look>(R"(["look",2,["a","b"],)" + GAME + "]"));
    EXPECT_FALSE(get<Look>(R"(["look",2,["a","b"],)" + GAME + R"(,1,0,[0,0],["",""],"extra"])"));
}

TEST(ProtoMatch, Aim) {
    struct Case {
        std::string text;
        bool ok;
        std::optional<std::uint64_t> call;
    };
    const Case cases[] = {
        {R"({"t":"aim","angle":1.5,"power":0.5})", true, std::nullopt},
        {R"({"t":"aim","angle":1.5,"power":0.5,"call":null})", true, std::nullopt},
        {R"({"t":"aim","angle":1.5,"power":0.5,"call":3})", true, 3},
        {R"({"t":"aim","angle":1.5,"power":0.5,"call":18446744073709551615})", true,
         18446744073709551615ull},
        {R"(["aim",1.5,0.5])", true, std::nullopt},
        {R"(["aim",1.5,0.5,null])", true, std::nullopt},
        {R"(["aim",1.5])", false, std::nullopt},
        {R"({"t":"aim","angle":1.5})", false, std::nullopt},
        {R"({"t":"aim","angle":"1","power":0.5})", false, std::nullopt},
        {R"({"t":"aim","angle":1,"power":0.5,"call":-1})", false, std::nullopt},
        {R"({"t":"aim","angle":1,"power":0.5,"call":2.0})", false, std::nullopt},
    };
    // The ok flag is compared before the call, because an accepted aim without a call and a
    // refused text would otherwise both look empty.
    for (const auto& c : cases) {
        auto a = get<Aim>(c.text);
        ASSERT_EQ(a.has_value(), c.ok) << c.text;
        if (a) {
            EXPECT_EQ(a->call, c.call) << c.text;
        }
    }
    // Whole numbers are fine for floating-point fields. The reverse does not hold: a "call" of 2.0
    // is refused above.
    auto whole = get<Aim>(R"({"t":"aim","angle":1,"power":0})");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->angle, 1.0);
}

TEST(ProtoMatch, Shot) {
    std::string why;
    auto s = get<Shot>(R"({"t":"shot","start":[{"x":-63.5,"y":0},null],"spec":)" + SPEC +
                           R"(,"verdict":)" + VERDICT + R"(,"game":)" + GAME + "}",
                       &why);
    ASSERT_TRUE(s) << why;
    EXPECT_FALSE(s->call);
    // A null entry keeps its place in the list, so the position of an entry still means the same
    // after reading.
    EXPECT_EQ(s->start[0], (geom::V2{-63.5, 0.0}));
    EXPECT_FALSE(s->start[1]);
    EXPECT_EQ(s->spec.speed, 300.0);

    auto called = get<Shot>(R"({"t":"shot","start":[],"spec":)" + SPEC + R"(,"call":2,"verdict":)" +
                            VERDICT + R"(,"game":)" + GAME + "}");
    ASSERT_TRUE(called);
    EXPECT_EQ(called->call, 2u);

    // The array form needs all five elements, "call" as null when none.
    EXPECT_TRUE(get<Shot>(R"(["shot",[],)" + SPEC + ",null," + VERDICT + "," + GAME + "]"));
    EXPECT_FALSE(get<Shot>(R"(["shot",[],)" + SPEC + "," + VERDICT + "," + GAME + "]"));

    // The required members, so that the loop can leave out one at a time. With skip at 1 the text
    // has start, verdict and game but no spec.
    const std::string parts[][2] = {
        {"start", "[]"}, {"spec", SPEC}, {"verdict", VERDICT}, {"game", GAME}};
    for (std::size_t skip = 0; skip < 4; ++skip) {
        // The text opens with "t", so every added member can begin with a comma whichever one is
        // skipped.
        std::string t = R"({"t":"shot")";
        for (std::size_t i = 0; i < 4; ++i)
            if (i != skip) t += ",\"" + parts[i][0] + "\":" + parts[i][1];
        EXPECT_FALSE(get<Shot>(t + "}")) << "without " << parts[skip][0];
    }
}

TEST(ProtoMatch, PlacedTimeoutAway) {
    auto p = get<Placed>(R"({"t":"placed","at":{"x":-80,"y":2.5}})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->at, (geom::V2{-80.0, 2.5}));
    EXPECT_FALSE(get<Placed>(R"({"t":"placed"})"));
    EXPECT_TRUE(get<Timeout>(R"({"t":"timeout","game":)" + GAME + "}"));
    // Despite its small size, a timeout still has to carry the game.
    EXPECT_FALSE(get<Timeout>(R"({"t":"timeout"})"));

    auto a = get<Away>(R"({"t":"away","ms":0})");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ms, 0u);
    // Milliseconds must be written as a plain non-negative integer. Even 1e3 is refused, though
    // its value is exactly 1000.
    EXPECT_FALSE(get<Away>(R"({"t":"away","ms":-1})"));
    EXPECT_FALSE(get<Away>(R"({"t":"away","ms":1.5})"));
    EXPECT_FALSE(get<Away>(R"({"t":"away","ms":1e3})"));
    EXPECT_FALSE(get<Away>(R"({"t":"away"})"));
}

} // namespace
} // namespace pool_core::proto
