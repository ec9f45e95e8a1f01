#pragma once
// Friends: the list, requests, calls to a table and the outbox, as the
// controller keeps them between screens.
#include "client/src/app/act.h"
#include "core/src/proto.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace pool_client {
struct Client;
}

namespace pool_client::friends {

// A call to a table, either way.
struct Call {
    std::uint8_t state = 0; // 0 ringing, 1 accepted
    std::string nick;
    std::int64_t id = 0;
    double since = 0;    // start
    double state_at = 0; // when state 1 began
    bool confirmed = false;
    std::uint8_t table = 0;
};

struct Friends {
    std::optional<Call> outgoing;
    std::optional<Call> incoming;
    bool awaiting = false; // a "friends" request waits for its answer
    bool stale = false;
    bool open = true; // requests accepted
    bool rival_asked = false;
    bool rival_answered = false;
    double last_send = -std::numeric_limits<double>::infinity();
    double last_list = -std::numeric_limits<double>::infinity();
    std::optional<std::string> invite; // pending invitation code
    bool invite_shown = false;

    // The server refused a friends request with this code.
    void refused(std::string_view code);
};

struct FriendsView {
    std::string code;
    float scroll = 0;
    bool qr = false;
    std::uint8_t tab = 0; // 0 all, 3 add
};

// The friends messages ("friends", "friend_*").
void on_msg(Client& c, const pool_core::proto::ToClient& msg, double now);
// Friends requests: OpenFriends and AddRival to FriendsTab.
void act(Client& c, screens::Act& a, double now);

} // namespace pool_client::friends
