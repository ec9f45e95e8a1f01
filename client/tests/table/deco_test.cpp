#include "client/src/table/deco.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "client/src/table/cue_art.h"
#include "client/src/table/gear.h"
#include "platform/src/assets.h"
#include "platform/src/image.h"

namespace pool_client::deco {
namespace {

namespace draw = pool_platform::draw;
namespace image = pool_platform::image;

TEST(DecoHoles, EmbeddedTableAndItsReading) {
    const float want[8][3] = {{0.4961f, 0.5508f, 0.3379f}, {0.5039f, 0.5117f, 0.3633f},
                              {0.5020f, 0.5254f, 0.3418f}, {0.5000f, 0.5449f, 0.3271f},
                              {0.5000f, 0.5137f, 0.3037f}, {0.4980f, 0.5078f, 0.2979f},
                              {0.5020f, 0.5234f, 0.3564f}, {0.4980f, 0.4902f, 0.3008f}};
    ASSERT_EQ(hole_table().front(), '#');
    for (std::uint8_t k = 1; k <= 8; ++k) {
        const auto h = hole_of(hole_table(), k);
        ASSERT_TRUE(h) << int(k);
        EXPECT_FLOAT_EQ(h->cx, want[k - 1][0]);
        EXPECT_FLOAT_EQ(h->cy, want[k - 1][1]);
        EXPECT_FLOAT_EQ(h->r, want[k - 1][2]);
    }
    EXPECT_FALSE(hole_of(hole_table(), 0));
    EXPECT_FALSE(hole_of(hole_table(), 9));

    // Comments, short rows, bad numbers and other kinds are skipped; the first
    // good row wins; a leading "+" is read.
    const std::string_view t = "# 3 0.1 0.1 0.1\r\n"
                               "3 0.2 0.2\r\n"
                               "3 0.3 x 0.3\r\n"
                               "33 0.4 0.4 0.4\r\n"
                               "-3 0.5 0.5 0.5\r\n"
                               "+3\t0.6  0.7 0.8\r\n"
                               "3 0.9 0.9 0.9\r\n";
    const auto h = hole_of(t, 3);
    ASSERT_TRUE(h);
    EXPECT_FLOAT_EQ(h->cx, 0.6f);
    EXPECT_FLOAT_EQ(h->cy, 0.7f);
    EXPECT_FLOAT_EQ(h->r, 0.8f);
    EXPECT_FALSE(hole_of("", 3));
}

std::array<std::uint8_t, 4> px(const image::Image& img, int x, int y) {
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * img.channels;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2],
            img.channels == 4 ? img.pixels[i + 3] : std::uint8_t(255)};
}

// The holes are empty and the ring closes right around them.
TEST(DecoFrames, PicturesLeaveTheirHoleClear) {
    for (std::uint8_t k = 1; k <= 8; ++k) {
        SCOPED_TRACE(int(k));
        const auto bytes = pool_platform::assets::find("deco/frame_" + std::to_string(k) + ".png");
        ASSERT_TRUE(bytes);
        const auto img = image::decode(*bytes, 4);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, 256u);
        ASSERT_EQ(img->height, 256u);
        const auto h = *hole_of(hole_table(), k);
        const float cx = h.cx * 256, cy = h.cy * 256, r = h.r * 256;
        for (int i = 0; i < 16; ++i) {
            const float a = float(i) * 0.3927f;
            EXPECT_EQ(
                px(*img, int(cx + 0.9f * r * std::cos(a)), int(cy + 0.9f * r * std::sin(a)))[3], 0);
            EXPECT_GT(px(*img, int(cx + (r + 5) * std::cos(a)), int(cy + (r + 5) * std::sin(a)))[3],
                      200);
        }
        EXPECT_EQ(px(*img, int(cx), int(cy))[3], 0);
    }
}

