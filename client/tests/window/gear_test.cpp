// The picture cues on the cloth and the avatar frames around photo discs,
// saved as cues-en.png and frames-en.png for people to look at; the pixels
// checked prove that a frame's hole shows the photo under it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/src/table/gear.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace {

namespace draw = pool_platform::draw;
namespace window = pool_platform::window;
namespace image = pool_platform::image;
namespace gear = pool_client::gear;

std::array<int, 3> at(const image::Image& img, float x, float y) {
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * img.channels;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

TEST(GearPictures, CuesAndFrames) {
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    const pool_platform::Vec2 size = draw::screen_size();
    // Cues: each one lies back from its tip at the top, as in the shop's rack,
    // with the particles of a moment when every effect shows.
    draw::clear({0.04f, 0.30f, 0.16f, 1});
    for (std::uint8_t kind = 6; kind <= 15; ++kind) {
        const float x = 70 + float(kind - 6) * (size.x - 140) / 9;
        gear::cue_thick(x, 40, 0.04f, 1, 4.4f, 0.5f, kind, 1, 0.2 + 0.05 * (kind - 6));
    }
    // And one lying across the table, as it is in a match.
    gear::cue_thick(size.x * 0.25f, size.y - 40, 1, -0.12f, 3, 0.45f, 13, 1, 0.8);
    auto shot = draw::capture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(image::write_png(std::string(POOL_TEST_OUT) + "/cues-en.png", *shot));
    window::next_frame();

    draw::clear({0.10f, 0.12f, 0.18f, 1});
    const pool_platform::Color photo{0.85f, 0.15f, 0.15f, 1};
    for (std::uint8_t kind = 0; kind <= 8; ++kind) {
        const float x = 120 + float(kind % 5) * 240, y = 170 + float(kind / 5) * 300;
        draw::poly(x, y, 48, 70, 0, photo);
        gear::frame(x, y, 70, kind, 1);
        // The small size of the player cards.
        draw::poly(x + 95, y + 95, 32, 20, 0, photo);
        gear::frame(x + 95, y + 95, 20, kind, 1);
    }
    shot = draw::capture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(image::write_png(std::string(POOL_TEST_OUT) + "/frames-en.png", *shot));
    // Inside every hole the photo shows through untouched.
    for (std::uint8_t kind = 1; kind <= 8; ++kind) {
        const float x = 120 + float(kind % 5) * 240, y = 170 + float(kind / 5) * 300;
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * 0.785f;
            const auto p = at(*shot, x + 62 * std::cos(a), y + 62 * std::sin(a));
            EXPECT_GT(p[0], 200) << int(kind);
            EXPECT_LT(p[1], 60) << int(kind);
        }
    }
    window::next_frame();
}

} // namespace
