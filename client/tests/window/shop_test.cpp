// Every shop category with its animated previews, in every language:
// shop-{cat}-xx.png; the cues also on their second page (shop-0-1-xx.png).
#include "client/src/social/shop_page.h"
#include "client/src/table/balls.h"
#include "client/tests/window/social_window.h"

namespace pool_client {
namespace {

TEST(ShopPage, EveryCategoryInEveryLanguage) {
    const test::SocialWindow social;
    const auto& font = social.font;
    balls::BallArt art =
        balls::BallArt::create(font, pool_platform::assets::font_fallback(), false);
    const screens::Layout l{1280, 720, 36};
    screens::LobbyView lobby = test::signed_in_lobby(1500);
    shop_screen::Wallet w = shop_screen::wallet_of(lobby.acct, 0b110, {});
    w.gear.cloth = 2;
    w.owned |= pool_core::shop::bit(1, 2);
    for (int lang = 0; lang < 6; ++lang) {
        test::set_lang(lang);
        for (std::uint32_t cat = 0; cat < 7; ++cat) {
            shop_screen::ShopView v{std::min<std::uint32_t>(cat, 5), cat == 6 ? 1u : 0u};
            for (int f = 0; f < 2; ++f) {
                lobby.now = 2.1 + 0.3 * f;
                screens::Act out;
                shop_screen::shop_screen(out, font, l, v, lobby, w, &art, test::away(lobby.now));
                EXPECT_TRUE(out.is<screens::Act::None>());
                if (f == 0) pool_platform::window::next_frame();
            }
            EXPECT_EQ(art.set, 0); // the balls preview puts the classic set back
            test::save(cat == 6 ? std::string("shop-0-1") : "shop-" + std::to_string(cat));
        }
    }
}

} // namespace
} // namespace pool_client
