/*
 * Exercises the drawing calls in recording mode: draws made after begin_recording() pile up as
 * entries with a shape, vertices and indices, and take_recording() hands them over and empties the
 * list. The tests read geometry, colours, materials and text back from those entries, and also
 * check what must leave no entry at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/text.h"

namespace draw = pool_platform::draw;
using pool_platform::Color;
using pool_platform::Rect;
using pool_platform::Vec2;

namespace {

// Ends the recording even when a test leaves early through a failed ASSERT, so the next test
// doesn't inherit the mode.
struct Recording {
    Recording() { draw::begin_recording(852, 393); }
    ~Recording() { draw::end_recording(); }
};

} // namespace

TEST(DrawRecording, ShapesKeepColoursAndFollowTheMatrixStack) {
    Recording rec;
    EXPECT_EQ(draw::screen_size().x, 852);
    draw::rect({1, 1, 2, 2}, {0.5f, 1.0f, 0.0f, 0.25f});
    draw::push_matrix(draw::translate(10, 20));
    draw::push_matrix(draw::scale(2, 2));
    draw::rect({1, 1, 2, 2}, {1, 1, 1, 1});
    draw::pop_matrix();
    draw::pop_matrix();
    draw::pop_matrix(); // one pop too many leaves the identity in place
    draw::rect({1, 1, 2, 2}, {2.0f, -1.0f, 0.999f, 1.0f});
    const auto r = draw::take_recording();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].shape, draw::Shape::Rect);
    // Bytes are the integer part of component * 255, clamped.
    EXPECT_EQ(r[0].vertices[0].r, 127);
    EXPECT_EQ(r[0].vertices[0].g, 255);
    EXPECT_EQ(r[0].vertices[0].a, 63);
    EXPECT_EQ(r[2].vertices[0].r, 255);
    EXPECT_EQ(r[2].vertices[0].g, 0);
    // 0.999 * 255 is 254.745, which is cut and not rounded.
    EXPECT_EQ(r[2].vertices[0].b, 254);
    // The matrix pushed last applies first: corner (1, 1) is scaled to (2, 2), then moved to (12,
    // 22), and the far corner (3, 3) goes through (6, 6) to (16, 26).
    EXPECT_EQ(r[1].vertices[0].x, 12);
    EXPECT_EQ(r[1].vertices[0].y, 22);
    EXPECT_EQ(r[1].vertices[2].x, 16);
    EXPECT_EQ(r[1].vertices[2].y, 26);
    EXPECT_EQ(r[2].vertices[2].x, 3);
    EXPECT_TRUE(draw::take_recording().empty());
}

TEST(DrawRecording, EveryPrimitiveGivesTrianglesAndDegenerateOnesNothing) {
    Recording rec;
    const Color c{1, 0, 0, 1};
    draw::line(0, 0, 10, 0, 2, c);
    draw::line(5, 5, 5, 5, 2, c); // zero length: nothing
    draw::arc(50, 50, 10, 0, 3.14159f, 2, c);
    draw::poly(50, 50, 20, 5, 0, c);
    draw::poly(50, 50, 2, 5, 0, c); // not a polygon: nothing
    draw::poly_line(50, 50, 6, 5, 0, 1, c);
    const Vec2 quad[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    draw::polygon(quad, c);
    draw::rect_line({0, 0, 10, 10}, 1, c);
    draw::triangle({0, 0}, {1, 0}, {0, 1}, c);
    draw::ellipse(10, 10, 5, 3, 0, c);
    draw::ellipse_line(10, 10, 5, 3, 0, 1, c);
    draw::circle(10, 10, 5, c);
    const auto r = draw::take_recording();
    // Twelve calls leave ten entries, as the two degenerate ones add none; circle() is recorded as
    // an Ellipse.
    const draw::Shape want[] = {draw::Shape::Line,        draw::Shape::Arc,
                                draw::Shape::Poly,        draw::Shape::PolyLine,
                                draw::Shape::Polygon,     draw::Shape::RectLine,
                                draw::Shape::Triangle,    draw::Shape::Ellipse,
                                draw::Shape::EllipseLine, draw::Shape::Ellipse};
    ASSERT_EQ(r.size(), std::size(want));
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].shape, want[i]) << i;
        EXPECT_EQ(r[i].indices.size() % 3, 0u) << i;
        for (auto k : r[i].indices) EXPECT_LT(k, r[i].vertices.size()) << i;
    }
    // A 20-sided polygon: centre plus 20 rim points; the line is 2 thick.
    EXPECT_EQ(r[2].vertices.size(), 21u);
    // Vertices 0 and 3 lie on opposite sides of the horizontal line, so their distance in y is its
    // thickness.
    EXPECT_FLOAT_EQ(std::abs(r[0].vertices[0].y - r[0].vertices[3].y), 2);
}

TEST(DrawRecording, TexturesMaterialsTextAndFlushesAreRecorded) {
    Recording rec;
    // Exactly 768 by 608 pixels of four bytes, so asking for one more row below finds 3072 bytes
    // too few.
    const std::vector<std::uint8_t> px(768 * 608 * 4, 255);
    const auto atlas = draw::texture_rgba(px, 768, 608);
    ASSERT_TRUE(atlas);
    EXPECT_FALSE(draw::texture_rgba(px, 768, 609)); // too few pixels
    draw::texture_rect(atlas, {10, 10, 44, 33}, {1, 1, 1, 0.5f}, Rect{674, 420, 44, 33});
    auto m = draw::material("void main(){}", "void main(){}");
    draw::set_uniform(m, "u_tint", std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f});
    draw::set_uniform(m, "u_bad", std::vector<float>{1, 2, 3, 4, 5}); // no such GLSL type
    draw::use_material(m);
    const draw::Vertex vs[3] = {draw::vertex(0, 0, {1, 0, 0, 1}), draw::vertex(1, 0, {0, 1, 0, 1}),
                                draw::vertex(0, 1, {0, 0, 1, 1})};
    const std::uint16_t is[3] = {0, 1, 2};
    draw::mesh(vs, is, &atlas);
    draw::use_default();
    draw::flush();
    draw::clear({0, 0, 0, 1});
    // std::get throws if load() returned another alternative, so a font that fails to load ends
    // the test here.
    auto font = std::get<pool_platform::text::Font>(
        pool_platform::text::load(pool_platform::assets::font_main(), "main"));
    const float w = pool_platform::text::draw(font, "Hello", 5, 30, 20, 1, {1, 1, 1, 1});

    const auto r = draw::take_recording();
    // Texture, mesh, flush, clear and text make five entries; setting uniforms and switching
    // materials add none of their own.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].shape, draw::Shape::Texture);
    EXPECT_EQ(r[0].texture, atlas.id());
    // The source rectangle is divided by the texture size: left edge 674 / 768, bottom edge (420 +
    // 33) / 608.
    EXPECT_FLOAT_EQ(r[0].vertices[0].u, 674.0f / 768.0f);
    EXPECT_FLOAT_EQ(r[0].vertices[2].v, 453.0f / 608.0f);
    EXPECT_EQ(r[0].vertices[0].a, 127);
    EXPECT_EQ(r[1].shape, draw::Shape::Mesh);
    EXPECT_EQ(r[1].material, m.id());
    EXPECT_EQ(r[1].vertices[1].g, 255);
    EXPECT_EQ(draw::uniform_value(m, "u_tint"), (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_TRUE(draw::uniform_value(m, "u_bad").empty());
    EXPECT_EQ(r[2].shape, draw::Shape::Flush);
    EXPECT_EQ(r[3].shape, draw::Shape::Clear);
    EXPECT_EQ(r[4].shape, draw::Shape::Text);
    EXPECT_EQ(r[4].text, "Hello");
    EXPECT_EQ(r[4].font, "main");
    // use_default() came before the text, so its entry carries material 0 and not the id of m.
    EXPECT_EQ(r[4].material, 0u);
    EXPECT_FLOAT_EQ(r[4].args[3], w);
    EXPECT_GT(w, 30);
}

TEST(DrawRecording, TrianglesWithStrayIndicesAreDropped) {
    Recording rec;
    const draw::Vertex vs[3] = {draw::vertex(0, 0, {1, 1, 1, 1}), draw::vertex(1, 0, {1, 1, 1, 1}),
                                draw::vertex(0, 1, {1, 1, 1, 1})};
    const std::uint16_t is[8] = {0, 1, 2, 0, 2, 3, 1, 2}; // second triangle reads past the end
    // Eight indices make two triples and two left over. The first triple fits the three vertices,
    // the second names vertex 3, and the pair 1, 2 is no triangle, so just the first three indices
    // survive.
    draw::mesh(vs, is);
    const auto r = draw::take_recording();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].indices, (std::vector<std::uint16_t>{0, 1, 2}));
}

TEST(DrawRecording, NothingIsKeptWithoutABackend) {
    // Drawn before begin_recording(), so it must not turn up in the recording started further
    // down.
    draw::rect({0, 0, 1, 1}, {1, 1, 1, 1});
    EXPECT_FALSE(draw::recording());
    EXPECT_FALSE(draw::capture());
    draw::begin_recording(10, 10);
    EXPECT_TRUE(draw::take_recording().empty());
    draw::end_recording();
}
