#pragma once
// The shared fixture for screen tests: the recording draw backend, synthetic
// input, a clock the test moves by hand and the interface language. A screen is
// a function of (fonts, layout, its state, input, time), so a test builds the
// input and the time, calls the screen once per frame and reads what it drew.
//
//   pool_client::test::Screen s(lang);        // 0 Russian ... 5 Arabic
//   s.frame(s.input.at({100, 40}).press());   // one frame with the pointer down
//   auto act = my_screen(fonts, layout, state, s.clock.now);
//   EXPECT_TRUE(s.shows("Play"));
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/src/draw.h"
#include "platform/src/window.h"

#if __has_include("client/src/kit/text.h")
#include "client/src/kit/text.h"
#define POOL_TEST_HAS_TEXT 1
#endif

namespace pool_client::test {

inline constexpr std::array<std::string_view, 6> LANG_CODES{"ru", "en", "zh", "es", "fr", "ar"};

// The language a screen test runs in; the interface language follows it.
inline int& lang_slot() {
    static int lang = 1;
    return lang;
}
inline void set_lang(int lang) {
    lang_slot() = lang;
#ifdef POOL_TEST_HAS_TEXT
    pool_client::text::LANG.store(static_cast<std::uint8_t>(lang));
#endif
}
inline int lang() {
    return lang_slot();
}
inline std::string_view lang_code() {
    return LANG_CODES[static_cast<std::size_t>(lang()) % LANG_CODES.size()];
}

// For tests run once per language:
//   INSTANTIATE_TEST_SUITE_P(All, MyTest, testing::Range(0, 6), pool_client::test::lang_name);
inline std::string lang_name(const testing::TestParamInfo<int>& info) {
    return std::string(LANG_CODES[static_cast<std::size_t>(info.param) % LANG_CODES.size()]);
}

// Where a window test saves what it drew: name-lang.png in the build folder.
inline std::string png_path(std::string_view name) {
#ifdef POOL_TEST_OUT
    std::string dir = POOL_TEST_OUT;
#else
    std::string dir = ".";
#endif
    return dir + "/" + std::string(name) + "-" + std::string(lang_code()) + ".png";
}

// Seconds as the screens see them; moves only when the test says so.
struct Clock {
    double now = 0;
    double step = 1.0 / 60;
    double tick() { return now += step; }
    void advance(double seconds) { now += seconds; }
};

// One frame's input, built up by chained calls. Edges (pressed, released, keys
// pressed, typed text, wheel) last one frame; held buttons and keys stay down.
struct Input {
    pool_platform::input::State s;

    Input& at(pool_platform::Vec2 p) {
        s.mouse = p;
        return *this;
    }
    Input& press(pool_platform::input::Button b = pool_platform::input::Button::Left) {
        s.down.set(bit(b));
        s.pressed.set(bit(b));
        return *this;
    }
    Input& release(pool_platform::input::Button b = pool_platform::input::Button::Left) {
        s.down.reset(bit(b));
        s.released.set(bit(b));
        return *this;
    }
    // Presses and typed characters count in the order they are added, several
    // in one frame included.
    Input& key(pool_platform::input::Key k) {
        s.keys_down.set(static_cast<std::size_t>(k));
        s.strokes.push_back({k, 0});
        return *this;
    }
    Input& key_up(pool_platform::input::Key k) {
        s.keys_down.reset(static_cast<std::size_t>(k));
        return *this;
    }
    Input& type(std::u32string_view text) {
        for (const char32_t c : text) s.strokes.push_back({pool_platform::input::Key::Unknown, c});
        return *this;
    }
    Input& scroll(float dx, float dy) {
        s.wheels = {{dx, dy}};
        return *this;
    }

    // The state for this frame; the edges are then cleared for the next one.
    pool_platform::input::State take() {
        pool_platform::input::State out = s;
        s.pressed.reset();
        s.released.reset();
        s.strokes.clear();
        s.wheels.clear();
        return out;
    }

private:
    static std::size_t bit(pool_platform::input::Button b) { return static_cast<std::size_t>(b); }
};

// A screen under test: records drawing at a logical size in a chosen language.
struct Screen {
    Input input;
    Clock clock;
    std::vector<pool_platform::draw::Record> drawn; // the last frame's records

    explicit Screen(int language = 1, pool_platform::Vec2 size = {1280, 720}) : saved_(lang()) {
        set_lang(language);
        pool_platform::draw::begin_recording(size.x, size.y);
    }
    ~Screen() {
        pool_platform::draw::end_recording();
        pool_platform::input::set_state({});
        set_lang(saved_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Starts a frame: the clock moves one step and the built input takes effect.
    void frame(Input& in) {
        pool_platform::input::set_state(in.take());
        clock.tick();
        drawn.clear();
        pool_platform::draw::take_recording();
    }
    void frame() { frame(input); }

    // What was drawn since the frame began.
    const std::vector<pool_platform::draw::Record>& records() {
        auto more = pool_platform::draw::take_recording();
        drawn.insert(drawn.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
        return drawn;
    }
    // Every text run drawn, in order.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& r : records())
            if (r.shape == pool_platform::draw::Shape::Text) out.push_back(r.text);
        return out;
    }
    // The first text run containing `text`, else null.
    const pool_platform::draw::Record* text(std::string_view text) {
        for (const auto& r : records())
            if (r.shape == pool_platform::draw::Shape::Text &&
                r.text.find(text) != std::string::npos)
                return &r;
        return nullptr;
    }
    bool shows(std::string_view t) { return text(t) != nullptr; }

private:
    int saved_;
};

} // namespace pool_client::test
