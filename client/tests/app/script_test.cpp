// Scripted sessions of the controller over a real link to the test game
// server: sign in, buy and equip an item, open the replay list and play one
// replay to its end; and the friends, street hall and cup requests. The
// e2e_script ctest entry starts the server and sets POOL_E2E_SERVER; without
// it the tests are skipped.
#include "client/src/app/lib.h"
#include "client/src/kit/text.h"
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

    // The one limit of a session; every wait ends on what it waits for.
    static constexpr double LIMIT_S = 300;

    // Frames at the real pace until `done` holds; false once the session's
    // time is up.
    bool until(const std::function<bool()>& done) {
        while (now < LIMIT_S) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const double t =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            c.frame(t, t - now);
            now = t;
            if (done()) return true;
        }
        return false;
    }
    bool sign_in(const char* server) {
        c.cli.server = server;
        c.path.off = true;
        c.acct.token = "e2e-token";
        return until([&] { return c.acct.signed_in(); });
    }
};

TEST(Script, SignInBuyEquipAndReplay) {
    const char* server = std::getenv("POOL_E2E_SERVER");
    if (!server) GTEST_SKIP() << "POOL_E2E_SERVER is not set";
    Session s;
    Client& c = s.c;
    ASSERT_TRUE(s.sign_in(server)) << "no sign-in";
    EXPECT_EQ(c.acct.profile()->coins, 1000);

    // Cloth 1 for 500: bought, then worn by the automatic equip half a second later.
    c.act(A::OpenShop{}, s.now);
    c.act(A::Buy{1, 1}, s.now);
    ASSERT_TRUE(s.until([&] { return c.acct.profile()->gear.cloth == 1; }))
        << "not bought and worn";
    EXPECT_EQ(c.acct.profile()->coins, 500);
    EXPECT_FALSE(c.purchase);
    ASSERT_TRUE(c.toast);
    EXPECT_TRUE(c.toast->good);
    // And back to the free cloth by hand, once the request lock has passed.
    ASSERT_TRUE(s.until([&] { return s.now >= c.shop_ready_at; }));
    c.act(A::Equip{1, 0}, s.now);
    ASSERT_TRUE(s.until([&] { return c.acct.profile()->gear.cloth == 0; })) << "not equipped";

    // The replay list, one replay, played to the end.
    c.act(A::OpenReplays{}, s.now);
    auto rows = [&]() -> const std::vector<pool_core::tape::TapeRow>* {
        auto* r = c.screen.get<Screen::Replays>();
        return r && r->view && r->view->rows ? &*r->view->rows : nullptr;
    };
    ASSERT_TRUE(s.until([&] { return rows() != nullptr; })) << "no replay list";
    ASSERT_EQ(rows()->size(), 1u);
    c.act(A::OpenTape{rows()->front().id}, s.now);
    ASSERT_TRUE(s.until([&] { return c.theater != nullptr; })) << "no replay";
    const std::size_t frames = c.theater->frames.size();
    ASSERT_GT(frames, 0u);
    ASSERT_TRUE(s.until([&] { return c.theater->pos >= frames && !c.theater->moving(); }))
        << "stopped at move " << c.theater->pos << " of " << frames;
    // A decided replay ends on its winner, in gold.
    EXPECT_EQ(c.theater->status().second, c.theater->end.winner.has_value());
}

TEST(Script, FriendsStreetHallAndCup) {
    const char* server = std::getenv("POOL_E2E_SERVER");
    if (!server) GTEST_SKIP() << "POOL_E2E_SERVER is not set";
    Session s;
    Client& c = s.c;
    pool_client::friends::Friends& f = c.friends;
    pool_client::text::LANG = pool_client::text::Lang::En;
    ASSERT_TRUE(s.sign_in(server)) << "no sign-in";

    c.act(A::OpenFriends{}, s.now);
    ASSERT_TRUE(s.until([&] { return f.list.has_value(); })) << "no friends list";
    ASSERT_EQ(f.list->size(), 1u);
    c.act(A::FindFriend{"AB3X7K"}, s.now);
    ASSERT_TRUE(s.until([&] {
        return f.find && std::holds_alternative<pool_core::proto::Friend>(f.find->who);
    })) << "not found";
    c.act(A::CallFriend{f.list->front().id}, s.now);
    ASSERT_TRUE(s.until([&] { return f.outgoing && f.outgoing->state == 1; }))
        << "the friend never got ready";
    c.act(A::FriendGo{true}, s.now);
    ASSERT_TRUE(s.until([&] { return !f.outgoing; })) << "the call did not end";
    ASSERT_TRUE(c.toast);
    EXPECT_EQ(c.toast->text, "Couldn't start the game");

    c.act(A::OpenAsphalt{}, s.now);
    ASSERT_TRUE(s.until([&] { return c.street_left.has_value(); })) << "no allowance";
    EXPECT_EQ(*c.street_left, 3);

    // The bracket opens from a cup the client already knows (as after a
    // search at a cup table), is polled, and the automatic watcher takes a
    // live match.
    c.link->send(pool_core::proto::ToServer::Cup{});
    ASSERT_TRUE(s.until([&] { return c.cup.has_value(); })) << "no cup view";
    c.cli.autowatch = true;
    c.act(A::OpenBracket{}, s.now);
    auto watched = [&] {
        auto* b = c.screen.get<Screen::Bracket>();
        return b && b->view && b->view->watched;
    };
    ASSERT_TRUE(s.until(watched)) << "nothing watched";
    c.act(A::Unwatch{}, s.now);
    EXPECT_FALSE(watched());
}

} // namespace
