/*
 * Checks that UTF-8 of one to four bytes per character survives both directions, and that
 * malformed bytes decode to U+FFFD.
 */
#include <gtest/gtest.h>

#include "platform/src/utf8.h"

namespace utf8 = pool_platform::utf8;

TEST(Utf8, RoundTripsAndReplacesInvalidInput) {
    EXPECT_EQ(utf8::decode("a\u00E9\u4E2D\U0001F600"), U"a\u00E9\u4E2D\U0001F600");
    EXPECT_EQ(utf8::encode(U"a\u00E9\u4E2D\U0001F600"), "a\u00E9\u4E2D\U0001F600");
    struct Row {
        const char* name;
        std::string in;
        std::u32string out;
    };
    // One U+FFFD replaces the longest valid start of a character: E4 B8 gives one, but ED A0 80
    // gives three, since A0 cannot follow ED.
    const Row rows[] = {
        {"stray continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"cut at end", "a\xE4\xB8", U"a\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Row& r : rows) EXPECT_EQ(utf8::decode(r.in), r.out) << r.name;
}
