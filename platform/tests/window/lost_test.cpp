// Once the display is lost nothing more is drawn through GL. Its own process:
// the loss lasts for the process's life, and the window is left as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/src/display.h"
#include "platform/src/platform.h"

// After ours: Xlib's macros (Status) would rename our names.
#include "platform/tests/window/child.h"

namespace draw = pool_platform::draw;
namespace window = pool_platform::window;
namespace display = pool_platform::display;

namespace {

using pool_platform::test::fail;

void draw_after_the_loss() {
    if (!window::open(window::Config{})) fail("no window");
    draw::clear({0.2f, 0.4f, 0.6f, 1});
    if (!draw::capture()) fail("no frame captured before the loss");
    if (!window::next_frame()) fail("the first frame ended the loop");
    // A request on a window that does not exist: the server answers with an
    // error on the window's own connection, and the server lives on.
    Display* d = pool_platform::test::x_display();
    XUnmapWindow(d, XAllocID(d));
    XSync(d, False);
    if (!display::lost()) fail("the failed request was not seen");
    draw::clear({1, 0, 0, 1});
    draw::rect({10, 10, 100, 100}, {0, 1, 0, 1});
    if (draw::capture()) fail("a frame captured after the loss");
    if (window::next_frame()) fail("the loop went on after the loss");
    if (window::stopped() != window::Stop::display_lost) fail("not stopped as a lost display");
    window::close();
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace

TEST(WindowDeathTest, NothingReachesGlOnceTheDisplayIsLost) {
    // A process started afresh: the parent's window tests keep their display.
    const std::string style = testing::FLAGS_gtest_death_test_style;
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(draw_after_the_loss(), testing::ExitedWithCode(0), "");
    testing::FLAGS_gtest_death_test_style = style;
}
