/*
 * Checks font loading, measuring, drawing and glyph lookup against the bundled fonts. Tests get
 * their fonts through the font() helper and compare results with each other or with loose bounds,
 * so few exact font metrics are fixed here. No window is opened: the drawing test runs between
 * begin_recording and end_recording. The glyph atlas is shared by the fonts and can hold pages
 * from earlier tests, so its test starts from the page count it finds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/text.h"

namespace text = pool_platform::text;
namespace assets = pool_platform::assets;

namespace {

// A failed load records its message, then std::get throws bad_variant_access, which ends the test
// before it can use a missing font.
text::Font font(pool_platform::Bytes bytes, const char* name) {
    auto f = text::load(bytes, name);
    if (auto* e = std::get_if<pool_platform::Error>(&f)) ADD_FAILURE() << e->text;
    return std::get<text::Font>(f);
}

} // namespace

TEST(Text, MeasuresAdvancesAndGlyphBoxes) {
    const auto inter = font(assets::font_main(), "main");
    const auto m = text::measure(inter, "Hxg", 20);
    EXPECT_GT(m.width, 20);
    // H reaches the cap height; g hangs below the baseline.
    EXPECT_NEAR(m.baseline, 15, 2);
    EXPECT_GT(m.height, m.baseline + 3);
    // Advances add up run by run; twice the size is about twice as wide.
    const float a = text::measure(inter, "Hx", 20).width, b = text::measure(inter, "g", 20).width;
    // This exact sum holds only because measure applies no kerning between x and g.
    EXPECT_FLOAT_EQ(m.width, a + b);
    EXPECT_NEAR(text::measure(inter, "Hxg", 40).width, 2 * m.width, 0.1 * m.width);
    const auto empty = text::measure(inter, "", 20);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    const auto blank = text::measure(inter, "  ", 20);
    // Spaces advance the pen but have no ink, so the width grows while the height stays 0.
    EXPECT_GT(blank.width, 0);
    EXPECT_EQ(blank.height, 0);
}

TEST(Text, LineBoxHoldsTheInkAndScales) {
    const auto inter = font(assets::font_main(), "main");
    const auto box = text::line_box(inter, 40);
    const auto hg = text::measure(inter, "Hg", 40);
    EXPECT_GE(box.ascent, hg.baseline);
    EXPECT_GE(box.descent, hg.height - hg.baseline);
    EXPECT_LT(box.ascent + box.descent, 1.5f * 40);
    const auto half = text::line_box(inter, 20);
    EXPECT_FLOAT_EQ(half.ascent, box.ascent / 2);
    EXPECT_FLOAT_EQ(half.descent, box.descent / 2);
    // A Font that was never loaded gives a zero line box.
    EXPECT_EQ(text::line_box(text::Font{}, 40).ascent, 0);
}

TEST(Text, DrawingAddsKerningThatMeasuringLeavesOut) {
    const auto inter = font(assets::font_main(), "main");
    pool_platform::draw::begin_recording(852, 393);
    const float measured = text::measure(inter, "AV", 40).width;
    const float drawn = text::draw(inter, "AV", 0, 40, 40, 1, {1, 1, 1, 1});
    const float halved = text::draw(inter, "AV", 0, 40, 40, 0.5f, {1, 1, 1, 1});
    pool_platform::draw::end_recording();
    EXPECT_LT(drawn, measured - 1);
    // The 0.5 scales the returned width with its kerning, hence exactly half.
    EXPECT_FLOAT_EQ(halved, drawn / 2);
}

TEST(Text, GlyphTestsAndCoverageAgree) {
    const auto inter = font(assets::font_main(), "main");
    const auto cjk = font(assets::font_cjk(), "cjk");
    const auto cover = text::coverage(assets::font_main());
    ASSERT_TRUE(cover);
    // The list mixes characters the main font has, such as U+0416, with ones it lacks, such as
    // U+4E2D, so agreement is tested for both answers.
    for (char32_t c : {U'A', U'\u0416', U'\u20AC', U'\u4E2D', U'\u0628'}) {
        EXPECT_EQ(text::has_glyph(inter, c), text::has(*cover, c))
            << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_TRUE(text::has_glyph(inter, U'\u0416'));
    EXPECT_FALSE(text::has_glyph(inter, U'\u4E2D'));
    EXPECT_TRUE(text::has_glyph(cjk, U'\u4E2D'));
    const std::vector<std::uint8_t> junk(100, 7);
    EXPECT_TRUE(std::holds_alternative<pool_platform::Error>(text::load(junk, "junk")));
    EXPECT_TRUE(std::holds_alternative<pool_platform::Error>(text::load({}, "empty")));
    EXPECT_FALSE(text::coverage(junk));
}

TEST(Text, OneAtlasForAllFontsGrowsOnlyWhenFullAndIsBounded) {
    const auto cjk = font(assets::font_cjk(), "cjk");
    const auto inter = font(assets::font_main(), "inter");
    std::u32string many;
    for (char32_t c = 0x4E00; c < 0x9FA5 && many.size() < 800; ++c) {
        if (text::has_glyph(cjk, c)) many.push_back(c);
    }
    std::string utf8;
    for (char32_t c : many) {
        // Code points in this range take three bytes: U+4E00 becomes E4 B8 80. The substr cuts
        // below are therefore multiples of three, 30 bytes being ten characters.
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    text::frame_start();
    const int before = text::atlas_pages();
    // Small sizes of two fonts share the pages there are.
    text::measure(inter, "Hello, world", 14);
    text::measure(cjk, utf8.substr(0, 30), 14);
    // An empty atlas gets its first page here; pages that already exist must suffice.
    EXPECT_EQ(text::atlas_pages(), std::max(before, 1));
    text::measure(cjk, utf8, 60);
    const int pages = text::atlas_pages();
    EXPECT_GT(pages, 1);
    // Glyphs once rasterised stay: measuring again needs no new page.
    text::measure(cjk, utf8, 60);
    EXPECT_EQ(text::atlas_pages(), pages);
    // An animated size adds glyphs every frame; the atlas stays bounded and
    // the text still measures the same after its pages were emptied.
    const float wide = text::measure(cjk, utf8.substr(0, 30), 60).width;
    // 300 bytes are 100 characters, asked for at 59 sizes from 61 to 119.
    for (std::uint16_t px = 61; px < 120; ++px) {
        text::measure(cjk, utf8.substr(0, 300), px);
        text::frame_start();
        ASSERT_LE(text::atlas_pages(), static_cast<int>(text::MAX_PAGES));
    }
    // Exact equality: glyphs rasterised afresh must keep their advances.
    EXPECT_EQ(text::measure(cjk, utf8.substr(0, 30), 60).width, wide);
}
