#pragma once
// A window with the fonts, ball art and table meshes that the table scene's
// pictures need, and a helper that draws a frame twice (the first one
// rasterises the glyphs) and saves the second as a PNG in the build folder.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "client/src/kit/text.h"
#include "client/src/table/balls.h"
#include "client/src/table/play.h"
#include "client/src/table/tables.h"
#include "client/src/table/view.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace scene_fixture {

namespace draw = pool_platform::draw;
namespace window = pool_platform::window;
namespace image = pool_platform::image;
namespace ptext = pool_platform::text;

inline constexpr std::array<const char*, 6> LANGS = {"ru", "en", "zh", "es", "fr", "ar"};

// Black outside the picture, and everywhere in the empty one of a failed
// capture (which has failed the test already).
inline std::array<int, 3> at(const image::Image& img, float x, float y) {
    if (!(x >= 0 && y >= 0 && x < float(img.width) && y < float(img.height))) return {0, 0, 0};
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * img.channels;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

// The test's own window, closed with the scene.
struct Scene {
    pool_client::test::TestWindow window;
    ptext::Font main = pool_client::test::window_fonts();
    pool_client::balls::BallArt art;
    pool_client::tables::Table table = pool_client::tables::Table::create(0);

    Scene() {
        EXPECT_TRUE(window) << "no window: " << window.error();
        pool_client::text::LANG = 1;
        art = pool_client::balls::BallArt::create(main, pool_platform::assets::font_fallback(),
                                                  false);
    }

    pool_client::view::Layout layout(const pool_client::play::Play& p) const {
        return pool_client::view::Layout::build(
            1280, 720,
            {!p.practice, float(p.radius()), int(pool_client::play::object_balls(p.game))});
    }

    // The match scene, without saving.
    void table_frame(pool_client::play::Play& p, double now) {
        if (auto look = pool_client::tables::theme_for(p.table, p.stake)) table.set_look(*look, 0);
        table.set_pockets(p.game.rules.pockets);
        pool_client::view::draw_play(main, art, table.meshes, layout(p), p, now);
    }

    // Draws `frame` twice and keeps the second picture as name.png.
    std::optional<image::Image> shoot(const std::string& name, const std::function<void()>& frame) {
        for (int f = 0; f < 2; ++f) {
            draw::clear({0, 0, 0, 1});
            frame();
            if (f == 0) window::next_frame();
        }
        auto shot = pool_client::test::save_frame(std::string(POOL_TEST_OUT) + "/" + name + ".png");
        window::next_frame();
        return shot;
    }
};

} // namespace scene_fixture
