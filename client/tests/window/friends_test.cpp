// The friends page in every language: each tab with rows, the Add tab with a
// found player and with the keyboard, the QR overlay, and the sign-in panel
// naming an invitation: friends-{scene}-xx.png. The pixels checked prove that
// Arabic reads the page from the right: Back and the chosen first tab change sides.
#include "client/src/social/friends_screen.h"
#include "client/tests/window/social_window.h"

namespace pool_client {
namespace {

TEST(FriendsPage, TabsQrAndSignIn) {
    const test::SocialWindow social;
    const auto& font = social.font;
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
    std::optional<pool_platform::image::Image> all_en, all_ar;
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
            auto shot = test::save(std::string("friends-") + c.scene);
            if (std::string_view(c.scene) == "all" && (lang == 1 || lang == 5))
                (lang == 5 ? all_ar : all_en) = std::move(shot);
        }
    }
    ASSERT_TRUE(all_en && all_ar);
    const float u = l.u;
    // The Back button's end that faces the middle: clear of the coins capsule,
    // which takes the other corner.
    const ui::Rect near_left{0.5f * u + 3.6f * u - 20, 0.6f * u, 16, 0.9f * u};
    const ui::Rect near_right{l.w - near_left.x - near_left.w, near_left.y, near_left.w,
                              near_left.h};
    // Inside the segmented control's end segments: the gold one is All.
    const ui::Rect tab_left{(l.w - 18 * u) / 2 + u, 2.3f * u, 2 * u, 0.8f * u};
    const ui::Rect tab_right{l.w - tab_left.x - tab_left.w, tab_left.y, tab_left.w, tab_left.h};
    EXPECT_GT(test::mean(*all_en, near_left), test::mean(*all_ar, near_left) + 5);
    EXPECT_GT(test::mean(*all_ar, near_right), test::mean(*all_en, near_right) + 5);
    EXPECT_GT(test::mean(*all_en, tab_left), test::mean(*all_en, tab_right) + 40);
    EXPECT_GT(test::mean(*all_ar, tab_right), test::mean(*all_ar, tab_left) + 40);
}

} // namespace
} // namespace pool_client
