/*
 * Feeds stored inputs to the project's own sin, cos and atan2 and compares results by their bits,
 * then checks that V2 gets its angles from the same routines.
 */
#include "core/src/geom.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using pool_core::geom::V2;

// Comparing bits tells -0.0 from 0.0, which == would treat as equal.
std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// The digits are the bit pattern, not the value: 3ff0000000000000 gives 1.0.
double from_hex(const std::string& s) {
    return std::bit_cast<double>(std::stoull(s, nullptr, 16));
}

// Every row of the reference table: sin, cos and atan2 must agree bit for bit
// with the fdlibm reference (NaN only as "is NaN").
TEST(Geom, MatchesReferenceTableBitForBit) {
    std::ifstream in(std::string(POOL_TEST_DATA) + "/strictmath.tsv");
    ASSERT_TRUE(in.is_open());
    std::string line;
    int rows = 0;
    int failures = 0;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        std::istringstream fields(line);
        std::string fn;
        std::string a;
        std::string b;
        std::string want_hex;
        // All four columns must be there, even for sin and cos, which leave b unread.
        ASSERT_TRUE(fields >> fn >> a >> b >> want_hex) << line;
        const double x = from_hex(a);
        const double want = from_hex(want_hex);
        double got = 0.0;
        if (fn == "sin") {
            got = pool_core::geom::sin(x);
        } else if (fn == "cos") {
            got = pool_core::geom::cos(x);
        } else if (fn == "atan2") {
            got = pool_core::geom::atan2(x, from_hex(b));
        } else {
            FAIL() << "unknown function in row: " << line;
        }
        ++rows;
        const bool ok = std::isnan(want) ? std::isnan(got) : bits(got) == bits(want);
        // Each mismatch is counted, but only the first 20 are printed.
        if (!ok && ++failures <= 20) {
            ADD_FAILURE() << line << " -> got " << std::hex << bits(got);
        }
    }
    EXPECT_EQ(failures, 0);
    // Without the row count a shortened or empty table would pass.
    EXPECT_EQ(rows, 20000);
}

TEST(Geom, OfAngleAndAngleUseTheOwnRoutines) {
    const double a = 2.5;
    const V2 v = V2::of_angle(a);
    EXPECT_EQ(bits(v.x), bits(pool_core::geom::cos(a)));
    EXPECT_EQ(bits(v.y), bits(pool_core::geom::sin(a)));
    EXPECT_EQ(bits(V2{-1.0, 0.0}.angle()), bits(3.141592653589793));
    EXPECT_EQ(bits(V2{0.0, -2.0}.angle()), bits(-1.5707963267948966));
    EXPECT_EQ(bits(V2{1.0, 1.0}.angle()), bits(0.7853981633974483));
}

} // namespace
