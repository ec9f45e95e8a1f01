// Client-to-server messages as compact JSON.
#include "core/src/json.h"
#include "core/src/proto_diag.h"
#include "core/src/proto_out.h"
#include "core/src/proto_out_forms.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <set>

namespace pool_core::proto {
namespace {

// Each row is compared as a whole string, so key order, missing spaces and the way numbers are
// written matter as much as the values. Raw string literals keep the JSON quotes readable. The
// list leaves out some kinds without fields; the next test is the one that has to cover every
// kind.
TEST(ProtoOut, ExactTexts) {
    struct Case {
        // Rows write only the alternative, such as ToServer::Logout{}; the conversion to ToServer
        // picks the matching variant member.
        ToServer msg;
        const char* text;
    };
    // Absent values differ by kind: Aim drops the "call" key when it has no call, while Shoot
    // writes "call":null. A call of 0 is a real pocket number and must be written, so the writer
    // has to test for presence, not for non-zero. Claims that carry an index become an object such
    // as {"quest":1}, the others a bare string such as "bonus". Whole doubles keep ".0", as in
    // "angle":1.0.
    const Case cases[] = {
        {ToServer::Hello{"", 3}, R"({"t":"hello","token":"","ver":3})"},
        {ToServer::Logout{}, R"({"t":"logout"})"},
        {ToServer::DeleteAccount{}, R"({"t":"delete_account"})"},
        {ToServer::Aim{1.5, 0.5, std::nullopt}, R"({"t":"aim","angle":1.5,"power":0.5})"},
        {ToServer::Aim{1.5, 0.5, 0}, R"({"t":"aim","angle":1.5,"power":0.5,"call":0})"},
        {ToServer::Shoot{1.0, 0.25, {0.1, -0.2}, 1200, std::nullopt, 0.0},
         R"({"t":"shoot","angle":1.0,"power":0.25,"spin":{"x":0.1,"y":-0.2},"aim_ms":1200,"call":null,"lift":0.0})"},
        {ToServer::Shoot{0.0, 1.0, {}, 0, 5, 0.5},
         R"({"t":"shoot","angle":0.0,"power":1.0,"spin":{"x":0.0,"y":0.0},"aim_ms":0,"call":5,"lift":0.5})"},
        {ToServer::Place{{-63.5, 0.0}}, R"({"t":"place","at":{"x":-63.5,"y":0.0}})"},
        {ToServer::Board{Scope{Scope::World{}}}, R"({"t":"board","scope":{"k":"world"}})"},
        {ToServer::Board{Scope{Scope::League{3}}}, R"({"t":"board","scope":{"k":"league","v":3}})"},
        {ToServer::Board{Scope{Scope::Country{"de"}}},
         R"({"t":"board","scope":{"k":"country","v":"de"}})"},
        {ToServer::Claim{rewards::Claim{rewards::Claim::Quest{1}}},
         R"({"t":"claim","what":{"quest":1}})"},
        {ToServer::Claim{rewards::Claim{rewards::Claim::Ach{11}}},
         R"({"t":"claim","what":{"ach":11}})"},
        {ToServer::Claim{rewards::Claim{rewards::Claim::Bonus{}}},
         R"({"t":"claim","what":"bonus"})"},
        {ToServer::Claim{rewards::Claim{rewards::Claim::Sky{}}}, R"({"t":"claim","what":"sky"})"},
        {ToServer::Steps{{}, 1, true}, R"({"t":"steps","list":[],"plat":1,"fresh":true})"},
        {ToServer::Steps{{0, 7, 255}, 0, false},
         R"({"t":"steps","list":[0,7,255],"plat":0,"fresh":false})"},
        {ToServer::FriendCallReply{-9, false}, R"({"t":"friend_call_reply","id":-9,"yes":false})"},
        {ToServer::Tape{9223372036854775807}, R"({"t":"tape","id":9223372036854775807})"},
        {ToServer::Join{"AB", "Ann", true}, R"({"t":"join","code":"AB","name":"Ann","kids":true})"},
        {ToServer::Rps{2}, R"({"t":"rps","hand":2})"},
        // Key names and order of the remaining kinds with fields.
        {ToServer::Create{"Ann", 4}, R"({"t":"create","name":"Ann","table":4})"},
        {ToServer::Quick{"Ann", 20}, R"({"t":"quick","name":"Ann","table":20})"},
        {ToServer::Login{"ab", "cd"}, R"({"t":"login","ticket":"ab","verifier":"cd"})"},
        {ToServer::Play{"s", "Ann"}, R"({"t":"play","session":"s","name":"Ann"})"},
        {ToServer::Profile{"Ann", "de"}, R"({"t":"profile","nick":"Ann","flag":"de"})"},
        {ToServer::Resume{"K7", "tok"}, R"({"t":"resume","code":"K7","token":"tok"})"},
        {ToServer::Sticker{7}, R"({"t":"sticker","id":7})"},
        {ToServer::Mute{true}, R"({"t":"mute","on":true})"},
        {ToServer::AvatarSet{"/9j/", true}, R"({"t":"avatar_set","data":"/9j/","consent":true})"},
        {ToServer::AvatarGet{"0123456789abcdef"}, R"({"t":"avatar_get","key":"0123456789abcdef"})"},
        {ToServer::Buy{0, 16}, R"({"t":"buy","cat":0,"idx":16})"},
        {ToServer::Equip{5, 8}, R"({"t":"equip","cat":5,"idx":8})"},
        {ToServer::Watch{6}, R"({"t":"watch","m":6})"},
        {ToServer::Rematch{12}, R"({"t":"rematch","table":12})"},
        {ToServer::RematchAnswer{true}, R"({"t":"rematch_answer","yes":true})"},
        {ToServer::FriendReply{5, true}, R"({"t":"friend_reply","id":5,"yes":true})"},
        {ToServer::Unfriend{-1}, R"({"t":"unfriend","id":-1})"},
        {ToServer::FriendsOpen{false}, R"({"t":"friends_open","on":false})"},
        {ToServer::FriendCall{8, 65}, R"({"t":"friend_call","id":8,"table":65})"},
        {ToServer::FriendGo{false}, R"({"t":"friend_go","yes":false})"},
        {ToServer::FriendFind{"AB1CD2"}, R"({"t":"friend_find","code":"AB1CD2"})"},
        {ToServer::FriendAsk{"AB1CD2"}, R"({"t":"friend_ask","code":"AB1CD2"})"},
        {ToServer::StatsConsent{true, "c1"}, R"({"t":"stats_consent","yes":true,"cid":"c1"})"},
    };
    // One side is a std::string, so this compares characters and not pointers.
    for (const auto& c : cases) EXPECT_EQ(write(c.msg), c.text);

    // Scope has its own write overload: it gives the same object that Board nests under "scope",
    // without the "t" tag of a message.
    EXPECT_EQ(write(Scope{Scope::World{}}), R"({"k":"world"})");
    EXPECT_EQ(write(Scope{Scope::League{3}}), R"({"k":"league","v":3})");
}

// One sample of every kind: its exact text and its log form, credentials and
// the photo shown only as their lengths.
TEST(ProtoOut, EveryKindTextAndLogForm) {
    // The same message goes through write and debug, so a row shows side by side what is sent and
    // what may reach a log.
    struct Case {
        ToServer msg;
        const char* text;
        // Expected debug text. Secret fields show a byte count in place of their value, so
        // "tok-123" becomes <7 bytes> and "seat-tok" becomes <8 bytes>. Names, codes, the avatar
        // key and the cid are printed in full.
        const char* shown;
    };
    // The first 52 rows follow the order of the variant. The two extra rows at the end repeat Aim
    // and Shoot without a call: their wire texts differ, one key missing and one null, but the log
    // form prints call: None for both. A string in the log is quoted and escaped, as the Say row
    // shows.
    const Case cases[] = {
        {ToServer::Create{"Ann", 4}, R"({"t":"create","name":"Ann","table":4})",
         R"(Create { name: "Ann", table: 4 })"},
        {ToServer::Join{"AB", "Bo", true}, R"({"t":"join","code":"AB","name":"Bo","kids":true})",
         R"(Join { code: "AB", name: "Bo", kids: true })"},
        {ToServer::Quick{"Cy", 20}, R"({"t":"quick","name":"Cy","table":20})",
         R"(Quick { name: "Cy", table: 20 })"},
        {ToServer::Hello{"tok-123", 3}, R"({"t":"hello","token":"tok-123","ver":3})",
         R"(Hello { token: <7 bytes>, ver: 3 })"},
        {ToServer::Login{"tick", "verif1"}, R"({"t":"login","ticket":"tick","verifier":"verif1"})",
         R"(Login { ticket: <4 bytes>, verifier: <6 bytes> })"},
        {ToServer::Play{"sess", "Di"}, R"({"t":"play","session":"sess","name":"Di"})",
         R"(Play { session: <4 bytes>, name: "Di" })"},
        {ToServer::Logout{}, R"({"t":"logout"})", R"(Logout)"},
        {ToServer::Board{Scope{Scope::Country{"de"}}},
         R"({"t":"board","scope":{"k":"country","v":"de"}})", R"(Board { scope: Country("de") })"},
        {ToServer::Appeal{}, R"({"t":"appeal"})", R"(Appeal)"},
        {ToServer::Profile{"Ed", "fr"}, R"({"t":"profile","nick":"Ed","flag":"fr"})",
         R"(Profile { nick: "Ed", flag: "fr" })"},
        {ToServer::Leave{}, R"({"t":"leave"})", R"(Leave)"},
        {ToServer::Resign{}, R"({"t":"resign"})", R"(Resign)"},
        {ToServer::DeleteAccount{}, R"({"t":"delete_account"})", R"(DeleteAccount)"},
        {ToServer::Restore{}, R"({"t":"restore"})", R"(Restore)"},
        {ToServer::Resume{"K7", "seat-tok"}, R"({"t":"resume","code":"K7","token":"seat-tok"})",
         R"(Resume { code: "K7", token: <8 bytes> })"},
        {ToServer::Aim{-1.25, 0.5, 3}, R"({"t":"aim","angle":-1.25,"power":0.5,"call":3})",
         R"(Aim { angle: -1.25, power: 0.5, call: Some(3) })"},
        {ToServer::Place{{-63.5, 12.0}}, R"({"t":"place","at":{"x":-63.5,"y":12.0}})",
         R"(Place { at: V2 { x: -63.5, y: 12.0 } })"},
        {ToServer::Shoot{0.75, 1.0, {0.1, -0.2}, 1200, 8, 0.5},
         R"({"t":"shoot","angle":0.75,"power":1.0,"spin":{"x":0.1,"y":-0.2},"aim_ms":1200,"call":8,"lift":0.5})",
         R"(Shoot { angle: 0.75, power: 1.0, spin: V2 { x: 0.1, y: -0.2 }, aim_ms: 1200, call: Some(8), lift: 0.5 })"},
        {ToServer::Sticker{7}, R"({"t":"sticker","id":7})", R"(Sticker { id: 7 })"},
        {ToServer::Say{"hi \"you\""}, R"({"t":"say","text":"hi \"you\""})",
         R"(Say { text: "hi \"you\"" })"},
        {ToServer::Mute{true}, R"({"t":"mute","on":true})", R"(Mute { on: true })"},
        {ToServer::Report{}, R"({"t":"report"})", R"(Report)"},
        {ToServer::AvatarSet{"/9j/4AAQ", true},
         R"({"t":"avatar_set","data":"/9j/4AAQ","consent":true})",
         R"(AvatarSet { data: <8 bytes>, consent: true })"},
        {ToServer::AvatarDel{}, R"({"t":"avatar_del"})", R"(AvatarDel)"},
        {ToServer::AvatarGet{"0123456789abcdef"}, R"({"t":"avatar_get","key":"0123456789abcdef"})",
         R"(AvatarGet { key: "0123456789abcdef" })"},
        {ToServer::Rewards{}, R"({"t":"rewards"})", R"(Rewards)"},
        {ToServer::Claim{rewards::Claim{rewards::Claim::Ach{11}}},
         R"({"t":"claim","what":{"ach":11}})", R"(Claim { what: Ach(11) })"},
        {ToServer::Halls{}, R"({"t":"halls"})", R"(Halls)"},
        {ToServer::Buy{2, 16}, R"({"t":"buy","cat":2,"idx":16})", R"(Buy { cat: 2, idx: 16 })"},
        {ToServer::Equip{5, 8}, R"({"t":"equip","cat":5,"idx":8})", R"(Equip { cat: 5, idx: 8 })"},
        {ToServer::Cup{}, R"({"t":"cup"})", R"(Cup)"},
        {ToServer::Watch{6}, R"({"t":"watch","m":6})", R"(Watch { m: 6 })"},
        {ToServer::Unwatch{}, R"({"t":"unwatch"})", R"(Unwatch)"},
        {ToServer::Rematch{12}, R"({"t":"rematch","table":12})", R"(Rematch { table: 12 })"},
        {ToServer::RematchAnswer{true}, R"({"t":"rematch_answer","yes":true})",
         R"(RematchAnswer { yes: true })"},
        {ToServer::RematchOff{}, R"({"t":"rematch_off"})", R"(RematchOff)"},
        {ToServer::FriendRival{}, R"({"t":"friend_rival"})", R"(FriendRival)"},
        {ToServer::Friends{}, R"({"t":"friends"})", R"(Friends)"},
        {ToServer::FriendReply{5, true}, R"({"t":"friend_reply","id":5,"yes":true})",
         R"(FriendReply { id: 5, yes: true })"},
        {ToServer::Unfriend{-1}, R"({"t":"unfriend","id":-1})", R"(Unfriend { id: -1 })"},
        {ToServer::FriendsOpen{true}, R"({"t":"friends_open","on":true})",
         R"(FriendsOpen { on: true })"},
        {ToServer::FriendCall{8, 65}, R"({"t":"friend_call","id":8,"table":65})",
         R"(FriendCall { id: 8, table: 65 })"},
        {ToServer::FriendCallReply{-9, false}, R"({"t":"friend_call_reply","id":-9,"yes":false})",
         R"(FriendCallReply { id: -9, yes: false })"},
        {ToServer::FriendGo{true}, R"({"t":"friend_go","yes":true})", R"(FriendGo { yes: true })"},
        {ToServer::FriendFind{"AB1CD2"}, R"({"t":"friend_find","code":"AB1CD2"})",
         R"(FriendFind { code: "AB1CD2" })"},
        {ToServer::FriendAsk{"EF3GH4"}, R"({"t":"friend_ask","code":"EF3GH4"})",
         R"(FriendAsk { code: "EF3GH4" })"},
        {ToServer::FriendRecent{}, R"({"t":"friend_recent"})", R"(FriendRecent)"},
        {ToServer::Tapes{}, R"({"t":"tapes"})", R"(Tapes)"},
        {ToServer::Tape{9223372036854775807}, R"({"t":"tape","id":9223372036854775807})",
         R"(Tape { id: 9223372036854775807 })"},
        {ToServer::StatsConsent{true, "c1"}, R"({"t":"stats_consent","yes":true,"cid":"c1"})",
         R"(StatsConsent { yes: true, cid: "c1" })"},
        {ToServer::Rps{2}, R"({"t":"rps","hand":2})", R"(Rps { hand: 2 })"},
        {ToServer::Steps{{0, 7, 255}, 1, true},
         R"({"t":"steps","list":[0,7,255],"plat":1,"fresh":true})",
         R"(Steps { list: [0, 7, 255], plat: 1, fresh: true })"},
        {ToServer::Aim{1.5, 0.5, std::nullopt}, R"({"t":"aim","angle":1.5,"power":0.5})",
         R"(Aim { angle: 1.5, power: 0.5, call: None })"},
        {ToServer::Shoot{0.0, 0.25, {}, 0, std::nullopt, 0.0},
         R"({"t":"shoot","angle":0.0,"power":0.25,"spin":{"x":0.0,"y":0.0},"aim_ms":0,"call":null,"lift":0.0})",
         R"(Shoot { angle: 0.0, power: 0.25, spin: V2 { x: 0.0, y: 0.0 }, aim_ms: 0, call: None, lift: 0.0 })"},
    };
    // Holds variant indexes and not names, so the repeated Aim and Shoot rows collapse into one
    // entry each.
    std::set<std::size_t> kinds;
    for (const auto& c : cases) {
        EXPECT_EQ(write(c.msg), c.text);
        EXPECT_EQ(debug(c.msg), c.shown);
        kinds.insert(c.msg.kind.index());
    }
    // Ties the table to the variant: a new alternative in ToServer::Kind makes this fail until the
    // table has a row for it. With 54 rows and two repeats the set holds 52 entries.
    EXPECT_EQ(kinds.size(), std::variant_size_v<ToServer::Kind>);
}

