#include "client/src/kit/typeset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/tests/kit/kit_fixture.h"
#include "platform/src/log.h"

namespace {

using namespace kit_test;
using draw::Shape;

class Typeset : public Kit {
protected:
    float width_of(std::string_view s, float size) {
        return typeset::measure(false, font(), typeset::visual(s).view(), typeset::pixel_size(size))
            .width;
    }
    // Draws one line and gives the runs drawn.
    std::vector<draw::Record> line(std::string_view s, float size, float max_width,
                                   std::uint8_t align = 0, bool heading = false) {
        take();
        typeset::set_line(heading, font(), s, 100, 100, size, {1, 1, 1, 1}, align, max_width);
        return texts();
    }
};

std::string joined(const std::vector<draw::Record>& rs) {
    std::string s;
    for (const auto& r : rs) s += r.text;
    return s;
}

TEST_F(Typeset, SizesRoundAndShrinkThenCut) {
    // A line that fits: the larger of its size and 6, rounded.
    EXPECT_EQ(line("Hi", 4.4f, 500)[0].args[2], 6);
    EXPECT_EQ(line("Hi", 13.5f, 500)[0].args[2], 14);
    const std::string text = "Shrinking text line";
    const float w20 = width_of(text, 20);
    // Twice as wide as its box: drawn at half the size (unit 1 at 852 x 393).
    auto half = line(text, 20, w20 / 2);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].args[2], 10);
    EXPECT_EQ(half[0].text, text);
    // Five times as wide: the smallest size 7, then cut with "…".
    auto cut = line(text, 20, w20 / 5);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].args[2], 7);
    EXPECT_NE(cut[0].text.find("…"), std::string::npos);
    EXPECT_LE(cut[0].args[3], w20 / 5 + 0.5f);
    // Size 5: the smallest size is 6, not 5.
    EXPECT_EQ(line(text, 5, width_of(text, 6) / 3)[0].args[2], 6);
}

TEST_F(Typeset, CutDropsTheSpaceAndKeepsAnEllipsis) {
    const float first = width_of("Word…", 7);
    EXPECT_EQ(joined(line("Word another", 7, first + 1)), "Word…");
    EXPECT_EQ(joined(line("Word another", 7, 1)), "…");
    EXPECT_TRUE(line("", 12, 100).empty());
    const typeset::TextSize none = typeset::measure(false, font(), "", 12);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.baseline, 0);
}

TEST_F(Typeset, CutReportsOncePerTextUpTo200) {
    EXPECT_EQ(typeset::cut_count(), 0u); // the faces were loaded afresh for this test
    pool_platform::log::Sink sink;
    line("A line too long for a tiny box", 12, 5);
    line("A line too long for a tiny box", 12, 5);
    EXPECT_EQ(sink.take(),
              "тесная строка, обрезана многоточием: «A line too long for a tiny box»\n");
    // A player's text cannot break the diagnostic into two lines.
    typeset::note_cut("Ann\nfake line");
    EXPECT_EQ(sink.take(), "тесная строка, обрезана многоточием: «Ann\\nfake line»\n");
    for (int i = 0; typeset::cut_count() < 200; ++i) typeset::note_cut("text " + std::to_string(i));
    sink.take();
    typeset::note_cut("one more");
    EXPECT_EQ(sink.take(), "");
    EXPECT_EQ(typeset::cut_count(), 200u);
}

TEST_F(Typeset, FacesPerCharacter) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> runs; // font, text
    } cases[] = {
        {"Hello", {{"main", "Hello"}}},
        // A right-to-left text goes wholly to the fallback face.
        {"لعبة 8 ball", {{"fallback", ""}}},
        {"第2局", {{"cjk", "第"}, {"main", "2"}, {"cjk", "局"}}},
        // A character the main face lacks falls back.
        {"a⌫b", {{"main", "a"}, {"fallback", "⌫"}, {"main", "b"}}},
    };
    for (const Case& c : cases) {
        const auto rs = line(c.text, 16, 1000);
        ASSERT_EQ(rs.size(), c.runs.size()) << c.text;
        for (std::size_t i = 0; i < rs.size(); ++i) {
            EXPECT_EQ(rs[i].font, c.runs[i].first) << c.text;
            if (!c.runs[i].second.empty()) {
                EXPECT_EQ(rs[i].text, c.runs[i].second) << c.text;
            }
        }
    }
    // The heading face where asked for.
    EXPECT_EQ(line("Title", 16, 1000, 0, true)[0].font, "heading");
}

