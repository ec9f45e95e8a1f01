// The table scene on the recording backend: the flight goes when the cue is
// lowered, the carried cue ball of the "hand" preview, the letters of the
// cloth print, and the places of the practice strip, the link card and the
// call hint's ball shadow; the shot controls' fade and labels, the stroke's
// cue through its phases and the shot lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "client/src/table/balls.h"
#include "client/src/table/hud.h"
#include "client/src/table/play.h"
#include "client/src/table/view.h"
#include "client/tests/kit/kit_fixture.h"

namespace {

using pool_client::play::Play;
using pool_client::view::Layout;
using pool_core::geom::V2;
namespace draw = pool_platform::draw;

class Scene : public kit_test::Kit {
protected:
    pool_client::balls::BallArt art; // flat balls: no GL here
    Layout l = Layout::build(1280, 720, {true, 4.2f, 15});

    std::vector<draw::Record> scene(const Play& p, double now = 3.0) {
        draw::take_recording();
        pool_client::view::draw_play(kit_test::fonts().main, art, {}, l, p, now);
        return draw::take_recording();
    }
    // The flight's shadow on the cloth: black dashes at 0.45, max(0.22 s, 1.5) wide.
    std::size_t dashes(const std::vector<draw::Record>& rec) const {
        const float w = std::max(0.22f * l.table_scale, 1.5f);
        return std::size_t(std::count_if(rec.begin(), rec.end(), [&](const draw::Record& r) {
            return r.shape == draw::Shape::Line && r.color.r == 0 && r.color.a == 0.45f &&
                   r.args[4] == w;
        }));
    }
};

TEST_F(Scene, FlightGoesWhenTheCueIsLowered) {
    Play p = *pool_client::play::sample("jump", 1);
    p.angle = 0.0997;
    p.power = 0.62;
    p.lift = 0.85;
    p.game.balls[9] = V2{-40.0 + 18.5 * std::cos(0.0997), 18.5 * std::sin(0.0997)};
    p.refresh_flight();
    ASSERT_TRUE(p.flight.key);
    EXPECT_GT(dashes(scene(p)), 0u);
    // Lowered to a flat stroke: the old path stays in the record, but no
    // longer on the table.
    p.lift = 0;
    p.refresh_flight();
    ASSERT_FALSE(p.flight.key);
    ASSERT_GE(p.flight.path.size(), 2u);
    EXPECT_EQ(dashes(scene(p)), 0u);
    // Lifted again, it is worked out afresh and shown.
    p.lift = 0.85;
    p.refresh_flight();
    EXPECT_GT(dashes(scene(p)), 0u);
}

TEST_F(Scene, HandPreviewCarriesTheCueBallWithoutCueOrGuide) {
    const Play p = *pool_client::play::sample("hand", 3);
    const auto rec = scene(p);
    const pool_platform::Vec2 at = l.screen(*p.balls()[0]);
    const float s = l.table_scale, R = float(p.radius());
    bool big_ring = false, small_ring = false;
    for (const auto& r : rec) {
        if (r.shape == draw::Shape::PolyLine && std::abs(r.args[0] - at.x) < 0.01f &&
            std::abs(r.args[1] - at.y) < 0.01f) {
            big_ring = big_ring || std::abs(r.args[3] - ((1.12f * R + 1.6f) * s + 1)) < 0.01f;
            small_ring = small_ring || std::abs(r.args[3] - ((R + 1.6f) * s + 1)) < 0.01f;
        }
        // The guide would start one ball radius from the cue ball.
        if (r.shape == draw::Shape::Line) {
            EXPECT_GT(std::hypot(r.args[0] - at.x, r.args[1] - at.y), R * s + 1) << "a line";
        }
    }
    EXPECT_TRUE(big_ring);
    EXPECT_FALSE(small_ring);
}

TEST_F(Scene, SiteLettersAdvanceByTheirOwnWidths) {
    const Play p = *pool_client::play::sample("spread", 3);
    std::vector<const draw::Record*> letters;
    const auto rec = scene(p);
    for (const auto& r : rec)
        if (r.shape == draw::Shape::Text && r.text.size() == 1 && r.color.a == 0.3f)
            letters.push_back(&r);
    ASSERT_GE(letters.size(), 5u);
    const float s = l.table_scale;
    for (std::size_t i = 0; i + 1 < letters.size(); ++i)
        EXPECT_NEAR(letters[i + 1]->args[0] - letters[i]->args[0], letters[i]->args[3] + 2 * s,
                    1e-3f)
            << letters[i]->text;
    const float left = letters.front()->args[0];
    const float right = letters.back()->args[0] + letters.back()->args[3];
    EXPECT_NEAR((left + right) / 2, l.table_at.x, 1e-2f);
}

TEST_F(Scene, PracticeStripAndLinkCardHangFromTheTopBand) {
    // At 1280 x 720 the top band (2.2 F) ends well above the first row under the bar.
    ASSERT_GT(l.hud_below - l.tray_line, 30.0f);
    Play p = *pool_client::play::sample("spread", 3);
    p.practice = true;
    draw::take_recording();
    pool_client::hud::panels(kit_test::fonts().main, art, l, p, 3.0);
    const auto strip = draw::take_recording();
    const auto line = std::find_if(strip.begin(), strip.end(), [](const draw::Record& r) {
        return r.shape == draw::Shape::Line;
    });
    ASSERT_NE(line, strip.end());
    EXPECT_FLOAT_EQ(line->args[1], l.tray_line);

    p.practice = false;
    p.link_down = true;
    pool_client::hud::link_card(kit_test::fonts().main, l, p, 3.0);
    const auto card = draw::take_recording();
    const auto text = std::find_if(card.begin(), card.end(), [](const draw::Record& r) {
        return r.shape == draw::Shape::Text;
    });
    ASSERT_NE(text, card.end());
    const float top = l.tray_line + 0.5f * l.font;
    EXPECT_GT(text->args[1], top);
    EXPECT_LT(text->args[1], top + 1.2f * l.font);
}

TEST_F(Scene, CallHintBallCastsTheRenderersOwnShadow) {
    Play p = *pool_client::play::sample("trend", 0);
    for (std::size_t b = 1; b < 8; ++b) p.game.balls[b].reset();
    p.game.rules.call_last = true;
    p.game.turn = p.seat;
    p.call.reset();
    p.clock_start = 0.0;
    p.last_pots_at = -100;
    ASSERT_TRUE(pool_client::hud::call_hint_due(p));
    draw::take_recording();
    pool_client::hud::call_hint(kit_test::fonts().main, art, l, p, 1.0);
    const auto rec = draw::take_recording();
    const float F = l.font, w = std::min(17 * F, 0.8f * l.size.x), r = 0.75f * F;
    const float bx = l.table_at.x - w / 2 + 1.25f * F, by = l.table_at.y;
    std::size_t shadows = 0;
    for (const auto& q : rec) {
        if (q.shape != draw::Shape::Poly || q.color.r != 0 || q.color.a != 0.35f) continue;
        ++shadows;
        EXPECT_NEAR(q.args[0], bx + 0.12f * r, 1e-3f);
        EXPECT_NEAR(q.args[1], by + 0.2f * r, 1e-3f);
        EXPECT_NEAR(q.args[3], r, 1e-3f);
    }
    EXPECT_EQ(shadows, 1u);
}

// The text run drawn as exactly `t`, else null.
const draw::Record* label(const std::vector<draw::Record>& rec, std::string_view t) {
    for (const auto& r : rec)
        if (r.shape == draw::Shape::Text && r.text == t) return &r;
    return nullptr;
}

TEST_F(Scene, ShotControlsFadeAndLabels) {
    Play p = *pool_client::play::sample("rack", 0);
    p.power = 0.62;
    p.lift = 0.5; // 30 degrees
    p.angle = -0.5 * std::numbers::pi / 180;
    struct Step {
        double now;
        bool cue_shown;
        float alpha;
    };
    // Up from the dimmed level, a long pause moving it by 0.272 at most, then
    // down again once the shot is sent.
    pool_client::view::CTRL = {0.32f, 10.0};
    for (const Step& st : {Step{10.05, true, 0.32f + 2.72f * 0.05f},
                           Step{20.0, true, 0.32f + 2.72f * 0.05f + 0.272f}, Step{20.1, true, 1},
                           Step{20.15, false, 1 - 2.72f * 0.05f}}) {
        SCOPED_TRACE(st.now);
        p.shot_sent = !st.cue_shown;
        const auto rec = scene(p, st.now);
        EXPECT_NEAR(pool_client::view::CTRL.first, st.alpha, 1e-5f);
        const auto* power = label(rec, "62%");
        const auto* lift = label(rec, "30\xC2\xB0");
        const auto* fine = label(rec, "359.5\xC2\xB0");
        ASSERT_TRUE(power && lift && fine);
        EXPECT_NEAR(power->color.a, st.alpha, 1e-5f);
        EXPECT_NEAR(lift->color.g, 0.827f, 1e-6f); // gold above 0 degrees
        EXPECT_NEAR(lift->color.a, st.alpha, 1e-5f);
        EXPECT_NEAR(fine->color.a, 0.85f * st.alpha, 1e-5f);
    }
    // At rest: "pull" at half opacity, 0 degrees in dimmed white.
    p.shot_sent = false;
    p.power = 0;
    p.lift = 0;
    auto rec = scene(p, 20.2);
    const float a = pool_client::view::CTRL.first;
    ASSERT_EQ(a, 1.0f);
    const auto pull = std::find_if(rec.begin(), rec.end(), [](const draw::Record& r) {
        return r.shape == draw::Shape::Text && r.text.starts_with("pull");
    });
    const auto* flat = label(rec, "0\xC2\xB0");
    ASSERT_TRUE(pull != rec.end() && flat);
    EXPECT_NEAR(pull->color.a, 0.5f, 1e-6f);
    EXPECT_EQ(flat->color.g, 1.0f);
    EXPECT_NEAR(flat->color.a, 0.55f, 1e-6f);
    // During the own stroke the bar shows the cue's pull as it drives forward.
    p.shot_sent = true;
    p.stroke = {pool_client::play::Stroke::Pending, 0, 0, 29.5, *p.balls()[0], 20.3, 0, p.seat};
    rec = scene(p, 20.3 + 0.08); // half the 0.16 s drive: a pull of 22.125 cm
    EXPECT_TRUE(label(rec, "74%"));
}

// The stroke's cue, read back from the Classic shaft's tip: the drive
// forward, the follow-through up to 6 cm past the contact, the fade, and gone.
TEST_F(Scene, StrokeCuePhases) {
    Play p = *pool_client::play::sample("rack", 0);
    p.shot_sent = true; // the input is off; the stroke's cue is shown
    const pool_core::geom::V2 at = *p.balls()[0];
    const double R = p.radius(), s = l.table_scale;
    using pool_client::play::Stroke;
    struct Case {
        Stroke::State state;
        double pull, struck, now; // now and the strike after the start
        double want_pull;         // cm; NAN for no cue
        float alpha;
    };
    const double d = 0.16; // a full pull drives for 0.16 s
    const Case cases[] = {
        {Stroke::Pending, 29.5, 0, 0.0, 29.5, 1},
        {Stroke::Pending, 29.5, 0, d / 2, 29.5 * 0.75, 1},
        {Stroke::Pending, 1.5, 0, (1.5 / 29.5 * 0.11 + 0.05) / 2, 1.5 * 0.75, 1},
        {Stroke::Pending, 29.5, 0, 0.3, 0, 1},
        {Stroke::Struck, 29.5, 0.1, d + 0.35 * 0.2, 1.8 * -1.2, 1},
        {Stroke::Struck, 29.5, 0.1, d + 0.35 * 0.5, 1.5 * -3, 1 - 0.2f / 0.7f},
        {Stroke::Struck, 29.5, 0.2, 0.2 + 0.35 * 0.9, 1.1 * -5.4, 1 - 0.6f / 0.7f},
        {Stroke::Struck, 29.5, 0.1, d + 0.36, NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.state) << " pull " << c.pull << " at " << c.now);
        p.stroke = {c.state, 50 + c.struck, 0, c.pull, at, 50, 0, p.seat};
        const auto rec = scene(p, 50 + c.now);
        const auto shaft = std::find_if(rec.begin(), rec.end(), [](const draw::Record& r) {
            return r.shape == draw::Shape::Triangle && std::abs(r.color.r - 226 / 255.0f) < 1e-6f &&
                   std::abs(r.color.g - 196 / 255.0f) < 1e-6f;
        });
        if (std::isnan(c.want_pull)) {
            EXPECT_EQ(shaft, rec.end());
            continue;
        }
        ASSERT_NE(shaft, rec.end());
        // The tip lies between the shaft's first two corners.
        const float tip = (shaft->vertices[0].x + shaft->vertices[1].x) / 2;
        EXPECT_NEAR((l.screen(at).x - tip) / s - R, c.want_pull, 2e-3);
        EXPECT_NEAR(shaft->color.a, c.alpha, 1e-5f);
    }
}