// Names are matched to alternatives by position, so this pins both the spelling of each tag and
// the order of the variant. Moving an alternative means moving its name here too.
TEST(ProtoOut, KindNamesInOrder) {
    const std::string_view want[] = {
        "create",
        "join",
        "quick",
        "hello",
        "login",
        "play",
        "logout",
        "board",
        "appeal",
        "profile",
        "leave",
        "resign",
        "delete_account",
        "restore",
        "resume",
        "aim",
        "place",
        "shoot",
        "sticker",
        "say",
        "mute",
        "report",
        "avatar_set",
        "avatar_del",
        "avatar_get",
        "rewards",
        "claim",
        "halls",
        "buy",
        "equip",
        "cup",
        "watch",
        "unwatch",
        "rematch",
        "rematch_answer",
        "rematch_off",
        "friend_rival",
        "friends",
        "friend_reply",
        "unfriend",
        "friends_open",
        "friend_call",
        "friend_call_reply",
        "friend_go",
        "friend_find",
        "friend_ask",
        "friend_recent",
        "tapes",
        "tape",
        "stats_consent",
        "rps",
        "steps",
    };
    // A list of the wrong length stops the build, so the loop below can index both arrays with the
    // same i.
    static_assert(std::size(want) == std::variant_size_v<ToServer::Kind>);
    // Expands one index per alternative, builds a value-initialised message for each and stores
    // its name. The messages are temporaries that are gone before the comparison, so kind_name
    // must return views of storage that outlives the message it was given.
    const auto got = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::string_view, sizeof...(I)>{
            kind_name(ToServer{std::variant_alternative_t<I, ToServer::Kind>{}})...};
    }
    (std::make_index_sequence<std::size(want)>{});
    // The index is printed on failure because one inserted or removed name shifts the ones after
    // it; the first failing position is the place to look.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
}

