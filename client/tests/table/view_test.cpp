#include "client/src/table/view.h"

#include <gtest/gtest.h>

#include "client/src/table/hud.h"
#include "client/src/table/play.h"

namespace {

using pool_client::view::Layout;

TEST(Layout, DesignCanvasAndExtraHeight) {
    const Layout a = Layout::build(852, 393);
    EXPECT_FLOAT_EQ(a.unit, 1);
    EXPECT_FLOAT_EQ(a.power_panel.x, 48);
    EXPECT_FLOAT_EQ(a.power_panel.y, 55);
    EXPECT_FLOAT_EQ(a.power_panel.w, 64);
    EXPECT_FLOAT_EQ(a.power_panel.h, 336);
    EXPECT_FLOAT_EQ(a.spin_at.x, 772);
    EXPECT_FLOAT_EQ(a.spin_at.y, 107);
    EXPECT_FLOAT_EQ(a.lift_box.x, 746);
    EXPECT_FLOAT_EQ(a.lift_box.y, 140);
    EXPECT_FLOAT_EQ(a.fine_strip.x, 752);
    EXPECT_FLOAT_EQ(a.fine_strip.y, 223);
    EXPECT_FLOAT_EQ(a.fine_strip.h, 134);
    EXPECT_FLOAT_EQ(a.top_buttons[0].x, 708);
    EXPECT_FLOAT_EQ(a.top_buttons[1].x, 760);
    EXPECT_FLOAT_EQ(a.top_buttons[2].x, 48);
    EXPECT_FLOAT_EQ(a.top_buttons[0].y, 2);
    EXPECT_NEAR(a.table_scale, 2.036, 0.001);
    EXPECT_FLOAT_EQ(a.table_at.x, 426);
    EXPECT_FLOAT_EQ(a.table_at.y, 223);
    EXPECT_FLOAT_EQ(a.font, 19.65f);
    EXPECT_FLOAT_EQ(a.hud_top, 2);
    EXPECT_FLOAT_EQ(a.hud_below, 53);

    const Layout b = Layout::build(1280, 1024);
    EXPECT_NEAR(b.unit, 1.50235, 1e-4);
    EXPECT_NEAR(b.table_scale, 3.531, 0.001);
    EXPECT_FLOAT_EQ(b.table_at.x, 640);
    EXPECT_NEAR(b.table_at.y, 553.3, 0.1);
}

TEST(Layout, RackSmallWindowAndTopBar) {
    const Layout a = Layout::build(1280, 720, {true, 4.21852725f, 15});
    ASSERT_TRUE(a.rack);
    EXPECT_NEAR(a.rack->radius, 14.015, 0.001);
    EXPECT_NEAR(a.table_at.x, 670.4, 0.1);
    EXPECT_TRUE(a.corner_box);
    EXPECT_NEAR(a.fine_strip.h, a.power_panel.h - 202 * a.unit - 52 * a.unit, 1e-3);

    const Layout tiny = Layout::build(40, 20);
    EXPECT_GE(tiny.table_scale, 0.5f);
    EXPECT_GE(tiny.fine_strip.h, 10 * tiny.unit - 1e-6f);

    Layout w = Layout::build(1280, 720);
    w.unit = 1.5f;
    const auto g = pool_client::hud::geo(w);
    EXPECT_FLOAT_EQ(g.bar.w, 732);
    EXPECT_FLOAT_EQ(g.bar.x, 274);
}

TEST(Layout, LegalFirstBallOnAnOpenTable) {
    auto p = pool_client::play::sample("spread", 0);
    ASSERT_TRUE(p);
    p->game.groups.reset();
    p->game.breaking = false;
    for (std::size_t b = 0; b < 16; ++b) {
        EXPECT_EQ(pool_client::view::legal_own(*p, b), b != 0 && b != 8) << b;
    }
}

} // namespace
