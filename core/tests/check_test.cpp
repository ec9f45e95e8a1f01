// Debug checks and tables kept in step by name.
#include "core/src/check.h"
#include "core/src/funnel.h"
#include "core/src/proto_lobby.h"
#include "core/src/shot.h"
#include "core/src/sim.h"

#include <gtest/gtest.h>

namespace pool_core {
namespace {

TEST(Check, TablesKeyedByEnumerationStayInStep) {
    EXPECT_EQ(funnel::name(funnel::Step::Match2), "match_2");
    EXPECT_EQ(funnel::name(funnel::Step::Fail), "fail");
    EXPECT_EQ(proto::ERROR_CODES[static_cast<std::size_t>(proto::ErrorCode::bad_token)],
              "bad_token");
    EXPECT_EQ(proto::error_index("place_past_head_string"),
              static_cast<std::size_t>(proto::ErrorCode::place_past_head_string));
    enum class Three { a, b, c };
    constexpr Keyed<Three, int> good[] = {{Three::a, 1}, {Three::b, 2}, {Three::c, 3}};
    constexpr Keyed<Three, int> swapped[] = {{Three::a, 1}, {Three::c, 3}, {Three::b, 2}};
    static_assert(in_step(good));
    static_assert(!in_step(swapped));
}

// A ball index past the table is a caller's fault, stopped where checks are on.
TEST(CheckDeathTest, BallIndexPastTheTableStops) {
    if (!POOL_CHECKS_ON) GTEST_SKIP() << "checks are compiled out in this build";
    sim::World w = sim::World::create({}, sim::Params::of(table::Pockets::Standard));
    EXPECT_DEATH(w.strike_lifted(sim::BALLS, shot::ShotSpec{}), "check failed: i < BALLS");
}

} // namespace
} // namespace pool_core
