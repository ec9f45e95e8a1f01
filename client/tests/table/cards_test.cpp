// The cards and rings over the table without a window: when the call hint
// shows and how it fades and moves, what the link card reads, and which of the
// coach's rings are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "client/src/table/balls.h"
#include "client/src/table/hud.h"
#include "client/src/table/play.h"
#include "client/src/table/view.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"
#include "platform/src/assets.h"

namespace {

using pool_client::play::Play;
namespace hud = pool_client::hud;
namespace draw = pool_platform::draw;

struct CardsTest : ::testing::Test {
    pool_client::test::Screen s{1};
    pool_client::view::Layout l = pool_client::view::Layout::build(1280, 720, {true, 4.2f, 15});
    pool_client::balls::BallArt art;

    void SetUp() override { kit_test::faces(); }

    // Seat 0 on the 8, on a table that asks for the last call; the turn began at 0.
    static Play on_eight() {
        auto p = *pool_client::play::sample("trend", 0);
        p.game.groups =
            std::array{pool_core::rules::Group::Solids, pool_core::rules::Group::Stripes};
        for (std::size_t b = 1; b < 8; ++b) p.game.balls[b].reset();
        p.game.rules.call_last = true;
        p.game.breaking = false;
        p.game.turn = p.seat;
        p.call.reset();
        p.clock_start = 0.0;
        p.last_pots_at = -100;
        return p;
    }

    const draw::Record* hint(const Play& p, double now) {
        s.frame();
        hud::call_hint(kit_test::fonts().main, art, l, p, now);
        return s.text("Choose a pocket for the 8-ball");
    }
};

TEST_F(CardsTest, CallHintShowsOnlyWhileACallIsDue) {
    struct Case {
        const char* name;
        void (*change)(Play&);
        bool due;
    };
    const Case cases[] = {
        {"own turn on the 8", [](Play&) {}, true},
        {"opponent's turn", [](Play& p) { p.game.turn = 1; }, false},
        {"pocket called", [](Play& p) { p.call = 2; }, false},
        {"table asks no call", [](Play& p) { p.game.rules.call_last = false; }, false},
        {"last pocket rule fixes it",
         [](Play& p) {
             p.game.rules.last_pocket = true;
             p.game.last_in[0] = 4; // the solids' last ball went into pocket 4
         },
         false},
        {"link down", [](Play& p) { p.link_down = true; }, false},
        {"shot sent", [](Play& p) { p.shot_sent = true; }, false},
        {"carrying the cue ball",
         [](Play& p) {
             p.gesture = Play::Place;
             p.drag_cue = pool_core::geom::V2{0, 0};
         },
         false},
    };
    for (const Case& c : cases) {
        Play p = on_eight();
        c.change(p);
        EXPECT_EQ(hud::call_hint_due(p), c.due) << c.name;
    }
}

TEST_F(CardsTest, CallHintFadesAfterTwoAndAHalfSecondsAndMakesRoomForThePots) {
    Play p = on_eight();
    const auto* full = hint(p, 2.4);
    ASSERT_TRUE(full);
    EXPECT_FLOAT_EQ(full->color.a, 1.0f);
    const float y = full->args[1];
    const auto* half = hint(p, 2.8);
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->color.a, 0.5f, 1e-4);
    EXPECT_FALSE(hint(p, 3.1));
    // With the potted list shown the card sits 3 F lower.
    p.last_pots = {3};
    p.last_pots_at = 1.0;
    const auto* low = hint(p, 1.0);
    ASSERT_TRUE(low);
    EXPECT_NEAR(low->args[1] - y, 3 * l.font, 0.5);
}

TEST_F(CardsTest, LinkCardReadsTheDeadlineAndPrefersTheLostLink) {
    Play p = on_eight();
    p.rival_away_until = 10.0;
    s.frame();
    hud::link_card(kit_test::fonts().main, l, p, 12.5);
    EXPECT_TRUE(s.shows("Opponent disconnected — waiting 0 s"));
    p.link_down = true;
    s.frame();
    hud::link_card(kit_test::fonts().main, l, p, 12.5);
    EXPECT_TRUE(s.shows("No connection — rejoining…"));
    p.game.winner = 0;
    s.frame();
    hud::link_card(kit_test::fonts().main, l, p, 12.5);
    EXPECT_TRUE(s.texts().empty());
}

TEST_F(CardsTest, CoachRingsFollowTheStepAndSkipPocketedBalls) {
    Play p = on_eight();
    p.coach.steps = {
        pool_client::coach::Step{pool_client::coach::Lesson::EightOn, {3, 8}, 2, false, false}};
    p.coach.start = 0.0;
    const auto slots = p.game.balls;
    const auto meshes = [&](double now, hud::Pass pass) {
        s.frame();
        hud::lesson(l, p, slots, 4.2, pass, now);
        std::size_t n = 0;
        for (const auto& r : s.records())
            if (r.shape == draw::Shape::Mesh && !r.vertices.empty() && r.vertices[0].a > 0) ++n;
        return n;
    };
    // The 3 is pocketed: only the 8's three expanding and three steady rings.
    EXPECT_EQ(meshes(1.0, hud::Pass::Over), 6u);
    // At the very start everything is faded out.
    EXPECT_EQ(meshes(0.0, hud::Pass::Over), 0u);
    // The pocket's three rings under the balls; nothing after the last step.
    EXPECT_EQ(meshes(1.0, hud::Pass::Under), 3u);
    EXPECT_EQ(meshes(2.5, hud::Pass::Over), 0u);
}

TEST_F(CardsTest, CoachPassesLieUnderAndOverTheBalls) {
    Play p = on_eight();
    p.coach.start = 0.0;
    // Flat balls with their numbers, so the 8's number marks the ball layer.
    auto numbered = pool_client::balls::BallArt::create(
        kit_test::fonts().main, pool_platform::assets::font_fallback(), true);
    // Gold records before the 8's number and between it and the shot controls.
    const auto gold = [&](bool coached) {
        p.coach.steps.clear();
        if (coached)
            p.coach.steps = {pool_client::coach::Step{
                pool_client::coach::Lesson::EightOn, {8}, 2, false, false}};
        s.frame();
        pool_client::view::draw_play(kit_test::fonts().main, numbered, {}, l, p, 1.0);
        std::array<int, 2> n{};
        int stage = 0;
        for (const auto& r : s.records()) {
            if (r.shape == draw::Shape::Text && r.text == "8" && stage == 0) stage = 1;
            if (r.shape == draw::Shape::Text && r.text == "POWER") stage = 2;
            if (r.shape != draw::Shape::Mesh || r.vertices.empty() || stage == 2) continue;
            const auto& v = r.vertices[0];
            const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
            if (near(v.r, 250) && near(v.g, 199) && near(v.b, 64) && v.a > 0)
                ++n[std::size_t(stage)];
        }
        EXPECT_EQ(stage, 2);
        return n;
    };
    const auto plain = gold(false), coached = gold(true);
    // The pocket's three rings under the balls, the 8's six rings over them.
    EXPECT_EQ(coached[0] - plain[0], 3);
    EXPECT_EQ(coached[1] - plain[1], 6);
}

} // namespace