TEST(DecoFrames, DrawnOnThePhotoDisc) {
    draw::begin_recording(400, 300);
    gear::frame(100, 100, 20, 3, 0.5f);
    auto rec = draw::take_recording();
    ASSERT_EQ(rec.size(), 1u);
    ASSERT_EQ(rec[0].shape, draw::Shape::Texture);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& v : rec[0].vertices) {
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x),
        y1 = std::max(y1, v.y);
    }
    EXPECT_NEAR(x0, 100 - 29.96f, 0.01f);
    EXPECT_NEAR(y0, 100 - 31.36f, 0.01f);
    EXPECT_NEAR(x1 - x0, 59.68f, 0.01f);
    EXPECT_NEAR(rec[0].color.a, 0.5f, 1e-6f);

    // No frame for kind 0; the plain gold ring past the last kind.
    gear::frame(100, 100, 20, 0, 1);
    EXPECT_TRUE(draw::take_recording().empty());
    gear::frame(100, 100, 20, 9, 1);
    rec = draw::take_recording();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].shape, draw::Shape::PolyLine);
    EXPECT_NEAR(rec[0].color.a, 0.8f, 1e-6f);
    draw::end_recording();
}

TEST(CuePictures, TallWithTheTipOnTop) {
    const unsigned widths[10] = {61, 73, 59, 57, 70, 52, 60, 60, 63, 48};
    for (std::size_t k = 0; k < cue_art::PICTURES; ++k) {
        SCOPED_TRACE(k);
        const auto bytes = pool_platform::assets::find("cues/cue_" + std::to_string(k) + ".png");
        ASSERT_TRUE(bytes);
        const auto img = image::decode(*bytes, 4);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, widths[k]);
        EXPECT_EQ(img->height, 560u);
        EXPECT_GT(px(*img, int(img->width / 2), 3)[3], 200); // the tip
        EXPECT_EQ(px(*img, 0, 200)[3], 0);                   // beside the shaft
        ASSERT_TRUE(cue_art::picture(k));
    }
}

std::size_t count(const std::vector<draw::Record>& rec, draw::Shape s) {
    std::size_t n = 0;
    for (const auto& r : rec) n += r.shape == s;
    return n;
}

TEST(CuePictures, EffectsFollowTheClock) {
    draw::begin_recording(800, 400);
    // Storm strikes for 0.39 s of every 1.3 s: seven double segments, then none.
    gear::cue_thick(100, 200, 1, 0, 4, 0.5f, 9, 1, 0.2);
    EXPECT_EQ(count(draw::take_recording(), draw::Shape::Line), 14u);
    gear::cue_thick(100, 200, 1, 0, 4, 0.5f, 9, 1, 0.5);
    EXPECT_EQ(count(draw::take_recording(), draw::Shape::Line), 0u);
    // The picture lies along the cue: 140 cm long from the tip.
    gear::cue_thick(100, 200, 0, 1, 3, 0.5f, 6, 1, 0.0);
    const auto rec = draw::take_recording();
    const draw::Record* pic = nullptr;
    for (const auto& r : rec)
        if (r.shape == draw::Shape::Mesh && r.texture != 0) pic = &r;
    ASSERT_TRUE(pic);
    EXPECT_NEAR(pic->vertices[0].y, 200, 1e-3f); // top row at the tip
    EXPECT_NEAR(pic->vertices[2].y, 200 + 420, 1e-3f);
    draw::end_recording();
}