// Shot lines: each segment fades by how far along the path it lies, the
// cue ball's path is dashed, a turn gets a joint and a pocket a gold ring.
TEST_F(Scene, ShotLinesFadeAlongThePath) {
    Play p = *pool_client::play::sample("rack", 0);
    const float s = l.table_scale, w = std::max(0.3f * s, 2.0f), r = float(p.radius()) * s;
    pool_core::trace::Path three{3, {{0, 0}, {30, 0}, {30, 30}}, {}};
    three.end.kind = pool_core::trace::PathEnd::Rest;
    pool_core::trace::Path cue{0, {{-60, 0}, {-30, 0}}, {}};
    cue.end.kind = pool_core::trace::PathEnd::Rest;
    pool_core::trace::Path five{5, {{60, -20}, {60, -30}}, {}};
    five.end.kind = pool_core::trace::PathEnd::Pocket;
    five.end.pocket = 0;
    p.lines.paths = {three, cue, five};
    p.lines.key = pool_client::lines::Key{};
    p.lines.enabled = true;
    const auto rec = scene(p);
    const auto col = pool_client::view::ball_colour(3);
    const auto lit = [&](const pool_platform::Color& c) {
        return std::abs(c.r - (0.45f * col.r + 0.55f)) < 1e-6f &&
               std::abs(c.g - (0.45f * col.g + 0.55f)) < 1e-6f;
    };
    std::vector<const draw::Record*> object, dashes;
    bool joint = false, gold = false, end_ring = false;
    for (const auto& q : rec) {
        if (q.shape == draw::Shape::Line && q.args[4] == w) {
            if (lit(q.color)) object.push_back(&q);
            if (q.color.r == 0.45f * (140 / 255.0f) + 0.55f) dashes.push_back(&q);
        }
        if (q.shape == draw::Shape::Poly && lit(q.color) &&
            std::abs(q.args[3] - 1.25f * w) < 1e-4f) {
            joint = true;
            EXPECT_NEAR(q.args[0], l.screen({30, 0}).x, 1e-3f);
            EXPECT_NEAR(q.color.a, 0.95f - 0.7f * 0.25f, 1e-5f);
        }
        if (q.shape == draw::Shape::PolyLine && q.color.r == 0.98f && q.color.a == 0.95f) {
            gold = true;
            EXPECT_NEAR(q.args[3], 0.8f * r + 0.7f * w, 1e-3f);
        }
        end_ring =
            end_ring || (q.shape == draw::Shape::PolyLine && lit(q.color) && q.color.a == 0.5f);
    }
    ASSERT_EQ(object.size(), 2u);
    // Off the ball's edge, then 0.95 - 0.7 x (the middle's share of the path).
    EXPECT_NEAR(object[0]->args[0], l.screen({0, 0}).x + r, 1e-3f);
    EXPECT_NEAR(object[0]->color.a, 0.95f - 0.7f * 0.25f, 1e-5f);
    EXPECT_NEAR(object[1]->color.a, 0.95f - 0.7f * 0.75f, 1e-5f);
    EXPECT_TRUE(joint);
    EXPECT_TRUE(end_ring);
    EXPECT_TRUE(gold);
    // Dashes 0.9 r long every 1.5 r from the path's start; the one under the
    // ball is left out.
    ASSERT_GE(dashes.size(), 4u);
    EXPECT_NEAR(dashes[0]->args[0], l.screen({-60, 0}).x + 1.5f * r, 1e-3f);
    for (std::size_t i = 0; i + 1 < dashes.size(); ++i) {
        EXPECT_NEAR(dashes[i]->args[2] - dashes[i]->args[0], 0.9f * r, 1e-3f);
        EXPECT_NEAR(dashes[i + 1]->args[0] - dashes[i]->args[0], 1.5f * r, 1e-3f);
    }
    // A first leg no longer than r is drawn from its start: its dash is cut
    // only by the turn.
    const float R = float(p.radius());
    cue.points = {{-60, 0}, {-60 + 0.6f * R, 0}, {-60 + 0.6f * R, 20}};
    p.lines.paths = {cue};
    const auto short_leg = scene(p);
    std::vector<const draw::Record*> first;
    for (const auto& q : short_leg)
        if (q.shape == draw::Shape::Line && q.args[4] == w &&
            q.color.r == 0.45f * (140 / 255.0f) + 0.55f)
            first.push_back(&q);
    ASSERT_FALSE(first.empty());
    EXPECT_NEAR(first[0]->args[0], l.screen({-60, 0}).x, 1e-3f);
    EXPECT_NEAR(first[0]->args[2], l.screen({-60 + 0.6 * R, 0}).x, 1e-3f);
}

