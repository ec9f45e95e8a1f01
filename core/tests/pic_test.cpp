/*
 * Checks crop_resize, which cuts a square out of a picture and scales it to a square of the given
 * output size. The tests cover refused arguments, an unchanged copy, averaging with rounding,
 * fractional offsets, and squares that reach past the picture's edge. Expected bytes are small
 * enough to work out by hand.
 */
#include "core/src/pic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using pool_core::pic::crop_resize;
using Bytes = std::vector<std::uint8_t>;

TEST(Pic, RefusesBadArguments) {
    const Bytes four(12, 7); // 2 x 2, three channels
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::size_t size, channels;
        std::uint32_t w, h;
        float x0, y0, side;
        std::uint32_t out;
    };
    // The byte count must match width x height x channels exactly, so 11 bytes are too few for 2 x
    // 2 x 3 and 12 are too many for 1 x 2 x 3. The square must also overlap the picture: one from
    // x = -5 with side 4 ends at -1, and one starting at x = 2 begins where the picture ends.
    const Case cases[] = {
        {12, 3, 2, 2, 0, 0, 0, 2},  {12, 3, 2, 2, 0, 0, -1, 2},   {12, 3, 2, 2, 0, 0, nan, 2},
        {12, 0, 2, 2, 0, 0, 2, 2},  {12, 5, 2, 2, 0, 0, 2, 2},    {12, 3, 0, 2, 0, 0, 2, 2},
        {12, 3, 2, 0, 0, 0, 2, 2},  {12, 3, 2, 2, 0, 0, 2, 0},    {11, 3, 2, 2, 0, 0, 2, 2},
        {12, 3, 1, 2, 0, 0, 2, 2},  {12, 3, 2, 2, 0, 0, 8.5f, 2}, // side above 4 x 2
        {12, 3, 2, 2, -5, 0, 4, 2}, {12, 3, 2, 2, 2, 0, 1, 2},    {12, 3, 2, 2, 0, nan, 2, 2},
    };
    for (const Case& c : cases) {
        const Bytes px(c.size, 7);
        EXPECT_FALSE(crop_resize(px, c.channels, c.w, c.h, c.x0, c.y0, c.side, c.out))
            << c.size << " " << c.channels << " " << c.w << "x" << c.h << " " << c.x0 << "," << c.y0
            << " side " << c.side << " out " << c.out;
    }
    // A side of exactly four times the picture's size is still accepted.
    EXPECT_TRUE(crop_resize(four, 3, 2, 2, 0, 0, 8, 2));
}

TEST(Pic, WholePictureAtItsOwnSizeIsUnchanged) {
    for (std::size_t ch : {1u, 3u, 4u}) {
        Bytes px(3 * 3 * ch);
        // Since 17 is odd, the values stay distinct even after wrapping at 256, so a swapped pixel
        // or channel would show.
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 17 + 3);
        EXPECT_EQ(crop_resize(px, ch, 3, 3, 0, 0, 3, 3), px) << ch;
    }
}

TEST(Pic, AveragesAndRoundsHalvesAwayFromZero) {
    // 0, 0, 1, 2 average 0.75 -> 1.
    EXPECT_EQ(crop_resize(Bytes{0, 0, 1, 2}, 1, 2, 2, 0, 0, 2, 1), Bytes{1});
    // 0.5 -> 1 and 2.5 -> 3, not to even.
    EXPECT_EQ(crop_resize(Bytes{0, 1}, 1, 2, 1, 0, 0, 2, 1), Bytes{1}); // row repeated below
    EXPECT_EQ(crop_resize(Bytes{0, 0, 1, 1}, 1, 2, 2, 0, 0, 2, 1), Bytes{1});
    // Rounding to even would give 2 here, and 0 in the case above.
    EXPECT_EQ(crop_resize(Bytes{2, 2, 3, 3}, 1, 2, 2, 0, 0, 2, 1), Bytes{3});
    // Four channels, the fourth resampled like the others.
    EXPECT_EQ(crop_resize(Bytes{10, 20, 30, 0, 30, 40, 50, 255}, 4, 2, 1, 0, 0, 1, 1).value(),
              (Bytes{10, 20, 30, 0}));
    // The first channel averages 10, 30, 10, 30 to 20; the fourth averages 0, 255, 0, 255 to
    // 127.5, which rounds up to 128.
    EXPECT_EQ(crop_resize(Bytes{10, 20, 30, 0, 30, 40, 50, 255, 10, 20, 30, 0, 30, 40, 50, 255}, 4,
                          2, 2, 0, 0, 2, 1)
                  .value(),
              (Bytes{20, 30, 40, 128}));
}

TEST(Pic, HalfCellOffsetMixesNeighbours) {
    // x0 = 0.5, step 1: the first column is half of cell 0 and half of cell 1.
    const Bytes row{0, 100, 200, 250};
    // The columns are (0 + 100) / 2 = 50 and (100 + 200) / 2 = 150. The square is two high over a
    // single row, so the second output row repeats the first.
    EXPECT_EQ(crop_resize(row, 1, 4, 1, 0.5f, 0, 2, 2), (Bytes{50, 150, 50, 150}));
}

TEST(Pic, MarginsRepeatTheEdgeNotBlack) {
    // A 4 x 4 RGB picture: first column red, the rest blue.
    Bytes px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool red = x == 0;
            px.insert(px.end(), {static_cast<std::uint8_t>(red ? 255 : 0), 0,
                                 static_cast<std::uint8_t>(red ? 0 : 255)});
        }
    // Side and output are both 14, so one output cell covers one source cell. Columns 0 to 9 lie
    // left of the picture, column 10 is its red column, and 11 to 13 are the blue ones.
    const auto out = crop_resize(px, 3, 4, 4, -10, 0, 14, 14).value();
    // This has to stop the test on failure, because the loops index out by these dimensions.
    ASSERT_EQ(out.size(), 14u * 14u * 3u);
    for (std::size_t y = 0; y < 14; ++y) {
        for (std::size_t x = 0; x < 11; ++x) {
            const std::size_t at = (y * 14 + x) * 3;
            ASSERT_EQ(out[at], 255) << x << "," << y;
            ASSERT_EQ(out[at + 2], 0) << x << "," << y;
        }
        // Rows past the bottom repeat the last row.
        EXPECT_EQ(out[(y * 14 + 13) * 3 + 2], 255);
    }
}
