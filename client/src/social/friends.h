#pragma once
// Friends: the list, requests, searches by code, calls to a table and the
// outbox, as the controller keeps them between screens.
#include "client/src/kit/act.h"
#include "client/src/table/play.h"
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

namespace pool_client::friends {

// Searches and requests by code are forgotten unanswered after this long.
inline constexpr double ANSWER_WAIT = 8.0;
// Friends messages leave at most this often.
inline constexpr double PACE = 0.6;
// List refresh on the friends screen and on the hub.
inline constexpr double POLL_FRIENDS = 10.0;
inline constexpr double POLL_HUB = 60.0;
// Calls the server let lapse are dropped after these; the countdowns shown are shorter.
inline constexpr double IN_RINGING = 32.0;
inline constexpr double IN_ACCEPTED = 14.0;
inline constexpr double OUT_RINGING = 34.0;
inline constexpr double OUT_READY = 12.0;
inline constexpr double OUT_STARTING = 25.0;
// The street table, free for everyone.
inline constexpr std::uint8_t STREET = 65;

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
    // The opponent of the match on screen, when a call told who it is.
    std::optional<std::int64_t> rival_id;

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

// Tables a call may name: the street table and the coin tables.
bool callable(std::uint8_t table);
// The street table, then every coin table the coins cover, in id order.
std::vector<std::uint8_t> tables(std::int64_t coins);
// The table a call uses: the pick while the coins cover it, else the first
// affordable coin table, else the street table.
std::uint8_t table(std::optional<std::uint8_t> pick, std::int64_t coins);
// The table one arrow step away from the current one, held at the ends.
std::uint8_t step(std::optional<std::uint8_t> pick, std::int64_t coins, std::int8_t dir);
// "Name · stake" of a coin table; any other id, hall and kids tables included,
// reads as the street table.
std::string table_label(std::uint8_t id);
// Drops the calls the server has let lapse.
void call_timeouts(Friends& f, double now);
// The notice of a call ended by the server, or none when it ends silently.
std::optional<std::string> end_note(std::string_view why, const Call& call, bool outgoing);

// A match starts: whether it is a friends match (a confirmed or accepted
// call, or a rematch of a decided friends match); the calls end.
bool match_start(Friends& f, const play::Play* before);
// The link is gone: calls end and the list poll no longer waits.
void link_lost(Friends& f);
// Whether the current opponent may be asked to be friends.
bool can_ask_rival(const Friends& f, bool signed_in, bool kids_locked, const play::Play& p);

struct FriendsView {
    std::string code;
    float scroll = 0;
    bool qr = false;
    std::uint8_t tab = 0; // 0 all, 1 online, 2 requests, 3 add
    bool loaded = false;  // the first-load tab choice is made
    bool keyboard = false;
    std::optional<std::pair<std::int64_t, double>> confirm; // a Remove waiting for its second tap
    struct Drag {
        float y = 0, scroll = 0; // pointer y and offset at the press
    };
    std::optional<Drag> drag;
};

// The notice of a "friend_said" code, with its look.
std::pair<std::string, bool> said_note(std::string_view code, std::string_view nick);

} // namespace pool_client::friends
