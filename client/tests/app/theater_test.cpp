// The replay player takes the screen's place: its title, the move caption and
// the four round buttons, each doing what its key does.
#include "client/src/app/lib.h"
#include "client/src/social/tapes.h"
#include "client/tests/app/home.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using pool_client::Client;
using pool_client::screens::Act;
using pool_platform::Vec2;
namespace tapes = pool_client::tapes;

struct TheaterDraw : ::testing::Test {
    pool_test::Home home;
    pool_client::test::Screen s{1};
    std::unique_ptr<Client> c = std::make_unique<Client>();

    void SetUp() override {
        const auto& f = kit_test::faces();
        c->main_font = f.main;
        auto th = tapes::Theater::create(tapes::sample_tape(4), {"Ann", "Bob"}, {"", ""}, 0);
        ASSERT_TRUE(th);
        c->theater = std::make_unique<tapes::Theater>(std::move(*th));
    }
    Act frame() {
        pool_client::ui::BLOCKED = false;
        return c->draw(s.clock.now, 0);
    }
    // The centre of button i (0 close … 3 forward) in a 1280 × 720 window,
    // where the button size is the font unit 36.
    static Vec2 button(int i) {
        const float d = 1.1f * 36, gap = 0.35f * 36;
        const float x0 = (1280 - (4 * d + 3 * gap)) / 2;
        return {x0 + float(i) * (d + gap) + d / 2, 720 - 0.25f * 36 - d / 2};
    }
    void click(int i) {
        s.frame(s.input.at(button(i)).press());
        frame();
        s.frame(s.input.at(button(i)).release());
        frame();
    }
};

TEST_F(TheaterDraw, TakesTheScreensPlaceWithTitleAndCaption) {
    s.frame();
    EXPECT_TRUE(frame().is<Act::None>());
    EXPECT_TRUE(s.shows("Game replay"));
    const std::string first = "Move 1 of " + std::to_string(c->theater->frames.size());
    EXPECT_TRUE(s.shows(first));
}

TEST_F(TheaterDraw, ButtonsStepPauseAndClose) {
    const std::size_t n = c->theater->frames.size();
    ASSERT_GE(n, 2u);
    click(3); // forward: the first move starts rolling
    EXPECT_EQ(c->theater->pos, 1u);
    click(3); // forward while rolling: the move jumps to its end
    EXPECT_EQ(c->theater->pos, 1u);
    EXPECT_FALSE(c->theater->moving());
    click(1); // back
    EXPECT_EQ(c->theater->pos, 0u);
    click(2);
    EXPECT_TRUE(c->theater->paused);
    EXPECT_FALSE(c->theater_close);
    click(0);
    EXPECT_TRUE(c->theater_close);
}

} // namespace
