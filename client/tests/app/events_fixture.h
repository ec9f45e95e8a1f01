#pragma once
// The controller hearing server messages on a link without a network: Alice,
// Bob and Cleo signing in and out, their matches, and a restart on the same
// data folder.
#include "client/src/app/lib.h"
#include "client/src/kit/account.h"
#include "client/tests/app/home.h"
#include "client/tests/kit/kit_fixture.h"
#include "client/tests/social/wire.h"
#include "platform/src/window.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace pool_client::events_test {

namespace input = pool_platform::input;
namespace proto = pool_core::proto;

class Events : public kit_test::Kit {
protected:
    pool_test::Wire w;

    void SetUp() override {
        Kit::SetUp();
        w.c.main_font = font();
        w.c.host.size = [] { return std::pair<float, float>{852, 393}; };
        w.c.host.wall = [] { return 1.7e9; };
        input::set_state({});
    }
    void TearDown() override {
        input::set_state({});
        Kit::TearDown();
    }

    // Alice's match against Marco, seat 0.
    static proto::ToClient start(std::uint8_t table, std::int64_t stake) {
        proto::Start s;
        s.table = table;
        s.stake = stake;
        s.names = {"Alice", "Marco"};
        s.code = "G1";
        s.token = "t";
        return proto::ToClient{s};
    }
    static proto::Me me(std::string nick, std::string code, std::string token) {
        proto::Me m;
        m.nick = std::move(nick);
        m.code = std::move(code);
        m.flag = "de";
        m.coins = 900;
        m.token = std::move(token);
        return m;
    }
    static proto::ToClient settlement(std::int64_t coins, std::int64_t delta,
                                      std::int32_t rating = 0, std::int32_t change = 0) {
        proto::Settled st;
        st.coins = coins;
        st.delta = delta;
        st.rating = rating;
        st.rating_delta = change;
        return proto::ToClient{st};
    }
    // Honours that bring ring `ring` and `gain` of a total of `xp` experience.
    static proto::Honors honours(std::uint8_t ring, std::uint64_t xp, std::uint32_t gain) {
        proto::Honors h;
        h.rings = 1u << ring;
        h.new_ = {ring};
        h.xp = xp;
        h.xp_gain = gain;
        return h;
    }
    // Bob, with a record of his own to tell apart from Alice's.
    static proto::Me bob(std::int64_t coins) {
        proto::Me m = me("Bob", "BBBBBB", "tok-b");
        m.coins = coins;
        m.wins = 4;
        m.losses = 3;
        m.rating = 1400;
        m.rated = 7;
        m.xp = 30;
        return m;
    }
    // Bob's record is his own: nothing of Alice's matches reached it.
    static void expect_bobs_own(const Client& c, std::int64_t coins) {
        const Profile& p = *c.acct.profile();
        EXPECT_EQ(p.coins, coins);
        EXPECT_EQ(p.rating, 1400);
        EXPECT_EQ(p.rated, 7);
        EXPECT_EQ(p.wins, 4);
        EXPECT_EQ(p.losses, 3);
        EXPECT_EQ(p.xp, 30u);
        EXPECT_EQ(p.rings, 0u);
        EXPECT_TRUE(c.award.empty());
    }
    // Alice is signed in with a ready bonus, two rings waiting to be shown and
    // a purchase on its way.
    void alice(double now) {
        w.hear(me("Alice", "AAAAAA", "tok-a"), now);
        proto::Rewards r;
        r.board.ready = true;
        w.hear(r, now);
        const std::uint8_t rings[] = {3, 4};
        w.c.award.push(rings);
        w.c.purchase = Client::Purchase{0, 2, now};
        w.c.equip_due = Client::EquipDue{now + 1, 0, 2};
        ASSERT_TRUE(w.c.board);
    }
    // Everything drawn this frame, runs joined by "|".
    std::string frame(double now) { return frame(w.c, now); }
    std::string frame(Client& c, double now) {
        take();
        (void)c.draw(now, 0);
        std::string all;
        for (const auto& r : texts()) all += r.text + "|";
        return all;
    }
    // Bob signs in over Alice's match, which is decided and goes to the hub
    // still owing its settlement and honours; then Bob's own match begins.
    void bobs_match_after_alices(pool_test::Wire& x) const {
        dress(x);
        x.hear(me("Alice", "AAAAAA", "tok-a"), 1);
        x.hear(start(5, 50), 2);
        x.hear(bob(2000), 3);
        x.c.match()->game.winner = 0;
        x.c.frame(3.5, 0.05);
        ASSERT_TRUE(x.c.screen.is<Screen::Hub>());
        x.hear(start(5, 50), 9);
        ASSERT_TRUE(x.c.match());
    }
    // The program started again on this data folder, on a link of its own.
    struct Again {
        std::unique_ptr<Client> c;
        pool_platform::chan::Receiver<proto::ToServer> out;
        pool_platform::chan::Sender<net::NetEvent> in;
        void hear(proto::ToClient m, double now) {
            c->on_event(net::Msg{std::make_unique<proto::ToClient>(std::move(m))}, now);
        }
    };
    static Again restart(const std::string& server) {
        Cli cli;
        cli.server = server;
        cli.mute = true;
        Host host;
        host.wall = [] { return 1.7e9; };
        Again a{pool_client::start(cli, std::move(host), 0), {}, {}};
        EXPECT_TRUE(a.c->screen.is<Screen::Wait>());
        a.c->path.off = true;
        auto [tx, rx] = pool_platform::chan::unbounded<proto::ToServer>();
        auto [etx, erx] = pool_platform::chan::unbounded<net::NetEvent>();
        a.c->link = net::Link{std::move(tx), std::move(erx)};
        a.out = std::move(rx);
        a.in = std::move(etx);
        return a;
    }
    // Alice's match G1 at table 5 for 500, remembered under her friend code in
    // `home`; the program starts again with `token` stored and the server
    // takes the match back, decided, before it says who is signed in.
    static Again alices_match_back(const pool_test::Home& home, const std::string& token) {
        home.put("seat", "G1 t");
        home.put("seat-owner", "AAAAAA");
        const std::string server = "ws://127.0.0.1:1/ws";
        account::keep_token(server, token);
        Again a = restart(server);
        proto::Resumed back;
        back.table = 5;
        back.stake = 500;
        back.names = {"Alice", "Marco"};
        a.hear(back, 1);
        EXPECT_TRUE(a.c->match());
        if (a.c->match()) a.c->match()->game.winner = 0;
        return a;
    }
    // A client of its own, drawing as the fixture's does.
    void dress(pool_test::Wire& x) const {
        x.c.main_font = font();
        x.c.host.size = [] { return std::pair<float, float>{852, 393}; };
        x.c.host.wall = [] { return 1.7e9; };
    }
};

} // namespace pool_client::events_test