// Say carries free text, which makes it a handy carrier for the string escaping rules.
TEST(ProtoOut, TextEscapes) {
    // Quote, backslash and tab are escaped, while the slash and the two-byte é pass through
    // unchanged.
    EXPECT_EQ(write(ToServer::Say{"a\"b\\c\td/é"}), R"({"t":"say","text":"a\"b\\c\td/é"})");
    EXPECT_EQ(write(ToServer::Say{std::string("\b\f\n\r\x01\x1f\x7f", 7)}),
              "{\"t\":\"say\",\"text\":\"\\b\\f\\n\\r\\u0001\\u001f\x7f\"}");
    EXPECT_EQ(write(ToServer::Say{"Привет مرحبا"}), R"({"t":"say","text":"Привет مرحبا"})");
    // The explicit length 3 is needed, since building the string from a plain literal would stop
    // at the zero byte. The writer in turn must go by length and not by a terminator.
    EXPECT_EQ(write(ToServer::Say{std::string("a\0b", 3)}), R"({"t":"say","text":"a\u0000b"})");
}

// Sends each value through the writer and the parser and expects the identical double, which
// requires the writer to print enough digits.
TEST(ProtoOut, DoublesReadBackBitForBit) {
    // Picks values that break weak formatting: fractions with no exact binary form, a negative
    // zero, the exponent notation range, and the smallest and largest positive doubles.
    const double values[] = {0.1,
                             -0.0,
                             1.0 / 3.0,
                             1e21,
                             1e-7,
                             -127.0,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             0.984807753012208};
    for (double v : values) {
        std::string text = write(ToServer::Aim{v, 0.0, std::nullopt});
        std::string why;
        // The parser's reason goes into why, so a failure shows both the text and what the parser
        // disliked.
        auto parsed = json::parse(text, &why);
        ASSERT_TRUE(parsed) << text << " " << why;
        // Keys and items are parallel lists. Index 0 is the tag "t", so the first field, angle,
        // sits at index 1.
        const json::Value& angle = parsed->items[1];
        ASSERT_EQ(parsed->keys[1], "angle");
        ASSERT_EQ(angle.type, json::Value::Type::Float) << text; // ".0" kept on whole numbers
        // Compares bit patterns because == treats -0.0 and 0.0 as equal and would let a lost sign
        // pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(angle.f), std::bit_cast<std::uint64_t>(v)) << text;
    }
    // JSON has no notation for NaN or infinity, so both come out as null; printing them as numbers
    // would make the whole message unparsable.
    EXPECT_EQ(write(ToServer::Aim{std::nan(""), INFINITY, std::nullopt}),
              R"({"t":"aim","angle":null,"power":null})");
}

