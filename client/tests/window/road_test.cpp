// The duel road in every interface language, saved as name-xx.png for people
// to look at: the duel lobby, the code pad, each wait state, the error screen, won and lost
// result cards (coin table and cup), a guest's card with its sign-in note and
// the rematch offer. A win's card is rimmed in gold, a loss's shows the coins
// lost in red with the minus on the left (its rating's too in Arabic), a
// guest's note stands clear of the buttons, and the rematch offer beside Menu
// takes the room Menu does not need.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/lobby/code.h"
#include "client/src/lobby/duel.h"
#include "client/src/lobby/fail.h"
#include "client/src/lobby/result.h"
#include "client/src/lobby/wait.h"
#include "client/src/table/tables.h"
#include "client/tests/sample_lobby.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/window.h"

namespace {

namespace ptext = pool_platform::text;
namespace window = pool_platform::window;
namespace ui = pool_client::ui;
namespace screens = pool_client::screens;

// Whether the leftmost stroke of red ink in the box is a sign's bar: its
// first run of inked columns covers a third of the line's height at most.
bool red_sign_first(const pool_platform::image::Image& img, int x0, int y0, int x1, int y1) {
    int line_top = y1, line_foot = y0, top = y1, foot = y0, width = 0;
    bool started = false, ended = false;
    for (int x = x0; x <= x1; ++x) {
        int lo = y1 + 1, hi = y0 - 1;
        for (int y = y0; y <= y1; ++y) {
            if (pool_client::test::pixels(img, x, y, x, y, pool_client::test::red) == 0) continue;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        if (lo > hi) {
            ended = ended || started;
            continue;
        }
        line_top = std::min(line_top, lo);
        line_foot = std::max(line_foot, hi);
        if (ended) continue;
        started = true;
        ++width;
        top = std::min(top, lo);
        foot = std::max(foot, hi);
    }
    return width >= 4 && line_foot - line_top >= 8 && 3 * (foot - top + 1) <= line_foot - line_top;
}

TEST(DuelRoad, EveryScreenInEveryLanguage) {
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    const ptext::Font main = pool_client::test::window_fonts();
    const screens::Layout layout{1280, 720, 32};
    ui::Input in;
    in.pointer = {-100, -100};

    screens::LobbyView lobby = pool_client::test::sample_lobby(1500);
    lobby.table = 5;
    lobby.minis = pool_client::tables::mini;

    const auto card = [](bool won, bool cup, bool portrait) {
        screens::ResultView v;
        v.title = won ? pool_client::text::win() : pool_client::text::lose();
        v.line = "8-ball";
        v.again_label = pool_client::text::again();
        v.coins = won ? 1000 : -500;
        v.wallet = 12840;
        v.show_wallet = true;
        v.aura = screens::Aura{won ? 35 : -12, 1530};
        v.rated = true;
        v.rating = 1583;
        v.rating_change = won ? 14 : -12;
        v.rival_note = 0;
        v.h2h_wins = 3;
        v.h2h_losses = 2;
        v.won = won;
        v.replay = true;
        v.add_friend = 1;
        v.again = 1;
        v.again_table = 5;
        v.rematch = {1, 5, true, true, true, 500};
        if (portrait) v.portrait = screens::Portrait{"", "Lena_Star", "de", 0};
        if (cup) {
            v.cup = 2;
            v.again_label = pool_client::text::run_next();
            v.rematch = {};
        }
        v.since = 0;
        v.now = 2;
        return v;
    };

    using pool_client::test::Shot;
    screens::DuelState duel;
    const Shot shots[] = {
        {"duel",
         [&] {
             screens::Act out;
             for (int f = 0; f < 3; ++f) {
                 lobby.now = 5 + 0.5 * f;
                 screens::menu(out, main, layout, lobby, {}, duel, 0, in);
                 if (f < 2) window::next_frame();
             }
         }},
        {"code",
         [&] {
             screens::Act out;
             screens::CodeView pad{"48", 0};
             screens::code_screen(out, main, layout, pad, 1, in, {});
         }},
        {"wait-connecting",
         [&] {
             screens::Act out;
             screens::wait_screen(out, main, layout, {screens::WaitView::Connecting{}}, 1, in);
         }},
        {"wait-returning",
         [&] {
             screens::Act out;
             screens::wait_screen(out, main, layout, {screens::WaitView::Returning{}}, 1, in);
         }},
        {"wait-code",
         [&] {
             screens::Act out;
             screens::wait_screen(out, main, layout, {screens::WaitView::Code{"4821"}}, 1, in);
         }},
        {"wait-queued",
         [&] {
             screens::Act out;
             screens::wait_screen(out, main, layout, {screens::WaitView::Queued{33}}, 1, in);
         }},
        {"fail",
         [&] {
             screens::Act out;
             screens::fail_screen(out, main, layout, pool_client::text::err_rematch_failed(), 1,
                                  in);
         }},
        {"result-won",
         [&] {
             screens::Act out;
             ui::scene(3, 1280, 720, 1, 0.2f);
             screens::result(out, main, layout, card(true, false, true), in);
         }},
        {"result-lost",
         [&] {
             screens::Act out;
             ui::scene(3, 1280, 720, 1, 0.2f);
             screens::result(out, main, layout, card(false, false, false), in);
         }},
        {"result-cup",
         [&] {
             screens::Act out;
             ui::scene(3, 1280, 720, 1, 0.2f);
             screens::result(out, main, layout, card(true, true, false), in);
         }},
        {"result-cup-lost",
         [&] {
             screens::Act out;
             ui::scene(3, 1280, 720, 1, 0.2f);
             screens::ResultView v = card(false, true, false);
             v.title = pool_client::text::run_burnt();
             v.line = pool_client::text::run_burnt_sub();
             v.cup = 1;
             v.coins = std::nullopt;
             v.rated = false;
             screens::result(out, main, layout, v, in);
         }},
        {"result-guest",
         [&] {
             screens::Act out;
             ui::scene(3, 1280, 720, 1, 0.2f);
             screens::ResultView v;
             v.title = pool_client::text::win();
             v.line = "8-ball";
             v.again_label = pool_client::text::again();
             v.portrait = screens::Portrait{"", "Lena_Star", "de", 0};
             v.aura = screens::Aura{35, std::nullopt};
             v.sign_in_note = true;
             v.won = true;
             v.again = 1;
             v.replay = true;
             v.since = 0;
             v.now = 2;
             screens::result(out, main, layout, v, in);
         }},
        {"result-rematch",
         [&] {
             screens::Act out;
             ui::scene(3, 1280, 720, 1, 0.2f);
             screens::ResultView v = card(false, false, false);
             v.again = 2;
             screens::result(out, main, layout, v, in);
         }},
        {"rematch",
         [&] {
             screens::Act out;
             ui::scene(3, 1280, 720, 1, 0.2f);
             screens::ResultView v = card(false, false, false);
             v.again = 2;
             v.rematch = {3, 5, true, false, false, 500};
             const std::string wants = pool_client::text::rematch_wants("Lena_Star");
             v.line = wants;
             screens::result(out, main, layout, v, in);
         }},
    };
    // A win's card is rimmed in gold; a loss's shows the coins lost in red.
    pool_client::test::shoot_languages(
        shots, 1, [&layout](const Shot& s, int lang, const pool_platform::image::Image& img) {
            using pool_client::test::pixels;
            if (s.name == "result-guest") {
                // The full card: the sign-in note's band (its line centred at
                // y 397) shows the light note and no gold, and the gold
                // play-again button stands in the row below it (y 501 to 542).
                const auto light = [](int r, int g, int b) {
                    return r > 110 && g > 110 && b > 120;
                };
                EXPECT_GT(pixels(img, 440, 386, 840, 408, light), 30) << lang;
                EXPECT_LT(pixels(img, 440, 386, 840, 408, pool_client::test::gold), 5) << lang;
                EXPECT_GT(pixels(img, 440, 505, 840, 538, pool_client::test::gold), 2000) << lang;
                return;
            }
            if (s.name == "result-rematch") {
                // The offer beside Menu takes the room Menu's word does not
                // need: its gold plate reaches past the card's middle on the
                // reading side, and Menu's glass plate stands after it.
                const auto g = screens::result_geom(layout, false, false, true);
                const int top = int(g.card.y + g.buttons_dy) + 8, foot = top + 24;
                const int mid = 640, in_x = lang == 5 ? mid - 16 : mid + 4;
                EXPECT_GT(pixels(img, in_x, top, in_x + 12, foot, pool_client::test::gold), 100)
                    << lang;
                const int menu_x = lang == 5 ? int(g.card.x) + 40 : int(g.card.x + g.card.w) - 90;
                EXPECT_LT(pixels(img, menu_x, top, menu_x + 50, foot, pool_client::test::gold), 5)
                    << lang;
                return;
            }
            if (s.name != "result-won" && s.name != "result-lost") return;
            const bool won = s.name == "result-won";
            const int rim = pixels(img, 412, 360, 422, 400, pool_client::test::gold);
            const int loss = pixels(img, 560, 285, 720, 345, pool_client::test::red);
            EXPECT_EQ(rim > 10, won) << s.name << " " << lang;
            EXPECT_EQ(loss > 20, !won) << s.name << " " << lang;
            if (won) return;
            // The coins lost read "−500" with the minus on the left, and in
            // Arabic the rating's "−12" leads its line from the left too.
            EXPECT_TRUE(red_sign_first(img, 560, 290, 760, 327)) << lang;
            if (lang == 5) {
                EXPECT_TRUE(red_sign_first(img, 400, 328, 880, 346));
            }
        });
}

} // namespace
