// The server message envelope: kinds, "t", unit kinds, array forms, nesting.
#include "core/src/proto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pool_core::proto {
namespace {

// Shorthand for read_to_client that hands back the whole result, so a test can look at the message
// and at the error text of the same read.
ReadResult rd(std::string_view text) {
    return read_to_client(text);
}

// Gives null both when the read was refused and when it produced some other kind, so one ASSERT_NE
// covers both cases. The pointer goes into r, so keep the result in a local for as long as the
// pointer is used.
template <class K> const K* as(const ReadResult& r) {
    return r.msg ? std::get_if<K>(&r.msg->kind) : nullptr;
}

TEST(ProtoEnvelope, EveryKindReadsFromItsSeedMessage) {
    // The seeds are looked up relative to POOL_TEST_DATA, three levels up and then in the fuzz
    // corpus. A new kind therefore needs a msg_<name>.json there, or the ASSERT on the open stream
    // stops the test at that name.
    const auto dir = std::filesystem::path(POOL_TEST_DATA) / ".." / ".." / ".." / "fuzz" /
                     "corpus" / "to_client";
    std::size_t seen = 0;
    for (std::size_t i = 0; i < KIND_COUNT; ++i) {
        std::ifstream f(dir / ("msg_" + std::string(KIND_NAMES[i]) + ".json"));
        ASSERT_TRUE(f) << KIND_NAMES[i];
        std::stringstream text;
        text << f.rdbuf();
        auto r = rd(text.str());
        ASSERT_TRUE(r.msg) << KIND_NAMES[i] << ": " << r.error;
        // The position of a name in KIND_NAMES must equal the index of its type in the kind
        // variant. Reordering one without the other fails here.
        EXPECT_EQ(r.msg->kind.index(), i) << KIND_NAMES[i];
        ++seen;
    }
    // The loop bound follows KIND_COUNT, so only this literal notices when a kind is added or
    // removed.
    EXPECT_EQ(seen, 45u);
}

TEST(ProtoEnvelope, KindNamesAndVariantNames) {
    // Order matters as much as spelling, since the position is the variant index. A list longer
    // than KIND_COUNT does not compile, and a shorter one leaves empty names at the end that fail
    // the comparison.
    const std::array<std::string_view, KIND_COUNT> want = {
        "created",         "queued",       "start",         "resumed",       "aim",
        "placed",          "shot",         "trend",         "rps",           "rps_show",
        "timeout",         "away",         "back",          "chat",          "chat_wait",
        "reported",        "avatar",       "gone",          "error",         "me",
        "honors",          "run",          "cup",           "look",          "seen",
        "halls",           "deleted",      "anon",          "settled",       "rival",
        "board",           "rewards",      "rematch_ask",   "rematch_no",    "rematch_gone",
        "friends",         "friend_said",  "friend_asked",  "friend_called", "friend_ready",
        "friend_call_end", "friend_found", "friend_recent", "tapes",         "tape",
    };
    EXPECT_EQ(KIND_NAMES, want);
    // KIND_TYPES runs parallel to KIND_NAMES. Index 9 is "rps_show" and index 40 is
    // "friend_call_end" in the list above.
    EXPECT_EQ(KIND_TYPES[9], "RpsShow");
    EXPECT_EQ(KIND_TYPES[40], "FriendCallEnd");
}

TEST(ProtoEnvelope, UnitKinds) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A kind without fields ignores unknown members in the object form, but its array form must
    // hold the name and nothing else, not even a null. A repeated "t" is refused even when both
    // values agree.
    const Case cases[] = {
        {R"({"t":"queued"})", true},
        {R"({"t":"queued","x":1})", true},
        {R"({"x":[1,2],"t":"back","y":{"z":null}})", true},
        {R"(["queued"])", true},
        {R"({"t":"\u0071ueued"})", true}, // the name compares after unescaping
        {R"(["queued",1])", false},
        {R"(["rematch_gone",null])", false},
        {R"({"t":"gone","t":"gone"})", false},
    };
    for (const auto& c : cases) {
        auto r = rd(c.text);
        EXPECT_EQ(r.msg.has_value(), c.ok) << c.text << " " << r.error;
        if (!c.ok) {
            EXPECT_FALSE(r.error.empty()) << c.text;
        }
    }
}

