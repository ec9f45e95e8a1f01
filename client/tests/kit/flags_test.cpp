#include "client/src/kit/flags.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/src/draw.h"

namespace pool_client::flags {
namespace {

namespace draw_ = pool_platform::draw;

std::vector<draw_::Record> drawn(std::string_view code, float alpha) {
    draw_::begin_recording(400, 300);
    draw(code, {10, 20, 44, 33}, alpha);
    auto r = draw_::take_recording();
    draw_::end_recording();
    return r;
}

TEST(Flags, IndexIsAnExactMatch) {
    EXPECT_EQ(index("ad"), 0);
    EXPECT_EQ(index("ru"), 190);
    EXPECT_EQ(index("zw"), 248);
    for (std::string_view bad : {"RU", "r", "rus", "", "xk", "zz", "aa"}) {
        EXPECT_FALSE(index(bad)) << bad;
    }
}

// The atlas is the drawing thread's own and stays for its life: a fresh thread
// has none yet, however many tests loaded it here before.
TEST(Flags, AtlasOnceThenCellsWithADarkEdge) {
    std::thread([] {
        EXPECT_TRUE(drawn("ru", 1).empty()); // before init
        ASSERT_TRUE(init());
        const auto again = init();
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error(), "атлас флагов загружен дважды");
        ASSERT_TRUE(ready());

        struct Case {
            std::string_view code;
            float sx, sy;
        };
        for (const Case& c : {Case{"ad", 2, 2}, Case{"ru", 674, 420}, Case{"zw", 386, 572}}) {
            SCOPED_TRACE(c.code);
            const auto rec = drawn(c.code, 0.5f);
            ASSERT_EQ(rec.size(), 2u);
            EXPECT_EQ(rec[0].shape, draw_::Shape::Rect);
            EXPECT_FLOAT_EQ(rec[0].args[0], 9);
            EXPECT_FLOAT_EQ(rec[0].args[3], 35);
            EXPECT_FLOAT_EQ(rec[0].color.a, 0.275f);
            EXPECT_EQ(rec[1].shape, draw_::Shape::Texture);
            EXPECT_FLOAT_EQ(rec[1].color.a, 0.5f);
            EXPECT_FLOAT_EQ(rec[1].args[4], c.sx);
            EXPECT_FLOAT_EQ(rec[1].args[5], c.sy);
            EXPECT_FLOAT_EQ(rec[1].args[6], 44);
            EXPECT_FLOAT_EQ(rec[1].args[7], 33);
        }
        for (std::string_view bad : {"RU", "xk", ""}) EXPECT_TRUE(drawn(bad, 1).empty()) << bad;
    }).join();
}

// A window that closes takes the atlas's texture with it: once forgotten, the
// next flag is drawn from a texture decoded again, and until then from the same.
TEST(Flags, ForgottenAtlasIsDecodedAgain) {
    std::thread([] {
        forget_texture(); // nothing decoded yet
        ASSERT_TRUE(init());
        forget_texture();
        const auto first = drawn("ru", 1);
        ASSERT_EQ(first.size(), 2u);
        const std::uint32_t tex = first[1].texture;
        EXPECT_NE(tex, 0u);
        EXPECT_EQ(drawn("ru", 1)[1].texture, tex);
        forget_texture();
        const auto again = drawn("ru", 1);
        ASSERT_EQ(again.size(), 2u);
        EXPECT_NE(again[1].texture, 0u);
        EXPECT_NE(again[1].texture, tex);
        EXPECT_FLOAT_EQ(again[1].args[4], 674);
    }).join();
}

} // namespace
} // namespace pool_client::flags
