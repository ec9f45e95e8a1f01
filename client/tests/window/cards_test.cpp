// The cards over a match in every language: the call hint with the last
// ball, the link card, the aura popup and the coach's rings, saved as
// cards-xx.png and link-xx.png. The pixels checked prove that the Arabic call
// hint carries its ball at the card's right end, elsewhere at the left.
#include "client/src/table/hud.h"
#include "client/tests/window/overlay_shot.h"

namespace {

using namespace overlay_shot;

pool_client::play::Play called_last() {
    auto p = sample("trend");
    // Only the 8 left for seat 0 on a table that asks for the last call.
    p.game.groups = std::array{pool_core::rules::Group::Solids, pool_core::rules::Group::Stripes};
    for (std::size_t b = 1; b < 8; ++b) p.game.balls[b].reset();
    p.game.rules.call_last = true;
    p.game.breaking = false;
    p.game.turn = p.seat;
    p.call.reset();
    p.clock_start = 2.0;
    p.coach.steps = {
        pool_client::coach::Step{pool_client::coach::Lesson::EightOn, {8}, 5, true, false}};
    p.coach.start = 2.2;
    p.trends.caption = std::pair{std::string("DOUBLE · BANK"), std::string("+550 AURA")};
    p.trends.shown_at = 2.9;
    p.trends.until = 5.0;
    return p;
}

TEST(Cards, CallHintLinkAuraAndCoach) {
    Rig rig;
    const float F = rig.l.font;
    const float w = std::min(17 * F, 0.8f * rig.l.size.x);
    const float cx = rig.l.table_at.x, top = rig.l.table_at.y - 1.3f * F;
    // Where the ball of the 8 sits on the card, and its mirror.
    const pool_platform::Rect left{cx - w / 2 + 0.8f * F, top + 0.9f * F, 0.9f * F, 0.8f * F};
    const pool_platform::Rect right{cx + w / 2 - 1.7f * F, top + 0.9f * F, 0.9f * F, 0.8f * F};
    // The ball's white number disc and highlight.
    const auto white = [](std::array<int, 3> p) { return p[0] + p[1] + p[2] > 600; };
    for (int lang = 0; lang < 6; ++lang) {
        auto p = called_last();
        ASSERT_TRUE(pool_client::hud::call_hint_due(p));
        const auto img = rig.shoot(p, "cards", lang, [] {});
        const int l = count_where(img, left, white), r = count_where(img, right, white);
        if (lang == 5) {
            EXPECT_GT(r, 30) << "Arabic: the ball at the right";
            EXPECT_LT(l, r / 3);
        } else {
            EXPECT_GT(l, 30) << CODES[lang];
            EXPECT_LT(r, l / 3) << CODES[lang];
        }
        auto away = sample("rack");
        away.rival_away_until = 30.2;
        rig.shoot(away, "link", lang, [] {});
    }
}

} // namespace