TEST(ProtoEnvelope, TheKindMember) {
    // "t" may stand anywhere, exactly once, as one of the 45 lower-case names.
    auto late = rd(R"({"code":"AB12","t":"created"})");
    ASSERT_NE(as<Created>(late), nullptr) << late.error;
    EXPECT_EQ(as<Created>(late)->code, "AB12");
    // Whole messages are compared, so the place of "t" among the members must leave no trace in
    // the result.
    EXPECT_EQ(late.msg, rd(R"({"t":"created","code":"AB12"})").msg);

    // These cover a repeated or missing "t", names in the wrong case or with a hyphen, a "t" that
    // is not text, a name outside the list, arrays that do not begin with a name, and bare values.
    const char* refused[] = {
        R"({"t":"created","code":"A","t":"created"})",
        R"({"code":"A"})",
        R"({"t":"Start"})",
        R"({"t":"Error","text":"busy"})",
        R"({"t":"rps-show","hands":[0,1]})",
        R"({"t":7})",
        R"({"t":null})",
        R"({"t":"hello","token":"x","ver":3})",
        R"([])",
        R"([7])",
        R"("queued")",
        R"(42)",
        R"(null)",
    };
    for (const char* t : refused) {
        auto r = rd(t);
        EXPECT_FALSE(r.msg) << t;
        EXPECT_FALSE(r.error.empty()) << t;
    }
}

TEST(ProtoEnvelope, OneValuePerFrame) {
    const char* refused[] = {
        "",
        "   \n",
        R"({"t":"queued"}{"t":"queued"})",
        R"({"t":"queued"} x)",
        R"({"t":"queued",})",
        R"({"t":"queued")",
    };
    // The brackets in the failure text make the empty and the blank input visible.
    for (const char* t : refused) EXPECT_FALSE(rd(t).msg) << '[' << t << ']';
    EXPECT_TRUE(rd(" \t{\"t\":\"queued\"}\r\n").msg);
}

TEST(ProtoEnvelope, DeepNestingIsRefusedWithoutCrashing) {
    std::string deep;
    // The reader has to give up at a depth limit. Plain recursion over 100000 open brackets could
    // exhaust the stack before any error was reported.
    for (int i = 0; i < 100000; ++i) deep += '[';
    EXPECT_FALSE(rd(deep).msg);

    // "seen" inside "seen" far beyond the nesting limit.
    std::string nested = R"({"t":"back"})";
    // Each pass wraps the text so far in one more valid "seen", so depth alone can be the reason
    // for the refusal.
    for (int i = 0; i < 200; ++i) nested = R"({"t":"seen","m":0,"msg":)" + nested + "}";
    EXPECT_FALSE(rd(nested).msg);
}

TEST(ProtoEnvelope, SeenCarriesAWholeMessage) {
    auto r = rd(R"({"t":"seen","m":0,"msg":{"t":"back"}})");
    ASSERT_NE(as<Seen>(r), nullptr) << r.error;
    EXPECT_TRUE(std::holds_alternative<Back>(as<Seen>(r)->msg->kind));

    auto twice = rd(R"({"t":"seen","m":3,"msg":{"t":"seen","m":3,"msg":{"t":"back"}}})");
    ASSERT_NE(as<Seen>(twice), nullptr) << twice.error;
    // The helper as() takes a ReadResult, so the second level is unpacked from the variant by
    // hand.
    const auto* inner = std::get_if<Seen>(&as<Seen>(twice)->msg->kind);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->m, 3);
    EXPECT_TRUE(std::holds_alternative<Back>(inner->msg->kind));

    // The nested message may use the array form too.
    auto arr = rd(R"(["seen",1,["aim",0.5,0.25]])");
    ASSERT_NE(as<Seen>(arr), nullptr) << arr.error;
    EXPECT_TRUE(std::holds_alternative<Aim>(as<Seen>(arr)->msg->kind));

    // The inner message meets the same rules as an outer one: an unknown kind or an "aim" without
    // "power" sinks the whole text. The last case has a valid inner message, but 256 is out of
    // range for "m".
    EXPECT_FALSE(rd(R"({"t":"seen","m":0,"msg":{"t":"hello"}})").msg);
    EXPECT_FALSE(rd(R"({"t":"seen","m":0})").msg);
    EXPECT_FALSE(rd(R"({"t":"seen","m":0,"msg":{"t":"aim","angle":1}})").msg);
    EXPECT_FALSE(rd(R"({"t":"seen","m":256,"msg":{"t":"back"}})").msg);

    // Copies are deep.
    Seen copy = *as<Seen>(r);
    EXPECT_EQ(copy, *as<Seen>(r));
    // If the copy shared its inner message with the original, this assignment would turn the
    // original's Back into Gone as well.
    copy.msg->kind = Gone{};
    EXPECT_TRUE(std::holds_alternative<Back>(as<Seen>(r)->msg->kind));
}

