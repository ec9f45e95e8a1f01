// Ball colours in the contrast modes: the own and the other group take the
// mode's colours, lose their stripe bands unless the mode or an open table
// keeps them, and drop the ball set; the 8-ball and unmarked balls stay apart.
// The number atlas is drawn with mip levels.
#include "client/src/table/balls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/src/assets.h"

namespace {

TEST(BallPaint, ContrastModes) {
    struct Case {
        std::uint8_t mode, flags, set, n;
        std::array<int, 3> rgb;
        float look;
        std::uint8_t set_byte;
    };
    const Case cases[] = {
        {1, 0, 0, 3, {255, 132, 16}, 1, 0},  // own
        {1, 0, 0, 11, {70, 160, 255}, 2, 0}, // other keeps its band in mode 1
        {2, 0, 2, 3, {255, 132, 16}, 1, 0},
        {2, 0, 2, 11, {70, 160, 255}, 1, 0}, // no band
        {3, 0, 0, 3, {255, 206, 0}, 1, 0},
        {3, 0, 0, 11, {170, 104, 255}, 1, 0},
        {3, 1, 0, 11, {170, 104, 255}, 2, 0}, // open table: bands stay
        {3, 0, 1, 8, {20, 20, 22}, 1, 0},
        {3, 0, 1, 0, {250, 250, 248}, 0, 0},
        {4, 0, 0, 3, {232, 38, 38}, 1, 0}, // own: its standard colour
        {4, 0, 0, 11, {132, 138, 150}, 1, 0},
        {4, 0, 3, 12, {134, 64, 200}, 2, 0}, // own stripe keeps its band in mode 4
        {1, 0, 3, 10, {30, 108, 236}, 2, 3}, // unmarked: the set's colour (darkened)
    };
    pool_client::balls::BallArt art;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " ball " << int(c.n));
        art.contrast = c.mode;
        art.flags = c.flags;
        art.set = c.set;
        // Solids are the player's, stripes 11 to 15 the other's; 10 unmarked.
        art.own = c.n == 12 ? 0x1000 : 0x00FE;
        art.other = c.n == 12 ? 0x00FE : 0xF800;
        const auto p = art.paint(c.n);
        const float k = c.n == 10 ? 0.88f : 1.0f;
        EXPECT_NEAR(p.colour.r, c.rgb[0] / 255.0f * k, 1e-5);
        EXPECT_NEAR(p.colour.g, c.rgb[1] / 255.0f * k, 1e-5);
        EXPECT_NEAR(p.colour.b, c.rgb[2] / 255.0f * k, 1e-5);
        EXPECT_EQ(p.look, c.look);
        EXPECT_EQ(p.set, c.set_byte);
    }
}

// The atlas's 128-pixel cells land on number spots a few pixels wide.
TEST(BallArt, NumbersComeFromAMipmappedAtlas) {
    namespace draw = pool_platform::draw;
    auto art = pool_client::balls::BallArt::create(std::nullopt,
                                                   pool_platform::assets::font_fallback(), false);
    ASSERT_TRUE(art.atlas && art.sphere);
    draw::begin_recording(1280, 720);
    art.lit(9, 100, 100, 4, 1, {}, pool_client::fx::IDENTITY);
    const auto rec = draw::take_recording();
    draw::end_recording();
    const auto drawn = std::find_if(rec.begin(), rec.end(), [&](const draw::Record& r) {
        return r.texture == art.atlas->id();
    });
    ASSERT_NE(drawn, rec.end());
    EXPECT_EQ(drawn->filter, draw::Filter::Mipmap);
    EXPECT_EQ(drawn->material, art.sphere->id());
}

} // namespace