// Only the cue ball's own leg starts r along: after a turn the dashes go on
// from the turn, their gaps 0.6 r whatever the phase.
TEST_F(Scene, CueDashesAfterATurnStartAtTheTurn) {
    Play p = *pool_client::play::sample("rack", 0);
    const float s = l.table_scale, w = std::max(0.3f * s, 2.0f), r = float(p.radius()) * s;
    // Right along y = 0, up along x = -30, then left along y = 25.
    const std::vector<V2> turns[] = {{{-60, 0}, {-30, 0}, {-30, 25}, {-50, 25}},
                                     {{-60, 0}, {-31, 0}, {-31, 23}, {-52, 23}}};
    for (const auto& points : turns) {
        pool_core::trace::Path cue{0, points, {}};
        cue.end.kind = pool_core::trace::PathEnd::Rest;
        p.lines.paths = {cue};
        p.lines.key = pool_client::lines::Key{};
        p.lines.enabled = true;
        // How far along its leg the leg's first dash starts.
        float first[3] = {1e9f, 1e9f, 1e9f};
        const pool_platform::Vec2 a = l.screen(points[0]), b = l.screen(points[1]),
                                  c = l.screen(points[2]);
        for (const auto& q : scene(p)) {
            if (q.shape != draw::Shape::Line || q.args[4] != w ||
                q.color.r != 0.45f * (140 / 255.0f) + 0.55f)
                continue;
            const float x0 = q.args[0], y0 = q.args[1], x1 = q.args[2], y1 = q.args[3];
            if (std::abs(y0 - a.y) < 1e-3f && std::abs(y1 - a.y) < 1e-3f && x1 > x0)
                first[0] = std::min(first[0], x0 - a.x);
            else if (std::abs(x0 - b.x) < 1e-3f && std::abs(x1 - b.x) < 1e-3f)
                first[1] = std::min(first[1], b.y - y0);
            else if (std::abs(y0 - c.y) < 1e-3f && std::abs(y1 - c.y) < 1e-3f && x1 < x0)
                first[2] = std::min(first[2], c.x - x0);
        }
        EXPECT_GE(first[0], r - 1e-3f) << points[1].x;
        EXPECT_LE(first[1], 0.6f * r + 1e-3f) << points[1].x;
        EXPECT_LE(first[2], 0.6f * r + 1e-3f) << points[1].x;
        EXPECT_GE(first[1], 0.0f) << points[1].x;
        EXPECT_GE(first[2], 0.0f) << points[1].x;
    }
}

} // namespace
