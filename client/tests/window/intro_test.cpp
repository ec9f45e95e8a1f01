// The intro card over a match 2 s in (intro-<lang>.png in English and Arabic),
// with both cards landed, VS and the prize counted up; and a friendly card
// (intro-friendly-en.png). The own card is rimmed in gold; only a coin game
// shows the pot. Through the controller, the head-to-head note shown at the
// match's start stands above the card, clear of both names
// (intro-note-<lang>.png in English and Arabic).
#include "client/tests/window/scene_fixture.h"

#include "client/src/app/lib.h"
#include "client/src/lobby/top.h"
#include "client/src/table/fx.h"
#include "client/tests/app/home.h"
#include "client/tests/window/client_window.h"

#include <memory>

namespace {

// Marina against Shark_77 at a coin table, 2 s in.
pool_client::fx::Intro coin_card(double now) {
    pool_client::fx::Intro card;
    card.names = {"Marina", "Shark_77"};
    card.flags = {"no", "ar"};
    card.ratings = {1540, 1495};
    card.stake = 250;
    card.prize = 500;
    card.table = 5;
    card.start = now - 2.0;
    return card;
}

TEST(IntroCard, CoinAndFriendly) {
    scene_fixture::Scene s;
    auto match = pool_client::play::sample("rack", 5);
    ASSERT_TRUE(match);
    const double now = 50.0;
    const float F = std::clamp(std::min(1280.0f, 720.0f) / 20, 14.0f, 60.0f);
    pool_client::fx::Intro card = coin_card(now);
    card.frames = {3, 5};
    const auto any_in_row = [](const scene_fixture::image::Image& img, int x0, int x1, int y,
                               auto want) {
        return pool_client::test::pixels(img, x0, y, x1, y, want) > 0;
    };
    const auto gold = pool_client::test::gold;
    // The own card's rim is gold, the other's not; the pot's coin is gold.
    const auto own_card = [&](const scene_fixture::image::Image& img) {
        EXPECT_TRUE(any_in_row(img, 126, 136, 345, gold));
        EXPECT_FALSE(any_in_row(img, 1144, 1154, 345, gold));
    };
    for (std::uint8_t lang : {1, 5}) {
        pool_client::text::LANG = lang;
        const auto img = s.shoot(std::string("intro-") + scene_fixture::LANGS[lang], [&] {
            s.table_frame(*match, now);
            card.draw(s.main, F, 1280, 720, now);
        });
        ASSERT_TRUE(img);
        own_card(*img);
        EXPECT_TRUE(any_in_row(*img, 490, 510, 551, gold)) << "the pot";
    }
    pool_client::text::LANG = 1;
    pool_client::fx::Intro friendly = card;
    friendly.stake = 0;
    friendly.prize = 0;
    friendly.breaker = 1;
    friendly.start = now - 1.0;
    const auto img = s.shoot("intro-friendly-en", [&] {
        s.table_frame(*match, now);
        friendly.draw(s.main, F, 1280, 720, now);
    });
    ASSERT_TRUE(img);
    own_card(*img);
    EXPECT_FALSE(any_in_row(*img, 490, 510, 551, gold)) << "no pot in a friendly game";
}

// The note's green rim and light text stand in the band the controller gives
// it above the card; the band of the players' names shows neither.
TEST(IntroCard, HeadToHeadNoteStandsClearOfTheNames) {
    namespace draw = pool_platform::draw;
    namespace window = pool_platform::window;
    using pool_client::Client;
    using pool_client::Screen;
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    ASSERT_FLOAT_EQ(window::dpi_scale(), 1.0f);
    pool_test::Home home;
    auto c = pool_client::test::windowed_client();
    const double now = 50.0;
    const pool_client::screens::Layout layout = c->lobby_layout();
    ASSERT_FLOAT_EQ(layout.w, 1280);
    const auto places = pool_client::fx::intro_places(layout.u, layout.w, layout.h);
    const auto green = [](int r, int g, int b) { return g > 180 && r < 120 && b < 180; };
    const auto light = [](int r, int g, int b) { return r > 190 && g > 190 && b > 190; };
    for (const int lang : {1, 5}) {
        pool_client::test::set_lang(lang);
        SCOPED_TRACE(lang);
        auto match = pool_client::play::sample("rack", 5);
        ASSERT_TRUE(match);
        c->screen = Screen::Play{std::make_unique<pool_client::play::Play>(std::move(*match))};
        c->intro = coin_card(now);
        const std::string note = pool_client::text::h2h("Shark_77", 3, 1);
        c->toast.reset();
        c->say(note, true, now - 1.0);
        for (int f = 0; f < 2; ++f) {
            draw::clear({0, 0, 0, 1});
            pool_client::ui::BLOCKED = false;
            (void)c->draw(now, 0);
            (void)c->draw_top(now);
            if (f == 0) window::next_frame();
        }
        const auto img = pool_client::test::save_frame(pool_client::test::png_path("intro-note"));
        window::next_frame();
        ASSERT_TRUE(img);
        const float h = pool_client::screens::toast_height(*c->main_font, layout, note);
        const float mid = pool_client::fx::intro_note_y(layout.u, layout.w, layout.h, h);
        const int top = int(mid - h / 2), foot = int(mid + h / 2);
        ASSERT_LT(foot, int(places.whole.y));
        using pool_client::test::pixels;
        EXPECT_GT(pixels(*img, 0, top - 2, 1279, foot + 2, green), 200);
        EXPECT_GT(pixels(*img, 440, top + 4, 840, foot - 4, light), 100);
        // The names' lines, each a tenth of the card's height tall.
        const int names = int(places.top + 0.74f * places.tall);
        const int band = int(0.08f * places.tall);
        EXPECT_EQ(pixels(*img, 0, names - band, 1279, names + band, green), 0);
    }
    c.reset();
    pool_platform::input::set_state({});
    pool_client::test::set_lang(1);
}

} // namespace
