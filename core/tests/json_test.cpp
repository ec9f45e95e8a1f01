/*
 * Runs small records and variants through reading, writing and debug printing and compares the
 * results, often down to the exact text. The structs are plain data; the form specialisations tie
 * them to key names, field rules and, for variants, the way the tag is written. from_text, to_text
 * and debug follow these forms, so a change to one form can show up in several tests. parse checks
 * syntax without a form. error_of hands back the message of a refusal, so the wording of errors is
 * tested too.
 */
#include "core/src/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <variant>

namespace {

// Used in three ways: nested in Rec, as the content of a Wrapped variant and flattened into Outer.
struct Inner {
    std::uint8_t a = 0;
    bool b = false;
    friend bool operator==(const Inner&, const Inner&) = default;
};

// Mixes the sorts of field: n and f are required, name is optional, and list, pair and inner fall
// back to their defaults.
struct Rec {
    std::uint32_t n = 0;
    std::optional<std::string> name;
    double f = 0.0;
    std::vector<std::int32_t> list;
    std::array<std::string, 2> pair;
    Inner inner;
    friend bool operator==(const Rec&, const Rec&) = default;
};

enum class Color : std::uint8_t { Red, DeepBlue };

// One field per integer type, with all of them defaulted in the form so that a test text can name
// just one.
struct Ints {
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::uint64_t u64 = 0;
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
};

// A single field, for the singular "1 element" in the length error.
struct One {
    std::uint8_t v = 0;
};

// Optional fields on both sides of a required one show that leaving out the first or the last
// still gives well-formed text.
struct Pick {
    std::optional<std::uint8_t> first;
    std::uint8_t a = 0;
    std::optional<std::uint8_t> last;
};
struct Cred {
    std::string token;
    std::optional<std::string> spare;
    std::string photo;
    std::string nick;
};

// Variants of each tagging style.
struct Unit {
    friend bool operator==(const Unit&, const Unit&) = default;
};
struct Data {
    std::uint8_t a = 0;
    std::optional<std::uint8_t> b;
    friend bool operator==(const Data&, const Data&) = default;
};
using Msg = std::variant<Unit, Data>;

// The content is a text, a number or nothing at all, depending on the tag.
struct Scope {
    std::variant<Unit, std::string, std::uint32_t> v;
};

struct Wrapped {
    std::variant<Unit, Inner> v;
};

struct Outer {
    std::uint8_t t = 0;
    Inner in;
};

} // namespace

namespace pool_core::json {

// A specialisation must stand in the template's own namespace or one around it, and before any use
// that would instantiate it. Here req refuses a record without the key, while def keeps the
// member's initial value.
template <>
inline constexpr auto form<Inner> = record<Inner>("Inner", req("a", &Inner::a),
                                                  def("b", &Inner::b));
// The order of the fields is also the order of the output and of the array form: [5,null,1.5]
// fills n, name and f.
template <>
inline constexpr auto form<Rec> = record<Rec>("Rec", req("n", &Rec::n), opt("name", &Rec::name),
                                              req("f", &Rec::f), def("list", &Rec::list),
                                              def("pair", &Rec::pair), def("inner", &Rec::inner));
// These strings are the only names read or written; debug prints DeepBlue for deep_blue.
template <>
inline constexpr auto form<Color> = enumeration<Color>("Color", {{"red", Color::Red},
                                                                 {"deep_blue", Color::DeepBlue}});
template <>
inline constexpr auto form<Ints> = record<Ints>("Ints", def("u8", &Ints::u8),
                                                def("u16", &Ints::u16), def("u32", &Ints::u32),
                                                def("u64", &Ints::u64), def("i32", &Ints::i32),
                                                def("i64", &Ints::i64));
template <> inline constexpr auto form<One> = record<One>("One", req("v", &One::v));
// omit_none drops the key when the value is empty, whereas opt writes it with null.
template <>
inline constexpr auto form<Pick> = record<Pick>("Pick", omit_none("first", &Pick::first),
                                                req("a", &Pick::a), omit_none("last", &Pick::last));
// The wrappers secret and size_only go around an ordinary field rule and change what debug shows:
// a byte count in place of the text.
template <>
inline constexpr auto form<Cred> = record<Cred>("Cred", secret(req("token", &Cred::token)),
                                                secret(opt("spare", &Cred::spare)),
                                                size_only(def("photo", &Cred::photo)),
                                                def("nick", &Cred::nick));
template <>
inline constexpr auto form<Data> = record<Data>("Data", req("a", &Data::a), opt("b", &Data::b));
// The tag t stands in the same object as the fields of the chosen variant, as in
// {"t":"data","a":1,"b":null}.
template <>
inline constexpr auto form<Msg> = internally<Msg>("Msg", "t", alt<Unit>("unit"), alt<Data>("data"));
// The tag goes under t and the content under c; Unit has no content, so its c is left out.
template <>
inline constexpr auto form<Scope> = adjacently("Scope", "t", "c", &Scope::v, alt<Unit>("world"),
                                               newtype<std::string>("country"),
                                               newtype<std::uint32_t>("league"));
// The variant's name is itself the key of the content, as in {"inner":{...}}, while a variant
// without content is a bare string.
template <>
inline constexpr auto form<Wrapped> = externally("Wrapped", &Wrapped::v, alt<Unit>("none"),
                                                 newtype<Inner>("inner"));
// flat puts Inner's a and b next to t, with no "in" key in the text.
template <>
inline constexpr auto form<Outer> = record<Outer>("Outer", req("t", &Outer::t),
                                                  flat("in", &Outer::in));

} // namespace pool_core::json

