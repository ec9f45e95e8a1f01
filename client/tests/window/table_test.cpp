// The table scene from fixed positions: a rack, a mid-game spread, a ball in
// hand (the preview's and one carried elsewhere), a lifted cue with its
// flight, every pocket kind and the street and kids looks, saved as
// table-*.png for people to look at. The pixels checked
// prove a ball's colour at its centre, the cloth, a shadow darker than the
// cloth, and that flat balls still draw when shaders are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "client/src/kit/typeset.h"
#include "client/src/table/balls.h"
#include "client/src/table/play.h"
#include "client/src/table/tables.h"
#include "client/src/table/view.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace {

namespace draw = pool_platform::draw;
namespace window = pool_platform::window;
namespace image = pool_platform::image;
namespace assets = pool_platform::assets;
namespace ptext = pool_platform::text;
using pool_client::balls::BallArt;
using pool_client::play::Play;
using pool_client::tables::Table;
using pool_client::view::Layout;
using pool_core::geom::V2;
using pool_core::table::Pockets;

// Black outside the picture, and everywhere in the empty one of a failed
// capture (which has failed the test already).
std::array<int, 3> at(const image::Image& img, float x, float y) {
    if (!(x >= 0 && y >= 0 && x < float(img.width) && y < float(img.height))) return {0, 0, 0};
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}
int sum(std::array<int, 3> c) {
    return c[0] + c[1] + c[2];
}

struct Scene {
    ptext::Font main;
    BallArt art;
    Table table = Table::create(0);
};

image::Image shoot(Scene& s, const Play& p, const std::string& name, double now = 3.0) {
    const Layout l = Layout::build(
        1280, 720, {true, float(p.radius()), int(pool_client::play::object_balls(p.game))});
    s.table.set_look(p.table < 40 ? p.table : 0, 0);
    if (auto look = pool_client::tables::theme_for(p.table, 1)) s.table.set_look(*look, 0);
    s.table.set_pockets(p.game.rules.pockets);
    // The first frame rasterises the glyphs; the second is the one kept.
    for (int f = 0; f < 2; ++f) {
        draw::clear({0, 0, 0, 1});
        pool_client::view::draw_play(s.main, s.art, s.table.meshes, l, p, now);
        if (f == 0) window::next_frame();
    }
    auto shot = draw::capture();
    EXPECT_TRUE(shot);
    if (!shot) return {};
    EXPECT_TRUE(
        image::write_png(std::string(POOL_TEST_OUT) + "/table-" + name + ".png", *shot).ok());
    return *shot;
}

Play scene(const char* name, std::uint8_t table = 0) {
    auto p = pool_client::play::sample(name, table);
    EXPECT_TRUE(p) << name;
    p->table = table;
    p->lines.enabled = false;
    return *p;
}

