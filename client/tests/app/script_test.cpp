// Scripted sessions of the controller over a real link to the test game
// server: sign in, buy and equip an item, open the replay list and play one
// replay to its end; the friends, street hall and cup requests; and a match
// at a coin table played by the automatic player to its end, then two
// rematches in a row from its result card. The e2e_script ctest entry starts
// the server and sets POOL_E2E_SERVER; without it the tests are skipped.
#include "client/src/app/lib.h"
#include "client/src/kit/text.h"
#include "client/tests/app/home.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"
#include "core/src/ladder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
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
    // When set, every frame is also drawn on the recording backend, as the
    // game's own loop draws it.
    pool_client::test::Screen* screen = nullptr;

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
            if (screen) {
                screen->frame();
                pool_client::ui::BLOCKED = false;
                (void)c.draw(now, 0);
            }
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

// The opponent's aim reaches the match before its stroke, every stroke's
// highlights follow it, and a decided match brings the settlement and the
// honours to the account. The client plays the position the server sets and
// checks each stroke against the server's answer bit for bit. Then two
// rematches in a row, the second a table dearer: each is settled like the
// first match, and its card offers a rematch again.
TEST(Script, AutomaticMatchAndTwoRematchesAtCoinTables) {
    const char* server = std::getenv("POOL_E2E_SERVER");
    if (!server) GTEST_SKIP() << "POOL_E2E_SERVER is not set";
    Session s;
    pool_client::test::Screen screen{1};
    s.screen = &screen;
    Client& c = s.c;
    c.main_font = kit_test::faces().main;
    ASSERT_TRUE(s.sign_in(server)) << "no sign-in";
    const std::int64_t coins = c.acct.profile()->coins;
    const std::uint64_t xp = c.acct.profile()->xp;
    const std::uint32_t rings = c.acct.profile()->rings;
    ASSERT_GT(xp, 0u);

    c.cli.autoplay = true;
    c.act(A::Quick{0}, s.now);
    // The cue of the opponent's stroke pulls back by the power of its last
    // aim (0.45 from the test server's opponent), 15.5 cm without one.
    std::optional<double> rival_pull;
    bool highlights = false, xp_note = false;
    auto over = [&] {
        pool_client::play::Play* p = c.match();
        if (!p) return false;
        if (p->stroke.state != pool_client::play::Stroke::None && p->stroke.seat != p->seat)
            rival_pull = p->stroke.pull;
        highlights = highlights || p->trends.caption.has_value();
        // The note waits in the match's queue, then shows as the toast.
        for (const auto& n : p->toasts) xp_note = xp_note || n.text.ends_with(" XP");
        xp_note = xp_note || (c.toast && c.toast->text.ends_with(" XP"));
        return p->game.winner && c.settled && c.acct.profile()->xp != xp;
    };
    ASSERT_TRUE(s.until(over)) << "the match did not end with its settlement and honours";
    const pool_client::play::Play& p = *c.match();
    EXPECT_EQ(p.table, 0);
    EXPECT_EQ(p.mismatches, 0u);
    ASSERT_TRUE(rival_pull) << "no stroke of the opponent";
    EXPECT_DOUBLE_EQ(*rival_pull, 28.0 * 0.45 + 1.5) << "the opponent's aim was not heard";
    EXPECT_TRUE(highlights) << "no highlights";
    EXPECT_TRUE(xp_note) << "no XP note";
    const bool won = *p.game.winner == p.seat;
    EXPECT_EQ(c.acct.profile()->coins, coins + (won ? p.stake : -p.stake));
    EXPECT_EQ(c.acct.profile()->xp, xp + (won ? 30 : 10));
    EXPECT_EQ(c.acct.profile()->rings, won ? (rings | 0b1000u) : rings);

    auto card = [&] {
        std::string sub;
        bool bracket = false;
        return pool_client::result_record(c, *c.match(), s.now, sub, bracket);
    };
    std::uint8_t table = p.table;
    for (const bool dearer : {false, true}) {
        SCOPED_TRACE(dearer ? "second rematch, a table dearer" : "first rematch");
        // An automatic run ends on its decided match; this one stays on the card.
        c.cli.autoplay = false;
        c.exit_at.reset();
        ASSERT_TRUE(card().rematch_usable) << "the settled card offers no rematch";
        if (dearer) c.act(A::RematchStake{1}, s.now);
        const std::uint8_t asked = card().rematch_table;
        EXPECT_EQ(asked, dearer ? table + 1 : table);
        const std::int64_t before = c.acct.profile()->coins;
        c.act(A::Rematch{asked}, s.now);
        ASSERT_TRUE(s.until([&] {
            const pool_client::play::Play* m = c.match();
            return !m || !m->decided() || c.rematch_state != 1;
        })) << "no answer to the rematch";
        ASSERT_TRUE(c.match() && !c.match()->decided())
            << "refused: " << (c.toast ? c.toast->text : "");
        c.cli.autoplay = true;
        ASSERT_TRUE(s.until([&] {
            const pool_client::play::Play* m = c.match();
            return !m || (m->game.winner && c.settled);
        }));
        ASSERT_TRUE(c.match() && c.settled) << "the rematch did not end with its settlement";
        const pool_client::play::Play& r = *c.match();
        EXPECT_EQ(r.table, asked);
        EXPECT_EQ(r.stake, pool_core::ladder::stake_of(asked));
        EXPECT_EQ(r.mismatches, 0u);
        const std::int64_t change = *r.game.winner == r.seat ? r.stake : -r.stake;
        EXPECT_EQ(c.settled->coin_change, change);
        EXPECT_EQ(c.acct.profile()->coins, before + change);
        EXPECT_EQ(c.rematch_state, 0);
        EXPECT_EQ(card().rematch_kind, 1) << "the card does not offer a rematch again";
        table = asked;
    }
}

} // namespace