namespace json = pool_core::json;

namespace {

// Reads the text as T, expects a refusal and returns its message. EXPECT does not stop the test,
// so an accepted text is reported and the caller's comparison still runs.
template <class T> std::string error_of(std::string_view text) {
    std::string err;
    EXPECT_FALSE(json::from_text<T>(text, &err).has_value()) << text;
    return err;
}

TEST(JsonParse, AcceptsValidTexts) {
    // Syntax alone decides here: a repeated key and an integer too long for 64 bits both pass.
    // 1e-400 is accepted although it is too small for a double, while 1e400 is among the refused
    // texts.
    const char* valid[] = {
        "0",
        "-0",
        "1e5",
        "-1.5E-3",
        "\"\"",
        "\"\\u0000\"",
        "\"\\ud83d\\ude00\"",
        "\"\xc3\xa9\"",
        " \t\r\n[ ]\n",
        "{}",
        "{\"a\":1,\"a\":1}",
        "[null,true,false,{\"\":[]}]",
        "123456789012345678901234567890",
        "\"\\/\\b\\f\\n\\r\\t\\\"\\\\\"",
        "\"\\udbff\\udffe\"",
        "\"a\x7f\"",
        "[1E22,0e1,0E+1,-0.0,1e-400]",
    };
    for (const char* t : valid) EXPECT_TRUE(json::parse(t).has_value()) << t;
}

TEST(JsonParse, RefusesInvalidTexts) {
    // Besides broken structure this covers lone surrogates, raw control characters inside strings,
    // a byte order mark, bytes that are not valid UTF-8, and form feed or vertical tab used as
    // white space.
    const char* invalid[] = {
        "",
        " ",
        "[1,]",
        "{\"a\":1,}",
        "01",
        "-01",
        "1.",
        ".5",
        "+1",
        "\"\\x41\"",
        "\"\\ud800\"",
        "\"\\udc00x\"",
        "\"a\tb\"",
        "\"\x01\"",
        "{} x",
        "{}{}",
        "[1] [2]",
        "NaN",
        "Infinity",
        "'a'",
        "[1 2]",
        "{\"a\" 1}",
        "{a:1}",
        "// c\n1",
        "/*c*/1",
        "\xef\xbb\xbf{}",
        "\"\xff\"",
        "\"\xc0\xaf\"",
        "1e400",
        "[",
        "tru",
        "nul",
        "{\"a\":1",
        "\"abc",
        "[\"\\u12\"]",
        "\f[1]",
        "\v[1]",
        "[1]\f",
        "[1.e1]",
        "[1e]",
        "[1E+]",
        "[0x1]",
        "[-]",
        "[\"\\'\"]",
        "[1,,2]",
        "[True]",
    };
    for (const char* t : invalid) {
        std::string err;
        EXPECT_FALSE(json::parse(t, &err).has_value()) << t;
        // A refusal must also say why.
        EXPECT_FALSE(err.empty()) << t;
    }
    // A NUL byte ends nothing: whatever follows it is still trailing text.
    using namespace std::string_literals;
    // The s suffix keeps the characters after the NUL. A plain C string would end there, and the
    // first case would turn into a valid {}.
    for (std::string t : {"{}\0"s, "{}\0{}"s, "[1]\0x"s, "[\0]"s, "\"a\0\""s})
        EXPECT_FALSE(json::parse(t).has_value()) << t.size();
}

TEST(JsonParse, NestingIsBoundedAt127) {
    // A depth of 2 gives [[]].
    auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    EXPECT_TRUE(json::parse(nested(127)).has_value());
    EXPECT_FALSE(json::parse(nested(128)).has_value());
    // Far deeper input is refused without exhausting the stack.
    EXPECT_FALSE(json::parse(std::string(1000000, '[')).has_value());
    EXPECT_FALSE(json::parse(std::string(200000, '{')).has_value());
}

TEST(JsonRecord, ReadsFieldsByKeyInAnyOrder) {
    // The unknown zzz is skipped together with all that is nested in it, the whole number 2 is
    // read as a double, and b keeps its default because the text leaves it out.
    auto r = json::from_text<Rec>(
        R"({"zzz":[1,{"q":2}],"f":2,"n":7,"pair":["a","b"],"list":[-1,2],"inner":{"a":3}})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->n, 7u);
    EXPECT_FALSE(r->name);
    EXPECT_EQ(r->f, 2.0);
    EXPECT_EQ(r->list, (std::vector<std::int32_t>{-1, 2}));
    EXPECT_EQ(r->pair[1], "b");
    EXPECT_EQ(r->inner, (Inner{3, false}));
}

TEST(JsonRecord, FieldSortsAndNull) {
    // Optional: null and absence give none; defaults: absence keeps the default.
    auto r = json::from_text<Rec>(R"({"n":1,"name":null,"f":0})");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->name);
    EXPECT_TRUE(r->list.empty());
    EXPECT_EQ(json::from_text<Rec>(R"({"n":1,"name":"x","f":0})")->name, "x");

    // With one required field missing at a time, the message must name that field.
    EXPECT_EQ(error_of<Rec>(R"({"f":1})"), "missing field `n`");
    EXPECT_EQ(error_of<Rec>(R"({"n":1})"), "missing field `f`");
    // Null only where the field is optional.
    EXPECT_NE(error_of<Rec>(R"({"n":null,"f":1})").find("invalid type: null"), std::string::npos);
    // A default covers absence only; an explicit null is still a wrong type.
    EXPECT_FALSE(json::from_text<Rec>(R"({"n":1,"f":1,"list":null})"));
    EXPECT_FALSE(json::from_text<Rec>(R"({"n":1,"f":1,"inner":null})"));
}

TEST(JsonRecord, RepeatedFieldsRefuseTheRecord) {
    // The second n is refused even though its value is the same.
    EXPECT_EQ(error_of<Rec>(R"({"n":1,"f":1,"n":1})"), "duplicate field `n`");
    // A null counts as the field being given, so a later value is a repeat.
    EXPECT_EQ(error_of<Rec>(R"({"n":1,"f":1,"name":null,"name":"a"})"), "duplicate field `name`");
    // A key the record does not know is skipped, even when it stands twice.
    EXPECT_TRUE(json::from_text<Rec>(R"({"x":1,"n":1,"f":1,"x":[]})"));
}

TEST(JsonRecord, StrictTypes) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Nothing is converted: "1" is no number and 0 is no boolean. A fixed array needs its exact
    // length, so one item and three are both refused for a pair.
    const Case cases[] = {
        {R"({"n":"1","f":1})", "invalid type: string \"1\", expected u32"},
        {R"({"n":1,"f":"1"})", "invalid type: string \"1\", expected f64"},
        {R"({"n":1,"f":1,"name":5})", "invalid type: integer `5`, expected a string"},
        {R"({"n":1,"f":1,"list":{}})", "invalid type: map, expected a sequence"},
        {R"({"n":1,"f":1,"inner":{"a":1,"b":0}})", "invalid type: integer `0`, expected a boolean"},
        {R"({"n":1,"f":1,"pair":["a"]})", "invalid length 1, expected an array of length 2"},
        {R"({"n":1,"f":1,"pair":["a","b","c"]})",
         "invalid length 3, expected an array of length 2"},
        {R"("x")", "invalid type: string \"x\", expected struct Rec"},
        {R"(null)", "invalid type: null, expected struct Rec"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<Rec>(c.text), c.expected) << c.text;
}

// An unknown member is skipped whatever its well-formed value; known fields keep
// their strict checks, and malformed text is refused wherever it is.
TEST(JsonRecord, UnknownMembersAreSkippedWhateverTheirWellFormedValue) {
    // 1e400 and lone surrogates are well formed but have no value to store, which does not matter
    // while nothing stores them. The last text has such a member inside a nested record.
    const char* skipped[] = {
        R"({"n":1,"f":2,"x":1e400})",
        R"({"n":1,"f":2,"x":-1e400})",
        R"({"x":"\ud800","n":1,"f":2})",
        R"({"n":1,"x":["\udc00x",{"y":[1e999,"\udbff"]}],"f":2})",
        R"({"n":1,"f":2,"inner":{"a":3,"q":1E+400},"x":123456789012345678901234567890})",
    };
    for (const char* t : skipped) {
        std::string why;
        auto r = json::from_text<Rec>(t, &why);
        ASSERT_TRUE(r) << t << ": " << why;
        EXPECT_EQ(r->n, 1u);
        EXPECT_EQ(r->f, 2.0);
    }
    // Two reasons to refuse: the first three texts put such values in known fields, and the last
    // three are malformed inside the unknown x.
    const char* refused[] = {
        R"({"n":1,"f":1e400})",
        R"({"n":1,"f":2,"name":"\ud800"})",
        R"({"n":1,"f":2,"pair":["a","\udfff"]})",
        R"({"n":1,"f":2,"x":[1,]})",
        R"({"n":1,"f":2,"x":"\x"})",
        "{\"n\":1,\"f\":2,\"x\":\"\xff\"}",
    };
    for (const char* t : refused) EXPECT_FALSE(json::from_text<Rec>(t)) << t;
    // Built whole, such values are refused too: nothing represents them.
    EXPECT_FALSE(json::parse(R"({"x":1e400})"));
    EXPECT_FALSE(json::parse(R"(["\ud800"])"));
}

// Declared secrets print as their length, never their text; the wire keeps them.
TEST(JsonRecord, SecretFieldsPrintAsTheirLength) {
    // The counts are bytes of text: 6 for abcdef, 3 for xyz and 1000 for the repeated p. Only nick
    // is an ordinary field and prints in full.
    const Cred c{"abcdef", "xyz", std::string(1000, 'p'), "Ann"};
    EXPECT_EQ(
        json::debug(c),
        R"(Cred { token: <6 bytes>, spare: Some(<3 bytes>), photo: <1000 bytes>, nick: "Ann" })");
    EXPECT_EQ(json::debug(Cred{}),
              R"(Cred { token: <0 bytes>, spare: None, photo: <0 bytes>, nick: "" })");
    // Writing must not use the shortened form, or the token could not be read back.
    const std::string text = json::to_text(c);
    EXPECT_NE(text.find("\"abcdef\""), std::string::npos);
    auto back = json::from_text<Cred>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->token, "abcdef");
}

