/*
 * Tests the table screen in numbers, from where the panels sit to what is drawn for ball shadows
 * and aiming guides. The drawing tests render into a recording and then inspect the recorded
 * shapes, vertices or material values, so no image is compared. Expected values are worked out
 * again here from table coordinates in centimetres and turned into pixels through the same Layout
 * that the drawing used.
 */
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
    // At 852 by 393 one unit is one pixel, so the expected numbers below are plain design
    // positions.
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

    // The width sets the unit: 1280 / 852 = 1.50235, while the height would allow 2.6. The table
    // gains from the spare height: scaling 2.036 by the unit alone would give about 3.06, not
    // 3.531.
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
    // On the design canvas the strip is 336 - 202 = 134 units high. Here a further 52 units go, in
    // a layout that also has the corner box.
    EXPECT_NEAR(a.fine_strip.h, a.power_panel.h - 202 * a.unit - 52 * a.unit, 1e-3);

    // A window far too small for the design must still leave a positive table scale and strip
    // height, since both have a lower limit.
    const Layout tiny = Layout::build(40, 20);
    EXPECT_GE(tiny.table_scale, 0.5f);
    EXPECT_GE(tiny.fine_strip.h, 10 * tiny.unit - 1e-6f);

    Layout w = Layout::build(1280, 720);
    // A round unit makes the bar easy to check: 488 * 1.5 = 732 wide, and centred in 1280 it
    // starts at (1280 - 732) / 2 = 274.
    w.unit = 1.5f;
    const auto g = pool_client::hud::geo(w);
    EXPECT_FLOAT_EQ(g.bar.w, 732);
    EXPECT_FLOAT_EQ(g.bar.x, 274);
}

TEST(Layout, LegalFirstBallOnAnOpenTable) {
    auto p = pool_client::play::sample("spread", 0);
    ASSERT_TRUE(p);
    // Sets the open table by hand, so the result does not hang on the state that the sample comes
    // with. With no groups given out, each ball but the cue ball and the eight may be hit first.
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
        // Upper left corner of the square. Table y grows upwards and screen y downwards, so it
        // takes the smallest x but the largest y. The limits of 139 and 75.5 cut the square off at
        // the edge of the cloth.
        const auto a = l.screen({std::max(b->x - 2 * R, -139.0), std::min(b->y + 2 * R, 75.5)});
        const auto c = l.screen({std::min(b->x + 2 * R, 139.0), std::max(b->y - 2 * R, -75.5)});
        squares.push_back({a.x, a.y, c.x - a.x, c.y - a.y});
    }
    ASSERT_GE(squares.size(), 15u);
    const auto inside = [](pool_platform::Vec2 q, const pool_platform::draw::Vertex& a,
                           const pool_platform::draw::Vertex& b,
                           const pool_platform::draw::Vertex& c) {
        // The sign tells on which side of the edge q lies. Accepting three equal signs of either
        // kind makes the winding irrelevant, and a point exactly on an edge counts as outside.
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
            // Counts the triangles that contain the point. Two overlapping squares drawn whole
            // would give 2 here, which is the double shading this test is after.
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
            // The distance is measured to the full line through each side, not just to the side
            // itself, so some points far from a square are skipped as well. That costs a few
            // samples and cannot hide a whole area.
            if (edge) continue;
            EXPECT_EQ(times, want ? 1 : 0) << x << ", " << y;
            covered += times;
            // Stops at the first bad point; a wrong mesh would otherwise print a message for
            // thousands of them.
            if (::testing::Test::HasFailure()) return;
        }
    }
    // Makes sure that the grid really met the shadows, as a loop that skipped everything would
    // pass too.
    EXPECT_GT(covered, 1000);
}

// The material gets the listed balls' own positions in ball-number order
// (it moves each umbra away from the light itself) and the unused pairs far
// off the table. A carried cue ball casts no shadow.
TEST(Shadows, MaterialGetsTheListedPositions) {
    kit_test::faces();
    pool_client::test::Screen s{1};
    auto art = pool_client::balls::BallArt::create(kit_test::fonts().main,
                                                   pool_platform::assets::font_fallback(), false);
    ASSERT_TRUE(art.shadow.has_value());
    const Layout l = Layout::build(1280, 720, {true, 4.2f, 15});
    for (const bool carried : {false, true}) {
        SCOPED_TRACE(carried);
        auto p = *pool_client::play::sample("spread", 0);
        if (carried) {
            p.drag_cue = pool_core::geom::V2{-20, -10};
            p.gesture = pool_client::play::Play::Place;
        }
        s.frame();
        pool_client::view::draw_play(kit_test::fonts().main, art, {}, l, p, 1.0);
        std::vector<float> listed;
        // The cue ball is slot 0, so a carried one is left out by starting at 1. The rest then
        // move up with no gap in its place.
        const auto slots = p.balls();
        for (std::size_t i = carried ? 1 : 0; i < 16; ++i)
            if (slots[i]) listed.insert(listed.end(), {float(slots[i]->x), float(slots[i]->y)});
        ASSERT_GE(listed.size(), 8u);
        // The array holds 16 pairs of x and y, 32 floats, whatever the number of balls. Unused
        // places must be -999 exactly, because the whole array is compared.
        listed.resize(32, -999);
        EXPECT_EQ(pool_platform::draw::uniform_value(*art.shadow, "Balls[0]"), listed);
    }
}

} // namespace

