// The five hall backgrounds with their lamps, a row of flags and photo discs,
// saved as media-bg01.png ... media-bg05.png for people to look at; the
// pixels checked prove the picture covers the window and the lamps glow warm
// where the lamp table puts them.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "client/src/kit/assets.h"
#include "client/src/kit/flags.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/ui.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/assets.h"
#include "platform/src/base64.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace {

namespace draw = pool_platform::draw;
namespace window = pool_platform::window;
namespace image = pool_platform::image;
namespace photos = pool_client::photos;
namespace ui = pool_client::ui;

std::array<int, 3> at(const image::Image& img, float x, float y) {
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

// A small portrait: a warm face on a teal ground, as a JPEG in Base64.
std::string portrait() {
    image::Image img{96, 96, 3, {}};
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const float dx = (x - 48) / 26.0f, dy = (y - 40) / 32.0f;
            const float body = (x - 48) * (x - 48) / 1600.0f + (y - 110) * (y - 110) / 1100.0f;
            std::array<std::uint8_t, 3> c{40, std::uint8_t(120 + y / 2), 140};
            if (body < 1) c = {200, 70, 60};
            if (dx * dx + dy * dy < 1) c = {235, 190, 160};
            img.pixels.insert(img.pixels.end(), c.begin(), c.end());
        }
    }
    const auto j = *image::encode_jpeg(img, 90);
    return pool_platform::base64::encode(j);
}

TEST(Media, BackgroundsFlagsAndPhotos) {
    window::Config config;
    config.icons = pool_client::assets::window_icons();
    ASSERT_EQ(config.icons.size(), 3u);
    const pool_client::test::TestWindow own(config);
    ASSERT_TRUE(own) << "no window: " << own.error();
    ASSERT_FLOAT_EQ(window::dpi_scale(), 1.0f);
    pool_client::test::forget_pictures();
    if (!pool_client::flags::ready()) {
        ASSERT_TRUE(pool_client::flags::init());
    }
    auto font = pool_platform::text::load(pool_platform::assets::font_main(), "main");
    ASSERT_TRUE(std::holds_alternative<pool_platform::text::Font>(font));
    const auto& main = std::get<pool_platform::text::Font>(font);
    const std::string key = "00c0ffee00c0ffee";
    photos::on_avatar(key, portrait(), 0);
    ASSERT_TRUE(photos::reg().settle(0, std::chrono::seconds(10)));

    const char* codes[] = {"ru", "gb", "cn", "es", "fr", "sa", "br", "jp", "de", "in", "za", "ua"};
    for (std::size_t bg = 0; bg < pool_client::skin::BACKGROUNDS; ++bg) {
        ui::scene(bg, 1280, 720, 0.0, 0.2f); // decodes; the next frame is faded in
        window::next_frame();
        ui::scene(bg, 1280, 720, 40.0, 0.2f);
        const auto mid = draw::capture();
        ASSERT_TRUE(mid);

        ui::rrect({360, 500, 560, 150}, 18, {0.09f, 0.13f, 0.3f, 0.85f},
                  {0.03f, 0.05f, 0.15f, 0.9f});
        for (int i = 0; i < 12; ++i) {
            pool_client::flags::draw(codes[i], {384 + 44.0f * i, 520, 36, 27}, 1);
        }
        photos::avatar(main, key, 430, 600, 30, "Lena", {1, 0.8f, 0.3f, 1}, 1);
        photos::avatar(main, "0123456789abcdef", 510, 600, 30, "Omar", {0.4f, 0.7f, 1, 1}, 1);
        photos::disc(*photos::reg().texture(key, 1), 600, 600, 22, {0.25f, 0.1f, 0.5f, 0.5f},
                     {0.9f, 0.9f, 0.9f, 1}, 1);
        photos::avatar(main, key, 680, 600, 40, "Lena", {0.3f, 0.9f, 0.5f, 1}, 0.6f);
        const auto shot = draw::capture();
        ASSERT_TRUE(shot);
        const std::string name = std::string(POOL_TEST_OUT) + "/media-" +
                                 std::string(pool_client::skin::KEYS[bg]) + ".png";
        EXPECT_TRUE(image::write_png(name, *shot));

        // Each lamp of the table shows warm light near where the table puts it
        // in the picture (the picture is zoomed about the drifting window).
        for (const auto& l : pool_client::skin::lamps_of(pool_client::skin::KEYS[bg])) {
            if (l.y > 0.5f || l.y < 0.05f || l.x < 0.05f || l.x > 0.95f) continue;
            const auto p = at(*mid, l.x * 1279, l.y * 719);
            EXPECT_GT(p[0] + p[1] + p[2], 120) << name << " " << l.x << "," << l.y;
            EXPECT_GE(p[0], p[2]) << name;
        }
        // The photo disc shows the portrait's face (warm), the ground teal.
        const auto face = at(*shot, 430, 595);
        EXPECT_GT(face[0], 150);
        EXPECT_GT(face[0], face[2]);
        window::next_frame();
    }
}

} // namespace