// Checks the general shape of a message for every alternative, without a hand-written text: it
// parses, it is an object, its tag comes first and its keys follow the declared form.
TEST(ProtoOut, EveryKindIsOneObjectTaggedFirst) {
    std::set<std::string> kinds;
    // A failing ASSERT returns only from this lambda, so the remaining kinds are still checked.
    // The kind that failed is then missing from the set, and the count at the end fails as well.
    auto check = [&]<std::size_t I>() {
        ToServer m{std::variant_alternative_t<I, ToServer::Kind>{}};
        using K = std::variant_alternative_t<I, ToServer::Kind>;
        std::string text = write(m);
        std::string why;
        auto v = json::parse(text, &why);
        ASSERT_TRUE(v) << text << " " << why;
        ASSERT_EQ(v->type, json::Value::Type::Object);
        ASSERT_EQ(v->keys.at(0), "t");
        EXPECT_EQ(v->items[0].s, kind_name(m));
        // Compact output has no spaces between tokens. A space inside a string value would fail
        // too, so this works only because the value-initialised messages bring none.
        EXPECT_EQ(text.find(' '), std::string::npos) << text;
        // The log form is named after the kind.
        std::string camel;
        // Builds the log name from the wire name, for example "delete_account" becomes
        // "DeleteAccount", so the two spellings cannot drift apart.
        json::append_camel(camel, kind_name(m));
        // For a kind without fields find gives npos, and substr then takes the whole text, as with
        // "Logout". Otherwise the name ends at the space before the brace.
        EXPECT_EQ(debug(m).substr(0, debug(m).find(' ')), camel);
        // Keys follow the declared field order.
        std::vector<std::string> keys{"t"};
        // Only kinds with a form have fields. Their descriptors are unpacked from a tuple, and the
        // comma fold appends the keys from left to right; a kind without a form expects the tag
        // alone.
        if constexpr (json::has_form<K>)
            std::apply([&](auto... f) { (keys.emplace_back(f.key), ...); }, json::form<K>.fields);
        // The call is the last field of Aim, so dropping the last key is enough. Shoot needs no
        // such step because it writes a null call and keeps the key.
        if constexpr (std::is_same_v<K, ToServer::Aim>) keys.pop_back(); // no call: no member
        EXPECT_EQ(v->keys, keys) << text;
        kinds.insert(std::string(kind_name(m)));
    };
    // Runs the check once per variant index. The index is a template argument that cannot be
    // deduced from a call, hence the explicit template operator() form.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (check.template operator()<I>(), ...);
    }
    (std::make_index_sequence<std::variant_size_v<ToServer::Kind>>{});
    // Counts distinct names, so two alternatives sharing a tag would show up here. The number is a
    // literal and has to be raised by hand when a kind is added.
    EXPECT_EQ(kinds.size(), 52u);
}

} // namespace
} // namespace pool_core::proto
