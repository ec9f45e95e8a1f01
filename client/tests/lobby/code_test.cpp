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
                         U"12a3\u0664"
                         U"45");
    EXPECT_EQ(view.typed, "1234"); // letters, other digits and a fifth digit ignored
    screens::code_screen(out, font(), layout, view, 0, key(11), U"");
    ASSERT_TRUE(out.is<Act::Join>());
    EXPECT_EQ(out.get<Act::Join>()->code, "1234");
    screens::code_screen(out, font(), layout, view, 0, key(9), U"");
    EXPECT_EQ(view.typed, "123");
    screens::code_screen(out, font(), layout, view, 0, key(11), U""); // OK disabled at three
    EXPECT_TRUE(out.is<Act::None>());
    screens::code_screen(out, font(), layout, view, 0, key(10), U"");
    EXPECT_EQ(view.typed, "1230");

    view.kind = 1;
    screens::code_screen(out, font(), layout, view, 0,
                         at(0.5f * 24 + 10, 0.5f * 24 + 10, false, true), U"");
    EXPECT_TRUE(out.is<Act::OpenKids>());
    EXPECT_EQ(out.number(), 37u);
    view.kind = 0;
    screens::code_screen(out, font(), layout, view, 0,
                         at(0.5f * 24 + 10, 0.5f * 24 + 10, false, true), U"");
    EXPECT_EQ(out.number(), 33u);
    take();
}

} // namespace
