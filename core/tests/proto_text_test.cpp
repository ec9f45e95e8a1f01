/*
 * Feeds literal strings to the text helpers for nicks, chat, friend codes, country flags and
 * avatar keys, and compares the answers. The checks answer yes or no, while the cleaning functions
 * return the normalised text or nullopt when they refuse the input. Many cases pair an accepted
 * value with its nearest refused neighbour, so a moved limit shows up. Non-ASCII input is written
 * with escapes, which keeps the tested bytes independent of how an editor shows them.
 */
#include "core/src/proto_text.h"

#include "core/src/countries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pool_core::proto {
namespace {

// The accepted length is 3 to 16, counted in characters and not bytes. Cyrillic letters pass but
// accented Latin ones do not; spaces may stand singly inside the name, not at its ends or in
// pairs. A broken UTF-8 byte refuses the whole name.
TEST(NickOk, AcceptsAndRefuses) {
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {"ab", false},
        {"abcdefghijklmnopq", false}, // 17 characters
        {"abcdefghijklmnop", true},
        {"123", false}, // no letter
        {" ab", false},
        {"ab ", false},
        {"a  b", false},
        {"a b", true},
        {"Ann-Marie", true},
        {"a_b.c", true},
        {"caf\u00e9", false},
        {"ab\U0001F600", false},
        {"\u0401\u0451\u0436", true}, // Ё, ё and a Cyrillic letter
        {"\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416"
         "\u0416\u0416",
         true}, // 16 Cyrillic letters take 32 bytes
        {"ab\tc", false},
        {"abc\xff", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(nick_ok(c.text), c.ok) << c.text;
}

// Probes the edges of the allowed ranges. Latin letters run from 0xC0 to 0x17F, Cyrillic ones from
// 0x410 to 0x44F with 0x401 and 0x451 added.
TEST(ChatChar, ExactSet) {
    for (char32_t c : {U'a',
                       U'Z',
                       U'0',
                       U' ',
                       U'!',
                       U'"',
                       U'\'',
                       U'(',
                       U')',
                       U',',
                       U'-',
                       U'.',
                       U':',
                       U';',
                       U'?',
                       U'_',
                       char32_t{0xA1},
                       char32_t{0xBF},
                       char32_t{0xC0},
                       char32_t{0xFF},
                       char32_t{0x100},
                       char32_t{0x17F},
                       char32_t{0x401},
                       char32_t{0x410},
                       char32_t{0x44F},
                       char32_t{0x451}})
        EXPECT_TRUE(chat_char(c)) << static_cast<unsigned>(c);
    // Neighbours just outside those ranges, plus 0xD7 and 0xF7, the multiplication and division
    // signs that sit among the Latin letters.
    for (char32_t c : {U'@', U'/', U'#', U'\t', U'\n', char32_t{0xD7}, char32_t{0xF7},
                       char32_t{0x180}, char32_t{0x400}, char32_t{0x450}, char32_t{0x4E2D},
                       char32_t{0x627}, char32_t{0x1F600}, char32_t{0xA0}})
        EXPECT_FALSE(chat_char(c)) << static_cast<unsigned>(c);
}

TEST(ChatClean, JoinsWhiteSpace) {
    EXPECT_EQ(chat_clean("  hello   world \n"), "hello world");
    // Tab, the wide space U+3000 and the no-break space each turn into a plain space. chat_char
    // refuses a tab and 0xA0, so white space has to be replaced before characters are checked.
    EXPECT_EQ(chat_clean("a\tb\u3000c\u00a0d"), "a b c d");
    EXPECT_EQ(chat_clean("   "), std::nullopt);
    EXPECT_EQ(chat_clean(""), std::nullopt);
}

// The limit of 80 applies to the cleaned line: 86 characters with padding pass, 81 letters do not.
// The Cyrillic line has 80 characters in 160 bytes.
TEST(ChatClean, LengthCountsCharactersAfterJoining) {
    const std::string eighty(80, 'x');
    EXPECT_EQ(chat_clean("   " + eighty + "   "), eighty);
    EXPECT_EQ(chat_clean(eighty + "y"), std::nullopt);
    std::string cyrillic;
    for (int i = 0; i < 80; ++i) cyrillic += "\u0436";
    EXPECT_EQ(chat_clean(cyrillic), cyrillic);
}

// "http" and "www" are refused in any mix of case and anywhere in the line. Spaces between the
// letters break the match, as the last two checks show. The final sample in the list is a cut-off
// UTF-8 sequence.
TEST(ChatClean, RefusesLinksAndSymbols) {
    for (const char* line : {"see http stuff", "HtTp", "go WwW now", "wWw", "a@b", "a/b", "#1",
                             "\u4e2d\u6587", "ok \xe2\x82"})
        EXPECT_EQ(chat_clean(line), std::nullopt) << line;
    EXPECT_EQ(chat_clean("w w w"), "w w w");
    EXPECT_EQ(chat_clean("h t t p"), "h t t p");
}

// Ignoring case in the link search must not change the case of the returned line.
TEST(ChatClean, KeepsCaseAndRussian) {
    const std::string line = "\u0401\u0436, \u041f\u0420\u0418\u0412\u0415\u0422!";
    EXPECT_EQ(chat_clean(line), line);
    EXPECT_EQ(chat_clean("Good Shot!"), "Good Shot!");
}

// Cleaning drops spaces and dashes, raises letters to upper case and reads look-alikes as digits:
// i and l become 1, o becomes 0, so "ilo123" gives "110123". Exactly six characters must remain.
TEST(FriendCodeClean, Cases) {
    const struct {
        std::string text;
        std::optional<std::string> code;
    } cases[] = {
        {" 7k3-m9q ", "7K3M9Q"},
        {"ilo123", "110123"},
        {"7K3M9QA", std::nullopt}, // seven
        {"7K3M9", std::nullopt},   // five
        {"7K3M9U", std::nullopt},
        {"7K3\u00a0M9Q", "7K3M9Q"},
        {"7K3\u2003M9Q\u3000", "7K3M9Q"},
        {"7K3_M9Q", std::nullopt},
        {"7K3M9Q\xff", std::nullopt},
        {"", std::nullopt},
        {" - ", std::nullopt},
        {"\u0417K3M9Q", std::nullopt}, // Cyrillic Ze is no digit 3
    };
    for (const auto& c : cases) EXPECT_EQ(friend_code_clean(c.text), c.code) << c.text;
}

// The dash goes after the third character only when the text is six ASCII bytes. Three Cyrillic
// letters also take six bytes and must stay whole, and a code that already has its dash is seven
// bytes long.
TEST(FriendCodeShow, OnlySixAsciiBytes) {
    EXPECT_EQ(friend_code_show("7K3M9Q"), "7K3-M9Q");
    EXPECT_EQ(friend_code_show("7K3-M9Q"), "7K3-M9Q");
    EXPECT_EQ(friend_code_show("\u0416\u0416\u0416"), "\u0416\u0416\u0416"); // six bytes
    EXPECT_EQ(friend_code_show(""), "");
    EXPECT_EQ(friend_code_show("ABCDE"), "ABCDE");
}

TEST(FlagOf, ExactCodesOnly) {
    EXPECT_EQ(flag_of(""), std::optional<std::string_view>(""));
    EXPECT_EQ(flag_of("ru"), std::optional<std::string_view>("ru"));
    EXPECT_EQ(flag_of("ad"), std::optional<std::string_view>("ad"));
    EXPECT_EQ(flag_of("zw"), std::optional<std::string_view>("zw"));
    for (const char* bad : {"RU", "r", "rus", "xk", " ru", "ru ", "aa", "zz", "\xff\xff"})
        EXPECT_EQ(flag_of(bad), std::nullopt) << bad;
}

// The result is a view into the static code table and not into the argument, so a caller may keep
// it after the input string is gone. Comparing data pointers proves this; comparing text would
// not.
TEST(FlagOf, ReturnsTheTablesCopy) {
    const std::string input = "de";
    const auto code = flag_of(input);
    ASSERT_TRUE(code);
    EXPECT_NE(code->data(), input.data());
    EXPECT_TRUE(std::any_of(countries::CODES.begin(), countries::CODES.end(),
                            [&](std::string_view c) { return c.data() == code->data(); }));
}

TEST(AvatarKeyOk, SixteenLowerHexBytes) {
    EXPECT_TRUE(avatar_key_ok("0123456789abcdef"));
    EXPECT_FALSE(avatar_key_ok("0123456789ABCDEF"));
    EXPECT_FALSE(avatar_key_ok("0123456789abcde"));
    EXPECT_FALSE(avatar_key_ok("0123456789abcdef0"));
    EXPECT_FALSE(avatar_key_ok("0123456789abcdeg"));
    EXPECT_FALSE(avatar_key_ok(""));
}

} // namespace
} // namespace pool_core::proto
