/*
 * Runs the on-screen keyboard, text field, arrow button and notice card against recorded drawing
 * and checks what they draw and what they return. For the keyboard, key_rows gives the keys and
 * their widths, key_places turns them into rectangles, and keyboard draws them and reports the key
 * under a release; the tests use the same rectangles to know where to point. The recording is
 * shared by the calls of a test, so take() is called to drop older shapes before new ones are
 * examined.
 */
#include "client/src/kit/parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "client/tests/kit/kit_fixture.h"
#include "core/src/utf8.h"

namespace {

using namespace kit_test;
namespace screens = pool_client::screens;
using Kind = screens::Key::Kind;
using draw::Shape;

class Parts : public Kit {
protected:
    // As KeyboardRows shows, the first row starts at y 200 + 10 = 210, a key of width 1 is 50
    // wide, and keys stand 6 apart.
    screens::KeyGrid grid{200, 50, 40, 6, 10};
    // The centre of the first key of a kind (or character) on the keyboard.
    ui::Vec2 centre_of(const screens::KeyRows& rows, screens::Key k) {
        // The width 852 and the grid must be those passed to keyboard(), or the point found here
        // would fall on a different key there.
        for (const auto& [key, r] : screens::key_places(852, grid, rows)) {
            if (key == k) return {r.x + r.w / 2, r.y + r.h / 2};
        }
        ADD_FAILURE() << "no such key";
        return {};
    }
};

// Keeps the character keys and skips the rest, space included, so that a row can be compared with
// a plain string.
std::u32string chars(const screens::KeyRow& row) {
    std::u32string s;
    for (const auto& k : row) {
        if (k.key.kind == Kind::Char) s += k.key.ch;
    }
    return s;
}

TEST_F(Parts, KeyboardRows) {
    const auto& cyr = screens::key_rows(false);
    const auto& lat = screens::key_rows(true);
    EXPECT_EQ(chars(cyr[0]), U"1234567890");
    EXPECT_EQ(cyr[0].back().key.kind, Kind::Back);
    EXPECT_EQ(cyr[0].back().width, 1.5f);
    EXPECT_EQ(chars(cyr[1]), U"йцукенгшщзхъ");
    EXPECT_EQ(chars(cyr[2]), U"фывапролджэ");
    EXPECT_EQ(chars(cyr[3]), U"ячсмитьбюё");
    EXPECT_EQ(chars(lat[1]), U"qwertyuiop");
    EXPECT_EQ(chars(lat[3]), U"zxcvbnm");
    EXPECT_EQ(cyr[3].front().key.kind, Kind::Shift);
    float units = 0;
    for (const auto& k : cyr[4]) units += k.width;
    // The widths add up to 11 units.
    EXPECT_FLOAT_EQ(units, 1.5f + 1 + 1 + 4.5f + 1 + 2);
    const auto& chat = screens::chat_rows(true);
    EXPECT_EQ(chars(chat[4]), U",?!.:)");
    EXPECT_EQ(chat[4][4].key.kind, Kind::Space);
    EXPECT_EQ(chat[4][4].width, 2.5f);
    // Rows are centred, keys gap apart.
    const auto places = screens::key_places(852, grid, cyr);
    const ui::Rect first = places[0].second;
    EXPECT_FLOAT_EQ(first.y, 210);
    // Ten digits and a Back of 1.5 make 11.5 units, or 575, and the gaps add 63, so the row is 638
    // wide and starts at 107. The half gap belongs to Back: a wide key also covers the gap it
    // spans, here 1.5 * 50 + 0.5 * 6 = 78.
    const float row_w = 11.5f * 50 + 10.5f * 6;
    EXPECT_FLOAT_EQ(first.x, (852 - row_w) / 2);
    EXPECT_FLOAT_EQ(places[1].second.x, first.x + 50 + 6);
}

// The Switch key names the layout it leads to, not the current one: "ABC" while Cyrillic is shown,
// "АБВ" while Latin is.
TEST_F(Parts, KeyLabels) {
    struct Case {
        screens::Key key;
        bool latin, shift;
        const char* label;
    } cases[] = {
        {{Kind::Char, U'ё'}, false, true, "Ё"},
        {{Kind::Char, U'q'}, true, true, "Q"},
        {{Kind::Char, U'q'}, true, false, "q"},
        {{Kind::Char, U'-'}, true, true, "-"},
        {{Kind::Switch, 0}, false, false, "ABC"},
        {{Kind::Switch, 0}, true, false, "АБВ"},
        {{Kind::Back, 0}, true, false, "⌫"},
        {{Kind::Shift, 0}, true, false, "⇧"},
        {{Kind::Space, 0}, true, false, ""},
        // the full upper-case mapping may give more than one character
        {{Kind::Char, U'ß'}, true, true, "SS"},
        {{Kind::Char, U'ǰ'}, true, true, "J\u030C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screens::key_label(c.key, c.latin, c.shift), c.label) << c.label;
    }
    // Indexed by the number given to set_lang. Done follows the interface language and not the
    // keyboard layout, which stays Cyrillic throughout this loop.
    const char* done[] = {"Готово", "Done", "完成", "Listo", "OK", "تم"};
    for (int lang = 0; lang < 6; ++lang) {
        set_lang(lang);
        EXPECT_EQ(screens::key_label({Kind::Done, 0}, false, false), done[lang]);
    }
}

TEST_F(Parts, KeyboardReturnsReleasedKeysInLowerCase) {
    const auto& rows = screens::key_rows(false);
    const ui::Vec2 yo = centre_of(rows, {Kind::Char, U'ё'});
    ui::BLOCKED = true; // the keyboards do not look at it
    // Counted from here because the counter is global and may not start at zero.
    const auto before = ui::click_count();
    auto k = screens::keyboard(font(), 852, 393, grid, false, true, at(yo.x, yo.y, false, true));
    ASSERT_TRUE(k);
    // Shift is on, yet the small letter comes back: shift changes the labels, and making a capital
    // is left to the caller.
    EXPECT_EQ(*k, screens::Key::Char(U'ё'));
    EXPECT_EQ(ui::click_count(), before + 1);
    const ui::Vec2 sp = centre_of(rows, {Kind::Space, 0});
    k = screens::keyboard(font(), 852, 393, grid, false, false, at(sp.x, sp.y, false, true));
    EXPECT_EQ(k, screens::Key::Space);
    // In the gap between two keys: nothing, and no cue.
    const ui::Vec2 q = centre_of(rows, {Kind::Char, U'й'});
    // Half a key (25) and half a gap (3) to the right of the centre is the middle of the gap.
    k = screens::keyboard(font(), 852, 393, grid, false, false, at(q.x + 25 + 3, q.y, false, true));
    EXPECT_FALSE(k);
    EXPECT_EQ(ui::click_count(), before + 2);
    // With shift on, the shift key is highlighted and labels are upper case.
    take();
    screens::keyboard(font(), 852, 393, grid, false, true, nowhere());
    bool upper = false;
    for (const auto& r : texts()) upper = upper || r.text == "Ё";
    EXPECT_TRUE(upper);
}

// Where a one-character label of the main face puts its ink, y down.
struct Ink {
    float top = 0, bottom = 0, baseline = 0;
};
// Rasterises the label's first character at the size it was drawn with. args[1] is the baseline
// and g->top the height of the ink above it: with a baseline of 100, a top of 12 and a height of
// 12, the ink runs from 88 to 100.
Ink ink_of(const draw::Record& r) {
    const std::u32string c = pool_core::utf8::decode(r.text);
    const auto g = ptext::raster(fonts().main, c.at(0), static_cast<std::uint16_t>(r.args[2]));
    if (!g) {
        ADD_FAILURE() << "no glyph for " << r.text;
        return {};
    }
    const float top = r.args[1] - static_cast<float>(g->top);
    return {top, top + static_cast<float>(g->h), r.args[1]};
}

TEST_F(Parts, KeyLabelsStandOnOneBaseline) {
    for (const bool latin : {false, true}) {
        take();
        screens::keyboard(font(), 852, 393, grid, latin, true, nowhere());
        const auto runs = texts();
        std::map<std::string, Ink> ink;
        std::optional<float> drop; // baseline below the key's centre, the same for every key
        for (const auto& [key, r] : screens::key_places(852, grid, screens::key_rows(latin))) {
            if (key.kind != Kind::Char) continue;
            const std::string label = screens::key_label(key, latin, true);
            const auto run = std::ranges::find(runs, label, &draw::Record::text);
            ASSERT_NE(run, runs.end()) << label;
            // ink_of measures with the main face, so a label drawn in another one would give wrong
            // numbers.
            ASSERT_EQ(run->font, "main") << label;
            const Ink i = ink_of(*run);
            ink[label] = i;
            const float d = i.baseline - (r.y + r.h / 2);
            // The first character key of a layout sets the reference for the others; drop is
            // declared inside the loop, so the two layouts are not compared with each other.
            if (!drop) drop = d;
            EXPECT_NEAR(d, *drop, 0.01f) << label << (latin ? " latin" : " cyrillic");
            // Capitals and digits still look centred in their keys.
            if (label == "0" || label == "H" || label == "Н") {
                // The last two labels in the condition look alike but are the Latin H and the
                // Cyrillic Н, one for each layout.
                EXPECT_NEAR((i.top + i.bottom) / 2, r.y + r.h / 2, 0.04f * r.h) << label;
            }
        }
        // "_" and "." lie wholly below the dash; "." stands on the line.
        EXPECT_GE(ink["_"].top, ink["-"].bottom) << latin;
        EXPECT_GE(ink["."].top, ink["-"].bottom) << latin;
        EXPECT_NEAR(ink["."].bottom, ink["."].baseline, 1) << latin;
    }
}

TEST_F(Parts, TextFieldCaretBlinks) {
    struct Case {
        double t;
        bool on;
    } cases[] = {{0, true}, {0.3, true}, {0.35, false}, {0.6, false}, {0.625, true}};
    for (const Case& c : cases) EXPECT_EQ(screens::caret_on(c.t), c.on) << c.t;
    // Draws the field and returns the x of the line found in the recording, or nothing if there is
    // none. This relies on the caret being what the field draws as a Line.
    auto caret = [&](std::string_view text, bool focused, double t) {
        take();
        screens::text_field(font(), {100, 100, 300, 40}, text, "Name", focused, 12, 12, t);
        std::optional<float> x;
        for (const auto& r : take()) {
            if (r.shape == Shape::Line) x = r.args[0];
        }
        return x;
    };
    // The text begins 14 to the right of the field's left edge at 100; with text, the caret moves
    // on by the measured width.
    EXPECT_EQ(caret("", true, 0), 114.0f);
    EXPECT_FALSE(caret("abc", false, 0));
    EXPECT_FALSE(caret("abc", true, 0.35));
    const float w = typeset::measure(false, font(), "abc", typeset::pixel_size(16.8f)).width;
    EXPECT_FLOAT_EQ(*caret("abc", true, 0.625), 114 + w);
    // The placeholder shows only while the text is empty.
    screens::text_field(font(), {100, 100, 300, 40}, "", "Name", true, 12, 12, 0);
    // The last caret() call emptied the recording, so this is the text of the one field drawn
    // above.
    EXPECT_EQ(drawn_text(), "Name");
}

TEST_F(Parts, ArrowAndReleaseTests) {
    // The centre is (120, 120). The point (101, 101) used below is about 26.9 away from it, more
    // than the disc's 20.
    const ui::Rect r{100, 100, 40, 40};
    ui::BLOCKED = true;
    // The far edge belongs to the rectangle: 100 + 40 = 140 counts, 141 does not.
    EXPECT_TRUE(screens::released_in(r, at(140, 140, false, true)));
    EXPECT_FALSE(screens::released_in(r, at(141, 140, false, true)));
    take();
    // The square's corner is outside the disc but still counts.
    EXPECT_TRUE(screens::arrow(r, -1, at(101, 101, false, true)));
    const auto rs = take();
    ASSERT_GE(rs.size(), 3u);
    // The background is twice as strong under the pointer: 0.2 here, 0.1 for the arrow drawn with
    // the pointer elsewhere.
    EXPECT_FLOAT_EQ(rs[0].color.a, 0.2f);
    // dir -1: the tip lies left of the centre.
    EXPECT_LT(rs[2].args[0], 120);
    screens::arrow(r, 1, nowhere());
    const auto right = take();
    EXPECT_GT(right[2].args[0], 120);
    EXPECT_FLOAT_EQ(right[0].color.a, 0.1f);
}

TEST_F(Parts, NoticeCardSize) {
    const screens::Layout l{2000, 1200, 20};
    // The array has six places, but the count 3 passed along decides how many are used.
    std::array<screens::NoticeLine, 6> lines{};
    for (auto& line : lines) line = {"Line", ui::LIGHT, 1};
    const ui::Rect c = screens::notice_card(l, lines, 3, false);
    EXPECT_FLOAT_EQ(c.w, 22 * 20);
    EXPECT_NEAR(c.h, 9.1f * 20, 1e-3);
    EXPECT_FLOAT_EQ(c.x, (2000 - c.w) / 2);
    // The variant with a person is 2.3 units taller: 228 instead of 182 at a unit of 20.
    EXPECT_NEAR(screens::notice_card(l, lines, 3, true).h, 11.4f * 20, 1e-3);
    const ui::Rect b = screens::notice_card(l, lines, 3, true);
    // min((440 - 32) / 2, 150) = 150, so the cap decides. The release below is at 1000 + 4 + 75 =
    // 1079, the middle of the right-hand button, which is the second of the pair.
    const float bw = std::min((b.w - 1.6f * 20) / 2, 7.5f * 20);
    const float cx = b.x + b.w / 2, by = b.y + b.h - 1.9f * 20 + 12;
    const auto clicks = screens::notice(
        font(), l, screens::NoticePerson{"Eva", "ee"}, lines, 3, {"Yes", ui::Style::Gold, true},
        {"No", ui::Style::Glass, true}, at(cx + 0.2f * 20 + bw / 2, by, false, true));
    EXPECT_FALSE(clicks.first);
    EXPECT_TRUE(clicks.second);
}

} // namespace
