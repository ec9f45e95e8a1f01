// Against the test game server (tests/server/e2e_rewards.sh gives its address
// in POOL_E2E_SERVER): a signed-in player opens the rewards, claims today's
// bonus, and opens the leaderboard in each of its three scopes. Skipped when
// no server is given.
#include "client/src/app/lib.h"
#include "client/tests/app/home.h"
#include "core/src/league.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace pool_client {
namespace {

using screens::Act;
namespace proto = pool_core::proto;

struct Road {
    pool_test::Home home;
    std::unique_ptr<Client> c = std::make_unique<Client>();
    double now = 0;

    explicit Road(const char* server) {
        c->cli.server = server;
        c->path.off = true;
        c->acct.token = "e2e-token";
        c->host.size = [] { return std::pair<float, float>{1280, 720}; };
        c->host.wall = [] { return 1.7e9; };
    }
    // The one limit of the run, in frames; every wait ends on what it waits for.
    static constexpr int FRAMES = 18000;
    int frames = 0;

    // Frames of about 1/60 s until `done` holds; false once the run's frames
    // are used up.
    bool until(const std::function<bool()>& done) {
        while (frames++ < FRAMES) {
            now += 1.0 / 60;
            c->frame(now, 1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return false;
    }
    const screens::Leaders* leaders() const {
        const auto* s = c->screen.get<Screen::Leaders>();
        return s ? &s->view : nullptr;
    }
};

TEST(E2eRewards, ClaimsTheBonusAndOpensEveryLeaderboardScope) {
    const char* server = std::getenv("POOL_E2E_SERVER");
    if (!server) GTEST_SKIP() << "no test server";
    Road r(server);
    r.c->ensure();
    ASSERT_TRUE(r.until([&] { return r.c->acct.signed_in(); })) << "never signed in";

    r.c->act(Act::OpenRewards{}, r.now);
    ASSERT_TRUE(r.until([&] { return r.c->board.has_value(); })) << "no rewards";
    ASSERT_TRUE(r.c->board->ready);
    const std::int64_t bonus = pool_core::rewards::BONUS[r.c->board->streak % 7];
    r.c->act(Act::Claim{{pool_core::rewards::Claim::Bonus{}}, 640, 400}, r.now);
    ASSERT_TRUE(r.c->claim_asked);
    ASSERT_TRUE(r.until([&] {
        const Profile* p = r.c->acct.profile();
        return !r.c->claim_asked && p && p->coins == 1000 + bonus;
    })) << "the claim was not paid";
    EXPECT_FALSE(r.c->board->ready);
    ASSERT_EQ(r.c->flights.size(), 1u); // from the claimed button
    EXPECT_EQ(r.c->flights[0].from[0], 640);
    // A second claim of the same bonus is not even sent.
    r.c->act(Act::Claim{{pool_core::rewards::Claim::Bonus{}}, 640, 400}, r.now);
    EXPECT_FALSE(r.c->claim_asked);

    r.c->act(Act::OpenLeaders{}, r.now);
    const proto::Scope scopes[] = {proto::Scope{proto::Scope::World{}},
                                   proto::Scope{proto::Scope::Country{"kz"}},
                                   proto::Scope{proto::Scope::League{pool_core::league::of(1583)}}};
    for (const proto::Scope& scope : scopes) {
        if (!std::holds_alternative<proto::Scope::World>(scope.v)) {
            auto* s = r.c->screen.template get<Screen::Leaders>();
            ASSERT_TRUE(s);
            screens::reset(s->view, scope);
        }
        ASSERT_TRUE(r.until([&] { return r.leaders() && r.leaders()->board.has_value(); }))
            << "no board for " << proto::write(scope);
        EXPECT_EQ(r.leaders()->board->scope, scope);
        EXPECT_EQ(r.leaders()->board->top.size(), 5u);
        EXPECT_EQ(screens::own_row(*r.leaders()->board, "Tester"), 1u);
    }
}

} // namespace
} // namespace pool_client
