#include "client/src/lobby/code.h"

#include "client/tests/kit/kit_fixture.h"

namespace {

namespace screens = pool_client::screens;
using screens::Act;

class Code : public kit_test::Kit {
protected:
    const screens::Layout layout{852, 393, 24};
    // The centre of keypad key k (0 "1" … 9 "⌫", 10 "0", 11 "OK").
    pool_client::ui::Input key(int k) {
        return at(426 - 2.425f * 24 + float(k % 3) * 1.7f * 24 + 17,
                  5.2f * 24 + float(k / 3) * 1.7f * 24 + 17, false, true);
    }
};

TEST_F(Code, TypingKeypadAndBack) {
    screens::CodeView view;
    Act out;
    screens::code_screen(out, font(), layout, view, 0, nowhere(),
                         kit_test::typed(U"12a3\u0664"
                                         U"45"));
    EXPECT_EQ(view.typed, "1234"); // letters, other digits and a fifth digit ignored
    screens::code_screen(out, font(), layout, view, 0, key(11), {});
    ASSERT_TRUE(out.is<Act::Join>());
    EXPECT_EQ(out.get<Act::Join>()->code, "1234");
    screens::code_screen(out, font(), layout, view, 0, key(9), {});
    EXPECT_EQ(view.typed, "123");
    screens::code_screen(out, font(), layout, view, 0, key(11), {}); // OK disabled at three
    EXPECT_TRUE(out.is<Act::None>());
    screens::code_screen(out, font(), layout, view, 0, key(10), {});
    EXPECT_EQ(view.typed, "1230");

    // Every key of one frame, in order: erasures in their place, Enter last.
    screens::CodeView fast;
    pool_platform::input::State keys;
    kit_test::type(keys, U"12");
    kit_test::press(keys, pool_platform::input::Key::Backspace);
    kit_test::type(keys, U"345");
    kit_test::press(keys, pool_platform::input::Key::Enter);
    screens::code_screen(out, font(), layout, fast, 0, nowhere(), keys.strokes);
    EXPECT_EQ(fast.typed, "1345");
    ASSERT_TRUE(out.is<Act::Join>());
    EXPECT_EQ(out.get<Act::Join>()->code, "1345");

    view.kind = 1;
    screens::code_screen(out, font(), layout, view, 0,
                         at(0.5f * 24 + 10, 0.5f * 24 + 10, false, true), {});
    EXPECT_TRUE(out.is<Act::OpenKids>());
    EXPECT_EQ(out.number(), 37u);
    view.kind = 0;
    screens::code_screen(out, font(), layout, view, 0,
                         at(0.5f * 24 + 10, 0.5f * 24 + 10, false, true), {});
    EXPECT_EQ(out.number(), 33u);
    take();
}

// Back stands at the top right in Arabic, as on the PIN pad and every page,
// and answers only there.
TEST_F(Code, BackAtTheTopRightInArabic) {
    kit_test::set_lang(5);
    screens::CodeView view;
    Act out;
    screens::code_screen(out, font(), layout, view, 0,
                         at(852 - 0.5f * 24 - 10, 0.5f * 24 + 10, false, true), {});
    EXPECT_TRUE(out.is<Act::OpenDuel>());
    screens::code_screen(out, font(), layout, view, 0,
                         at(0.5f * 24 + 10, 0.5f * 24 + 10, false, true), {});
    EXPECT_TRUE(out.is<Act::None>());
    take();
}

} // namespace