namespace guide_case {

namespace draw = pool_platform::draw;
using pool_core::geom::V2;
using pool_core::guide::Guide;
using pool_core::ladder::Line;

// A glow line's core: the whitened colour at 0.95 of its strength.
struct Core {
    float cm; // length in table centimetres
    float x0, y0, x1, y1;
    pool_platform::Color c;
};

struct Seen {
    std::vector<Core> lines; // at full strength: aim line, object-ball line, cross
    std::vector<Core> cue;   // the cue ball's white continuation (strength 0.55)
    int rings = 0;           // ghost rings' cores
    int dots = 0;            // travelling dots
};

Seen look(const Layout& l) {
    Seen s;
    for (const auto& r : draw::take_recording()) {
        const auto& a = r.args;
        if (r.shape == draw::Shape::Line && (r.color.a == 0.95f || r.color.a == 0.95f * 0.55f)) {
            const Core c{std::hypot(a[2] - a[0], a[3] - a[1]) / l.table_scale,
                         a[0],
                         a[1],
                         a[2],
                         a[3],
                         r.color};
            (r.color.a == 0.95f ? s.lines : s.cue).push_back(c);
        }
        if (r.shape == draw::Shape::PolyLine && r.color.a == 0.95f) ++s.rings;
        if (r.shape == draw::Shape::Poly && r.color.a == 0.55f) ++s.dots;
    }
    return s;
}

// Mixes 55% white into the colour, so a red of 0.95, 0.30, 0.30 becomes 0.9775, 0.685, 0.685.
pool_platform::Color whitened(pool_platform::Color c) {
    return {0.45f * c.r + 0.55f, 0.45f * c.g + 0.55f, 0.45f * c.b + 0.55f, 0.95f};
}

} // namespace guide_case

