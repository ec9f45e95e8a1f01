#pragma once
// Server-to-client messages: the envelope of all 45 kinds and its reader.
//
// A message is one JSON object (or array) whose kind is named by "t". Each kind
// is a plain record; its JSON form is a declaration on the record layer in
// proto_forms.h, and the kind table there is the one place that lists the
// kinds, so adding a kind is a struct, a declaration and a table row.

#include "core/src/proto_lobby.h"
#include "core/src/proto_match.h"
#include "core/src/rules.h"
#include "core/src/shop.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace pool_core::proto {

struct ToClient;

// A copyable owning pointer, for the message nested in "seen".
template <class T> class Box {
public:
    Box() : p_(std::make_unique<T>()) {}
    Box(T v) : p_(std::make_unique<T>(std::move(v))) {}
    Box(const Box& o) : p_(std::make_unique<T>(*o.p_)) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& o) {
        if (this != &o) p_ = std::make_unique<T>(*o.p_);
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;

    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }

    friend bool operator==(const Box& a, const Box& b) { return *a.p_ == *b.p_; }

private:
    std::unique_ptr<T> p_; // never null, except after a move
};

// ---- unit kinds ----
struct Queued {
    friend bool operator==(const Queued&, const Queued&) = default;
};
struct Back {
    friend bool operator==(const Back&, const Back&) = default;
};
struct Reported {
    friend bool operator==(const Reported&, const Reported&) = default;
};
struct Gone {
    friend bool operator==(const Gone&, const Gone&) = default;
};
struct RematchGone {
    friend bool operator==(const RematchGone&, const RematchGone&) = default;
};

// ---- match-opening kinds ----

// A new match begins for this player.
struct Start {
    std::uint8_t seat = 0; // own seat, 0 or 1
    Pair names;
    rules::Game game;
    std::string code;
    std::string token; // seat token
    std::uint64_t turn_ms = 0;
    std::uint8_t table = 0;
    std::int64_t stake = 0;
    std::array<std::int32_t, 2> ratings{};
    Pair flags;
    Pair avatars;
    std::array<shop::Gear, 2> gear{};
    friend bool operator==(const Start&, const Start&) = default;
};

// Back into a running match; `game` is the current state.
struct Resumed {
    std::uint8_t seat = 0;
    Pair names;
    rules::Game game;
    std::uint64_t turn_ms = 0;
    std::uint64_t turn_left_ms = 0;
    std::uint8_t table = 0;
    std::int64_t stake = 0;
    std::array<std::int32_t, 2> ratings{};
    Pair flags;
    bool muted = false;
    Pair avatars;
    std::array<shop::Gear, 2> gear{};
    friend bool operator==(const Resumed&, const Resumed&) = default;
};

// A live cup match opened for watching.
struct Look {
    std::uint8_t m = 0;
    Pair names;
    rules::Game game;
    std::uint64_t turn_ms = 0;
    std::uint8_t table = 0;
    std::array<std::int32_t, 2> ratings{};
    Pair flags;
    friend bool operator==(const Look&, const Look&) = default;
};

// One message of the watched cup match `m`, passed on whole.
struct Seen {
    std::uint8_t m = 0;
    Box<ToClient> msg;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// One server message. The alternatives stand in the kinds' wire order; "cup"
// carries its CupView directly, its fields beside "t" on the wire.
struct ToClient {
    using Kind = std::variant<Created, Queued, Start, Resumed, Aim, Placed, Shot, Trend, Rps,
                              RpsShow, Timeout, Away, Back, Chat, ChatWait, Reported, Avatar, Gone,
                              Error, Me, Honors, Run, CupView, Look, Seen, Halls, Deleted, Anon,
                              Settled, Rival, Board, Rewards, RematchAsk, RematchNo, RematchGone,
                              Friends, FriendSaid, FriendAsked, FriendCalled, FriendReady,
                              FriendCallEnd, FriendFound, FriendRecent, Tapes, Tape>;
    Kind kind;

    template <class K, class = std::enable_if_t<std::is_constructible_v<Kind, K&&>>>
    ToClient(K&& k) : kind(std::forward<K>(k)) {}
    ToClient() = default;

    friend bool operator==(const ToClient&, const ToClient&) = default;
};

inline constexpr std::size_t KIND_COUNT = std::variant_size_v<ToClient::Kind>;
static_assert(KIND_COUNT == 45);

// The wire name ("t") of each kind, in variant order.
extern const std::array<std::string_view, KIND_COUNT> KIND_NAMES;
// The variant name of each kind ("RpsShow"), in variant order.
extern const std::array<std::string_view, KIND_COUNT> KIND_TYPES;

// The message, or the reader's description of the first problem met.
struct ReadResult {
    std::optional<ToClient> msg;
    std::string error; // empty when msg is set
};

// Reads the text of one frame. Never throws; a refused message gives no record.
ReadResult read_to_client(std::string_view text);

// The debug form of a message for log lines: tokens masked, photo data shown by
// its length, capped to one short line (proto_diag.cpp).
std::string debug(const ToClient& msg);

// The log line for a frame that could not be read: "связь: непонятное сообщение
// сервера {frame}: {error}", with credentials and photo data masked in both the
// frame text and the error text, capped to one short line.
std::string unreadable_frame_line(std::string_view frame, std::string_view error);

} // namespace pool_core::proto
