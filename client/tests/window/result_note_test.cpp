// A won match's result card in a 900 x 640 window with the match's
// experience note up (result-note-<lang>.png in English and Arabic): the
// note stands above the card, clear of its "+50" coins line and of the lines
// under it.
#include "client/src/app/lib.h"
#include "client/src/lobby/result.h"
#include "client/src/lobby/top.h"
#include "client/tests/app/home.h"
#include "client/tests/window/client_window.h"

#include <memory>
#include <string>
#include <utility>

namespace {

// Draws the client's real result screen and top layer, then asks the same layout functions where
// the card and note belong and looks for their colours there. Expected places thus follow the
// layout instead of being fixed numbers.
TEST(ResultNote, ExperienceNoteStandsAboveTheCard) {
    namespace draw = pool_platform::draw;
    namespace window = pool_platform::window;
    using pool_client::Screen;
    window::Config config;
    config.width = 900;
    config.height = 640;
    const pool_client::test::TestWindow own(config);
    ASSERT_TRUE(own) << "no window: " << own.error();
    // Layout coordinates are used directly as picture pixels below, which holds only at a scale of
    // 1.
    ASSERT_FLOAT_EQ(window::dpi_scale(), 1.0f);
    pool_test::Home home;
    auto c = pool_client::test::windowed_client();
    c->host.size = [] { return std::pair<float, float>{900, 640}; };
    c->path.off = true;
    const pool_client::screens::Layout layout = c->lobby_layout();
    const auto green = [](int r, int g, int b) { return g > 180 && r < 120 && b < 180; };
    const auto light = [](int r, int g, int b) { return r > 190 && g > 190 && b > 190; };
    // The same string is shown in the toast and measured by toast_height, so the band checked fits
    // the note drawn.
    const std::string note = "+30 XP";
    for (const int lang : {1, 5}) {
        pool_client::test::set_lang(lang);
        SCOPED_TRACE(lang);
        pool_client::Profile me;
        me.nick = "Lena";
        me.flag = "de";
        me.coins = 12890;
        me.rating = 1583;
        c->acct.state = me;
        auto p = std::make_unique<pool_client::play::Play>(pool_client::play::Play::create(
            0, {"Lena", "Marco"}, pool_core::rules::Game{}, 0.0, 60000));
        p->table = 5;
        p->stake = 500;
        p->game.winner = 0;
        p->rival = pool_client::play::RivalRecord{3, 2, false};
        p->trends.aura = {35, 0};
        // Taken before the move, which empties p. The match itself stays where it is on the heap,
        // so the reference holds while c->screen keeps it.
        const pool_client::play::Play& match = *p;
        c->screen = Screen::Play{std::move(p)};
        // The 50 is the coins line's "+50"; 12890 and 1583 repeat the profile's coins and rating.
        c->settled = pool_client::Settlement{1, 14, 50, 12890, 1583};
        // The same client serves both languages, so the flag and the toast are set anew each
        // round.
        c->result_shown = false;
        c->toast = pool_client::Toast{note, true, 11, false, true, true};
        // The frame at 12 is the one captured, and result_record below is given the same time.
        for (const double now : {10.0, 12.0}) {
            draw::clear({0, 0, 0, 1});
            pool_client::ui::BLOCKED = false;
            (void)c->draw(now, 0);
            (void)c->draw_top(now);
            if (now < 12) window::next_frame();
        }
        const auto img = pool_client::test::save_frame(pool_client::test::png_path("result-note"));
        window::next_frame();
        ASSERT_TRUE(img);
        std::string subtitle;
        bool bracket = false;
        const auto view = pool_client::screens::result_view(
            pool_client::result_record(*c, match, 12, subtitle, bracket));
        const auto g = pool_client::screens::result_geom(layout, true, true, true);
        const float h = pool_client::screens::toast_height(*c->main_font, layout, note);
        const float mid = pool_client::screens::result_note_y(layout, view, h);
        const int top = int(mid - h / 2), foot = int(mid + h / 2);
        // Checked before any pixels: if the band reached into the card, the card's own colours
        // could satisfy the counts.
        ASSERT_LT(foot, int(g.card.y));
        using pool_client::test::pixels;
        // The note's green rim and light text in its band above the card.
        EXPECT_GT(pixels(*img, 0, top - 2, 899, foot + 2, green), 200);
        // Drawn in by 4 pixels at top and bottom to leave out the rim and count the text.
        EXPECT_GT(pixels(*img, 300, top + 4, 600, foot - 4, light), 30);
        // The coins line and the lines down to the wallet show no green.
        const int coins = int(g.coins_at.y - 0.7f * layout.u);
        // No green is allowed across the full width, from 0.7 units above the coins line's anchor
        // to the wallet's foot.
        EXPECT_EQ(pixels(*img, 0, coins, 899, int(g.wallet.y + g.wallet.h), green), 0);
        // Gold must be present, so the absence of green cannot come from a card that was not
        // drawn.
        EXPECT_GT(pixels(*img, 300, coins, 600, int(g.coins_at.y + 0.5f * layout.u),
                         pool_client::test::gold),
                  100);
    }
    // The client goes while its window is still open; then the input and language, which outlast
    // the test, are put back.
    c.reset();
    pool_platform::input::set_state({});
    pool_client::test::set_lang(1);
}

} // namespace
