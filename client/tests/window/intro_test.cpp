// The intro card over a match 2 s in (intro-<lang>.png in English and Arabic),
// with both cards landed, VS and the prize counted up; and a friendly card
// (intro-friendly-en.png).
#include "client/tests/window/scene_fixture.h"

#include "client/src/table/fx.h"

namespace {

TEST(IntroCard, CoinAndFriendly) {
    auto s = scene_fixture::Scene::open();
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
    for (std::uint8_t lang : {1, 5}) {
        pool_client::text::LANG = lang;
        s.shoot(std::string("intro-") + scene_fixture::LANGS[lang], [&] {
            s.table_frame(*match, now);
            card.draw(s.main, F, 1280, 720, now);
        });
    }
    pool_client::text::LANG = 1;
    pool_client::fx::Intro friendly = card;
    friendly.stake = 0;
    friendly.prize = 0;
    friendly.breaker = 1;
    friendly.start = now - 1.0;
    s.shoot("intro-friendly-en", [&] {
        s.table_frame(*match, now);
        friendly.draw(s.main, F, 1280, 720, now);
    });
    pool_platform::window::close();
}

} // namespace
