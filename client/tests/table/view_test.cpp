#include "client/src/table/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/src/table/balls.h"
#include "client/src/table/hud.h"
#include "client/src/table/play.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"
#include "platform/src/assets.h"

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

// The shaded ball shadows come as one mesh of quads that hold a square of
// 4 R around every ball on the cloth; where the squares of a rack overlap, a
// pixel must still be shaded exactly once, or the shadow darkens there.
TEST(Shadows, EveryBallSquareIsCoveredOnce) {
    kit_test::faces();
    pool_client::test::Screen s{1};
    auto art = pool_client::balls::BallArt::create(kit_test::fonts().main,
                                                   pool_platform::assets::font_fallback(), false);
    ASSERT_TRUE(art.shadow.has_value());
    const Layout l = Layout::build(1280, 720, {true, 4.2f, 15});
    auto p = *pool_client::play::sample("rack", 0);
    s.frame();
    pool_client::view::draw_play(kit_test::fonts().main, art, {}, l, p, 1.0);
    const pool_platform::draw::Record* mesh = nullptr;
    for (const auto& r : s.records())
        if (r.material == art.shadow->id()) mesh = &r;
    ASSERT_NE(mesh, nullptr);
    const double R = p.radius();
    std::vector<pool_platform::Rect> squares; // on the screen
    for (const auto& b : p.balls()) {
        if (!b) continue;
        const auto a = l.screen({std::max(b->x - 2 * R, -139.0), std::min(b->y + 2 * R, 75.5)});
        const auto c = l.screen({std::min(b->x + 2 * R, 139.0), std::max(b->y - 2 * R, -75.5)});
        squares.push_back({a.x, a.y, c.x - a.x, c.y - a.y});
    }
    ASSERT_GE(squares.size(), 15u);
    const auto inside = [](pool_platform::Vec2 q, const pool_platform::draw::Vertex& a,
                           const pool_platform::draw::Vertex& b,
                           const pool_platform::draw::Vertex& c) {
        const auto side = [&](const auto& u, const auto& v) {
            return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
        };
        const float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
        return (d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0);
    };
    int covered = 0;
    // An offset grid over the table; its few points on a square's edge are skipped.
    for (float y = l.table_at.y - 80 * l.table_scale; y < l.table_at.y + 80 * l.table_scale;
         y += 1.37f) {
        for (float x = l.table_at.x - 140 * l.table_scale; x < l.table_at.x + 140 * l.table_scale;
             x += 1.41f) {
            const pool_platform::Vec2 q{x + 0.013f, y + 0.017f};
            const bool want = std::any_of(squares.begin(), squares.end(), [&](const auto& r) {
                return q.x > r.x && q.x < r.x + r.w && q.y > r.y && q.y < r.y + r.h;
            });
            int times = 0;
            const auto& v = mesh->vertices;
            const auto& ix = mesh->indices;
            for (std::size_t t = 0; t + 2 < ix.size(); t += 3)
                times += inside(q, v[ix[t]], v[ix[t + 1]], v[ix[t + 2]]);
            // Points within a hair of an edge may fall on either side.
            const bool edge = std::any_of(squares.begin(), squares.end(), [&](const auto& r) {
                return std::min({std::abs(q.x - r.x), std::abs(q.x - r.x - r.w),
                                 std::abs(q.y - r.y), std::abs(q.y - r.y - r.h)}) < 0.01f;
            });
            if (edge) continue;
            EXPECT_EQ(times, want ? 1 : 0) << x << ", " << y;
            covered += times;
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(covered, 1000);
}

} // namespace