TEST(TableScene, LooksBallsAndShadows) {
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    ASSERT_FLOAT_EQ(window::dpi_scale(), 1.0f);
    Scene s{pool_client::test::window_fonts(false), {}, Table::create(0)};
    s.art = BallArt::create(s.main, assets::font_fallback(), false);
    ASSERT_TRUE(s.art.sphere && s.art.atlas && s.art.shadow) << s.art.flat_reason;

    // The rack: ball 1 shows its yellow beside the number spot.
    Play rack = scene("rack");
    const auto img = shoot(s, rack, "rack");
    const Layout l = Layout::build(1280, 720, {true, float(rack.radius()), 15});
    ASSERT_TRUE(rack.game.balls[1]);
    const auto apex = l.screen(*rack.game.balls[1]);
    const float r = float(rack.radius()) * l.table_scale;
    // The number spot covers the middle; the colour shows beside it.
    const auto ball = at(img, apex.x + 0.7f * r, apex.y + 0.3f * r);
    EXPECT_GT(ball[0], 150);
    EXPECT_GT(ball[1], 100);
    EXPECT_LT(ball[2], 120);
    // Open cloth: the green of the look.
    const auto cloth_at = l.screen({-40, -30});
    const auto cloth = at(img, cloth_at.x, cloth_at.y);
    EXPECT_GT(cloth[1], cloth[0] + 20);
    EXPECT_GT(cloth[1], cloth[2]);
    // Just below-right of the cue ball the shadow is darker than that cloth.
    const auto cue = l.screen(*rack.game.balls[0]);
    const auto ivory = at(img, cue.x, cue.y);
    EXPECT_GT(sum(ivory), 600);
    const auto shade = at(img, cue.x + 0.3f * r, cue.y + 1.05f * r);
    EXPECT_LT(sum(shade), sum(at(img, cue.x + 0.3f * r, cue.y + 3.0f * r)));

    Play spread = scene("spread", 12);
    spread.game.turn = 0;
    spread.angle = 0.3;
    spread.power = 0.55;
    spread.spin = {0.2, 0.3};
    shoot(s, spread, "spread");

    Play hand = scene("hand", 4);
    // The preview as built: carried over the cluster, no cue and no guide.
    shoot(s, hand, "hand-preview");
    hand.drag_cue = V2{-20, -10};
    hand.gesture = Play::Place;
    shoot(s, hand, "hand");

    Play jump = scene("jump", 1);
    jump.angle = 0.0997; // over the 9 towards the 1
    jump.power = 0.62;
    jump.lift = 0.85;
    // The 9 a hand's width ahead: the lifted cue ball clears it.
    jump.game.balls[9] = V2{-40.0 + 18.5 * std::cos(0.0997), 18.5 * std::sin(0.0997)};
    jump.refresh_flight();
    shoot(s, jump, "flight");

    const std::pair<Pockets, const char*> kinds[] = {{Pockets::Standard, "standard"},
                                                     {Pockets::Narrow10, "narrow10"},
                                                     {Pockets::Narrow20, "narrow20"},
                                                     {Pockets::Tight, "tight"},
                                                     {Pockets::Kids, "kids-pockets"}};
    for (const auto& [kind, name] : kinds) {
        Play m = scene("mouth", 9);
        m.game.rules.pockets = kind;
        shoot(s, m, name);
    }
    // On the 8 with a bank rule and a called pocket: the rails to touch glow,
    // and one just touched flashes.
    Play rails = scene("spread", 12);
    rails.game.turn = 0;
    for (std::size_t b = 1; b < 8; ++b) rails.game.balls[b].reset();
    rails.game.rules.bank = pool_core::ladder::Bank::Touch;
    rails.game.rules.rail_all = false;
    rails.game.rules.picked = false;
    rails.call = 5;
    rails.rail_flash = std::pair<std::uint8_t, double>{2, 2.95};
    const auto rimg = shoot(s, rails, "rails");
    // The called pocket carries the red target, its ring just outside the
    // mouth; no other pocket does.
    {
        const Layout rl = Layout::build(1280, 720, {true, float(rails.radius()), 15});
        const auto reds = [&](std::uint8_t pocket) {
            const auto h = pool_client::tables::hole(rails.game.rules.pockets, pocket);
            const auto c = rl.screen(h.centre);
            const float rr = std::max(float(h.radius) * rl.table_scale, 8.0f) +
                             0.5f * std::max(0.35f * rl.table_scale, 2.5f);
            int n = 0;
            for (int k = 0; k < 24; ++k) {
                const float a = float(k) * 6.2831853f / 24;
                const auto px = at(rimg, c.x + rr * std::cos(a), c.y + rr * std::sin(a));
                n += px[0] > 150 && px[0] > px[1] + 90 && px[0] > px[2] + 90;
            }
            return n;
        };
        EXPECT_GE(reds(5), 18);
        for (const std::uint8_t other : {0, 1, 2, 3, 4}) EXPECT_LE(reds(other), 2) << int(other);
    }
    Play street = scene("spread", 65);
    shoot(s, street, "street");
    Play kids = scene("spread", 66);
    kids.game.rules.pockets = Pockets::Kids;
    shoot(s, kids, "kids");

    // The backdrop is not filled under the table, so nothing of what lay
    // there before may show through it.
    {
        draw::clear({1, 0, 1, 1});
        pool_client::view::draw_play(s.main, s.art, s.table.meshes, l, spread, 3.0);
        const auto under = draw::capture();
        ASSERT_TRUE(under);
        std::size_t magenta = 0;
        for (std::size_t i = 0; i + 3 < under->pixels.size(); i += under->channels)
            magenta +=
                under->pixels[i] > 200 && under->pixels[i + 1] < 60 && under->pixels[i + 2] > 200;
        EXPECT_EQ(magenta, 0u);
        window::next_frame();
    }
    // A full frame's time under the software renderer.
    {
        const auto t0 = std::chrono::steady_clock::now();
        const int frames = 20;
        for (int i = 0; i < frames; ++i) {
            draw::clear({0, 0, 0, 1});
            pool_client::view::draw_play(s.main, s.art, s.table.meshes, l, spread, 3 + i / 60.0);
            window::next_frame();
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count() /
            frames;
        std::printf("table scene frame at 1280x720: %.2f ms\n", ms);
    }

    // Shaders refused: flat balls with their numbers still draw.
    BallArt flat = BallArt::create(s.main, assets::font_fallback(), true);
    ASSERT_FALSE(flat.sphere);
    std::swap(s.art, flat);
    const auto fimg = shoot(s, rack, "flat");
    const auto fball = at(fimg, apex.x + 0.75f * r, apex.y);
    EXPECT_GT(fball[0], 150);
    EXPECT_LT(fball[2], 120);
    std::swap(s.art, flat);
}

} // namespace
