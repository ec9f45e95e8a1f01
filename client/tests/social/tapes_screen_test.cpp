/*
 * Checks the scrolling, tap detection and date labels of the recorded games list.
 */
#include "client/src/social/tapes_screen.h"

#include <gtest/gtest.h>

namespace {

using namespace pool_client::tapes_screen;

TEST(TapesScreen, WheelMovesTwoRowsAndStopsAtTheLast) {
    const float u = 20, V = 200; // 20 rows of 31 px: largest offset 420
    float s = scroll_to(0, -1, 20, u, V);
    EXPECT_FLOAT_EQ(s, 2 * 1.55f * u);
    // Ten more notches from 62 px would reach 682, so the result is held at 420.
    for (int i = 0; i < 10; ++i) s = scroll_to(s, -1, 20, u, V);
    EXPECT_FLOAT_EQ(s, 20 * 1.55f * u - V);
    EXPECT_FLOAT_EQ(scroll_to(50, 3, 20, u, V), 0);
    EXPECT_FLOAT_EQ(scroll_to(50, 0, 3, u, V), 0); // rows fit
    EXPECT_EQ(thumb(0, 3, u, 10, V).h, 0);
    const Thumb end = thumb(max_scroll(20, u, V), 20, u, 10, V);
    EXPECT_FLOAT_EQ(end.top + end.h, 10 + V);
}

TEST(TapesScreen, TapLimitAndDates) {
    EXPECT_TRUE(still_tap(100, 106, 20));
    EXPECT_FALSE(still_tap(100, 106.2f, 20));
    EXPECT_EQ(day_month(0), "01.01");
    EXPECT_EQ(day_month(1709251199000), "29.02"); // 2024-02-29 23:59:59 UTC
    // One millisecond before the epoch belongs to the previous day, so negative times must round
    // down, not towards zero.
    EXPECT_EQ(day_month(-1), "31.12");
}

} // namespace