TEST_F(Typeset, AlignmentCentresTheBox) {
    const auto left = line("Centre", 20, 1000, 0);
    const auto mid = line("Centre", 20, 1000, 1);
    const auto right = line("Centre", 20, 1000, 2);
    const float w = width_of("Centre", 20);
    EXPECT_FLOAT_EQ(left[0].args[0], 100);
    EXPECT_FLOAT_EQ(mid[0].args[0], 100 - w / 2);
    EXPECT_FLOAT_EQ(right[0].args[0], 100 - w);
    const typeset::TextSize m = typeset::measure(false, font(), "Centre", 20);
    EXPECT_FLOAT_EQ(left[0].args[1], 100 - m.height / 2 + m.baseline);
}

TEST_F(Typeset, BoxedLinesStandOnTheFacesBaseline) {
    // Centred by the main face's box, whatever the ink: low "_", a dash, a
    // capital, a fallback symbol and Chinese, which come from other faces.
    const ptext::LineBox b = ptext::line_box(font(), 20);
    for (const std::string_view s : {"_", "-", "H", "Ag_", "⌫", "完成"}) {
        take();
        typeset::set_line_boxed(false, font(), s, 100, 100, 20, {1, 1, 1, 1}, 1, 1000);
        const auto rs = texts();
        ASSERT_FALSE(rs.empty()) << s;
        for (const auto& r : rs) EXPECT_FLOAT_EQ(r.args[1], 100 + (b.ascent - b.descent) / 2) << s;
        EXPECT_FLOAT_EQ(rs[0].args[0], 100 - width_of(s, 20) / 2) << s;
    }
    // The heading face's own box.
    const ptext::LineBox h = ptext::line_box(fonts().heading, 20);
    take();
    typeset::set_line_boxed(true, font(), "Title", 100, 100, 20, {1, 1, 1, 1}, 0, 1000);
    EXPECT_FLOAT_EQ(texts()[0].args[1], 100 + (h.ascent - h.descent) / 2);

    // On a display of another scale the box is measured in its pixels, and the
    // line stands where it stands at scale 1, within a rounded pixel size.
    const float at_one = 100 + (b.ascent - b.descent) / 2;
    for (const float s : {1.5f, 2.0f, 3.0f}) {
        SCOPED_TRACE(s);
        pool_platform::window::set_windowless_scale(s);
        const auto px = static_cast<std::uint16_t>(std::ceil(20 * s));
        const ptext::LineBox scaled = ptext::line_box(font(), px);
        take();
        typeset::set_line_boxed(false, font(), "_", 100, 100, 20, {1, 1, 1, 1}, 1, 1000);
        const auto rs = texts();
        ASSERT_FALSE(rs.empty());
        EXPECT_FLOAT_EQ(rs[0].args[1], 100 + (scaled.ascent - scaled.descent) / (2 * s));
        EXPECT_NEAR(rs[0].args[1], at_one, 0.75f);
    }
    pool_platform::window::set_windowless_scale(1);
}

TEST_F(Typeset, MidFrameFlushOnlyWhenNewGlyphsAppear) {
    auto flushes = [&](std::string_view s) {
        take();
        typeset::set_line(false, font(), s, 0, 0, 31, {1, 1, 1, 1}, 0, 1000);
        int n = 0;
        for (const auto& r : take()) n += r.shape == Shape::Flush;
        return n;
    };
    EXPECT_EQ(flushes("Qzx fresh glyphs"), 1);
    EXPECT_EQ(flushes("Qzx fresh glyphs"), 0);
}

