/*
 * Checks that the country tables fit together: CODES is sorted and free of repeats, NAMES has a
 * row per code with a column per language, and ORDER lists the rows by name for each language.
 */
#include "core/src/countries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pool_core::countries {
namespace {

TEST(Countries, CodesAreSortedLowerCaseAlpha2) {
    EXPECT_TRUE(std::is_sorted(CODES.begin(), CODES.end()));
    // is_sorted lets equal neighbours pass, so repeats need this second check.
    EXPECT_EQ(std::adjacent_find(CODES.begin(), CODES.end()), CODES.end());
    for (std::string_view c : CODES) {
        // Stops the test before c[1] is read from a shorter code.
        ASSERT_EQ(c.size(), 2u);
        EXPECT_TRUE(c[0] >= 'a' && c[0] <= 'z' && c[1] >= 'a' && c[1] <= 'z') << c;
    }
    EXPECT_EQ(CODES.front(), "ad");
    EXPECT_EQ(CODES[1], "ae");
    EXPECT_EQ(CODES.back(), "zw");
    EXPECT_FALSE(std::binary_search(CODES.begin(), CODES.end(), "xk"));
}

TEST(Countries, NamesInInterfaceOrder) {
    EXPECT_EQ(NAMES[1][0], "ОАЭ");
    EXPECT_EQ(NAMES[1][1], "United Arab Emirates");
    EXPECT_EQ(NAMES[1][5], "الإمارات العربية المتحدة");
    EXPECT_EQ(NAMES[0][2], "安道尔");
    EXPECT_EQ(NAMES[0][4], "Andorre");
    for (const auto& row : NAMES)
        for (std::string_view name : row) EXPECT_FALSE(name.empty());
}

TEST(Countries, OrdersArePermutationsSortedByName) {
    for (const auto& order : ORDER) {
        // Sorted, the row numbers must read 0, 1, 2 and so on, which rules out a missing or
        // repeated row.
        std::vector<std::uint16_t> sorted(order.begin(), order.end());
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < COUNT; ++i) ASSERT_EQ(sorted[i], i);
    }
    const auto name = [](std::size_t lang, std::size_t place) {
        // ORDER turns a place in the list into a row of NAMES.
        return NAMES[ORDER[lang][place]][lang];
    };
    EXPECT_EQ(name(1, 0), "Afghanistan");
    EXPECT_EQ(name(1, 1), "Åland Islands");
    EXPECT_EQ(name(1, 2), "Albania");
    EXPECT_EQ(name(1, 3), "Algeria");
    EXPECT_EQ(name(0, 0), "Австралия");
    EXPECT_EQ(name(0, 1), "Австрия");
    EXPECT_EQ(name(0, 2), "Азербайджан");
    // Pinyin: a'erbaniya before afuhan although 富 precedes 尔 in code point order.
    EXPECT_EQ(name(2, 0), "阿尔巴尼亚");
}

} // namespace
} // namespace pool_core::countries