TEST(ProtoEnvelope, ArrayFormOfAWholeMessage) {
    auto r = rd(R"(["created","XY12"])");
    ASSERT_NE(as<Created>(r), nullptr) << r.error;
    EXPECT_EQ(as<Created>(r)->code, "XY12");
    // After the name, the array holds the fields in order. Created has one required field, so
    // neither zero nor two values will do.
    EXPECT_FALSE(rd(R"(["created"])").msg);
    EXPECT_FALSE(rd(R"(["created","XY12","extra"])").msg);
    EXPECT_FALSE(rd(R"(["Created","XY12"])").msg);
}

TEST(ProtoEnvelope, SeatsWinnersAndBreakersBeyondOneAreRefused) {
    const std::string game = R"({"balls":[],"turn":0,"in_hand":"no","breaking":false,"shots":0})";
    const std::string bad_turn =
        R"({"balls":[],"turn":2,"in_hand":"no","breaking":false,"shots":0})";
    const std::string bad_winner =
        R"({"balls":[],"turn":0,"in_hand":"no","breaking":false,"winner":5,"shots":0})";
    // Splices a seat and a game into an otherwise valid text, so a refusal can be traced to the
    // one number that changed.
    auto start = [&](int seat, const std::string& g) {
        return R"({"t":"start","seat":)" + std::to_string(seat) + R"(,"names":["a","b"],"game":)" +
               g + R"(,"code":"C","token":"T","turn_ms":1000})";
    };
    // Accepting both seats here shows that the template itself is sound, which the refusals below
    // rely on.
    EXPECT_TRUE(rd(start(0, game)).msg);
    EXPECT_TRUE(rd(start(1, game)).msg);

    // An index into a pair must be 0 or 1. The seat 255 would still fit a byte, so a check of the
    // width alone is not enough. The rule also reaches into nested games, a message inside "seen"
    // and the rows of a list.
    const std::string refused[] = {
        start(2, game),
        start(255, game),
        start(0, bad_turn),
        start(0, bad_winner),
        R"({"t":"resumed","seat":2,"names":["a","b"],"game":)" + game +
            R"(,"turn_ms":1,"turn_left_ms":1})",
        R"({"t":"look","m":0,"names":["a","b"],"game":)" + bad_turn + R"(,"turn_ms":1})",
        R"({"t":"timeout","game":)" + bad_winner + "}",
        R"({"t":"rps_show","hands":[0,1],"breaker":2})",
        R"({"t":"chat","seat":7,"text":"hi"})",
        R"({"t":"rps","seat":3,"round":0,"ms":1,"names":["a","b"],"code":"c","token":"t"})",
        R"({"t":"trend","seat":2,"aura":[0,0]})",
        R"({"t":"seen","m":0,"msg":{"t":"chat","seat":2}})",
        R"({"t":"tapes","list":[{"id":1,"at":0,"table":0,"seat":0,"names":["a","b"],"flags":["",""],"winner":2,"shots":0}]})",
    };
    for (const auto& t : refused) {
        auto r = rd(t);
        EXPECT_FALSE(r.msg) << t;
        EXPECT_FALSE(r.error.empty()) << t;
    }
}

TEST(ProtoEnvelope, RefusalsAreDescribed) {
    // Only fragments of the error text are pinned: the missing field, the word "duplicate", the
    // unknown kind. The rest of the wording can change without breaking this test.
    auto missing = rd(R"({"t":"created"})");
    EXPECT_NE(missing.error.find("code"), std::string::npos) << missing.error;
    auto dup = rd(R"({"t":"error","text":"a","text":"a"})");
    EXPECT_NE(dup.error.find("duplicate"), std::string::npos) << dup.error;
    auto kind = rd(R"({"t":"nope"})");
    EXPECT_NE(kind.error.find("nope"), std::string::npos) << kind.error;
    auto top = rd(R"("queued")");
    EXPECT_NE(top.error.find("internally tagged enum ToClient"), std::string::npos) << top.error;
    auto variant = rd(R"({"t":"created","code":1})");
    EXPECT_FALSE(variant.msg);
}

} // namespace
} // namespace pool_core::proto
