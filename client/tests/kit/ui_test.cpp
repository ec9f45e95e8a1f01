/*
 * Checks the interface widgets by running them without a window and reading back what they drew
 * and what they reported. A test calls a widget with a made-up pointer state, then empties the
 * list of drawn records with take() or texts() and compares shapes, vertices and arguments with
 * numbers worked out by hand. Records pile up between calls, so a test that skips an earlier
 * widget's output has to empty the list before the draw it wants to measure. The tests also switch
 * shared state: the language, where 5 is Arabic and mirrors some layouts, the BLOCKED flag, and a
 * click counter that is compared with its earlier value.
 */
#include "client/src/kit/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/tests/kit/kit_fixture.h"

namespace {

using namespace kit_test;
using draw::Shape;
using ui::Rect;

// Adds nothing to Kit; the separate name makes these tests a suite of their own.
class Ui : public Kit {};

// Each comparison adds 0 or 1, so text, polygons and other shapes in the same list do not count.
std::size_t meshes(const std::vector<draw::Record>& rs) {
    std::size_t n = 0;
    for (const auto& r : rs) n += r.shape == Shape::Mesh;
    return n;
}

TEST_F(Ui, TouchEdgesRulesAndCue) {
    const Rect r{10, 20, 100, 40};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rectangle spans 10 to 110 and 20 to 60 with all its edges included, so (110, 60) still
    // hovers while 110.001 does not. A NaN coordinate must count as outside.
    struct Case {
        float x, y;
        bool hover;
    } cases[] = {{110, 60, true},      {10, 20, true},   {110.001f, 40, false},
                 {50, 60.001f, false}, {nan, 30, false}, {9.999f, 30, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ui::touch(r, true, at(c.x, c.y)).hover, c.hover) << c.x << "," << c.y;
    }
    // A release over the rectangle clicks wherever the press began, once.
    const auto before = ui::click_count();
    // The last two flags of at() are the button being down and the button being released on this
    // frame.
    ui::Input in = at(50, 40, false, true);
    in.press_at = {500, 300};
    EXPECT_TRUE(ui::touch(r, true, in).clicked);
    EXPECT_EQ(ui::click_count(), before + 1);
    // Held on every frame the button is down over it.
    EXPECT_TRUE(ui::touch(r, true, at(50, 40, true)).held);
    // Disabled or blocked: nothing, and no cue.
    const auto n = ui::click_count();
    // The pointer is inside with both flags set, so an enabled button would report hover, held and
    // clicked all at once; only the disabled state can silence them.
    const ui::Touch off = ui::touch(r, false, at(50, 40, true, true));
    EXPECT_FALSE(off.hover || off.held || off.clicked);
    ui::BLOCKED = true;
    const ui::Touch blocked = ui::touch(r, true, at(50, 40, true, true));
    EXPECT_FALSE(blocked.hover || blocked.held || blocked.clicked);
    EXPECT_EQ(ui::click_count(), n);
}

TEST_F(Ui, PrimitiveMeshesHaveTheirSizes) {
    const Rect r{10, 10, 100, 40};
    // The counts follow from an outline of 28 points, seven for each corner. A filled shape adds a
    // centre: 29 vertices and 28 triangles, 84 indices. A band joins two outlines: 56 vertices and
    // 28 quads of two triangles, 168 indices. The glow is a centre with 40 points around it: 41
    // and 120.
    struct Case {
        const char* name;
        void (*draw)(const Rect&);
        std::size_t vertices; // 0: nothing drawn
        std::size_t indices;
    } cases[] = {
        {"rrect",
         [](const Rect& x) {
             ui::rrect(x, 8, {1, 0, 0, 1}, {0, 0, 1, 1});
         },
         29, 84},
        {"rrect h=0",
         [](const Rect& x) {
             ui::rrect({x.x, x.y, x.w, 0}, 8, {}, {});
         },
         0, 0},
        {"rrect_line",
         [](const Rect& x) {
             ui::rrect_line(x, 8, 2, {1, 1, 1, 1});
         },
         56, 168},
        {"rrect_line 5 on 10",
         [](const Rect&) {
             // Two strokes of 5 use up the whole side of 10 and leave no inner outline, so nothing
             // is drawn; at 4.9 a gap of 0.2 remains and the band is complete.
             ui::rrect_line({0, 0, 10, 10}, 2, 5, {});
         },
         0, 0},
        {"rrect_line 4.9 on 10",
         [](const Rect&) {
             ui::rrect_line({0, 0, 10, 10}, 2, 4.9f, {});
         },
         56, 168},
        {"halo",
         [](const Rect& x) {
             ui::halo(x, 8, 10, {1, 1, 1, 1});
         },
         56, 168},
        {"halo width 0",
         [](const Rect& x) {
             ui::halo(x, 8, 0, {1, 1, 1, 1});
         },
         0, 0},
        {"glow",
         [](const Rect&) {
             ui::glow(5, 5, 10, {1, 1, 1, 1});
         },
         41, 120},
    };
    for (const Case& k : cases) {
        take();
        k.draw(r);
        const auto rs = take();
        if (k.vertices == 0) {
            EXPECT_TRUE(rs.empty()) << k.name;
            continue;
        }
        // Must stop the test on failure, because the next lines index the first record.
        ASSERT_EQ(rs.size(), 1u) << k.name;
        EXPECT_EQ(rs[0].vertices.size(), k.vertices) << k.name;
        EXPECT_EQ(rs[0].indices.size(), k.indices) << k.name;
    }
    // One shadow is four meshes; the count for the disabled plate further down relies on the same
    // number.
    ui::shadow(r, 8, 6);
    EXPECT_EQ(meshes(take()), 4u);
}

TEST_F(Ui, OutlineGradientAndHaloGeometry) {
    // Gradient: the centre takes the middle colour, the top edge the top one.
    ui::rrect({0, 0, 100, 40}, 20, {1, 0, 0, 1}, {0, 0, 1, 1});
    auto rs = take();
    ASSERT_EQ(rs.size(), 1u);
    // Vertex 0 is the centre and the outline starts at vertex 1. Halfway between 255 and 0 is
    // 127.5, which is cut to 127, not rounded up.
    EXPECT_EQ(rs[0].vertices[0].r, 127);
    EXPECT_EQ(rs[0].vertices[0].b, 127);
    // Radius h/2: a pill, its first point the right end of the top edge.
    EXPECT_FLOAT_EQ(rs[0].vertices[1].x, 80);
    EXPECT_FLOAT_EQ(rs[0].vertices[1].y, 0);
    EXPECT_EQ(rs[0].vertices[1].r, 255);
    // Radius 0: square corners, each corner's points coincide.
    const ui::Outline sq = ui::outline({0, 0, 10, 10}, 0);
    EXPECT_FLOAT_EQ(sq[0].x, 10);
    EXPECT_FLOAT_EQ(sq[6].x, 10);
    EXPECT_FLOAT_EQ(sq[6].y, 0);
    // A halo of width 10 reaches 10 px beyond every side, transparent there.
    ui::halo({20, 20, 60, 30}, 0, 10, {1, 1, 1, 1});
    rs = take();
    ASSERT_EQ(rs.size(), 1u);
    float minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    // The first 28 vertices are the outer ring. The box runs from 20 to 80 and from 20 to 50, so
    // 10 px more on each side gives 10 to 90 and 10 to 60.
    for (std::size_t i = 0; i < 28; ++i) {
        const auto& v = rs[0].vertices[i];
        EXPECT_EQ(v.a, 0);
        minx = std::min(minx, v.x);
        maxx = std::max(maxx, v.x);
        miny = std::min(miny, v.y);
        maxy = std::max(maxy, v.y);
    }
    EXPECT_FLOAT_EQ(minx, 10);
    EXPECT_FLOAT_EQ(maxx, 90);
    EXPECT_FLOAT_EQ(miny, 10);
    EXPECT_FLOAT_EQ(maxy, 60);
}

TEST_F(Ui, SheenSweepsOncePerPeriodInsideTheOutline) {
    const Rect r{100, 100, 200, 50};
    // Only the time within the 6.5 s period matters: 6.9 is 0.4 into the second period and 13.3 is
    // 0.3 into the third, both in the sweep, while 13.9 is 0.9 in and past it.
    struct Case {
        double time;
        bool drawn;
    } cases[] = {{0.0, false}, {0.4, true}, {0.6, true},  {0.86, false},
                 {3.0, false}, {6.9, true}, {13.3, true}, {13.9, false}};
    for (const Case& c : cases) {
        ui::sheen(r, 25, c.time, 6.5f, 0, 1);
        const auto rs = take();
        EXPECT_EQ(!rs.empty(), c.drawn) << c.time;
        // The band enters and leaves across the sides, so its vertices have to be trimmed to the
        // rectangle; 0.01 allows for float error.
        for (const auto& m : rs) {
            for (const auto& v : m.vertices) {
                EXPECT_GE(v.x, r.x - 0.01f);
                EXPECT_LE(v.x, r.x + r.w + 0.01f);
            }
        }
    }
}

TEST_F(Ui, RoundedSquarePathAndPartialStroke) {
    // The path starts at the middle of the top edge and runs clockwise. Point 36 ends the last
    // corner, at -10 + 4 = -6 on the top edge.
    const auto path = ui::rsq_path(0, 0, 10, 4);
    EXPECT_FLOAT_EQ(path[0].x, 0);
    EXPECT_FLOAT_EQ(path[0].y, -10);
    EXPECT_NEAR(path[36].x, -6, 1e-5);
    EXPECT_NEAR(path[36].y, -10, 1e-5);
    // A quarter of a square's perimeter ends at the middle of the right side.
    ui::rsq_stroke(0, 0, 10, 0, 2, 0.25f, {1, 1, 1, 1});
    auto rs = take();
    ASSERT_FALSE(rs.empty());
    // The round end is drawn last, and its first two arguments are its centre.
    const auto& tip = rs.back();
    EXPECT_EQ(tip.shape, Shape::Poly);
    EXPECT_NEAR(tip.args[0], 10, 1e-4);
    EXPECT_NEAR(tip.args[1], 0, 1e-4);
    ui::rsq_stroke(0, 0, 10, 0, 2, 0, {1, 1, 1, 1});
    EXPECT_TRUE(take().empty());
    // A fraction above 1 ends where a full turn does.
    ui::rsq_stroke(0, 0, 10, 3, 2, 2, {1, 1, 1, 1});
    const auto whole = take();
    ASSERT_FALSE(whole.empty());
    EXPECT_NEAR(whole.back().args[0], 0, 1e-4); // back at the top centre
    EXPECT_NEAR(whole.back().args[1], -10, 1e-4);
}

TEST_F(Ui, CoinsTextGroupsAndSigns) {
    // The smallest 64-bit value has no positive counterpart in the signed type, so its digits
    // cannot be had by simply negating it. Groups are parted by a narrow no-break space, and the
    // sign is U+2212, not a hyphen.
    struct Case {
        std::int64_t amount;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1\u202F000"},
                 {1234567, "1\u202F234\u202F567"},
                 {-1000, "\u22121\u202F000"},
                 {std::numeric_limits<std::int64_t>::min(),
                  "\u22129\u202F223\u202F372\u202F036\u202F854\u202F775\u202F808"}};
    for (const Case& c : cases) EXPECT_EQ(ui::coins_text(c.amount), c.text) << c.amount;
}

TEST_F(Ui, BadgeAndAvatarText) {
    // A badge has room for two digits, so 100 and more is held at 99.
    for (auto [count, shown] : {std::pair{7ull, "7"}, {42ull, "42"}, {100ull, "99"}}) {
        ui::count_badge(font(), 50, 50, count, 10);
        EXPECT_EQ(drawn_text(), shown);
    }
    // The palette hash wraps in 32 bits; the same name gives the same colour.
    EXPECT_EQ(ui::avatar_colour(""), 1);
    // The hash starts at 7 and runs over UTF-8 bytes, not characters. They are read as unsigned,
    // since Cyrillic bytes are above 127 and could be negative as plain char. An empty name keeps
    // 7, and 7 % 6 = 1.
    std::uint32_t h = 7;
    for (unsigned char b : std::string("Анна-Мария Long Name")) h = h * 31u + b;
    EXPECT_EQ(ui::avatar_colour("Анна-Мария Long Name"), static_cast<int>(h % 6));
    EXPECT_EQ(ui::initial("ёжик"), "Ё");
    EXPECT_EQ(ui::initial("straße"), "S");
    EXPECT_EQ(ui::initial("ßig"), "SS");
    // The full mapping, from the project's Unicode tables: one letter may give several.
    EXPECT_EQ(ui::initial("ǰan"), "J\u030C");
    EXPECT_EQ(ui::initial("\u0390ris"), "\u0399\u0308\u0301");
    EXPECT_EQ(ui::initial("\u0587"), "\u0535\u0552");
    // The digraph becomes its uppercase form, not the titlecase one whose second letter stays
    // small.
    EXPECT_EQ(ui::initial("ǆ"), "Ǆ");
    EXPECT_EQ(ui::upper(U'\u1F80'), U"\u1F08\u0399");
    EXPECT_EQ(ui::upper(U'µ'), U"\u039C");
    EXPECT_EQ(ui::upper(U'7'), U"7");
    EXPECT_EQ(ui::initial(""), "");
    ui::avatar(font(), "", 50, 50, 20, 1, {1, 1, 1, 1});
    const auto rs = take();
    // Entry 1 of the palette is the colour of the empty name, so the disc is still painted though
    // there is no letter to put on it.
    bool letter = false, palette = false;
    for (const auto& r : rs) {
        letter = letter || r.shape == Shape::Text;
        palette = palette || (r.shape == Shape::Poly && r.color.r == ui::AVATAR_PALETTE[1].r &&
                              r.color.g == ui::AVATAR_PALETTE[1].g);
    }
    EXPECT_FALSE(letter);
    EXPECT_TRUE(palette);
}

TEST_F(Ui, PlateScalesDisablesAndClicks) {
    const Rect r{100, 100, 200, 50};
    auto body = [&](const ui::Plate& p) { return p.drawn; };
    // A held plate shrinks to 194 of 200 and a hovered one grows to 204; holding alone does not
    // click, the release does.
    const ui::Plate held = ui::plate(r, ui::Style::Gold, true, at(150, 120, true));
    EXPECT_FLOAT_EQ(body(held).w, 200 * 0.97f);
    EXPECT_FALSE(held.clicked);
    EXPECT_FLOAT_EQ(ui::plate(r, ui::Style::Gold, true, at(150, 120)).drawn.w, 200 * 1.02f);
    EXPECT_TRUE(ui::plate(r, ui::Style::Green, true, at(150, 120, false, true)).clicked);
    // Drops the meshes of the three plates above, so that the count below covers the disabled
    // plate alone.
    take();
    // Disabled: no halo, gloss or sweep, never grows, never clicks.
    const ui::Plate off = ui::plate(r, ui::Style::Gold, false, at(150, 120, false, true));
    EXPECT_FALSE(off.clicked);
    EXPECT_FLOAT_EQ(off.drawn.w, 200);
    EXPECT_EQ(off.label.r, ui::DIM.r);
    EXPECT_EQ(meshes(take()), 4u + 1u + 1u); // shadow, body, rim
    // The gold sweep draws only for gold plates, in its window.
    ui::Input in = nowhere();
    in.time = 0.3;
    ui::plate({0, 100, 200, 50}, ui::Style::Gold, true, in);
    const std::size_t gold = meshes(take());
    // Same rectangle and same time as the gold plate, so the difference in meshes comes from the
    // style alone.
    ui::plate({0, 100, 200, 50}, ui::Style::Red, true, in);
    EXPECT_GT(gold, meshes(take()));
}

TEST_F(Ui, IconButtonOrderFollowsTheLanguage) {
    const Rect r{100, 100, 240, 50};
    auto icon_and_label = [&] {
        ui::icon_button(font(), r, ui::Icon::Play, "Play", ui::Style::Glass, true, false,
                        nowhere());
        float icon_x = 0, label_x = 0;
        for (const auto& rec : take()) {
            if (rec.shape == Shape::Triangle) icon_x = rec.args[4]; // the tip
            if (rec.shape == Shape::Text) label_x = rec.args[0];
        }
        return std::pair{icon_x, label_x};
    };
    auto [ix, lx] = icon_and_label();
    EXPECT_LT(ix, lx);
    set_lang(5);
    std::tie(ix, lx) = icon_and_label();
    EXPECT_GT(ix, lx);
    // The width is kept between 120 and 300; an empty label gives exactly the lower limit.
    const float w = ui::icon_button_width(font(), "A much longer label than fits", 40, 120, 300);
    EXPECT_GE(w, 120);
    EXPECT_LE(w, 300);
    EXPECT_EQ(ui::icon_button_width(font(), "", 40, 120, 300), 120);
}

TEST_F(Ui, IconsFollowTheirRules) {
    // Icons are centred on x = 100, which is why the arrow checks below compare with 100.
    auto shot = [&](ui::Icon k, float m = 20) {
        ui::icon(k, 100, 100, m, {1, 1, 1, 1});
        return take();
    };
    const auto off = shot(ui::Icon::SoundOff), muted = shot(ui::Icon::Muted);
    ASSERT_EQ(off.size(), muted.size());
    for (std::size_t i = 0; i < off.size(); ++i) EXPECT_EQ(off[i].args, muted[i].args);
    // The stroke width never goes below 1.4.
    const auto plus = shot(ui::Icon::Plus, 5);
    ASSERT_EQ(plus.size(), 2u);
    EXPECT_FLOAT_EQ(plus[0].args[4], 1.3f * 1.4f);
    // Back points left, and right in Arabic: its round tip is the dot.
    auto tip_x = [&] {
        for (const auto& r : shot(ui::Icon::Back)) {
            if (r.shape == Shape::Poly) return r.args[0];
        }
        return 0.0f;
    };
    for (int lang = 0; lang < 5; ++lang) {
        set_lang(lang);
        EXPECT_LT(tip_x(), 100) << lang;
    }
    set_lang(5);
    EXPECT_GT(tip_x(), 100);
    // Every kind draws something.
    for (int k = 0; k < ui::ICON_KINDS; ++k) EXPECT_FALSE(shot(static_cast<ui::Icon>(k)).empty());
    // A coin seen edge-on is still an ellipse 0.16 r wide; -1 draws as 1.
    ui::coin(50, 50, 10, 0, 1);
    // 1.6 is the full width from edge to edge, 0.16 times the radius 10, so a turning coin never
    // vanishes.
    auto rs = take();
    float minx = 1e9, maxx = -1e9;
    for (const auto& v : rs[1].vertices) {
        minx = std::min(minx, v.x);
        maxx = std::max(maxx, v.x);
    }
    EXPECT_NEAR(maxx - minx, 1.6f, 1e-4);
    ui::coin(50, 50, 10, 1, 1);
    const auto one = take();
    ui::coin(50, 50, 10, -1, 1);
    const auto minus = take();
    ASSERT_EQ(one.size(), minus.size());
    for (std::size_t i = 0; i < one.size(); ++i)
        EXPECT_EQ(one[i].vertices.size(), minus[i].vertices.size());
    // A globe of radius 1 has its rim 1.2 thick.
    ui::globe(50, 50, 1, {1, 1, 1, 1});
    rs = take();
    // The farthest vertex lies at 2.2, the radius 1 plus the whole thickness 1.2.
    float far = 0;
    for (const auto& v : rs[0].vertices) far = std::max(far, std::hypot(v.x - 50, v.y - 50));
    EXPECT_NEAR(far, 2.2f, 1e-4);
}

TEST_F(Ui, SegmentedChoosesOthersAndIgnoresBlocked) {
    const Rect r{0, 0, 300, 40};
    const std::string_view labels[] = {"One", "Two", "Three"};
    // The padding is 3.6 and a segment 97.6 wide, so the middles of the first and third lie at
    // 52.4 and 247.6.
    const float p = 0.09f * 40, sw = (300 - 2 * p) / 3;
    const auto before = ui::click_count();
    // A click on the segment already chosen returns no choice and gives no cue.
    EXPECT_FALSE(ui::segmented(font(), r, labels, 0, at(p + sw / 2, 20, false, true)));
    EXPECT_EQ(ui::click_count(), before);
    // Unlike touch(), the segmented control still answers while BLOCKED is set.
    ui::BLOCKED = true;
    EXPECT_EQ(ui::segmented(font(), r, labels, 0, at(p + 2.5f * sw, 20, false, true)), 2u);
    EXPECT_EQ(ui::click_count(), before + 1);
    // On the edge between two segments the later one wins.
    EXPECT_EQ(ui::segmented(font(), r, labels, 0, at(p + 2 * sw, 20, false, true)), 2u);
}

TEST_F(Ui, SliderDragRules) {
    const Rect r{100, 100, 200, 20};
    // The caller keeps this flag from frame to frame; the slider sets it on a press inside and
    // clears it once the button is up.
    bool drag = false;
    // A press outside that moves on does not start a drag.
    ui::Input in = at(50, 110, true);
    in.pressed = true;
    ui::Slid s = ui::slider(r, 0.3f, 0.5f, drag, in);
    EXPECT_FALSE(drag);
    // The pointer is now inside with the button down, but pressed is not set on this frame, so no
    // drag begins.
    s = ui::slider(r, 0.3f, 0.5f, drag, at(150, 110, true));
    EXPECT_FALSE(s.changed);
    EXPECT_FLOAT_EQ(s.value, 0.3f);
    // A press inside drags, far outside too, clamped; changed on every frame.
    in = at(200, 110, true);
    in.pressed = true;
    s = ui::slider(r, 0.3f, 0.5f, drag, in);
    EXPECT_TRUE(drag);
    EXPECT_TRUE(s.changed);
    // The knob's centre travels from half a height inside the left end to half a height inside the
    // right one: 200 - 20 = 180 px. Pointer 200 lies 90 px along it, giving 0.5.
    EXPECT_FLOAT_EQ(s.value, (200 - 100 - 10) / 180.0f);
    s = ui::slider(r, s.value, 0.5f, drag, at(900, 0, true));
    EXPECT_FLOAT_EQ(s.value, 1);
    s = ui::slider(r, s.value, 0.5f, drag, at(-900, 0, true));
    EXPECT_FLOAT_EQ(s.value, 0);
    EXPECT_TRUE(s.changed);
    s = ui::slider(r, 0.4f, 0.5f, drag, at(-900, 0));
    EXPECT_FALSE(drag);
    EXPECT_FALSE(s.changed);
    // w <= h: the divisor is 1.
    in = at(107, 110, true);
    in.pressed = true;
    // The travel would be 10 - 20 = -10. With 1 as the divisor the value is (107 - 100 - 10) / 1 =
    // -3, clamped to 0; dividing by -10 would give 0.3.
    s = ui::slider({100, 100, 10, 20}, 0, 0, drag, in);
    EXPECT_FLOAT_EQ(s.value, 0);
    drag = false;
    take();
    // Value 0 draws no gold fill; value 1 fills up to the knob.
    auto golds = [&](float v) {
        bool d = false;
        ui::slider(r, v, 0.5f, d, nowhere());
        int n = 0;
        for (const auto& rec : take()) {
            // The gold fill is told by the colour of vertex 1, the first outline point, since
            // vertex 0 holds the blended middle colour. The emptiness check has to come before the
            // indexing.
            n += rec.shape == Shape::Mesh && !rec.vertices.empty() && rec.vertices[1].r == 255 &&
                 rec.vertices[1].g == 224;
        }
        return n;
    };
    EXPECT_EQ(golds(0), 0);
    EXPECT_EQ(golds(1), 1);
}

TEST_F(Ui, TitleBlockWrapsShrinksAndAligns) {
    const float u = 40;
    const Rect box{100, 200, 300, 0};
    const std::string four(
        "This description is long enough to wrap into four lines at the first size it tries "
        "and keeps going on and on without an end in sight");
    ui::title_block(font(), "Title", 150, 300, box, four, ui::DIM, u, false);
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u); // the title and two lines, no ellipsis
    EXPECT_EQ(t[2].text.find("…"), std::string::npos);
    // The first size tried is 0.38 * 40 = 15.2, rounded to 15, so anything smaller shows that the
    // text was shrunk to get down to two lines.
    EXPECT_LT(t[1].args[2], std::round(0.38f * u));
    // Arabic, not centred: everything ends at the right edge of the box.
    set_lang(5);
    ui::title_block(font(), "Title", 150, 300, box, "Short text", ui::DIM, u, false);
    // Left end plus width gives the right end of each run, and the box ends at 100 + 300 = 400.
    for (const auto& r : texts()) EXPECT_NEAR(r.args[0] + r.args[3], 400, 2.0f);
    // An empty description still draws a card for one line.
    set_lang(1);
    // An empty line leaves no text run, so the title is the only one recorded.
    ui::title_block(font(), "Title", 150, 300, box, "", ui::DIM, u, true);
    EXPECT_EQ(texts().size(), 1u);
    // One word wider than the box breaks by characters into non-empty pieces.
    for (const auto& line :
         typeset::wrap("Supercalifragilisticexpialidocious", 60, false, font(), 15)) {
        // Each piece has to take at least one character even in a narrow box, or the splitting
        // would not advance.
        EXPECT_FALSE(line.empty());
    }
}

} // namespace
