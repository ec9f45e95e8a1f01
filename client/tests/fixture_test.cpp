// The screen fixture on a toy button, as the screen tests use it.
#include "client/tests/fixture.h"

#include <optional>

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;
using pool_client::test::Screen;

namespace {

// Runs a toy button through the screen fixture to check input edges, the clock, the recorded
// drawing and the language. A test passes input to Screen::frame, then calls the button, which
// reads that input, draws itself and reports a tap. The frame call comes first because it drops
// the earlier drawing and advances the clock.
enum class Act { tap };

// A button that acts when the pointer goes up over it after going down over it.
struct Button {
    bool armed = false;
};

// Left and top edges count, right and bottom do not: AREA takes x from 100 up to, but not
// including, 300.
bool inside(pool_platform::Rect r, pool_platform::Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

std::optional<Act> button(Button& b, pool_platform::Rect r, std::string_view label) {
    const bool over = inside(r, input::mouse_position());
    draw::rect(r, over ? pool_platform::Color{0.3f, 0.6f, 1, 1}
                       : pool_platform::Color{0.2f, 0.4f, 0.8f, 1});
    draw::text_record("ui", label, r.x + 8, r.y + 8, 16, {1, 1, 1, 1}, r.w - 16);
    // A press outside stores false, so dragging in from elsewhere cannot tap.
    if (input::mouse_pressed(input::Button::Left)) b.armed = over;
    if (input::mouse_released(input::Button::Left)) {
        // Worked out before the reset, since a release disarms the button whether or not it hits.
        const bool hit = b.armed && over;
        b.armed = false;
        if (hit) return Act::tap;
    }
    return std::nullopt;
}

constexpr pool_platform::Rect AREA{100, 100, 200, 60};

} // namespace

TEST(ScreenFixture, PressAndReleaseTakeOneFrameEach) {
    Screen s;
    Button b;
    s.frame(s.input.at({150, 120}).press());
    EXPECT_FALSE(button(b, AREA, "Play"));
    EXPECT_TRUE(s.shows("Play"));
    // shows has already drained the recording into drawn, which records still returns; the
    // rectangle leads because button draws it before the label.
    EXPECT_EQ(s.records().front().shape, draw::Shape::Rect);

    s.frame(); // held: no new edge
    EXPECT_TRUE(input::mouse_down(input::Button::Left));
    EXPECT_FALSE(input::mouse_pressed(input::Button::Left));
    EXPECT_FALSE(button(b, AREA, "Play"));

    s.frame(s.input.release());
    EXPECT_EQ(button(b, AREA, "Play"), Act::tap);
    EXPECT_NEAR(s.clock.now, 3.0 / 60, 1e-12);

    // Pressed outside, released inside: no act.
    s.frame(s.input.at({10, 10}).press());
    button(b, AREA, "Play");
    s.frame(s.input.at({150, 120}).release());
    EXPECT_FALSE(button(b, AREA, "Play"));
    EXPECT_EQ(s.texts(), std::vector<std::string>{"Play"}); // only this frame's drawing
}

class ScreenFixtureLang : public testing::TestWithParam<int> {};

TEST_P(ScreenFixtureLang, SetsTheLanguageAndRestoresIt) {
    const int before = pool_client::test::lang();
    {
        // The inner scope destroys the Screen before the last check, as its destructor restores
        // the saved language.
        Screen s(GetParam());
        EXPECT_EQ(pool_client::test::lang(), GetParam());
        EXPECT_TRUE(pool_client::test::png_path("button").ends_with(
            "/button-" + std::string(pool_client::test::LANG_CODES[GetParam()]) + ".png"));
    }
    EXPECT_EQ(pool_client::test::lang(), before);
}

INSTANTIATE_TEST_SUITE_P(All, ScreenFixtureLang, testing::Range(0, 6),
                         pool_client::test::lang_name);
