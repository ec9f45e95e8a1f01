#include "client/src/social/halls_screen.h"

#include <gtest/gtest.h>

namespace {

using namespace pool_client::halls_screen;

TEST(HallsScreen, GeomKeepsCardsInTheAreaAndCentresRows) {
    for (std::size_t n : {1u, 2u, 3u, 5u}) {
        const HallGeom g = hall_geom({1280, 720, 36, n, false, 0, 0, true, false});
        ASSERT_EQ(g.cards.size(), n);
        const auto& last = g.cards.back();
        EXPECT_GE(g.cards.front().y, g.area.y - 1e-3) << n;
        EXPECT_LE(last.y + last.h, g.area.y + g.area.h + 1e-3) << n;
        EXPECT_LE(last.w, 2.2f * last.h + 1e-3) << n;
        // The last row is centred on the screen.
        float left = last.x;
        for (const auto& c : g.cards)
            if (c.y == last.y) left = std::min(left, c.x);
        EXPECT_NEAR(left + last.x + last.w, 1280, 1e-2) << n;
        EXPECT_LE(g.area.y + g.area.h, g.fees[0].y) << n;
    }
}

TEST(HallsScreen, PlayGroupMovesUpWhenTheRowIsFull) {
    const HallGeom wide = hall_geom({1600, 900, 45, 3, true, 200, 200, false, false});
    EXPECT_FLOAT_EQ(wide.play.y, wide.squares[0].y + wide.squares[0].h / 2 - 0.725f * 45);
    EXPECT_GE(wide.create.x, wide.back.x + wide.back.w + 0.4f * 45 - 1e-3);
    const HallGeom narrow = hall_geom({500, 800, 25, 3, true, 200, 200, false, false});
    EXPECT_LT(narrow.play.y + narrow.play.h, narrow.squares[0].y);
    EXPECT_LE(narrow.join.x + narrow.join.w - narrow.create.x, 500 - 25 + 1e-2);
}

} // namespace
