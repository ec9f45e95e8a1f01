// The three halls in every language: the tournaments hall with a run in play
// at table 42, the kids hall on its cups, the street hall with no prizes
// left: hall-cups-xx.png, hall-kids-xx.png, hall-street-xx.png.
#include "client/src/social/halls_screen.h"
#include "client/src/table/tables.h"
#include "client/tests/window/social_window.h"

#include <array>
#include <optional>

namespace pool_client {
namespace {

TEST(HallsPage, EveryHallInEveryLanguage) {
    const auto font = test::open_social_window();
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
            test::save(names[hall]);
        }
    }
    pool_platform::window::close();
}

} // namespace
} // namespace pool_client