// "Diamond" twinkles in the hue of the rainbow trail: every lightened pure
// colour it draws is one the trail gives for a twinkle's phase, sectors 2 and
// 4 (green to cyan, blue to magenta) included.
TEST(CuePictures, DiamondTakesTheRainbowHue) {
    draw::begin_recording(800, 400);
    std::array<std::size_t, 6> seen{};
    for (int step = 0; step < 40; ++step) {
        const float t = 0.25f * float(step);
        std::vector<std::pair<std::array<float, 3>, int>> want;
        for (int i = 0; i < 6; ++i) {
            const float p = 0.13f * float(i) + 0.2f * t;
            gear::trail_dot(3, 0, 0, 10, 0, p);
            const auto c = draw::take_recording().at(0).color;
            float fr = std::fmod(p, 1.0f);
            if (fr < 0) fr += 1;
            want.push_back({{c.r, c.g, c.b}, std::min(int(6 * fr), 5)});
        }
        gear::cue_thick(100, 200, 1, 0, 4, 0.5f, 11, 1, t);
        for (const auto& r : draw::take_recording()) {
            const std::array<float, 3> got{r.color.r, r.color.g, r.color.b};
            // Lightened pure hues: one channel at 0.2, one at 1.
            if (r.shape != draw::Shape::Poly || std::count(got.begin(), got.end(), 0.2f) == 0 ||
                std::count(got.begin(), got.end(), 1.0f) == 0)
                continue;
            const auto hit = std::find_if(want.begin(), want.end(),
                                          [&](const auto& w) { return w.first == got; });
            ASSERT_NE(hit, want.end())
                << "t " << t << ": " << got[0] << " " << got[1] << " " << got[2];
            ++seen[std::size_t(hit->second)];
        }
    }
    EXPECT_GT(seen[2], 0u);
    EXPECT_GT(seen[4], 0u);
    draw::end_recording();
}

