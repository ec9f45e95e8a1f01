/*
 * Kit is the base for tests that draw: a test passes a pointer made by at() to a widget, then
 * reads what was drawn through take(), texts() or drawn_text(). Language, input block, input state
 * and window scale are global to the program, so TearDown resets them to keep one test from
 * affecting the next. The free functions prepare fonts, key strokes and the language.
 */
#pragma once
// The interface kit without a window: the embedded fonts, the recording
// backend at the layout size 852 x 393, synthetic pointer input and a chosen
// interface language.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

namespace kit_test {

namespace draw = pool_platform::draw;
namespace ptext = pool_platform::text;
namespace ui = pool_client::ui;
namespace typeset = pool_client::typeset;

inline ptext::Font load_font(pool_platform::Bytes b, const char* name) {
    auto f = ptext::load(b, name);
    // ADD_FAILURE is used because FAIL returns from the function without a value and won't compile
    // here. After an error std::get throws, so the message has to be recorded first.
    if (auto* e = std::get_if<pool_platform::Error>(&f)) ADD_FAILURE() << e->text;
    return std::get<ptext::Font>(std::move(f));
}

struct Fonts {
    ptext::Font main = load_font(pool_platform::assets::font_main(), "main");
    ptext::Font heading = load_font(pool_platform::assets::font_heading(), "heading");
    ptext::Font fallback = load_font(pool_platform::assets::font_fallback(), "fallback");
    ptext::Font cjk = load_font(pool_platform::assets::font_cjk(), "cjk");
};

// Loaded on the first call and then shared by all tests in the program, so the references handed
// out stay valid until exit.
inline const Fonts& fonts() {
    static const Fonts f;
    return f;
}

// The embedded fonts with the text faces set up on them, as start-up leaves them.
inline const Fonts& faces() {
    const Fonts& f = fonts();
    // Runs again at each SetUp, so typeset::init has to bear being repeated.
    typeset::init(pool_platform::assets::font_main(), pool_platform::assets::font_heading(),
                  f.heading, f.fallback, f.cjk);
    return f;
}

// A frame's keys made by hand, in order: each character of `text` typed.
inline std::vector<pool_platform::input::Stroke> typed(std::u32string_view text) {
    std::vector<pool_platform::input::Stroke> out;
    for (const char32_t c : text) out.push_back({pool_platform::input::Key::Unknown, c});
    return out;
}
inline void type(pool_platform::input::State& s, std::u32string_view text) {
    const auto more = typed(text);
    // Added behind the strokes already there, so type() followed by press() gives the characters
    // first and the key after them.
    s.strokes.insert(s.strokes.end(), more.begin(), more.end());
}
inline void press(pool_platform::input::State& s, pool_platform::input::Key k) {
    // Character 0 means the key types nothing, the reverse of typed(), which has a character but
    // no known key.
    s.strokes.push_back({k, 0});
}

inline void set_lang(int lang) {
    pool_client::text::LANG.store(static_cast<std::uint8_t>(lang));
}

class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        faces();
        draw::begin_recording(852, 393);
        set_lang(1);
        ui::BLOCKED = false;
    }
    void TearDown() override {
        draw::end_recording();
        set_lang(1);
        ui::BLOCKED = false;
        // SetUp leaves these two alone, but a test may change them. TearDown runs even when an
        // ASSERT ends the test early.
        pool_platform::input::set_state({});
        pool_platform::window::set_windowless_scale(1);
    }
    const ptext::Font& font() const { return fonts().main; }

    // The press is placed where the pointer is, as if it began on the same widget. A finished
    // click is released = true with down left false.
    static ui::Input at(float x, float y, bool down = false, bool released = false) {
        ui::Input in;
        in.pointer = {x, y};
        in.press_at = {x, y};
        in.down = down;
        in.released = released;
        return in;
    }
    // Far outside the 852 x 393 layout, so no widget is under the pointer.
    static ui::Input nowhere() { return at(-1000, -1000); }

    std::vector<draw::Record> take() { return draw::take_recording(); }
    // This takes the whole recording and drops the other shapes, so a test that needs both must
    // call take() and sort the records itself.
    std::vector<draw::Record> texts() {
        std::vector<draw::Record> out;
        for (draw::Record& r : take()) {
            if (r.shape == draw::Shape::Text) out.push_back(std::move(r));
        }
        return out;
    }
    // The whole line as drawn, runs joined.
    std::string drawn_text() {
        std::string s;
        for (const draw::Record& r : texts()) s += r.text;
        return s;
    }
};

} // namespace kit_test
