// The match HUD in the six languages (hud-<lang>.png): plate, both player
// panels, the middle line with the stake and the potted list; Arabic mirrors
// the panels, which a pixel check proves. Also the HUD of a street table with
// an empty potted list and the six-seven chase (hud-street-en.png), and the
// plus that asks the opponent to be friends on the opponent's photo
// (hud-plus-en.png, hud-plus-ar.png).
#include "client/tests/window/scene_fixture.h"

#include <cmath>

#include "client/src/kit/ui.h"
#include "client/src/social/friend_row.h"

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
    p->last_pots = {3, 11};
    p->last_pots_at = 2.0;
    p->lines.enabled = false;
    return *p;
}

TEST(MatchHud, SixLanguagesAndMirroring) {
    auto s = scene_fixture::Scene::open();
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

    // The street table: chalk on the cloth, an empty potted list, the chase.
    auto street = pool_client::play::sample("disco", 65);
    ASSERT_TRUE(street);
    street->table = 65;
    street->stake = 50;
    street->last_pots.clear();
    street->last_pots_at = 2.0;
    s.shoot("hud-street-en", [&] { s.table_frame(*street, 3.0); });

    for (const std::uint8_t lang : {1, 5}) {
        pool_client::text::LANG = lang;
        Play m = hud_match();
        s.shoot(std::string("hud-plus-") + scene_fixture::LANGS[lang], [&] {
            s.table_frame(m, 3.0);
            pool_client::ui::Input in;
            in.time = 3.0;
            pool_client::friends::rival_plus(s.layout(m), 1, in);
        });
    }
    pool_client::text::LANG = 1;
    pool_platform::window::close();
}

} // namespace
