// The replay archive while its list loads, filled (one row's tape loading),
// and signed out, in every language: replays-*-xx.png.
#include "client/src/social/tapes_screen.h"
#include "client/tests/window/social_window.h"

namespace pool_client {
namespace {

TEST(ReplaysPage, LoadingFilledAndSignedOut) {
    const auto font = test::open_social_window();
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
            test::save(c.name);
        }
    }
    pool_platform::window::close();
}

} // namespace
} // namespace pool_client