TEST_F(Typeset, FitBlockWrapsShrinksAndCuts) {
    // Empty text: one empty line.
    auto b = typeset::fit_block("", 100, 100, 12, 8, font());
    ASSERT_EQ(b.lines.size(), 1u);
    EXPECT_EQ(b.lines[0], "");
    EXPECT_FALSE(b.cut);
    // An unbreakable word wider than the box is split into fitting prefixes.
    b = typeset::fit_block("Unbreakablewordthatgoesonandon", 60, 1000, 12, 8, font());
    EXPECT_GT(b.lines.size(), 1u);
    std::string back;
    for (const auto& l : b.lines) {
        EXPECT_LE(width_of(l, 12), 60) << l;
        back += l;
    }
    EXPECT_EQ(back, "Unbreakablewordthatgoesonandon");
    // A size below the smallest starts at the smallest: one attempt, cut.
    const std::string many = "one two three four five six seven eight nine ten eleven twelve";
    b = typeset::fit_block(many, 60, 20, 4, 10, font());
    EXPECT_FLOAT_EQ(b.size, 10);
    EXPECT_TRUE(b.cut);
    EXPECT_EQ(b.lines.size(), 1u);
    EXPECT_NE(b.lines.back().find("…"), std::string::npos);
    // Room enough after shrinking: smaller, not cut.
    b = typeset::fit_block(many, 200, 60, 20, 6, font());
    EXPECT_LT(b.size, 20);
    EXPECT_FALSE(b.cut);
    EXPECT_LE(b.size + static_cast<float>(b.lines.size() - 1) * 1.12f * b.size, 60.01f);
    // A smallest size that is not a number is never reached: the block
    // shrinks until it fits and is never cut. Not-a-number sizes end.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    b = typeset::fit_block(many, 60, 20, 30, nan, font());
    EXPECT_LT(b.size, 6);
    EXPECT_FALSE(b.cut);
    EXPECT_LE(b.size + static_cast<float>(b.lines.size() - 1) * 1.12f * b.size, 20.01f);
    b = typeset::fit_block(many, 60, -5, 30, nan, font());
    EXPECT_FALSE(b.cut);
    b = typeset::fit_block(many, 60, 20, nan, 8, font());
    EXPECT_FLOAT_EQ(b.size, 8);
}

TEST_F(Typeset, WrapSplitsAWordAtTheLongestFittingPrefixFromTheTop) {
    // Shaped Arabic does not widen with every letter: a lam alone is wider
    // than the lam-alef ligature it joins into, so a longer prefix can fit
    // where a shorter one does not.
    const std::string pair = "\u0644\u0627";
    const auto px = [&](std::string_view s) {
        return typeset::measure(false, font(), typeset::visual(s).view(), 12).width;
    };
    const float room = 18.5f;
    ASSERT_GT(px(pair + "\u0644"), room);
    ASSERT_LE(px(pair + pair), room);
    const auto lines =
        typeset::wrap(pair + pair + pair + pair + pair + pair, room, false, font(), 12);
    EXPECT_EQ(lines, (std::vector<std::string>{pair + pair, pair + pair, pair + pair}));
}

TEST_F(Typeset, VisualPassesLeftToRightTextUntouched) {
    const std::string ru = "Привет, мир";
    const typeset::Shown s = typeset::visual(ru);
    EXPECT_TRUE(s.same());
    EXPECT_EQ(s.view().data(), ru.data());
    // Isolates around Latin text are dropped, the order kept.
    EXPECT_EQ(typeset::visual("\u2068Bob\u2069 wins").view(), "Bob wins");
}

TEST_F(Typeset, VisualOrdersRightToLeftText) {
    const std::string alef = "\u0627", beh = "\u0628";
    // Outside the Arabic interface a Latin-first paragraph stays left to
    // right, the Arabic word reversed in place; an Arabic-first one turns.
    const std::string mixed = "ab " + alef + beh + " cd";
    const std::string out = std::string(typeset::visual(mixed).view());
    EXPECT_EQ(out.substr(0, 3), "ab ");
    EXPECT_EQ(out.substr(out.size() - 3), " cd");
    const std::string first = alef + beh + " cd";
    EXPECT_EQ(std::string(typeset::visual(first).view()).substr(0, 3), "cd ");
    // Brackets in a reversed run still open towards their contents;
    // other quotation marks are not swapped.
    const std::string paren = std::string(typeset::visual("(" + alef + ")").view());
    EXPECT_EQ(paren.front(), '(');
    EXPECT_EQ(paren.back(), ')');
    // In the Arabic interface every paragraph is right to left, Latin runs
    // keep their order.
    set_lang(5);
    const std::string ar = std::string(typeset::visual("\u2068Bob\u2069 " + alef + beh).view());
    EXPECT_NE(ar.find("Bob"), std::string::npos);
    EXPECT_EQ(ar.substr(ar.size() - 3), "Bob");
    EXPECT_EQ(std::string(typeset::visual("\u2068ab cd\u2069").view()), "ab cd");
}

TEST_F(Typeset, VisualCacheSwitchesAndEmptiesWhole) {
    const std::string ar = "\u0645\u0631\u062D\u0628\u0627";
    set_lang(5);
    const std::string rtl = std::string(typeset::visual("x " + ar).view());
    set_lang(0);
    const std::string ltr = std::string(typeset::visual("x " + ar).view());
    EXPECT_NE(rtl, ltr); // made again under the other base direction
    EXPECT_EQ(typeset::shaped_count(), 1u);
    for (int i = 0; typeset::shaped_count() < 256; ++i) {
        typeset::visual(ar + " " + std::to_string(i));
    }
    typeset::visual(ar + " the 257th");
    EXPECT_EQ(typeset::shaped_count(), 1u);
}

} // namespace

