/*
 * Checks the lamp table, the decoding of the background pictures and the draw records of a whole
 * scene. The scene cases go through frame(), which records one ui::scene call, and find(), which
 * picks a record by its shape. Decoded pictures stay in backs() between calls with the time they
 * were loaded, and the fade-in runs from that time. A scene case therefore empties backs() first,
 * and the order and times of its frames matter.
 */
#include "client/src/kit/skin.h"

#include <gtest/gtest.h>

#include "platform/src/assets.h"
#include "platform/src/log.h"

namespace pool_client::skin {
namespace {

namespace draw = pool_platform::draw;

TEST(SkinLamps, RowsOfOneKeyInTableOrder) {
    const auto bg03 = lamps_of("bg03");
    ASSERT_EQ(bg03.size(), 3u);
    EXPECT_FLOAT_EQ(bg03[0].x, 0.372f);
    EXPECT_FLOAT_EQ(bg03[2].brightness, 0.70f);
    // A key has to match in full, without its zero being optional.
    EXPECT_TRUE(lamps_of("bg3").empty());
    std::size_t total = 0;
    for (auto k : KEYS) total += lamps_of(k).size();
    EXPECT_EQ(total, 30u);

    // Three rows count: the CRLF one, the one with a tab, a double space and an extra field, and
    // the last, which has no line end and writes 1 as 1e0. A field that is no number, a missing
    // brightness, a leading # and the longer key bg090 each rule a row out.
    const std::string_view table = "# key x y brightness\r\n"
                                   "bg09 0.1 0.2 0.3\r\n"
                                   "bg09 0.1 oops 0.3\n"
                                   "bg09\t0.4  0.5 0.6 extra\n"
                                   "bg09 0.7 0.8\n"
                                   "#bg09 0.9 0.9 0.9\n"
                                   "bg090 0.1 0.1 0.1\n"
                                   "bg09 1e0 0 1";
    const auto rows = lamps_of("bg09", table);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FLOAT_EQ(rows[0].brightness, 0.3f);
    EXPECT_FLOAT_EQ(rows[1].x, 0.4f);
    EXPECT_FLOAT_EQ(rows[2].x, 1.0f);
}

TEST(SkinLoad, LampsTakeTheWarmHueOfTheirPicture) {
    for (std::size_t i = 0; i < BACKGROUNDS; ++i) {
        SCOPED_TRACE(KEYS[i]);
        const auto bytes = pool_platform::assets::find(NAMES[i]);
        ASSERT_TRUE(bytes);
        EXPECT_GT(bytes->size(), 100'000u);
        EXPECT_LT(bytes->size(), 200'000u);
        const auto back = load(KEYS[i], *bytes, 3.0);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, 1280);
        EXPECT_EQ(back->height, 720);
        EXPECT_EQ(back->loaded_at, 3.0);
        ASSERT_EQ(back->lamps.size(), lamps_of(KEYS[i]).size());
        for (std::size_t k = 0; k < back->lamps.size(); ++k) {
            const Lamp& l = back->lamps[k];
            // The phase follows from the lamp's place in its list: lamp 0 starts at 0, lamp 2 at
            // 4.798.
            EXPECT_FLOAT_EQ(l.phase, static_cast<float>(k) * 2.399f);
            // Brought up to full brightness, warm: red leads, blue trails.
            EXPECT_FLOAT_EQ(std::max({l.colour.r, l.colour.g, l.colour.b}), 1.0f);
            EXPECT_GE(l.colour.r, l.colour.b);
            EXPECT_EQ(l.colour.a, 1.0f);
        }
    }
}

TEST(SkinLoad, ABadPictureIsReportedOnce) {
    const std::vector<std::uint8_t> bad = {0x47, 0x49, 0x46, 0x38}; // "GIF8"
    pool_platform::log::Sink sink;
    EXPECT_FALSE(load("bg02", bad, 0));
    // rfind with position 0 tests for a prefix, so the wording after the header stage is left
    // open.
    EXPECT_EQ(sink.take().rfind("фон bg02: заголовок: ", 0), 0u);
}

// The records have to be taken before the recording ends. Time is an argument, so a case can step
// through a fade without waiting.
std::vector<draw::Record> frame(std::size_t index, float w, float h, double t, float veil) {
    draw::begin_recording(w, h);
    ui::scene(index, w, h, t, veil);
    auto r = draw::take_recording();
    draw::end_recording();
    return r;
}

// Gives the first match in drawing order, or null. The pointer leads into the caller's vector,
// which must outlive it.
const draw::Record* find(const std::vector<draw::Record>& rs, draw::Shape s) {
    for (const auto& r : rs) {
        if (r.shape == s) return &r;
    }
    return nullptr;
}

TEST(SkinScene, FadesInCoversTheWindowAndDrifts) {
    backs() = {}; // decoded here at this row's own time, not at an earlier row's
    const auto first = frame(2, 1280, 720, 100.0, 0.3f);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].shape, draw::Shape::Clear);
    const auto* pic = find(first, draw::Shape::Texture);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->color.a, 0.0f);
    // The blue glow at 0.1 on the first frame, gone after 0.4 s.
    auto blue = [](const std::vector<draw::Record>& rs) {
        // The glow is known by the colour of its first vertex; -1 means that no such mesh was
        // drawn.
        for (const auto& r : rs) {
            if (r.shape == draw::Shape::Mesh && !r.vertices.empty() && r.vertices[0].b == 255 &&
                r.vertices[0].r == 7) {
                return int(r.vertices[0].a);
            }
        }
        return -1;
    };
    // 0.1 * 255 = 25.5, cut to 25.
    EXPECT_EQ(blue(first), 25);
    const auto later = frame(2, 1280, 720, 100.5, 0.3f);
    EXPECT_EQ(blue(later), -1);
    EXPECT_EQ(find(later, draw::Shape::Texture)->color.a, 1.0f);

