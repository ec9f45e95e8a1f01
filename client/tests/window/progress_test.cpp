// The rewards screen's five tabs and the leaderboard screen in every interface
// language, saved as rewards-<tab>-xx.png and leaders-xx.png for people to look
// at; and the cards of the top layer: the award card, a toast and a call card.
// The pixels checked prove that the leaderboard's rows mirror in Arabic, and
// that the bonus week's gift and the league's badge are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/src/app/lib.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/lobby/board.h"
#include "client/src/lobby/hub.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace {

namespace ptext = pool_platform::text;
namespace image = pool_platform::image;
namespace window = pool_platform::window;
namespace ui = pool_client::ui;
namespace hub = pool_client::hub;
namespace screens = pool_client::screens;

// Pixels of an avatar's colour in the plain band right of its initial, clear
// of the rim and the highlight, for an avatar centred at (cx, cy) with radius r.
int avatar_pixels(const image::Image& img, const ui::Color& c, float cx, float cy, float r) {
    int n = 0;
    // Colour parts run from 0 to 1 and bytes from 0 to 255, so the wanted part is scaled first.
    // The 30 steps of slack let shading and soft edges through: a part of 0.5 becomes 127.5 and
    // accepts bytes 98 to 157.
    const auto near = [](std::uint8_t v, float want) {
        return std::abs(float(v) - 255 * want) < 30;
    };
    // The band is a small box, so thresholds on the count must stay small too. With r 12.8, as the
    // leaderboard check passes it, the box is 3 columns by 8 rows, 24 pixels at most.
    for (int y = int(cy - 0.1f * r); y < int(cy + 0.5f * r); ++y)
        for (int x = int(cx + 0.38f * r); x < int(cx + 0.62f * r); ++x) {
            // Assumes four bytes a pixel and rows without padding. The index is not clamped, so
            // the caller must keep the whole band inside the image.
            const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
            n += near(img.pixels[i], c.r) && near(img.pixels[i + 1], c.g) &&
                 near(img.pixels[i + 2], c.b);
        }
    return n;
}

