// The intro card over a match 2 s in (intro-<lang>.png in English and Arabic),
// with both cards landed, VS and the prize counted up; and a friendly card
// (intro-friendly-en.png). The own card is rimmed in gold; only a coin game
// shows the pot.
#include "client/tests/window/scene_fixture.h"

#include "client/src/table/fx.h"

namespace {

TEST(IntroCard, CoinAndFriendly) {
    scene_fixture::Scene s;
    auto match = pool_client::play::sample("rack", 5);
    ASSERT_TRUE(match);
    const double now = 50.0;
    const float F = std::clamp(std::min(1280.0f, 720.0f) / 20, 14.0f, 60.0f);
    pool_client::fx::Intro card;
    card.names = {"Marina", "Shark_77"};
    card.flags = {"no", "ar"};
    card.ratings = {1540, 1495};
    card.stake = 250;
    card.prize = 500;
    card.table = 5;
    card.frames = {3, 5};
    card.start = now - 2.0;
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

} // namespace
