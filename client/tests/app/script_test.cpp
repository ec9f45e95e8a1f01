// One scripted session of the controller over a real link to the test game
// server: sign in, buy and equip an item, open the replay list and play one
// replay to its end. The e2e_script ctest entry starts the server and sets
// POOL_E2E_SERVER; without it the test is skipped.
#include "client/src/app/lib.h"
#include "client/tests/app/home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using pool_client::Client;
using pool_client::Screen;
using A = pool_client::screens::Act;

struct Session {
    pool_test::Home home;
    Client c;
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    double now = 0;

    // Frames at the real pace until `done` holds; false after `limit` seconds.
    bool until(const std::function<bool()>& done, double limit) {
        const double end = now + limit;
        while (now < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const double t =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            c.frame(t, t - now);
            now = t;
            if (done()) return true;
        }
        return false;
    }
};

TEST(Script, SignInBuyEquipAndReplay) {
    const char* server = std::getenv("POOL_E2E_SERVER");
    if (!server) GTEST_SKIP() << "POOL_E2E_SERVER is not set";
    Session s;
    Client& c = s.c;
    c.cli.server = server;
    c.path.off = true;
    c.acct.token = "e2e-token";

    ASSERT_TRUE(s.until([&] { return c.acct.signed_in(); }, 10)) << "no sign-in";
    EXPECT_EQ(c.acct.profile()->coins, 1000);

    // Cloth 1 for 500: bought, then worn by the automatic equip half a second later.
    c.act(A::OpenShop{}, s.now);
    c.act(A::Buy{1, 1}, s.now);
    ASSERT_TRUE(s.until([&] { return c.acct.profile()->gear.cloth == 1; }, 10))
        << "not bought and worn";
    EXPECT_EQ(c.acct.profile()->coins, 500);
    EXPECT_FALSE(c.purchase);
    ASSERT_TRUE(c.toast);
    EXPECT_TRUE(c.toast->good);
    // And back to the free cloth by hand, once the request lock has passed.
    ASSERT_TRUE(s.until([&] { return s.now >= c.shop_ready_at; }, 2));
    c.act(A::Equip{1, 0}, s.now);
    ASSERT_TRUE(s.until([&] { return c.acct.profile()->gear.cloth == 0; }, 10)) << "not equipped";

    // The replay list, one replay, played to the end.
    c.act(A::OpenReplays{}, s.now);
    auto rows = [&]() -> const std::vector<pool_core::tape::TapeRow>* {
        auto* r = c.screen.get<Screen::Replays>();
        return r && r->view && r->view->rows ? &*r->view->rows : nullptr;
    };
    ASSERT_TRUE(s.until([&] { return rows() != nullptr; }, 10)) << "no replay list";
    ASSERT_EQ(rows()->size(), 1u);
    c.act(A::OpenTape{rows()->front().id}, s.now);
    ASSERT_TRUE(s.until([&] { return c.theater != nullptr; }, 10)) << "no replay";
    const std::size_t frames = c.theater->frames.size();
    ASSERT_GT(frames, 0u);
    ASSERT_TRUE(s.until([&] { return c.theater->pos >= frames && !c.theater->moving(); },
                        10.0 + 8.0 * frames))
        << "stopped at move " << c.theater->pos << " of " << frames;
    // A decided replay ends on its winner, in gold.
    EXPECT_EQ(c.theater->status().second, c.theater->end.winner.has_value());
}

} // namespace