    // Source rectangle stays inside the picture and moves on both axes along
    // their spare, for wide, tall and 16:9 windows.
    for (auto [w, h] : {std::pair{2400.f, 720.f}, {800.f, 1200.f}, {1280.f, 720.f}}) {
        float min_x = 1e9, max_x = -1, min_y = 1e9, max_y = -1;
        for (double t = 0; t < 400; t += 7) {
            const auto rs = frame(2, w, h, t, 0);
            const auto* p = find(rs, draw::Shape::Texture);
            ASSERT_TRUE(p);
            // The last four arguments of a texture record are the source rectangle in picture
            // pixels; the bounds below allow half a pixel for rounding.
            const float sx = p->args[4], sy = p->args[5], sw = p->args[6], sh = p->args[7];
            EXPECT_GE(sx, 0);
            EXPECT_GE(sy, 0);
            EXPECT_LE(sx + sw, 1280.5f);
            EXPECT_LE(sy + sh, 720.5f);
            // Covers the window: the source keeps the window's aspect.
            EXPECT_NEAR(sw / sh, w / h, 1e-3);
            min_x = std::min(min_x, sx), max_x = std::max(max_x, sx);
            min_y = std::min(min_y, sy), max_y = std::max(max_y, sy);
        }
        // A 1280x720 window has the picture's own aspect, so a source filling the picture could
        // not move at all. Movement on both axes in each window shows that the source is cut
        // smaller than the picture.
        EXPECT_GT(max_x - min_x, 1.0f) << w << "x" << h;
        EXPECT_GT(max_y - min_y, 1.0f) << w << "x" << h;
    }
}

TEST(SkinScene, VeilShadesAndMotes) {
    backs() = {}; // decoded here at this row's own time, not at an earlier row's
    // This frame only loads the picture at time 0, so that the fade is long over in the one
    // examined at 50.
    frame(0, 1280, 720, 0, 0);
    const auto rs = frame(0, 1280, 720, 50, 1.0f);
    const auto* veil = find(rs, draw::Shape::Rect);
    ASSERT_TRUE(veil);
    EXPECT_EQ(veil->color.a, 1.0f);
    std::size_t motes = 0, lamps = 0;
    for (const auto& r : rs) {
        // Motes and lamps have no label in the records, so they are told apart by shape: a polygon
        // with 20 as its third argument, and a mesh of 41 vertices.
        if (r.shape == draw::Shape::Poly && r.args[2] == 20) ++motes;
        if (r.shape == draw::Shape::Mesh && r.vertices.size() == 41) ++lamps;
    }
    EXPECT_EQ(motes, 10u);
    EXPECT_EQ(lamps, lamps_of("bg01").size());
    // The shades come after the veil, so they still show.
    EXPECT_LT(veil - rs.data(), std::ptrdiff_t(rs.size()) - 12);
}

} // namespace
} // namespace pool_client::skin
