#pragma once
// A link without a network: what the client sends is read back, and server
// messages are handed in as events.
#include "client/src/app/lib.h"
#include "client/tests/app/home.h"

#include <string>
#include <vector>

namespace pool_test {

struct Wire {
    Home home;
    pool_client::Client c;
    pool_platform::chan::Receiver<pool_core::proto::ToServer> out;
    pool_platform::chan::Sender<pool_client::net::NetEvent> in;

    Wire() {
        c.cli.server = "ws://127.0.0.1:1/ws";
        c.path.off = true;
        plug();
    }
    // A fresh link, as after a reconnection.
    void plug() {
        auto [otx, orx] = pool_platform::chan::unbounded<pool_core::proto::ToServer>();
        auto [etx, erx] = pool_platform::chan::unbounded<pool_client::net::NetEvent>();
        out = std::move(orx);
        in = std::move(etx);
        c.link = pool_client::net::Link{std::move(otx), std::move(erx)};
    }
    void sign_in(std::int64_t coins = 1000) {
        pool_client::Profile p;
        p.nick = "Me";
        p.code = "MYCODE";
        p.coins = coins;
        c.acct.state = p;
    }
    // Kinds of what was sent since the last call.
    std::vector<std::string> sent() {
        std::vector<std::string> kinds;
        while (auto m = out.try_recv()) {
            kinds.emplace_back(pool_core::proto::kind_name(*m));
            last.push_back(std::move(*m));
        }
        return kinds;
    }
    // A server message through the controller's event handling.
    void hear(pool_core::proto::ToClient m, double now) {
        c.on_event(
            pool_client::net::Msg{std::make_unique<pool_core::proto::ToClient>(std::move(m))}, now);
    }
    std::vector<pool_core::proto::ToServer> last;
};

} // namespace pool_test