// The drawn cues, pointing right from (100, 200) with L = 4 and C = 2 at
// t = 0: where each look's telling part lies in the cue's frame (s along, o
// across) and its colour.
TEST(CueLooks, DrawnKindsAtTimeZero) {
    draw::begin_recording(800, 400);
    const float L = 4, C = 2;
    const auto frame = [&](const draw::Vertex& v) {
        return std::pair{(v.x - 100) / L, (v.y - 200) / C};
    };
    const auto same = [](const pool_platform::Color& c, float r, float g, float b, float a) {
        return std::abs(c.r - r / 255.0f) < 1e-5f && std::abs(c.g - g / 255.0f) < 1e-5f &&
               std::abs(c.b - b / 255.0f) < 1e-5f && std::abs(c.a - a) < 1e-5f;
    };
    // The first triangle in a colour: a band's (s0, w0) corner, then (s1, -w1).
    const auto band = [&](const std::vector<draw::Record>& rec, float r, float g, float b,
                          float a) {
        for (const auto& x : rec)
            if (x.shape == draw::Shape::Triangle && same(x.color, r, g, b, a))
                return std::array{frame(x.vertices[0]), frame(x.vertices[2])};
        ADD_FAILURE() << "no band in " << r << " " << g << " " << b << " " << a;
        return std::array<std::pair<float, float>, 2>{};
    };
    const auto has_shadow = [&](const std::vector<draw::Record>& rec) {
        return std::any_of(rec.begin(), rec.end(), [&](const draw::Record& x) {
            return x.shape == draw::Shape::Triangle && same(x.color, 0, 0, 0, 0.3f);
        });
    };
    const auto cue = [&](std::uint8_t kind, float dx = 1, float dy = 0, float alpha = 1) {
        draw::take_recording();
        gear::cue_thick(100, 200, dx, dy, L, 0.5f, kind, alpha, 0.0);
        return draw::take_recording();
    };
    const auto near = [](std::pair<float, float> p, float s, float o) {
        return std::abs(p.first - s) < 1e-3f && std::abs(p.second - o) < 1e-3f;
    };

    // Classic: maple shaft 0 to 95, dark butt; kind 200 is the same drawing.
    const auto classic = cue(0);
    EXPECT_TRUE(has_shadow(classic));
    auto b = band(classic, 226, 196, 140, 1);
    EXPECT_TRUE(near(b[0], 0, 0.65f) && near(b[1], 95, -1.1f));
    b = band(classic, 70, 36, 22, 1);
    EXPECT_TRUE(near(b[0], 95, 1.1f) && near(b[1], 140, -1.45f));
    const auto other = cue(200);
    ASSERT_EQ(other.size(), classic.size());
    for (std::size_t i = 0; i < other.size(); ++i) {
        EXPECT_EQ(other[i].vertices[0].x, classic[i].vertices[0].x);
        EXPECT_EQ(other[i].color.r, classic[i].color.r);
    }
    // The shadow falls right and down whichever way the cue points.
    for (const auto& [dx, dy] : {std::pair{1.0f, 0.0f}, {-1, 0}, {0, 1}, {0, -1}}) {
        const auto rec = cue(0, dx, dy);
        ASSERT_TRUE(has_shadow(rec));
        const auto& v = rec[0].vertices[0]; // corner (0, 0.7) of the shadow band
        EXPECT_NEAR(v.x - (100 - dy * 0.7f * C), 0.6f * C, 1e-4f) << dx << " " << dy;
        EXPECT_NEAR(v.y - (200 + dx * 0.7f * C), 1.0f * C, 1e-4f) << dx << " " << dy;
    }
    // Bat: the thick barrel at the ball.
    const auto bat = cue(1);
    EXPECT_TRUE(has_shadow(bat));
    b = band(bat, 214, 168, 104, 1);
    EXPECT_TRUE(near(b[0], 0, 1.75f) && near(b[1], 42, -1.9f));
    // Thermometer: no shadow, the column from 73 to 132.
    const auto thermo = cue(2);
    EXPECT_FALSE(has_shadow(thermo));
    b = band(thermo, 222, 40, 44, 1);
    EXPECT_TRUE(near(b[0], 73, 0.2f) && near(b[1], 132, -0.2f));
    // Icicle: its glint at s = 14, invisible, first point straight up.
    const auto ice = cue(3);
    EXPECT_TRUE(has_shadow(ice));
    const auto glint = std::find_if(ice.begin(), ice.end(), [&](const draw::Record& x) {
        return x.shape == draw::Shape::Triangle && same(x.color, 255, 255, 255, 0);
    });
    ASSERT_NE(glint, ice.end());
    EXPECT_TRUE(near(frame(glint->vertices[0]), 14, 0));
    EXPECT_NEAR(glint->vertices[1].x, 100 + 14 * L, 1e-3f);
    EXPECT_NEAR(glint->vertices[1].y, 200 - 0.9f * C, 1e-3f);
    // Magic wand: the glow disc of radius 4.2 and the star's first point up.
    const auto wand = cue(4);
    EXPECT_TRUE(has_shadow(wand));
    const auto glow = std::find_if(wand.begin(), wand.end(), [&](const draw::Record& x) {
        return x.shape == draw::Shape::Poly && same(x.color, 244, 196, 64, 0.16f);
    });
    ASSERT_NE(glow, wand.end());
    EXPECT_NEAR(glow->args[3], 4.2f * C, 1e-4f);
    EXPECT_NEAR(glow->args[0], 100 + 146 * L, 1e-3f);
    const auto star = std::find_if(wand.begin(), wand.end(), [&](const draw::Record& x) {
        return x.shape == draw::Shape::Triangle && same(x.color, 244, 196, 64, 1) &&
               near(frame(x.vertices[0]), 146, 0);
    });
    ASSERT_NE(star, wand.end());
    EXPECT_NEAR(star->vertices[1].x, 100 + 146 * L, 1e-3f);
    EXPECT_NEAR(star->vertices[1].y, 200 - 3.1f * C, 1e-3f);
    // Half the alpha halves every alpha, the shadow's included.
    const auto faint = cue(4, 1, 0, 0.5f);
    ASSERT_EQ(faint.size(), wand.size());
    for (std::size_t i = 0; i < faint.size(); ++i)
        EXPECT_NEAR(faint[i].color.a, wand[i].color.a * 0.5f, 1e-6f);
    // Light saber: no shadow, the outermost glow at 0.1 x 0.92.
    const auto saber = cue(5);
    EXPECT_FALSE(has_shadow(saber));
    b = band(saber, 50, 190, 255, 0.092f);
    EXPECT_TRUE(near(b[0], 0, 2.9f) && near(b[1], 100, -2.9f));
    // Six Seven: the shaft an eighth of the way to pink, a gold 6 and a pink 7.
    const auto six = cue(16);
    EXPECT_TRUE(has_shadow(six));
    b = band(six, 255, 214 - 0.125f * 124, 80 + 0.125f * 120, 1);
    EXPECT_TRUE(near(b[0], 0, 0.65f) && near(b[1], 95, -1.1f));
    int gold = 0, pink = 0;
    for (const auto& x : six) {
        if (x.shape != draw::Shape::Line) continue;
        EXPECT_NEAR(x.args[4], std::max(0.32f * C, 1.0f), 1e-6f);
        gold += same(x.color, 255, 214, 80, 1) && x.args[0] >= 100 + 104 * L - 1e-3f &&
                x.args[0] <= 100 + 112 * L + 1e-3f;
        pink += same(x.color, 255, 90, 200, 1) && x.args[0] >= 100 + 122 * L - 1e-3f &&
                x.args[0] <= 100 + 130 * L + 1e-3f;
    }
    EXPECT_EQ(gold, 6);
    EXPECT_EQ(pink, 3);
    draw::end_recording();
}

