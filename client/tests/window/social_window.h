#pragma once
// Window set-up shared by the social pages' picture tests: the fonts, the
// flag atlas, a signed-in lobby record, and saving name-lang.png.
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
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace pool_client::test {

inline pool_platform::text::Font load_font(pool_platform::Bytes b, const char* name) {
    auto f = pool_platform::text::load(b, name);
    if (auto* e = std::get_if<pool_platform::Error>(&f)) ADD_FAILURE() << e->text;
    return std::get<pool_platform::text::Font>(std::move(f));
}

// Opens the window and loads what every page draws with; the main face.
inline pool_platform::text::Font open_social_window() {
    namespace assets = pool_platform::assets;
    EXPECT_TRUE(pool_platform::window::open({})) << "no window";
    pool_platform::text::Font main = load_font(assets::font_main(), "main");
    typeset::init(
        assets::font_main(), assets::font_heading(), load_font(assets::font_heading(), "heading"),
        load_font(assets::font_fallback(), "fallback"), load_font(assets::font_cjk(), "cjk"));
    if (!flags::ready()) {
        EXPECT_TRUE(flags::init());
    }
    return main;
}

inline screens::LobbyView signed_in_lobby(std::int64_t coins) {
    screens::LobbyView lobby;
    lobby.acct.state = screens::Who::State::SignedIn;
    lobby.acct.nick = "Lena_Star";
    lobby.acct.flag = "de";
    lobby.acct.coins = coins;
    lobby.acct.xp = 2400;
    lobby.acct.rating = 1583;
    lobby.coins = static_cast<double>(coins);
    lobby.sound_icon = 1;
    return lobby;
}

// Saves the frame drawn so far as name-lang.png and starts the next frame.
inline std::optional<pool_platform::image::Image> save(std::string_view name) {
    auto shot = pool_platform::draw::capture();
    EXPECT_TRUE(shot);
    if (shot) {
        EXPECT_TRUE(pool_platform::image::write_png(png_path(name), *shot)) << name;
    }
    pool_platform::window::next_frame();
    return shot;
}

// A pointer far off the page.
inline ui::Input away(double now) {
    ui::Input in;
    in.pointer = {-100, -100};
    in.time = now;
    return in;
}

} // namespace pool_client::test
