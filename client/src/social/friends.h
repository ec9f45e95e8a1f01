#pragma once
// Friends: the list, requests, searches by code, calls to a table and the
// outbox, as the controller keeps them between screens.
#include "client/src/app/act.h"
#include "core/src/proto.h"
#include "core/src/proto_out.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pool_client {
struct Client;
}

namespace pool_client::friends {

// Searches and requests by code are forgotten unanswered after this long.
inline constexpr double ANSWER_WAIT = 8.0;
// Friends messages leave at most this often.
inline constexpr double PACE = 0.6;
// List refresh on the friends screen and on the hub.
inline constexpr double POLL_FRIENDS = 10.0;
inline constexpr double POLL_HUB = 60.0;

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

// A search by friend code.
struct Find {
    struct Searching {
        friend bool operator==(const Searching&, const Searching&) = default;
    };
    struct NoSuch {
        friend bool operator==(const NoSuch&, const NoSuch&) = default;
    };
    std::string code;
    std::variant<Searching, NoSuch, pool_core::proto::Friend> who;
    double at = 0;
};

// A request by code on its way.
struct Asked {
    std::string code;
    std::optional<std::string> nick;
    double at = 0;
};

struct Friends {
    std::optional<Call> outgoing;
    std::optional<Call> incoming;
    std::vector<pool_core::proto::Friend> asks;
    std::vector<std::string> sent;
    std::deque<pool_core::proto::ToServer> outbox;
    std::optional<std::vector<pool_core::proto::Friend>> list;
    std::optional<Find> find;
    std::optional<std::vector<pool_core::proto::Friend>> recent;
    std::optional<Asked> asked;
    std::optional<std::uint8_t> pick;
    bool awaiting = false; // a "friends" request waits for its answer
    bool stale = false;
    bool open = true; // requests accepted
    bool rival_asked = false;
    bool rival_answered = false;
    double last_send = -std::numeric_limits<double>::infinity();
    double last_list = -std::numeric_limits<double>::infinity();
    std::optional<std::string> invite; // pending invitation code
    bool invite_shown = false;

    void want_recent();
    void search(std::string code, double now);
    void ask_code(std::string code, double now);
    // The server refused a friends request.
    void refused(std::string_view code = {});
    // 0 own code, 1 friend, 2 asked earlier, 3 asking now, 4 can be added.
    std::uint8_t add_state(const pool_core::proto::Friend& shown, std::string_view own) const;
    // Everything but the pending invitation goes back to the start.
    void reset();
    // Anything a reset would drop that matters to another account.
    bool holds_account_data() const;
};

struct FriendsView {
    std::string code;
    float scroll = 0;
    bool qr = false;
    std::uint8_t tab = 0; // 0 all, 3 add
};

// The notice of a "friend_said" code, with its look.
std::pair<std::string, bool> said_note(std::string_view code, std::string_view nick);

// The frame's upkeep: time-outs, the invitation, the outbox and list polls.
void upkeep(Client& c, double now);
// The friends messages ("friends", "friend_*").
void on_msg(Client& c, const pool_core::proto::ToClient& msg, double now);
// Friends requests: OpenFriends and AddRival to FriendsTab.
void act(Client& c, screens::Act& a, double now);

} // namespace pool_client::friends
