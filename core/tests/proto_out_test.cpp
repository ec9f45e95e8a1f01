// Client-to-server messages as compact JSON.
#include "core/src/json.h"
#include "core/src/proto_out.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <set>

namespace pool_core::proto {
namespace {

TEST(ProtoOut, ExactTexts) {
    struct Case {
        ToServer msg;
        const char* text;
    };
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
    };
    for (const auto& c : cases) EXPECT_EQ(write(c.msg), c.text);
}

TEST(ProtoOut, TextEscapes) {
    EXPECT_EQ(write(ToServer::Say{"a\"b\\c\td/é"}), R"({"t":"say","text":"a\"b\\c\td/é"})");
    EXPECT_EQ(write(ToServer::Say{std::string("\b\f\n\r\x01\x1f\x7f", 7)}),
              "{\"t\":\"say\",\"text\":\"\\b\\f\\n\\r\\u0001\\u001f\x7f\"}");
    EXPECT_EQ(write(ToServer::Say{"Привет مرحبا"}), R"({"t":"say","text":"Привет مرحبا"})");
    EXPECT_EQ(write(ToServer::Say{std::string("a\0b", 3)}), R"({"t":"say","text":"a\u0000b"})");
}

TEST(ProtoOut, DoublesReadBackBitForBit) {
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
        auto parsed = json::parse(text, &why);
        ASSERT_TRUE(parsed) << text << " " << why;
        const json::Value& angle = parsed->items[1];
        ASSERT_EQ(parsed->keys[1], "angle");
        ASSERT_EQ(angle.type, json::Value::Type::Float) << text; // ".0" kept on whole numbers
        EXPECT_EQ(std::bit_cast<std::uint64_t>(angle.f), std::bit_cast<std::uint64_t>(v)) << text;
    }
    EXPECT_EQ(write(ToServer::Aim{std::nan(""), INFINITY, std::nullopt}),
              R"({"t":"aim","angle":null,"power":null})");
}

TEST(ProtoOut, EveryKindIsOneObjectTaggedFirst) {
    std::set<std::string> kinds;
    auto check = [&]<std::size_t I>() {
        ToServer m{std::variant_alternative_t<I, ToServer::Kind>{}};
        using K = std::variant_alternative_t<I, ToServer::Kind>;
        std::string text = write(m);
        std::string why;
        auto v = json::parse(text, &why);
        ASSERT_TRUE(v) << text << " " << why;
        ASSERT_EQ(v->type, json::Value::Type::Object);
        ASSERT_EQ(v->keys.at(0), "t");
        EXPECT_EQ(v->items[0].s, K::wire_kind);
        EXPECT_EQ(text.find(' '), std::string::npos) << text;
        std::string camel;
        json::append_camel(camel, K::wire_kind);
        EXPECT_EQ(camel, K::type_name);
        // Keys follow the declared field order.
        std::vector<std::string> keys{"t"};
        std::apply([&](auto... f) { (keys.emplace_back(f.key), ...); }, K::fields());
        if constexpr (std::is_same_v<K, ToServer::Aim>) keys.pop_back(); // no call: no member
        EXPECT_EQ(v->keys, keys) << text;
        kinds.insert(std::string(K::wire_kind));
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (check.template operator()<I>(), ...);
    }
    (std::make_index_sequence<std::variant_size_v<ToServer::Kind>>{});
    EXPECT_EQ(kinds.size(), 52u);
}

} // namespace
} // namespace pool_core::proto