// The shots are closures put in a list first and drawn later by shoot_languages, which hands each
// picture to the checking lambda at the end. They capture the test's locals by reference, so those
// must be declared before the list is run and live until it is done.
TEST(Progress, RewardsLeadersAndTopCardsInEveryLanguage) {
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    const ptext::Font main = pool_client::test::window_fonts();
    const screens::Layout layout{1280, 720, 32};
    ui::Input in;
    // Off the window, so that no control is drawn as hovered.
    in.pointer = {-100, -100};

    screens::Who who;
    who.state = screens::Who::State::SignedIn;
    who.nick = "Arman";
    who.flag = "kz";
    who.coins = 12840;
    who.rating = 1583;
    who.xp = 2400;
    who.wins = 12;
    // Bits 0, 1, 3 and 12 are set, which gives the rings page a mix of set and unset ones.
    who.rings.bits = 0b1000000001011;
    std::array<std::uint16_t, 21> pts{};
    // Spreads uneven but repeatable values below 1000: entry 10 gets 970, entry 11 wraps to 67 and
    // entry 20 gets 940.
    for (std::size_t k = 0; k < pts.size(); ++k) pts[k] = static_cast<std::uint16_t>(k * 97 % 1000);
    const screens::BoardWho lead{"Arman", "kz", 1583, 12, 9, 21};

    using pool_client::test::Shot;
    std::vector<Shot> shots;
    for (const char* scene : {"bonus", "quests", "achs", "rings", "leaders"}) {
        // The scene is captured by value because the loop variable changes with each turn; it
        // points to a string literal, which outlives the loop. The rest is captured by reference.
        shots.push_back({std::string("rewards-") + scene, [&, scene] {
                             // Sampled inside the closure, so each run starts from a new view and
                             // nothing a draw changes is carried into the next picture.
                             auto [view, board] = hub::sample(scene);
                             const std::optional<pool_core::rewards::Board> b = board;
                             const hub::RewardsInput ri{b,    12840, 3.0,   who,  pts,
                                                        lead, false, false, false};
                             screens::Act out;
                             hub::rewards_screen(out, main, layout, view, ri, 0, in);
                         }});
    }
    shots.push_back({"leaders", [&] {
                         auto [view, board] = hub::sample("leaders_country");
                         (void)board;
                         // Changes this closure's copy only. The check below samples the scene
                         // again for the first row's nick, which the place does not touch.
                         view.board.board->place = 2;
                         screens::Act out;
                         screens::board_screen(out, main, layout, view.board, lead, 0, 3.0, in);
                     }});
    shots.push_back({"leaders-league", [&] {
                         auto [view, board] = hub::sample("leaders_league");
                         (void)board;
                         screens::Act out;
                         screens::board_screen(out, main, layout, view.board, lead, 0, 3.0, in);
                     }});
    // The top layer as the controller draws it over a screen.
    pool_client::Client c;
    // One client serves all the top layer shots. Each closure therefore sets what its card needs
    // and takes the card away after drawing, or it would show up in the next picture as well.
    c.main_font = main;
    c.host.size = [] { return std::pair<float, float>{1280, 720}; };
    const auto top = [&](double now) {
        // The scene is painted before draw_top, since the cards go over it, and the input is
        // emptied in between so that no press left over can answer a card.
        ui::scene(0, 1280, 720, now, 0.12f);
        pool_platform::input::set_state({});
        (void)c.draw_top(now);
    };
    shots.push_back({"award", [&] {
                         const std::uint8_t ring[] = {3};
                         c.award.push(ring);
                         c.award.shown = 0.6;
                         top(2.0);
                         c.award.clear();
                     }});
    shots.push_back({"toast", [&] {
                         // The text is made when the closure runs, not when the list is built, so
                         // it comes in the language set for that picture.
                         c.say(pool_client::text::claim_plus(75), true, 1.0);
                         top(2.0);
                         c.toast.reset();
                     }});
    shots.push_back({"call", [&] {
                         c.friends.incoming =
                             pool_client::friends::Call{0, "Marco", 7, 0.0, 0, false, 5};
                         top(12.6);
                         c.friends.incoming.reset();
                     }});
    shots.push_back(
        {"confirm-search", [&] {
             c.screen = pool_client::Screen::Wait{pool_client::Screen::Wait::Returning, {}, 0};
             // The act waits beside its question and is not carried out here: top() draws with no
             // input, and the reset then drops both.
             c.confirm = std::pair{std::uint8_t{0}, screens::Act{screens::Act::CancelSearch{}}};
             top(3.0);
             c.confirm.reset();
         }});
    shots.push_back({"confirm-run", [&] {
                         c.screen = pool_client::Screen::Bracket{};
                         c.run = pool_client::CupRun{300, 33, 1, 1};
                         c.confirm = std::pair{std::uint8_t{1}, screens::Act{screens::Act::Back{}}};
                         top(3.0);
                         c.confirm.reset();
                         // Puts the Hub back, as the closures are run again for other languages
                         // and the award, toast and call shots do not set a screen themselves.
                         c.screen = pool_client::Screen::Hub{};
                     }});
    shots.push_back({"call-ready", [&] {
                         c.friends.outgoing =
                             pool_client::friends::Call{1, "Lena_Star", 8, 0.0, 4.0, false, 21};
                         top(8.2);
                         c.friends.outgoing.reset();
                     }});

    // Only rewards-bonus, leaders-league and leaders have pixels checked, and only in the
    // languages named in each condition; the other pictures are just saved.
    pool_client::test::shoot_languages(
        shots, 1, [&](const Shot& s, int lang, const image::Image& shot) {
            using pool_client::test::pixels;
            // The gift picture on day 7 (the last card, mirrored in Arabic).
            if (s.name == "rewards-bonus" && (lang == 1 || lang == 5)) {
                // Mirroring turns x into 1280 - x, so the card centred at 1048 in English is
                // looked for at 232 in Arabic.
                const int x = lang == 5 ? 1280 - 1048 : 1048;
                EXPECT_GT(pixels(shot, x - 28, 280, x + 28, 312,
                                 [](int r, int g, int b) { return g > 150 && r < 120 && b < 150; }),
                          200)
                    << lang;
            }
            // The Gold league's badge left of its name.
            if (s.name == "leaders-league" && lang == 1) {
                EXPECT_GT(pixels(shot, 596, 118, 612, 136, pool_client::test::gold), 10);
            }
            if (s.name != "leaders" || (lang != 1 && lang != 5)) return;
            // The first row's avatar: near the rank at the left, mirrored to the right.
            const float u = layout.u, L = (layout.w - std::min(22 * u, layout.w - u)) / 2;
            // The middle of the first row, built up from the layout's unit: with u 32 it is 67.2 +
            // 115.2 + 1.92 + 16.48 = 200.8. L is 288 here, as the list is 22 units, or 704 pixels,
            // wide. These sums must follow the board screen's own layout if that changes.
            const float cy = 2.1f * u + 3.6f * u + 0.06f * u + 1.03f * u / 2;
            const auto [view, board] = hub::sample("leaders_country");
            (void)board;
            // The colour is worked out from the nick in the same sample the picture shows, so the
            // check keeps up when the sample's names change.
            const ui::Color c = ui::AVATAR_PALETTE[std::size_t(
                ui::avatar_colour(view.board.board->top.at(0).nick))];
            // Both possible places are counted, at x 361.6 and at its mirror 918.4.
            const int left = avatar_pixels(shot, c, L + 2.3f * u, cy, 0.4f * u);
            const int right = avatar_pixels(shot, c, layout.w - L - 2.3f * u, cy, 0.4f * u);
            const char* code = lang == 5 ? "ar" : "en";
            // More than 8 of the band's 24 pixels must match on the expected side, and none on the
            // other, which shows that the row moved rather than being drawn twice.
            EXPECT_GT(lang == 5 ? right : left, 8) << code;
            EXPECT_EQ(lang == 5 ? left : right, 0) << code;
        });
}

} // namespace
