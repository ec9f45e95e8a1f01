// The replay archive while its list loads, filled (one row's tape loading),
// and signed out, in every language: replays-*-xx.png; the rows' results
// are coloured and mirror in Arabic.
#include "client/src/social/tapes_screen.h"
#include "client/tests/window/social_window.h"

#include <cstdlib>

namespace pool_client {
namespace {

TEST(ReplaysPage, LoadingFilledAndSignedOut) {
    const test::SocialWindow social;
    const auto& font = social.font;
    const screens::Layout l{1280, 720, 36};
    for (int lang = 0; lang < 6; ++lang) {
        test::set_lang(lang);
        struct Case {
            const char* name;
            bool rows;
            bool signed_in;
        };
        for (const Case c : {Case{"replays-loading", false, true}, Case{"replays", true, true},
                             Case{"replays-signed-out", false, false}}) {
            tapes::ReplaysView v;
            if (c.rows) {
                v.rows = tapes::sample_rows();
                v.asked = std::pair{(*v.rows)[1].id, 9.5};
            }
            for (int f = 0; f < 2; ++f) {
                screens::Act out;
                tapes::screen(out, font, l, v, 10.0 + f, c.signed_in, 0, test::away(10.0 + f));
                EXPECT_TRUE(out.is<screens::Act::None>());
                if (f == 0) pool_platform::window::next_frame();
            }
            const auto shot = test::save(c.name);
            ASSERT_TRUE(shot);
            // The first game's "Win" in gold and the fourth's "Loss" in red at
            // the rows' trailing end (the leading one in Arabic).
            const int x0 = lang == 5 ? 305 : 900, x1 = lang == 5 ? 380 : 975;
            // Thin glyphs blend into the row: judged by hue, not brightness.
            const int won = test::pixels(*shot, x0, 120, x1, 134, [](int r, int g, int b) {
                return r > 100 && r - b > 40 && g - b > 20;
            });
            const int lost = test::pixels(*shot, x0, 286, x1, 300, [](int r, int g, int b) {
                return r > 100 && r - g > 40 && std::abs(g - b) < 30;
            });
            if (c.rows) {
                EXPECT_GT(won, 5) << lang;
                EXPECT_GT(lost, 5) << lang;
            } else {
                EXPECT_EQ(won + lost, 0) << c.name << " " << lang;
            }
        }
    }
}

} // namespace
} // namespace pool_client
