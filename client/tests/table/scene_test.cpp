// The table scene on the recording backend: the flight goes when the cue is
// lowered, the carried cue ball of the "hand" preview, the letters of the
// cloth print, and the places of the practice strip, the link card and the
// call hint's ball shadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

} // namespace
