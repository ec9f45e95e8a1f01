#pragma once
// Window set-up shared by the social pages' picture tests: the window, a
// signed-in lobby record and saving name-lang.png.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "client/src/kit/flags.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/screens.h"
#include "client/tests/fixture.h"
#include "client/tests/sample_lobby.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace pool_client::test {

// The test's own window with what every page draws with; `font` is the main
// face.
struct SocialWindow {
    TestWindow window;
    pool_platform::text::Font font = window_fonts();

    SocialWindow() { EXPECT_TRUE(window) << "no window: " << window.error(); }
};

// The sample account without aura, wins or rings, as the social pages show it.
inline screens::LobbyView signed_in_lobby(std::int64_t coins) {
    screens::LobbyView lobby = sample_lobby(coins);
    lobby.acct.aura = 0;
    lobby.acct.wins = 0;
    lobby.acct.rings.bits = 0;
    return lobby;
}

// Saves the frame drawn so far as name-lang.png and starts the next frame.
inline std::optional<pool_platform::image::Image> save(std::string_view name) {
    auto shot = save_frame(png_path(name));
    pool_platform::window::next_frame();
    return shot;
}

// The mean of a picture's channels over a rectangle (logical = pixel here).
inline double mean(const pool_platform::image::Image& im, const ui::Rect& r) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
            for (std::size_t c = 0; c < 3; ++c, ++n)
                sum += im.pixels[(static_cast<std::size_t>(y) * im.width +
                                  static_cast<std::size_t>(x)) *
                                     im.channels +
                                 c];
    return n ? sum / static_cast<double>(n) : 0;
}

// A pointer far off the page.
inline ui::Input away(double now) {
    ui::Input in;
    in.pointer = {-100, -100};
    in.time = now;
    return in;
}

} // namespace pool_client::test
