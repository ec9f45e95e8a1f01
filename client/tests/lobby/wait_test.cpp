/*
 * Checks the lobby's waiting and failure screens by their caption strings, the text they draw and
 * the action they leave in `out`. The two screen tests first draw with no pointer and expect
 * `None`, then draw again with a pointer event over the button, so the action can only come from
 * that second call.
 */
#include "client/src/lobby/wait.h"

#include "client/src/lobby/fail.h"
#include "client/tests/kit/kit_fixture.h"

namespace {

namespace screens = pool_client::screens;
using screens::Act;

class Wait : public kit_test::Kit {};

TEST_F(Wait, CaptionsAndCode) {
    EXPECT_EQ(screens::spaced_code("4821"), "4 8 2 1");
    EXPECT_EQ(screens::spaced_code(""), "");
    EXPECT_EQ(screens::wait_caption(0), "Novice · Pot 100");
    const std::string cup = screens::wait_caption(33);
    // Finding the last match exactly one suffix length before the end proves that the caption ends
    // with it.
    EXPECT_EQ(cup.rfind(" · Cup 15\u202F000"),
              cup.size() - std::string(" · Cup 15\u202F000").size())
        << cup;
    EXPECT_EQ(cup.substr(0, cup.size() - std::string(" · Cup 15\u202F000").size()),
              pool_client::text::hall_head(33));
    EXPECT_EQ(screens::wait_caption(66), pool_client::text::hall_head(66));
    kit_test::set_lang(0);
    // Two bytes, not two characters: U+00AB takes two bytes in UTF-8.
    EXPECT_EQ(screens::wait_caption(0).substr(0, 2), "\u00AB");
}

TEST_F(Wait, CancelOnlyByItsButton) {
    const screens::Layout layout{852, 393, 32};
    Act out;
    screens::WaitView view{screens::WaitView::Queued{66}};
    screens::wait_screen(out, font(), layout, view, 1, nowhere());
    EXPECT_TRUE(out.is<Act::None>());
    EXPECT_NE(drawn_text().find(pool_client::text::hall_head(66)), std::string::npos);
    // x is half the 852 width; y is 290.82 + 10, about 300.8.
    screens::wait_screen(out, font(), layout, view, 1, at(426, 0.74f * 393 + 10, false, true));
    EXPECT_TRUE(out.is<Act::CancelSearch>());
    take();
}

TEST_F(Wait, ErrorScreenMenu) {
    const screens::Layout layout{852, 393, 32};
    Act out;
    screens::fail_screen(out, font(), layout, "", 0, nowhere());
    EXPECT_TRUE(out.is<Act::None>());
    EXPECT_EQ(drawn_text(), "Menu"); // an empty message: only the button
    screens::fail_screen(out, font(), layout, "Server error", 0,
                         at(426, 0.3f * 393 + 2.6f * 32 + 10, false, true));
    EXPECT_TRUE(out.is<Act::Back>());
    take();
}

} // namespace