// A trail mark keeps its place through its life; only size and alpha age.
TEST(GearTrail, SameMarkAtEveryAgeAndTheHueWraps) {
    draw::begin_recording(400, 300);
    gear::trail_dot(1, 100, 100, 10, 0.1f, 0.37f);
    const auto young = draw::take_recording();
    gear::trail_dot(1, 100, 100, 10, 0.8f, 0.37f);
    const auto old = draw::take_recording();
    ASSERT_EQ(young.size(), 3u);
    ASSERT_EQ(old.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(young[i].args[0], old[i].args[0]);
        EXPECT_EQ(young[i].args[1], old[i].args[1]);
        EXPECT_GT(young[i].color.a, old[i].color.a);
    }
    gear::trail_dot(3, 100, 100, 10, 0, 1.0f);
    const auto rainbow = draw::take_recording();
    ASSERT_EQ(rainbow.size(), 1u);
    EXPECT_FLOAT_EQ(rainbow[0].color.r, 1.0f);
    EXPECT_FLOAT_EQ(rainbow[0].color.g, 0.2f);
    EXPECT_FLOAT_EQ(rainbow[0].color.b, 0.2f);
    // Flame: alpha 0.85 below a = 0.35, 0.8 sqrt(1 - a) from it on.
    gear::trail_dot(4, 100, 100, 10, 0.3499f, 0.5f);
    EXPECT_FLOAT_EQ(draw::take_recording()[0].color.a, 0.85f);
    gear::trail_dot(4, 100, 100, 10, 0.35f, 0.5f);
    EXPECT_NEAR(draw::take_recording()[0].color.a, 0.8f * std::sqrt(0.65f), 1e-6f);
    gear::trail_dot(7, 100, 100, 10, 0.3f, 0.5f);
    gear::burst(0, 100, 100, 10, 0.3f, {1, 1, 1, 1}, 4);
    EXPECT_TRUE(draw::take_recording().empty());
    // Fireworks: one wave before a = 0.28, both after.
    gear::burst(3, 100, 100, 10, 0.2f, {1, 0, 0, 1}, 4);
    EXPECT_EQ(draw::take_recording().size(), 42u);
    gear::burst(3, 100, 100, 10, 0.3f, {1, 0, 0, 1}, 4);
    EXPECT_EQ(draw::take_recording().size(), 84u);
    draw::end_recording();
}

} // namespace
} // namespace pool_client::deco