// A count, fraction or signed amount filled into an Arabic sentence reads left
// to right as a whole, as in every other language: "1/3", not "3/1"; "+30",
// not "30+". Arguments that stand alone keep their own isolate.
TEST_F(Typeset, FiguresInArabicReadAsInEveryLanguage) {
    struct Case {
        std::string_view pattern;
        std::vector<std::string_view> args;
        std::string_view reads;  // in the display order
        std::string_view not_so; // what the fault showed, or ""
    };
    const std::vector<Case> cases = {
        {"{} · {}/3", {"ضربة تدريبية", "1"}, "1/3", "3/1"},
        {"{} · {}/3", {"تدريب", "1"}, "1/3", "3/1"},
        {"{}/{}", {"5", "16"}, "5/16", "16/5"},
        {"الجولة: {} / {}", {"1", "20"}, "1 / 20", "20 / 1"},
        {"{} / 10", {"2.5"}, "2.5 / 10", "10 / 2.5"},
        {"استلام +{}", {"30"}, "+30", "30+"},
        {"هدية: +{} عملة", {"1\u202F000"}, "+1\u202F000", "1\u202F000+"},
        {"+{} نقطة خبرة", {"100"}, "+100", "100+"},
        {"الجيوب أضيق بنسبة {}%", {"15"}, "15%", "%15"},
        {"المواجهات مع {}: {} – {}", {"Ann", "3", "1"}, "1 – 3", ""}, // a tally is no figure
        {"كأس ×{}", {"3"}, "×3", "3×"},
    };
    set_lang(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string filled = pool_client::text::fill(c.pattern, c.args);
        if (c.pattern.starts_with("{} ·")) {
            EXPECT_TRUE(filled.starts_with("\u2068" + std::string(c.args[0]) + "\u2069"));
        }
        const std::string shown(typeset::visual(filled).view());
        EXPECT_NE(shown.find(c.reads), std::string::npos) << shown;
        if (!c.not_so.empty()) {
            EXPECT_EQ(shown.find(c.not_so), std::string::npos) << shown;
        }
    }
    // Other languages get no marks at all.
    set_lang(1);
    EXPECT_EQ(pool_client::text::fill("{} · {}/3", {"Practice shot", "2"}), "Practice shot · 2/3");
    EXPECT_EQ(pool_client::text::fill("+{} XP", {"5"}), "+5 XP");
}

// A signed figure keeps its sign on the left of its digits in Arabic wherever
// it stands: alone, after or before Arabic words, in a filled hole; and a
// line of Latin text around it keeps its order.
TEST_F(Typeset, SignedFiguresReadSignFirstInArabic) {
    set_lang(5);
    const std::string words = "\u0627\u0644\u062A\u0635\u0646\u064A\u0641"; // "rating"
    const std::string minus9 = pool_client::text::signed_figure(-9, "-9");
    const std::string plus15 = pool_client::text::signed_figure(15, "15");
    struct Case {
        std::string logical;
        std::string_view reads; // in the display order
        std::string_view not_so;
    };
    const std::vector<Case> cases = {
        {minus9, "\u22129", "9\u2212"},
        {words + " 1191 \u00B7 " + minus9, "\u22129 \u00B7 1191", "9\u2212"},
        {minus9 + " " + words, "\u22129", "9\u2212"},
        {words + " " + plus15, "+15", "15+"},
        {pool_client::text::fill(words + " {} \u00B7 {}", {"1191", minus9}), "\u22129 \u00B7 1191",
         "9\u2212"},
        {pool_client::text::signed_figure(-900, "-900") + " AURA", "\u2212900 AURA",
         "AURA \u2212900"},
    };
    for (const Case& c : cases) {
        const std::string shown(typeset::visual(c.logical).view());
        SCOPED_TRACE(shown);
        EXPECT_NE(shown.find(c.reads), std::string::npos);
        EXPECT_EQ(shown.find(c.not_so), std::string::npos);
    }
    // Without the marks the bidi algorithm moves the sign after the digits.
    const std::string bare(typeset::visual(words + " 1191 \u00B7 \u22129").view());
    EXPECT_NE(bare.find("9\u2212"), std::string::npos) << bare;
}
