/*
 * Pins the numbers and names of a few steps, so a step inserted ahead of them shifts a number and
 * fails here.
 */
#include "core/src/funnel.h"

#include <gtest/gtest.h>

namespace pool_core::funnel {
namespace {

TEST(Funnel, StepNumbersFollowTheList) {
    EXPECT_EQ(step(Step::Open), 0);
    EXPECT_EQ(name(Step::Open), "open");
    EXPECT_EQ(step(Step::Match2), 14);
    EXPECT_EQ(name(Step::Match2), "match_2");
    EXPECT_EQ(step(Step::Claim), 18);
    EXPECT_EQ(name(Step::LoginStart), "login_start");
    EXPECT_EQ(step(Step::Fail), 31);
    EXPECT_EQ(name(Step::Fail), "fail");
}

} // namespace
} // namespace pool_core::funnel