TEST(JsonRecord, IntegersWithinWidthAndSign) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Each limit is tried together with the next value beyond it. 1.0 and 1e2 are refused although
    // they are whole numbers, since a fraction or exponent makes them doubles, but -0 is accepted
    // even for an unsigned field.
    const Case cases[] = {
        {R"({"u8":255})", true},
        {R"({"u8":256})", false},
        {R"({"u8":-1})", false},
        {R"({"u8":1.0})", false},
        {R"({"u8":1e2})", false},
        {R"({"u8":-0})", true},
        {R"({"u16":65535})", true},
        {R"({"u16":65536})", false},
        {R"({"u32":4294967295})", true},
        {R"({"u32":4294967296})", false},
        {R"({"u64":18446744073709551615})", true},
        {R"({"u64":18446744073709551616})", false},
        {R"({"i32":-2147483648})", true},
        {R"({"i32":2147483648})", false},
        {R"({"i64":-9223372036854775808})", true},
        {R"({"i64":9223372036854775808})", false},
        {R"({"i64":-9223372036854775809})", false},
        {R"({"i64":true})", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(json::from_text<Ints>(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(error_of<Ints>(R"({"u8":256})"), "invalid value: integer `256`, expected u8");
    // The extremes must arrive exactly; passing through a double would round the largest 64-bit
    // value.
    auto big = json::from_text<Ints>(R"({"u64":18446744073709551615,"i64":-9223372036854775808})");
    EXPECT_EQ(big->u64, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(big->i64, std::numeric_limits<std::int64_t>::min());
}

// Left out when empty, wherever it stands; read as a defaulted optional.
TEST(JsonRecord, OmitNoneFields) {
    EXPECT_EQ(json::to_text(Pick{std::nullopt, 1, std::nullopt}), R"({"a":1})");
    // A present 0 is not empty, so last is written.
    EXPECT_EQ(json::to_text(Pick{2, 1, 0}), R"({"first":2,"a":1,"last":0})");
    // Debug output still names an empty field, as None.
    EXPECT_EQ(json::debug(Pick{std::nullopt, 1, 3}), "Pick { first: None, a: 1, last: Some(3) }");
    // Three ways to leave both fields empty: no key, a null, and an array that ends before last.
    for (const char* text : {R"({"a":1})", R"({"first":null,"a":1,"last":null})", "[null,1]"}) {
        auto p = json::from_text<Pick>(text);
        ASSERT_TRUE(p) << text;
        EXPECT_FALSE(p->first || p->last) << text;
    }
    EXPECT_EQ(json::from_text<Pick>("[4,1,5]")->last, 5);
    // Here the required a is missing. The message counts all 3 fields, although the last may be
    // left out.
    EXPECT_EQ(error_of<Pick>("[4]"), "invalid length 1, expected struct Pick with 3 elements");
}

TEST(JsonRecord, ArrayForm) {
    // The array may stop after f because the remaining three fields have defaults; the null fills
    // the optional name.
    auto r = json::from_text<Rec>(R"([5,null,1.5])");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->n, 5u);
    EXPECT_EQ(r->f, 1.5);
    EXPECT_TRUE(json::from_text<Rec>(R"([5,"a",1.5,[1],["x","y"],[1,true]])"));
    // An optional field without a default must be there; nothing may follow the last field.
    EXPECT_EQ(error_of<Rec>(R"([5])"), "invalid length 1, expected struct Rec with 6 elements");
    EXPECT_EQ(error_of<Rec>(R"([5,null,1,[],["",""],[1],0])"),
              "invalid length 7, expected struct Rec with 6 elements");
    EXPECT_EQ(error_of<One>("[]"), "invalid length 0, expected struct One with 1 element");
}

TEST(JsonEnum, SnakeCaseNamesOnly) {
    EXPECT_EQ(json::from_text<Color>(R"("deep_blue")"), Color::DeepBlue);
    EXPECT_EQ(error_of<Color>(R"("Red")"),
              "unknown variant `Red`, expected one of `red`, `deep_blue`");
    // The number behind an enumerator is not accepted in place of its name.
    EXPECT_FALSE(json::from_text<Color>("0"));
    EXPECT_EQ(json::to_text(Color::DeepBlue), "\"deep_blue\"");
    EXPECT_EQ(json::debug(Color::DeepBlue), "DeepBlue");
}

TEST(JsonTagged, Internally) {
    // The tag comes last here, so a is met before it is known which variant it belongs to, and it
    // must still reach Data.
    auto m = json::from_text<Msg>(R"({"a":4,"x":[],"t":"data"})");
    ASSERT_TRUE(m);
    // Parentheses around Data{...} protect its comma from the macro.
    EXPECT_EQ(std::get<Data>(*m), (Data{4, std::nullopt}));
    // Unit has no fields, so the rest of the object is ignored, even a repeated a.
    EXPECT_EQ(json::from_text<Msg>(R"({"t":"unit","a":"anything","a":1})"), Msg{Unit{}});
    // In array form the tag comes first and the fields follow in form order, so a = 1 and b = 2.
    EXPECT_EQ(json::from_text<Msg>(R"(["data",1,2])"), Msg{(Data{1, 2})});
    EXPECT_EQ(json::from_text<Msg>(R"(["unit"])"), Msg{Unit{}});

    EXPECT_EQ(error_of<Msg>(R"({"a":1})"), "missing field `t`");
    // A repeated tag is refused even when both name the same variant.
    EXPECT_EQ(error_of<Msg>(R"({"t":"data","a":1,"t":"data"})"), "duplicate field `t`");
    EXPECT_EQ(error_of<Msg>(R"({"t":"Data","a":1})"),
              "unknown variant `Data`, expected one of `unit`, `data`");
    EXPECT_EQ(error_of<Msg>(R"({"t":7})"),
              "invalid type: integer `7`, expected variant identifier");
    EXPECT_EQ(error_of<Msg>(R"({"t":"data"})"), "missing field `a`");
    // The tag is not counted: one value follows it and Data needs two, as b has no default in
    // array form.
    EXPECT_EQ(error_of<Msg>(R"(["data",1])"),
              "invalid length 1, expected struct variant Msg::Data with 2 elements");
    // Unlike the object form, an array leaves no room for extra values after unit.
    EXPECT_FALSE(json::from_text<Msg>(R"(["unit",1])"));
    EXPECT_FALSE(json::from_text<Msg>(R"([])"));
    EXPECT_EQ(error_of<Msg>("1"), "invalid type: integer `1`, expected internally tagged enum Msg");

    // The tag is written first, and the empty b appears as null.
    EXPECT_EQ(json::to_text(Msg{Data{1, std::nullopt}}), R"({"t":"data","a":1,"b":null})");
    EXPECT_EQ(json::to_text(Msg{Unit{}}), R"({"t":"unit"})");
    EXPECT_EQ(json::debug(Msg{Data{1, 2}}), "Data { a: 1, b: Some(2) }");
    EXPECT_EQ(json::debug(Msg{Unit{}}), "Unit");
}

TEST(JsonTagged, AdjacentlyAndExternally) {
    // Here too the content may come before its tag.
    auto s = json::from_text<Scope>(R"({"c":"ru","t":"country"})");
    ASSERT_TRUE(s);
    EXPECT_EQ(std::get<std::string>(s->v), "ru");
    EXPECT_EQ(std::get<std::uint32_t>(json::from_text<Scope>(R"({"t":"league","c":3})")->v), 3u);
    EXPECT_TRUE(json::from_text<Scope>(R"({"t":"world"})"));
    EXPECT_EQ(error_of<Scope>(R"({"t":"league"})"), "missing field `c`");
    // The tag decides the type of the content, and -1 does not fit a u32.
    EXPECT_FALSE(json::from_text<Scope>(R"({"t":"league","c":-1})"));
    EXPECT_EQ(json::to_text(*s), R"({"t":"country","c":"ru"})");
    EXPECT_EQ(json::debug(*s), R"(Country("ru"))");
    EXPECT_EQ(json::to_text(Scope{Unit{}}), R"({"t":"world"})");

    EXPECT_TRUE(std::holds_alternative<Unit>(json::from_text<Wrapped>(R"("none")")->v));
    auto w = json::from_text<Wrapped>(R"({"inner":{"a":2}})");
    ASSERT_TRUE(w);
    EXPECT_EQ(std::get<Inner>(w->v).a, 2);
    // A variant with content cannot be given by its bare name.
    EXPECT_FALSE(json::from_text<Wrapped>(R"("inner")"));
    // The object must hold exactly one variant, so a second key is refused even if its content is
    // null.
    EXPECT_FALSE(json::from_text<Wrapped>(R"({"inner":{"a":2},"none":null})"));
    // The b that was absent on reading is written with its default.
    EXPECT_EQ(json::to_text(*w), R"({"inner":{"a":2,"b":false}})");
    EXPECT_EQ(json::debug(*w), "Inner(Inner { a: 2, b: false })");
}

TEST(JsonRecord, FlattenedFieldsShareTheObject) {
    // The keys of both structs are read from one object, and a key known to neither is still
    // skipped.
    auto o = json::from_text<Outer>(R"({"a":5,"t":1,"zz":0})");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->in.a, 5);
    // Inner's own rules hold after flattening: a stays required, and below, giving it twice is
    // refused.
    EXPECT_EQ(error_of<Outer>(R"({"t":1})"), "missing field `a`");
    EXPECT_EQ(error_of<Outer>(R"({"t":1,"a":1,"a":2})"), "duplicate field `a`");
    EXPECT_EQ(json::to_text(*o), R"({"t":1,"a":5,"b":false})");
}

TEST(JsonWrite, DoublesAndTexts) {
    struct Case {
        double x;
        const char* text;
    };
    // Whole values keep a ".0", which marks them as doubles, and very large or small ones use an
    // exponent.
    const Case cases[] = {
        {-63.5, "-63.5"}, {0.0, "0.0"},      {-127.0, "-127.0"}, {-0.0, "-0.0"},
        {0.1, "0.1"},     {1e300, "1e+300"}, {5e-324, "5e-324"},
    };
    for (const Case& c : cases) EXPECT_EQ(json::to_text(c.x), c.text);
    // The sign bit is tested because -0.0 and 0.0 compare equal.
    EXPECT_TRUE(std::signbit(*json::from_text<double>("-0")));
    EXPECT_FALSE(std::signbit(*json::from_text<double>("0")));
    // JSON has no notation for NaN or infinity, so both are written as null.
    EXPECT_EQ(json::to_text(std::nan("")), "null");
    EXPECT_EQ(json::to_text(-std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(json::to_text(std::string("a\"\\\n\x01")), R"("a\"\\\n\u0001")");
    EXPECT_EQ(json::from_text<std::string>(json::to_text(std::string("\x1f\x7f\xc3\xa9"))),
              "\x1f\x7f\xc3\xa9");
}

TEST(JsonWrite, DoublesReadBackBitForBit) {
    // The fixed seed gives the same bit patterns on every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        double x = std::bit_cast<double>(rng());
        // Random bits can form an infinity or NaN, which are written as null and cannot be read
        // back as a double. That takes an exponent of all ones, 1 pattern in 2048, so about 10 of
        // the 20000 are skipped.
        if (!std::isfinite(x)) continue;
        auto back = json::from_text<double>(json::to_text(x));
        ASSERT_TRUE(back);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(x));
    }
}

TEST(JsonWrite, RecordRoundTrip) {
    // The values follow the order of the members. The two bytes of é must pass through unescaped.
    Rec r{9, "n\xc3\xa9", 0.1, {-3, 4}, {"a", "b"}, {7, true}};
    std::string text = json::to_text(r);
    EXPECT_EQ(text, "{\"n\":9,\"name\":\"n\xc3\xa9\",\"f\":0.1,\"list\":[-3,4],\"pair\":[\"a\","
                    "\"b\"],\"inner\":{\"a\":7,\"b\":true}}");
    EXPECT_EQ(json::from_text<Rec>(text), r);
}

TEST(JsonDebug, DiagnosticForm) {
    // The diagnostic form is not JSON: records carry their names, an empty optional prints None,
    // and the fixed array stands in round brackets while the list keeps square ones.
    Rec r{9, std::nullopt, 1.0, {1, 2}, {"a\"", "b"}, {7, true}};
    EXPECT_EQ(json::debug(r), "Rec { n: 9, name: None, f: 1.0, list: [1, 2], pair: (\"a\\\"\", "
                              "\"b\"), inner: Inner { a: 7, b: true } }");
    EXPECT_EQ(json::debug(std::optional<std::string>("x")), "Some(\"x\")");
    // Unlike to_text, debug shows NaN as it is.
    EXPECT_EQ(json::debug(std::nan("")), "NaN");
}

} // namespace
