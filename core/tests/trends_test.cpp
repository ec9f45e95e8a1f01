/*
 * Checks the short text form of whole numbers and the search for a spelled or written "67" in free
 * text. Both are plain functions called on tables of input, including extreme integers and
 * malformed UTF-8.
 */
#include "core/src/trends.h"

#include <gtest/gtest.h>

#include <limits>

namespace pool_core::trends {
namespace {

TEST(Short, Forms) {
    const struct {
        std::int64_t n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1K"},
        {1050, "1K"},
        {1234, "1.2K"},
        {1999, "1.9K"},
        {9999, "9.9K"},
        {-1500, "-1.5K"},
        {10000, "10K"},
        {15678, "15K"},
        {999999, "999K"},
        {1000000, "1M"},
        {1050000, "1M"},
        {2500000, "2.5M"},
        {9999999, "9.9M"},
        {10000000, "10M"},
        {12345678, "12M"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854M"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854M"},
    };
    // Digits are cut, not rounded: 1999 gives 1.9K and 999999 stays 999K. A zero tenth is left
    // out, so 1050 is 1K, and from ten units up no tenth is shown.
    for (const auto& c : cases) EXPECT_EQ(short_(c.n), c.text) << c.n;
}

TEST(Secret, SaysSixSeven) {
    // Case, spaces and punctuation do not matter, a repeated e is accepted, and a failed start may
    // be followed by a full match.
    for (const char* line :
         {"67", "lol 67!", "6-7", "six seven", "SIX-SEVEN", "sixseveeeen", "Six, seven.",
          "so sixseven", "sixsevesixseven", "6\u00a07", "six seve n"})
        EXPECT_TRUE(secret(line)) << line;
    // A foreign letter between the two parts breaks the match, as in "6 x 7".
    for (const char* line : {"sixseve", "sixsevn", "sixseve!", "76", "6 x 7", "", "sixsevem",
                             "six\u00e9seven", "\xff\xfe"})
        EXPECT_FALSE(secret(line)) << line;
}

TEST(Secret, UnicodeLetters) {
    // Full-width letters are letters but not ASCII; the dotted capital I lowers to i plus a mark.
    EXPECT_FALSE(secret("\uff53\uff49\uff58seven"));
    EXPECT_FALSE(secret("s\u0130xseven"));
    EXPECT_TRUE(secret("SIX\u2014SEVEN")); // a dash is dropped
    EXPECT_TRUE(secret("\u0661 67"));      // Arabic-Indic digit kept, 67 still found
}

} // namespace
} // namespace pool_core::trends