// How far the aim line, the object ball's line and the cue ball's line reach
// for each aim and bounce switch, and which picture an illegal first ball gets.
TEST(Guide, AimAndBounceSwitches) {
    using namespace guide_case;
    kit_test::faces();
    pool_client::test::Screen screen{1};
    const Layout l = Layout::build(1280, 720, {true, 2.8575f, 15});
    const double R = 2.8575;
    pool_core::geom::Slots slots{};
    slots[0] = V2{-40, 0};
    // Touches the ghost ball at the origin: the two centres are 2 R apart.
    slots[3] = V2{2 * R, 0};
    const pool_platform::Color cyan{140 / 255.0f, 236 / 255.0f, 1, 1}, red{0.95f, 0.30f, 0.30f, 1};
    const pool_platform::Color three = pool_client::view::ball_colour(3);
    struct Case {
        Line aim, bounce;
        bool legal;
        double full, spin;
        std::vector<float> lines; // lengths in cm, aim line first
        pool_platform::Color colour;
        float cue; // the cue ball's line, 0 for none
        int rings, dots;
    };
    // The aim line ends at the rim of the ghost ring, R short of its centre, so 40 - 2.8575 =
    // 37.1425 cm. A stroke of the cross is the diagonal of a square reaching 0.6 R to each side,
    // about 4.85 cm.
    const float aim = float(40 - R), cross = float(2 * std::sqrt(2.0) * 0.6 * R);
    // The object ball's line fits 8 + 30 * full and the cue ball's 6 + 22 * (1 - full); Half
    // halves both, so full 0.5 gives 11.5 and 8.5. On a full hit, spin 0.8 stretches the cue
    // ball's line to 6 + 22 * 0.8 = 23.6. An illegal ball gets the red cross whatever the bounce
    // switch says, but with the aim at Half neither the ring nor the cross appears.
    const Case cases[] = {
        {Line::Full, Line::Full, true, 1.0, 0.0, {aim, 38}, three, 6, 1, 5},
        {Line::Full, Line::Full, true, 1.0, 0.8, {aim, 38}, three, 23.6f, 1, 5},
        {Line::Full, Line::Full, true, 0.0, 0.0, {aim, 8}, three, 28, 1, 5},
        {Line::Full, Line::Half, true, 0.5, 0.0, {aim, 11.5f}, three, 8.5f, 1, 5},
        {Line::Full, Line::Stub, true, 0.5, 0.0, {aim}, three, 0, 1, 5},
        {Line::Full, Line::Off, true, 0.5, 0.0, {aim}, three, 0, 1, 5},
        {Line::Full, Line::Full, false, 1.0, 0.0, {aim, cross, cross}, red, 0, 1, 5},
        {Line::Full, Line::Off, false, 1.0, 0.0, {aim, cross, cross}, red, 0, 1, 5},
        {Line::Half, Line::Full, true, 1.0, 0.0, {aim / 2}, cyan, 0, 0, 3},
        {Line::Half, Line::Full, false, 1.0, 0.0, {aim / 2}, cyan, 0, 0, 3},
        {Line::Stub, Line::Full, true, 1.0, 0.0, {12}, cyan, 0, 0, 2},
        {Line::Off, Line::Full, true, 1.0, 0.0, {}, cyan, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.aim) << "/" << int(c.bounce) << " legal "
                                          << c.legal << " full " << c.full << " spin " << c.spin);
        const Guide g{Guide::Ball{{-40, 0}, {0, 0}, 3, {1, 0}, {0, 1}, c.full}};
        // Throws away what was recorded before, so that look sees just the shapes of this one
        // guide.
        draw::take_recording();
        pool_client::view::draw_guide(l, g, slots, c.legal, c.aim, c.bounce, R, std::nullopt,
                                      c.spin, 0.0);
        const Seen s = look(l);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // expected length.
        ASSERT_EQ(s.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_NEAR(s.lines[i].cm, c.lines[i], 1e-3);
        if (!s.lines.empty()) {
            const auto want = whitened(c.colour);
            EXPECT_NEAR(s.lines[0].c.r, want.r, 1e-6);
            EXPECT_NEAR(s.lines[0].c.g, want.g, 1e-6);
            EXPECT_NEAR(s.lines[0].c.b, want.b, 1e-6);
        }
        ASSERT_EQ(s.cue.size(), c.cue > 0 ? 1u : 0u);
        if (c.cue > 0) {
            EXPECT_NEAR(s.cue[0].cm, c.cue, 1e-3);
            EXPECT_GT(s.cue[0].y0, s.cue[0].y1); // up the table: towards the top of the screen
        }
        EXPECT_EQ(s.rings, c.rings);
        EXPECT_EQ(s.dots, c.dots);
    }

    // Off a cushion the cue ball rebounds; a corner turns both ways and
    // takes its length from the spin alone; short of a cushion nothing follows.
    struct Rail {
        V2 to;
        Line bounce;
        double spin;
        float cue;    // cm, 0 for none
        float dx, dy; // the rebound's screen direction signs
    };
    // The centre of the cue ball turns back R before the cushion, so the limits are 127 - R and
    // 63.5 - R.
    const double ex = 127 - R, ey = 63.5 - R;
    const double n = ex / std::hypot(ex, 40.0); // |u.x| towards (ex, 40)
    // The length is 6 + 22 * (1 - the share of the direction that points into the cushion).
    // Towards (ex, 40) that share is about 0.952, which gives some 7.06 cm, or half of that with
    // the switch at Half. In the corner spin takes over: 6 + 22 * 0.5 = 17. The signs are for the
    // screen, where -1 in y means up.
    const Rail rails[] = {
        {{ex, 40}, Line::Full, 0.0, float(6 + 22 * (1 - n)), -1, -1},
        {{ex, 40}, Line::Half, 0.0, float(0.5 * (6 + 22 * (1 - n))), -1, -1},
        {{ex, 40}, Line::Stub, 0.0, 0, 0, 0},
        {{ex, ey}, Line::Full, 0.5, 17, -1, 1},
        {{ex, ey}, Line::Full, 0.0, 6, -1, 1},
        {{40, ey}, Line::Full, 0.0, float(6 + 22 * (1 - ey / std::hypot(40.0, ey))), 1, 1},
        {{50, 10}, Line::Full, 1.0, 0, 0, 0},
    };
    for (const Rail& r : rails) {
        SCOPED_TRACE(::testing::Message() << r.to.x << ", " << r.to.y);
        const Guide g{Guide::Rail{{0, 0}, r.to}};
        draw::take_recording();
        pool_client::view::draw_guide(l, g, slots, true, Line::Full, r.bounce, R, std::nullopt,
                                      r.spin, 0.0);
        const Seen s = look(l);
        ASSERT_EQ(s.lines.size(), 1u);
        // The ring is expected in each row, even at (50, 10), where no cushion is reached and no
        // rebound follows.
        EXPECT_EQ(s.rings, 1);
        ASSERT_EQ(s.cue.size(), r.cue > 0 ? 1u : 0u);
        // Rows without a rebound have no line to index, and their direction signs are mere
        // fillers.
        if (r.cue == 0) continue;
        EXPECT_NEAR(s.cue[0].cm, r.cue, 1e-3);
        EXPECT_EQ(s.cue[0].x1 > s.cue[0].x0 ? 1 : -1, r.dx);
        EXPECT_EQ(s.cue[0].y1 > s.cue[0].y0 ? 1 : -1, r.dy);
    }
}
