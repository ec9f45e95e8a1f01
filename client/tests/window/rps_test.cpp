// The break draw at each stage over a match (rps-<stage>-en.png): a fresh
// attempt, the last seconds with the red ring, a pick waiting for the other
// player, a win, a tie and a missed pick; and the fresh attempt in Arabic.
// The countdown ring is gold, and red in the last seconds.
#include "client/tests/window/scene_fixture.h"

#include "client/src/kit/ui.h"
#include "client/src/table/rps.h"

#include <optional>
#include <string_view>

namespace {

using pool_client::rps::RpsView;
using scene_fixture::at;

TEST(BreakDraw, EveryStage) {
    scene_fixture::Scene s;
    auto match = pool_client::play::sample("rack", 0);
    ASSERT_TRUE(match);
    const double now = 100.0;
    const float F = std::clamp(std::min(1280.0f, 720.0f) / 20, 14.0f, 60.0f);
    const auto frame = [&](const RpsView& v) {
        return [&, v] {
            s.table_frame(*match, now);
            pool_client::rps::overlay(s.main, F, 1280, 720, v, pool_client::ui::Input{}, now);
        };
    };
    const std::pair<const char*, const char*> stages[] = {
        {"pick", "fresh"}, {"wait", "wait"}, {"won", "won"}, {"tie", "tie"}, {"lost", "lost"}};
    std::optional<scene_fixture::image::Image> fresh;
    for (const auto& [name, scene] : stages) {
        auto img = s.shoot(std::string("rps-") + name + "-en", frame(RpsView::sample(scene, now)));
        if (std::string_view(scene) == "fresh") fresh = std::move(img);
    }
    // 2.5 s left: the ring (right of the centre, between the cards) turns red.
    RpsView late = RpsView::sample("fresh", now);
    late.deadline = now + 2.5;
    const auto img = s.shoot("rps-late-en", frame(late));
    ASSERT_TRUE(img && fresh);
    EXPECT_TRUE(pool_client::test::pixels(*fresh, 690, 256, 706, 256, pool_client::test::gold) > 0);
    EXPECT_FALSE(pool_client::test::pixels(*fresh, 690, 256, 706, 256, pool_client::test::red) > 0);
    EXPECT_TRUE(pool_client::test::pixels(*img, 690, 256, 706, 256, pool_client::test::red) > 0);
    pool_client::text::LANG = 5;
    s.shoot("rps-pick-ar", frame(RpsView::sample("fresh", now)));
    pool_client::text::LANG = 1;
}

} // namespace
