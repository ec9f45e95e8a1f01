/*
 * Checks that the level is the highest set bit among bits 0 to 20, or nullopt when only higher
 * bits or none are set.
 */
#include "core/src/rings.h"

#include <gtest/gtest.h>

namespace pool_core::rings {
namespace {

TEST(Rings, LevelIsHighestRingBit) {
    EXPECT_EQ(Rings{0}.level(), std::nullopt);
    EXPECT_EQ(Rings{1}.level(), 0);
    EXPECT_EQ(Rings{1u << 3 | 1u << 20}.level(), 20);
    EXPECT_EQ(Rings{1u << 25}.level(), std::nullopt);
    EXPECT_EQ(Rings{1u << 31 | 1u << 4}.level(), 4);
    EXPECT_EQ(Rings{0xFFFFFFFFu}.level(), 20);
}

} // namespace
} // namespace pool_core::rings
