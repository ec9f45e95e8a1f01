#include "client/src/social/bracket.h"

#include "client/src/app/lib.h"

#include <gtest/gtest.h>

namespace pool_client {
namespace {

namespace proto = pool_core::proto;

struct Watching : ::testing::Test {
    Client c;
    bracket::Bracket* b = nullptr;
    void SetUp() override {
        auto v = std::make_unique<bracket::Bracket>();
        b = v.get();
        c.screen = Screen::Bracket{std::move(v)};
        proto::CupView cup;
        cup.matches.resize(4);
        cup.matches[1].state = proto::CupState::Live;
        c.cup = cup;
    }
    proto::Look look(std::uint8_t m) {
        proto::Look l;
        l.m = m;
        l.names = {"Ann", "Bob"};
        l.game = pool_core::rules::Game::start(pool_core::rules::Mode::Eight, 1, 0, {});
        l.table = 31;
        return l;
    }
};

TEST_F(Watching, LookOnlyForTheLiveMatchAsked) {
    EXPECT_FALSE(bracket::take_look(c, look(1), 0)); // nothing asked
    b->ask(2, 0);
    EXPECT_FALSE(bracket::take_look(c, look(2), 0.5)); // not live in the view
    b->stop();
    b->ask(1, 1);
    EXPECT_FALSE(bracket::take_look(c, look(3), 1.5)); // another match
    EXPECT_TRUE(bracket::take_look(c, look(1), 2));
    ASSERT_TRUE(b->watched);
    EXPECT_FALSE(bracket::take_look(c, look(1), 2.1)); // already watching
}

TEST_F(Watching, AskGivesUpAfterFourSeconds) {
    b->ask(1, 10);
    bracket::watch_step(c, 14.0, 0.016);
    EXPECT_FALSE(b->idle());
    bracket::watch_step(c, 14.01, 0.016);
    EXPECT_TRUE(b->idle());
    EXPECT_FALSE(bracket::take_look(c, look(1), 14.5)); // too late
}

TEST_F(Watching, SeenPassesOnlyMatchMessages) {
    b->ask(1, 0);
    ASSERT_TRUE(bracket::take_look(c, look(1), 0));
    const auto before = b->watched->game;
    b->seen(1, proto::ToClient{proto::Anon{}}, 1);
    b->seen(0, proto::ToClient{proto::Placed{{-80, 0}}}, 1); // another match
    EXPECT_EQ(b->watched->game, before);
}

} // namespace
} // namespace pool_client
