/*
 * Checks that PNG bytes become a texture of the picture's size, that bytes which can't be decoded
 * give no texture and one log line opening with the asset's name, and that the three window icons
 * have a clear corner and an opaque centre.
 */
#include "client/src/kit/assets.h"

#include "platform/src/log.h"

#include <gtest/gtest.h>

namespace pool_client::assets {
namespace {

TEST(Assets, PngTextureOrOneLineNamingTheAsset) {
    pool_platform::image::Image img{3, 2, 4, std::vector<std::uint8_t>(24, 200)};
    const auto png = *pool_platform::image::encode_png(img);
    const auto tex = png_texture(png, "rings/r01.png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->height(), 2);

    const std::vector<std::uint8_t> jpeg_start = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
    // Twenty bytes keep the 8-byte PNG signature but stop inside the header chunk.
    const std::vector<std::uint8_t> cut(png.begin(), png.begin() + 20);
    for (const auto& bad : {jpeg_start, cut, std::vector<std::uint8_t>{}}) {
        pool_platform::log::Sink sink;
        EXPECT_FALSE(png_texture(bad, "badges/b3.png"));
        const std::string err = sink.take();
        EXPECT_TRUE(err.starts_with("badges/b3.png: ")) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    }
}

TEST(Assets, WindowIconsAreAnOpaqueBallOnClearCorners) {
    const auto icons = window_icons();
    ASSERT_EQ(icons.size(), 3u);
    for (const auto& i : icons) {
        const std::size_t w = i.width;
        EXPECT_EQ(i.pixels[3], 0);                             // corner clear
        // Row w/2, column w/2, four bytes a pixel, alpha last: for w = 64 the index is (32 * 64 +
        // 32) * 4 + 3 = 8323.
        EXPECT_EQ(i.pixels[(w / 2 * w + w / 2) * 4 + 3], 255); // centre opaque
    }
    EXPECT_EQ(icons[2].width, 64u);
}

} // namespace
} // namespace pool_client::assets
