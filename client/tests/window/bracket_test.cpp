// The cup bracket in each phase and every language: bracket-{phase}-xx.png.
// The pixels checked prove the player's gold seat plate heads the first column,
// which Arabic reads from the right: there the tree is mirrored.
#include "client/src/social/bracket_screen.h"
#include "client/tests/window/social_window.h"

namespace pool_client {
namespace {

TEST(BracketPage, EveryPhaseInEveryLanguage) {
    const test::SocialWindow social;
    const auto& font = social.font;
    const screens::Layout l{1280, 720, 36};
    const bracket::Geom g = bracket::geom(1280, 720, 36);
    for (int lang = 0; lang < 6; ++lang) {
        test::set_lang(lang);
        for (const char* phase : {"gather", "wait", "go", "out", "won"}) {
            const auto cup = bracket::sample(phase, 31, 500);
            bracket::View v;
            v.cup = &cup;
            v.left_ms = cup.left_ms;
            v.buttons = std::string_view(phase) == "won"   ? 1
                        : std::string_view(phase) == "out" ? 0
                                                           : 3;
            for (int f = 0; f < 2; ++f) {
                v.now = 3.0 + f;
                screens::Act out;
                bracket::screen(out, font, l, v, test::away(v.now));
                EXPECT_TRUE(out.is<screens::Act::None>());
                if (f == 0) pool_platform::window::next_frame();
            }
            const auto shot = test::save(std::string("bracket-") + phase);
            ASSERT_TRUE(shot);
            // The own plate's rim is gold at its outer edge's middle; in Arabic
            // the plate stands at the right and its left-to-right place is dark.
            const ui::Rect& own = g.quarter[0];
            const auto at = [&](float x) {
                return (std::size_t(own.y + own.h / 2) * shot->width + std::size_t(x)) *
                       shot->channels;
            };
            const std::size_t i = at(lang == 5 ? 1280 - own.x - 1 : own.x + 1);
            EXPECT_GT(shot->pixels[i], 150) << phase;
            EXPECT_LT(shot->pixels[i + 2], 140) << phase;
            if (lang == 5) {
                EXPECT_LT(shot->pixels[at(own.x + 1)], 120) << phase;
            }
        }
    }
}

} // namespace
} // namespace pool_client
