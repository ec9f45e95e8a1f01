// The friends page in every language: each tab with rows, the Add tab with a
// found player and with the keyboard, the QR overlay, and the sign-in panel
// naming an invitation: friends-{scene}-xx.png.
#include "client/src/social/friends_screen.h"
#include "client/tests/window/social_window.h"

namespace pool_client {
namespace {

TEST(FriendsPage, TabsQrAndSignIn) {
    const auto font = test::open_social_window();
    const screens::Layout l{1280, 720, 36};
    const screens::LobbyView lobby = test::signed_in_lobby(2400);
    struct Case {
        const char* scene;
        std::uint8_t tab;
        bool qr = false;
        bool signed_in = true;
    };
    const Case cases[] = {{"all", 0}, {"online", 1}, {"asks", 2},     {"ready", 0},
                          {"add", 3}, {"add_kb", 3}, {"qr", 3, true}, {"signin", 0, false, false}};
    for (int lang = 0; lang < 6; ++lang) {
        test::set_lang(lang);
        for (const Case& c : cases) {
            auto [f, v] = friends::sample(c.scene, 7.0);
            if (std::string_view(c.scene) != "add" && std::string_view(c.scene) != "add_kb")
                v.tab = c.tab;
            v.qr = c.qr;
            if (!c.signed_in) f.invite = "K7MQ7Q";
            friends::Ctx ctx;
            ctx.signed_in = c.signed_in;
            ctx.coins = 2400;
            ctx.state = &f;
            ctx.own_code = c.signed_in ? "K7Q2MX" : "";
            ctx.lobby = &lobby;
            for (int fr = 0; fr < 2; ++fr) {
                ctx.now = 7.0 + fr;
                const auto out = friends::screen(font, l, v, ctx, test::away(ctx.now));
                EXPECT_FALSE(out) << c.scene;
                if (fr == 0) pool_platform::window::next_frame();
            }
            test::save(std::string("friends-") + c.scene);
        }
    }
    pool_platform::window::close();
}

} // namespace
} // namespace pool_client
