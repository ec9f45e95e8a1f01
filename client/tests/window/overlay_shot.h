#pragma once
// Shared by the window tests of the layers over the table: a window with the
// fonts and ball art, a sample match, and a capture of a table frame with the
// caller's overlay drawn on top, saved as name-lang.png.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <variant>

#include "client/src/kit/text.h"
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

namespace overlay_shot {

namespace draw = pool_platform::draw;
namespace window = pool_platform::window;
namespace image = pool_platform::image;
namespace assets = pool_platform::assets;
namespace ptext = pool_platform::text;

inline constexpr const char* CODES[] = {"ru", "en", "zh", "es", "fr", "ar"};

// The test's own window, closed with the rig.
struct Rig {
    std::uint8_t lang_was = pool_client::text::LANG.load();
    pool_client::test::TestWindow window;
    ptext::Font main = pool_client::test::window_fonts();
    pool_client::balls::BallArt art =
        pool_client::balls::BallArt::create(main, assets::font_fallback(), false);
    pool_client::tables::Table table = pool_client::tables::Table::create(0);
    pool_client::view::Layout l = pool_client::view::Layout::build(1280, 720, {true, 4.2185f, 15});

    Rig() { EXPECT_TRUE(window) << "no window: " << window.error(); }
    // Its shots set the process's language and input; the next test starts from
    // the language before and nothing pressed.
    ~Rig() {
        pool_client::text::LANG.store(lang_was);
        pool_platform::input::set_state({});
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Two frames (the first rasterises glyphs), the second captured and saved.
    image::Image shoot(const pool_client::play::Play& p, const std::string& name, int lang,
                       const std::function<void()>& over, pool_platform::input::State in = {},
                       double now = 3.0) {
        pool_client::text::LANG.store(static_cast<std::uint8_t>(lang));
        table.set_pockets(p.game.rules.pockets);
        for (int f = 0; f < 2; ++f) {
            pool_platform::input::set_state(in);
            draw::clear({0, 0, 0, 1});
            pool_client::view::draw_play(main, art, table.meshes, l, p, now);
            over();
            if (f == 0) window::next_frame();
        }
        auto shot = pool_client::test::save_frame(std::string(POOL_TEST_OUT) + "/" + name + "-" +
                                                  CODES[lang % 6] + ".png");
        return shot ? *shot : image::Image{};
    }
};

// Black outside the picture, and everywhere in the empty one of a failed
// capture (which has failed the test already).
inline std::array<int, 3> at(const image::Image& img, float x, float y) {
    if (!(x >= 0 && y >= 0 && x < float(img.width) && y < float(img.height))) return {0, 0, 0};
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * img.channels;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

// Pixels in a rectangle that pass a colour test (thin faces blend with the
// panel, so tests ask for a hue rather than an exact colour).
template <class Test> int count_where(const image::Image& img, pool_platform::Rect r, Test test) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x)
            if (test(at(img, float(x), float(y)))) ++n;
    return n;
}
inline bool greenish(std::array<int, 3> p) {
    return p[1] > p[0] + 25 && p[1] > p[2] + 5;
}
inline bool goldish(std::array<int, 3> p) {
    return p[0] > 60 && p[0] > p[2] + 30 && p[1] > p[2] + 15;
}

inline pool_client::play::Play sample(const char* scene) {
    auto p = pool_client::play::sample(scene, 0);
    EXPECT_TRUE(p) << scene;
    p->lines.enabled = false;
    return *p;
}

} // namespace overlay_shot
