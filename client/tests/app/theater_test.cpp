// The replay player takes the screen's place: its title, the move caption and
// the four round buttons, each doing what its key does.
#include "client/src/app/lib.h"
#include "client/src/social/tapes.h"
#include "client/tests/app/home.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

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

// At the end the status line is gold only for a winner's line; a tape that
// stops undecided keeps its move counter muted.
TEST_F(TheaterDraw, StatusIsGoldAtTheEndOnlyWithAWinner) {
    tapes::Theater& th = *c->theater;
    const std::size_t n = th.frames.size();
    th.seek(n, s.clock.now);
    ASSERT_FALSE(th.moving());
    const auto colour = [&](std::string_view t) {
        s.frame();
        frame();
        const auto* r = s.text(t);
        return r ? std::optional<pool_platform::Color>(r->color) : std::nullopt;
    };
    const std::string counter = "Move " + std::to_string(n) + " of " + std::to_string(n);
    th.end.winner.reset();
    const auto muted = colour(counter);
    ASSERT_TRUE(muted);
    EXPECT_FLOAT_EQ(muted->r, 0.62f);
    EXPECT_FLOAT_EQ(muted->b, 0.84f);
    th.end.winner = 1;
    const auto gold = colour("Bob wins");
    ASSERT_TRUE(gold);
    EXPECT_FLOAT_EQ(gold->r, 1.0f);
    EXPECT_FLOAT_EQ(gold->g, 0.77f);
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
