/*
 * Generated gradients go through the image encoders, and the results are decoded or inspected byte
 * by byte. PNG must give back identical pixels, while JPEG is held to an error bound and to fixed
 * header fields. Damaged data and unsuitable arguments must come back as failed results. The tests
 * share only two helpers, one making the pixels and one unwrapping results, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/src/image.h"

namespace image = pool_platform::image;

namespace {

// Red grows with x, green with y, and blue stays at 128, so swapped axes or channels show up.
// Dividing by the size keeps the ramp below 255: at width 37 the last column is 36 * 255 / 37 =
// 248. Alpha alternates between 64 and 255 by column.
image::Image gradient(std::uint32_t w, std::uint32_t h, std::uint8_t channels) {
    image::Image img{w, h, channels, {}};
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            img.pixels.push_back(static_cast<std::uint8_t>(x * 255 / w));
            img.pixels.push_back(static_cast<std::uint8_t>(y * 255 / h));
            img.pixels.push_back(128);
            if (channels == 4) img.pixels.push_back(static_cast<std::uint8_t>(x % 2 ? 255 : 64));
        }
    }
    return img;
}

// The reference points into the argument, often a temporary, so callers copy the value or finish
// with it within the same statement.
template <class T> const T& ok(const pool_core::Result<T>& v) {
    if (!v) ADD_FAILURE() << v.error();
    return *v;
}

} // namespace

TEST(Image, PngRoundTripsExactly) {
    const auto src = gradient(37, 11, 4);
    const auto png = ok(image::encode_png(src));
    const auto head = ok(image::info(png));
    EXPECT_EQ(head.width, 37u);
    EXPECT_EQ(head.height, 11u);
    const auto back = ok(image::decode(png, 4));
    EXPECT_EQ(back.pixels, src.pixels);
    // Asking for RGB drops the alpha.
    const auto rgb = ok(image::decode(png, 3));
    EXPECT_EQ(rgb.pixels.size(), 37u * 11u * 3u);
    // RGB byte 3 and RGBA byte 4 are both the second pixel's red, 1 * 255 / 37 = 6 here.
    EXPECT_EQ(rgb.pixels[3], src.pixels[4]);
}

TEST(Image, JpegCarriesJfif102BaselineAnd420) {
    const auto jpg = ok(image::encode_jpeg(gradient(32, 32, 3), 75));
    // SOI, then APP0: "JFIF\0", version 1.02, no density unit, density 1 x 1, no thumbnail.
    const std::vector<std::uint8_t> head = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',
                                            'F',  'I',  'F',  0x00, 0x01, 0x02, 0x00,
                                            0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    ASSERT_GE(jpg.size(), head.size());
    EXPECT_EQ(std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + 20), head);
    // A baseline frame whose luma is sampled 2 x 2 and both chroma 1 x 1.
    const std::vector<std::uint8_t> sof = {0xFF, 0xC0};
    const auto at = std::search(jpg.begin(), jpg.end(), sof.begin(), sof.end());
    ASSERT_NE(at, jpg.end());
    // From the marker: two bytes of marker, two of length, one of precision and four of size put
    // the component count at offset 9. Three bytes per component follow, the sampling factors in
    // the middle one, hence 11, 14 and 17.
    const std::size_t i = std::size_t(at - jpg.begin());
    ASSERT_LT(i + 19, jpg.size());
    EXPECT_EQ(jpg[i + 9], 3);     // components
    EXPECT_EQ(jpg[i + 11], 0x22); // Y
    EXPECT_EQ(jpg[i + 14], 0x11); // Cb
    EXPECT_EQ(jpg[i + 17], 0x11); // Cr
}

TEST(Image, JpegEncodesAndDecodesCloseToTheSource) {
    const auto src = gradient(64, 48, 3);
    const auto jpg = ok(image::encode_jpeg(src, 90));
    ASSERT_GT(jpg.size(), 100u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    const auto back = ok(image::decode(jpg, 3));
    ASSERT_EQ(back.width, 64u);
    ASSERT_EQ(back.height, 48u);
    int worst = 0;
    for (std::size_t i = 0; i < src.pixels.size(); ++i) {
        // The largest error of a single channel byte counts, so one bad spot cannot hide in an
        // average.
        worst = std::max(worst, std::abs(int(src.pixels[i]) - int(back.pixels[i])));
    }
    EXPECT_LT(worst, 24);
    // Lower quality, smaller file.
    EXPECT_LT(ok(image::encode_jpeg(src, 20)).size(), jpg.size());
}

TEST(Image, BadInputIsAnErrorNotACrash) {
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'};
    EXPECT_FALSE(image::decode({}, 4));
    EXPECT_FALSE(image::decode(junk, 4));
    EXPECT_FALSE(image::info(junk));
    EXPECT_FALSE(image::decode(junk, 2));
    // A PNG cut short fails rather than giving half a picture.
    auto png = *image::encode_png(gradient(40, 40, 4));
    png.resize(png.size() / 2);
    EXPECT_FALSE(image::decode(png, 4));
    // Encoders check what they are given.
    EXPECT_FALSE(image::encode_jpeg(gradient(4, 4, 4), 80));
    // Three channels are right here, so the quality of 0 is what gets refused.
    EXPECT_FALSE(image::encode_jpeg(gradient(4, 4, 3), 0));
    auto short_pixels = gradient(4, 4, 4);
    // Leaves 63 bytes where 4 x 4 x 4 needs 64.
    short_pixels.pixels.pop_back();
    EXPECT_FALSE(image::encode_png(short_pixels));
}

TEST(Image, WritePngCreatesAReadableFile) {
    // A folder of this process's own: other runs of the suite may be going on.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("pool_platform_image_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "shot.png";
    const auto src = gradient(8, 8, 4);
    ASSERT_TRUE(image::write_png(path, src));
    std::ifstream f(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(ok(image::decode(bytes, 4)).pixels, src.pixels);
    // The parent folders do not exist, and the writer must report that rather than create them.
    EXPECT_FALSE(image::write_png(dir / "no" / "such" / "folder.png", src));
    std::filesystem::remove_all(dir);
}
