#include "core/src/sat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

namespace sat = pool_core::sat;

constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t I32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t I32_MIN = std::numeric_limits<std::int32_t>::min();

// Each operation stops at the end its true result lies beyond, at both ends.
TEST(Sat, StopsAtTheEndTheResultLiesBeyond) {
    struct Case {
        const char* what;
        std::int64_t got, want;
    };
    const Case cases[] = {
        {"add up", sat::add(MAX, std::int64_t{1}), MAX},
        {"add down", sat::add(MIN, std::int64_t{-1}), MIN},
        {"add within", sat::add(MIN, MAX), -1},
        {"sub up", sat::sub(MAX, std::int64_t{-1}), MAX},
        {"sub down", sat::sub(MIN, std::int64_t{1}), MIN},
        {"mul up", sat::mul<std::int64_t>(2, MAX), MAX},
        {"mul down", sat::mul<std::int64_t>(2, MIN), MIN},
        {"mul signs", sat::mul<std::int64_t>(-3, MAX), MIN},
        {"mul both negative", sat::mul<std::int64_t>(-2, MIN), MAX},
        {"neg of the bottom", sat::neg(MIN), MAX},
        {"32-bit add down", sat::add(I32_MIN, -1), I32_MIN},
        {"32-bit add up", sat::add(I32_MAX, 1), I32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// A shown amount comes back whole: rounded half away from zero, the top of a
// 64-bit range (one past it as a double) as the top, NaN as nothing.
TEST(Sat, RoundBringsAShownAmountBack) {
    EXPECT_EQ(sat::round<std::int64_t>(static_cast<double>(MAX)), MAX);
    EXPECT_EQ(sat::round<std::int64_t>(static_cast<double>(MIN)), MIN);
    EXPECT_EQ(sat::round<std::int64_t>(1e300), MAX);
    EXPECT_EQ(sat::round<std::int64_t>(-1e300), MIN);
    EXPECT_EQ(sat::round<std::int64_t>(std::numeric_limits<double>::infinity()), MAX);
    EXPECT_EQ(sat::round<std::int64_t>(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(sat::round<std::int64_t>(2.5), 3);
    EXPECT_EQ(sat::round<std::int64_t>(-2.5), -3);
    EXPECT_EQ(sat::round<std::int64_t>(9007199254740993.0), 9007199254740992);
    EXPECT_EQ(sat::round<std::int32_t>(2147483647.4), I32_MAX);
    EXPECT_EQ(sat::round<std::int32_t>(3e9), I32_MAX);
    EXPECT_EQ(sat::round<std::int32_t>(-3e9), I32_MIN);
}

} // namespace
