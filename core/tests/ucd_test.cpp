/*
 * Checks the UTF-8 and Unicode character helpers: decoding and encoding, validity, trimming,
 * character classes and full case mapping. Malformed bytes are treated differently by each: decode
 * replaces them, valid refuses them and trim keeps them as text.
 */
#include "core/src/ucd.h"

#include <gtest/gtest.h>

namespace pool_core::ucd {
namespace {

TEST(Ucd, DecodeReplacesEachMaximalSubpart) {
    const char32_t R = REPLACEMENT;
    const struct {
        std::string bytes;
        std::u32string chars;
    } cases[] = {
        {"a\u0436\u4e2d\U0001F600", U"a\u0436\u4e2d\U0001F600"},
        {"\xff", {R}},
        {"a\xe4\xb8", {U'a', R}},           // truncated at the end
        {"\xe4\xb8z", {R, U'z'}},           // truncated before ASCII
        {"\xc0\xaf", {R, R}},               // overlong
        {"\xed\xa0\x80", {R, R, R}},        // surrogate
        {"\xf4\x90\x80\x80", {R, R, R, R}}, // above U+10FFFF
        {"\xf0\x9f\x98", {R}},
        {std::string("a\0b", 3), {U'a', 0, U'b'}},
    };
    // The number of replacement characters matters: a cut but so far well-formed sequence yields
    // one, while a sequence that could never be valid yields one for each byte here.
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::decode(c.bytes), c.chars);
    }
    // The sample has characters of one, two, three and four bytes, so each encoded length makes
    // the round trip.
    EXPECT_EQ(utf8::encode(utf8::decode("a\u0436\u4e2d\U0001F600")), "a\u0436\u4e2d\U0001F600");
}

TEST(Ucd, ValidAndTrim) {
    // The last sample is U+10FFFF, the highest code point there is.
    for (const char* ok : {"", "a\u0436\u4e2d\U0001F600", "\xf4\x8f\xbf\xbf"}) {
        EXPECT_TRUE(valid(ok)) << ok;
    }
    for (const char* bad : {"\xff", "a\xe4\xb8", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                            "\x80", "\xf0\x9f\x98"}) {
        EXPECT_FALSE(valid(bad)) << bad;
    }
    // The explicit length keeps the embedded zero byte, where a plain C string would end.
    EXPECT_TRUE(valid(std::string("a\0b", 3)));

    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {" \t\u3000ab c\u00a0\r\n", "ab c"},
        {"\u2029 \u202f", ""},
        {"", ""},
        {"\xe4\xb8 ", "\xe4\xb8"},                 // a cut sequence is text, not space
        {" \x80\x80\x80\x80", "\x80\x80\x80\x80"}, // stray continuation bytes stay
        {"x\u200b", "x\u200b"},                    // zero width space is not White_Space
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(Ucd, Properties) {
    for (char32_t c : {U' ', U'\t', U'\n', char32_t{0x85}, char32_t{0xA0}, char32_t{0x2000},
                       char32_t{0x200A}, char32_t{0x3000}})
        EXPECT_TRUE(is_white_space(c));
    for (char32_t c : {U'a', char32_t{0x200B}, char32_t{0xFEFF}, char32_t{0x1C}})
        EXPECT_FALSE(is_white_space(c));
    // Beyond letters and digits this takes in a fraction (U+00BD), a Roman numeral (U+2167) and a
    // vowel-type sign (U+0903).
    for (char32_t c : {U'a', U'Z', U'7', char32_t{0x0436}, char32_t{0x4E2D}, char32_t{0x0661},
                       char32_t{0x00BD}, char32_t{0x2167}, char32_t{0x0903}})
        EXPECT_TRUE(is_alphanumeric(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U' ', U'-', U'_', char32_t{0x1F600}, REPLACEMENT, char32_t{0x10FFFF}})
        EXPECT_FALSE(is_alphanumeric(c)) << static_cast<unsigned>(c);
    std::u32string lower;
    // A range loop over a string literal also visits its closing zero, hence the zero appended to
    // the expected text. U+0130 grows to i plus a combining dot, and the Kelvin sign U+212A
    // becomes a plain k.
    for (char32_t c : U"AЖΣ\u0130\u212Az") append_lower(lower, c);
    EXPECT_EQ(lower, std::u32string(U"aжσi\u0307kz") + U'\0');
    // Upper case by the full rules: one character may become several.
    std::u32string upper;
    // U+0390 grows to three characters and U+FB03 to FFI, while U+1E9E is already upper case and
    // stays.
    for (char32_t c : U"aё\u00DF\u0149\u0390\uFB03\u00B5\u01C6\u1E9E7") append_upper(upper, c);
    EXPECT_EQ(upper,
              std::u32string(U"AЁSS\u02BCN\u0399\u0308\u0301FFI\u039C\u01C4\u1E9E7") + U'\0');
}

} // namespace
} // namespace pool_core::ucd
