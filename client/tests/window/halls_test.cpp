// The three halls in every language: the tournaments hall with a run in play
// at table 42, the kids hall on its cups, the street hall with no prizes
// left: hall-cups-xx.png, hall-kids-xx.png, hall-street-xx.png. The logo
// sits in the leading corner; the street hall's play button is off.
#include "client/src/social/halls_screen.h"
#include "client/src/table/tables.h"
#include "client/tests/window/social_window.h"

#include <array>
#include <optional>

namespace pool_client {
namespace {

TEST(HallsPage, EveryHallInEveryLanguage) {
    const test::SocialWindow social;
    const auto& font = social.font;
    const screens::Layout l{1280, 720, 36};
    for (int lang = 0; lang < 6; ++lang) {
        test::set_lang(lang);
        for (std::uint8_t hall = 0; hall < 3; ++hall) {
            screens::LobbyView lobby = test::signed_in_lobby(hall == 2 ? 20 : 2400);
            halls_screen::HallData d;
            d.lobby = &lobby;
            d.mini = tables::mini;
            if (hall == 0) d.run = {1000, 42, 1, pool_core::proto::RunPhase::Play};
            d.answered = hall == 2;
            d.asphalt_left = 0;
            screens::HallView v{hall == 0 ? 2u : 1u, 2, hall};
            for (int f = 0; f < 2; ++f) {
                lobby.now = 5.0 + f;
                screens::Act out;
                halls_screen::hall_screen(out, font, l, v, d, test::away(lobby.now));
                EXPECT_TRUE(out.is<screens::Act::None>());
                if (f == 0) pool_platform::window::next_frame();
            }
            const char* names[] = {"hall-cups", "hall-kids", "hall-street"};
            const auto shot = test::save(names[hall]);
            ASSERT_TRUE(shot);
            // The logo picture in the header's leading corner (the right one in Arabic).
            const bool rtl = lang == 5;
            const int lead =
                test::pixels(*shot, rtl ? 1130 : 20, 55, rtl ? 1260 : 150, 75, test::gold);
            const int trail =
                test::pixels(*shot, rtl ? 20 : 1130, 55, rtl ? 150 : 1260, 75, test::gold);
            EXPECT_GT(lead, 20) << names[hall] << " " << lang;
            EXPECT_GT(lead, 3 * trail) << names[hall] << " " << lang;
            // The play button is gold, except on the street with no prizes left.
            const int play = test::pixels(*shot, 490, 675, 530, 687, test::gold);
            if (hall == 2)
                EXPECT_EQ(play, 0) << lang;
            else
                EXPECT_GT(play, 100) << names[hall] << " " << lang;
        }
    }
}

} // namespace
} // namespace pool_client
