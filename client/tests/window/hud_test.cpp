// The match HUD in the six languages (hud-<lang>.png): plate, both player
// panels, the middle line with the stake and the potted list; Arabic mirrors
// the panels, which a pixel check proves. Also the HUD of a street table with
// an empty potted list and the six-seven chase (hud-street-en.png), and the
// plus that asks the opponent to be friends beside the opponent's card, clear
// of its "-400" aura (hud-plus-en.png, hud-plus-ar.png).
#include "client/tests/window/scene_fixture.h"

#include <algorithm>
#include <cmath>

#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/social/friend_row.h"
#include "client/src/table/hud.h"

namespace {

using pool_client::play::Play;
using scene_fixture::at;

Play hud_match() {
    auto p = pool_client::play::sample("spread", 12);
    EXPECT_TRUE(p);
    p->table = 12;
    p->stake = 250;
    p->flags = {"no", "ar"};
    p->trends.aura = {1250, -400};
    p->last_pots = {3, 6}; // one red ball: its place shows which end the list reads from
    p->last_pots_at = 2.0;
    p->lines.enabled = false;
    return *p;
}

TEST(MatchHud, SixLanguagesAndMirroring) {
    scene_fixture::Scene s;
    std::array<std::optional<pool_platform::image::Image>, 6> shots;
    for (std::uint8_t lang = 0; lang < 6; ++lang) {
        pool_client::text::LANG = lang;
        Play p = hud_match();
        p.status = pool_client::text::turn_as(p.seat, p.game, std::nullopt);
        shots[lang] = s.shoot(std::string("hud-") + scene_fixture::LANGS[lang],
                              [&] { s.table_frame(p, 3.0); });
    }
    pool_client::text::LANG = 1;
    ASSERT_TRUE(shots[1] && shots[5]);
    // Seat 0's initials square: on the left of the plate in English, on the
    // right in Arabic, at the mirrored point.
    const Play p = hud_match();
    const auto l = s.layout(p);
    const float t = l.unit, P = std::round(488 * t), x0 = std::round((1280 - P) / 2);
    const float a = 17 * t, y = l.hud_top + 25 * t + 0.6f * a;
    const auto c =
        pool_client::ui::AVATAR_PALETTE[std::size_t(pool_client::ui::avatar_colour(p.names[0]))];
    const auto near = [&](std::array<int, 3> px) {
        return std::abs(px[0] - int(c.r * 255)) < 40 && std::abs(px[1] - int(c.g * 255)) < 40 &&
               std::abs(px[2] - int(c.b * 255)) < 40;
    };
    const float left = x0 + 158 * t - 0.6f * a, right = x0 + P - (158 * t - 0.6f * a);
    EXPECT_TRUE(near(at(*shots[1], left, y)));
    EXPECT_FALSE(near(at(*shots[1], right, y)));
    EXPECT_TRUE(near(at(*shots[5], right, y)));
    EXPECT_FALSE(near(at(*shots[5], left, y)));

    // The potted list reads from its own end: the label at the pill's left
    // and the balls after it, or in Arabic the label at the right and ball 3
    // at the mirrored place.
    for (const std::size_t lang : {std::size_t(1), std::size_t(5)}) {
        SCOPED_TRACE(scene_fixture::LANGS[lang]);
        const auto& img = *shots[lang];
        const std::string_view label = lang == 5 ? "دخلت:" : "Potted:";
        const float F = l.font, z = std::round(std::max(0.5f * F, 6.0f));
        const float tw =
            pool_client::typeset::measure(false, s.main, pool_client::typeset::visual(label).view(),
                                          pool_client::typeset::pixel_size(z))
                .width;
        const auto [w, r] = pool_client::hud::pill(tw, p.last_pots.size(), F, l.table_scale);
        const float bx = l.table_at.x - w / 2, cy = l.table_at.y;
        const bool rtl = lang == 5;
        const auto side = [&](float x) { return rtl ? 2 * bx + w - x : x; };
        const auto count = [&](float xa, float xb, float ya, float yb, auto&& is) {
            int n = 0;
            for (float yy = std::min(ya, yb); yy < std::max(ya, yb); ++yy)
                for (float xx = std::min(xa, xb); xx < std::max(xa, xb); ++xx)
                    n += is(at(img, xx, yy));
            return n;
        };
        const auto red = [](std::array<int, 3> c) {
            return c[0] > 120 && c[0] > c[1] + 60 && c[0] > c[2] + 60;
        };
        const auto light = [](std::array<int, 3> c) { return c[0] + c[1] + c[2] > 600; };
        // Ball 3's red on both sides of its number spot.
        const float ball = side(bx + 0.6f * F + tw + 0.3f * F + r);
        EXPECT_TRUE(red(at(img, ball - 0.75f * r, cy))) << "ball 3 at its place";
        EXPECT_TRUE(red(at(img, ball + 0.75f * r, cy))) << "ball 3 at its place";
        // The label's place holds the label and no ball.
        const float ta = side(bx + 0.6f * F), tb = side(bx + 0.6f * F + tw);
        const float ya = cy - 0.3f * z, yb = cy + 0.3f * z;
        EXPECT_GT(count(ta, tb, ya, yb, light), 10) << "the label";
        EXPECT_EQ(count(ta, tb, ya, yb, red), 0) << "no ball over the label";
    }

    // The street table: chalk on the cloth, an empty potted list, the chase.
    auto street = pool_client::play::sample("disco", 65);
    ASSERT_TRUE(street);
    street->table = 65;
    street->stake = 50;
    street->last_pots.clear();
    street->last_pots_at = 2.0;
    s.shoot("hud-street-en", [&] { s.table_frame(*street, 3.0); });

    // The plus's green past the bar's end on the opponent's side, and none of
    // it over the opponent's aura badge.
    const auto green = [](std::array<int, 3> c) { return c[1] > c[0] + 60 && c[1] > c[2] + 40; };
    for (const std::uint8_t lang : {1, 5}) {
        SCOPED_TRACE(scene_fixture::LANGS[lang]);
        pool_client::text::LANG = lang;
        Play m = hud_match();
        const auto shot = s.shoot(std::string("hud-plus-") + scene_fixture::LANGS[lang], [&] {
            s.table_frame(m, 3.0);
            pool_client::ui::Input in;
            in.time = 3.0;
            pool_client::friends::rival_plus(s.layout(m), 1, in);
        });
        ASSERT_TRUE(shot);
        const bool left = lang == 5;
        const auto g = pool_client::hud::geo(l);
        const auto spot = pool_client::friends::rival_plus_at(l, left);
        EXPECT_TRUE(left ? spot.x < g.bar.x : spot.x > g.bar.x + g.bar.w);
        const float r = 0.5f * g.left_mark.size.x;
        EXPECT_TRUE(green(at(*shot, spot.x + 0.5f * r, spot.y + 0.5f * r)));
        const auto& mark = left ? g.left_mark : g.right_mark;
        const float a = 17 * t, e = 19.65f * t, top = mark.centre.y + a - 0.231f * e;
        int covered = 0;
        for (float yy = top; yy < top + 0.42f * e; ++yy)
            for (float xx = mark.centre.x - 0.55f * a; xx < mark.centre.x + 0.55f * a; ++xx)
                covered += green(at(*shot, xx, yy));
        EXPECT_EQ(covered, 0);
    }
    pool_client::text::LANG = 1;
}

} // namespace
