/*
 * Models a client request as one ToServer value: a variant holding a single kind struct, with
 * implicit conversion from that struct. A caller fills a kind, lets it convert, then passes it to
 * write for the full text or to kind_name for the tag alone; both take the message by const
 * reference. The kinds are nested because several share a name with a server message in the same
 * namespace, such as Aim, Tape and Rps. No ranges are checked here, so keeping values valid is up
 * to the caller.
 */
#pragma once
// Client-to-server messages and their compact JSON text.
//
// Each kind is a plain struct nested in ToServer; its JSON form (keys, order,
// credentials) is declared once in proto_out_forms.h, which the writer and the
// log form both walk. Adding a kind is one struct, its place in the variant and
// its form.

#include "core/src/geom.h"
#include "core/src/rewards.h"
#include "core/src/scope.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pool_core::proto {

struct ToServer {
    struct Create {
        std::string name;
        // Eight bits wide, so assigning a larger number wraps: 256 would be stored as 0.
        std::uint8_t table = 0;
        bool operator==(const Create&) const = default;
    };
    struct Join {
        std::string code;
        std::string name;
        bool kids = false;
        bool operator==(const Join&) const = default;
    };
    struct Quick {
        std::string name;
        std::uint8_t table = 0;
        bool operator==(const Quick&) const = default;
    };
    struct Hello {
        std::string token; // the stored sign-in token; empty when none
        // Goes out as 3 unless the caller sets another value.
        std::uint32_t ver = 3;
        bool operator==(const Hello&) const = default;
    };
    // Both fields are credentials and are marked secret in the form, as is the session in Play.
    struct Login {
        std::string ticket;
        std::string verifier;
        bool operator==(const Login&) const = default;
    };
    struct Play {
        std::string session;
        std::string name;
        bool operator==(const Play&) const = default;
    };
    // Has no fields, so the text is just {"t":"logout"}. Such kinds still need a struct each,
    // because the variant tells its alternatives apart by type.
    struct Logout {
        bool operator==(const Logout&) const = default;
    };
    struct Board {
        Scope scope;
        bool operator==(const Board&) const = default;
    };
    struct Appeal {
        bool operator==(const Appeal&) const = default;
    };
    struct Profile {
        std::string nick;
        std::string flag;
        bool operator==(const Profile&) const = default;
    };
    struct Leave {
        bool operator==(const Leave&) const = default;
    };
    struct Resign {
        bool operator==(const Resign&) const = default;
    };
    struct DeleteAccount {
        bool operator==(const DeleteAccount&) const = default;
    };
    struct Restore {
        bool operator==(const Restore&) const = default;
    };
    struct Resume {
        std::string code;
        // Belongs to a seat, not to the sign-in whose token Hello carries, so the two cannot stand
        // in for each other.
        std::string token; // seat token
        bool operator==(const Resume&) const = default;
    };
    struct Aim {
        double angle = 0.0;
        double power = 0.0;
        // Pocket 0 is a set value, so test for presence. The server's Aim and Shot hold the call
        // in 64 bits; check the range before narrowing one into this field.
        std::optional<std::uint8_t> call;
        bool operator==(const Aim&) const = default;
    };
    struct Place {
        geom::V2 at;
        bool operator==(const Place&) const = default;
    };
    // Complete in itself: it repeats angle, power and call, so it does not rely on an Aim having
    // been sent before.
    struct Shoot {
        double angle = 0.0;
        double power = 0.0;
        geom::V2 spin;
        std::uint32_t aim_ms = 0;
        std::optional<std::uint8_t> call;
        double lift = 0.0;
        bool operator==(const Shoot&) const = default;
    };
    struct Sticker {
        std::uint8_t id = 0;
        bool operator==(const Sticker&) const = default;
    };
    struct Say {
        std::string text;
        bool operator==(const Say&) const = default;
    };
    struct Mute {
        bool on = false;
        bool operator==(const Mute&) const = default;
    };
    struct Report {
        bool operator==(const Report&) const = default;
    };
    struct AvatarSet {
        std::string data; // Base64 of a JPEG
        // Travels in the same message as the photo and starts false, so the caller has to set it
        // on purpose.
        bool consent = false;
        bool operator==(const AvatarSet&) const = default;
    };
    struct AvatarDel {
        bool operator==(const AvatarDel&) const = default;
    };
    struct AvatarGet {
        std::string key;
        bool operator==(const AvatarGet&) const = default;
    };
    struct Rewards {
        bool operator==(const Rewards&) const = default;
    };
    struct Claim {
        // The qualifier is needed, because a bare Claim would name this struct.
        rewards::Claim what;
        bool operator==(const Claim&) const = default;
    };
    struct Halls {
        bool operator==(const Halls&) const = default;
    };
    struct Buy {
        std::uint8_t cat = 0;
        std::uint8_t idx = 0;
        bool operator==(const Buy&) const = default;
    };
    // Has the same fields as Buy, so on the wire only the tag separates buying an item from
    // equipping it.
    struct Equip {
        std::uint8_t cat = 0;
        std::uint8_t idx = 0;
        bool operator==(const Equip&) const = default;
    };
    struct Cup {
        bool operator==(const Cup&) const = default;
    };
    struct Watch {
        std::uint8_t m = 0;
        bool operator==(const Watch&) const = default;
    };
    struct Unwatch {
        bool operator==(const Unwatch&) const = default;
    };
    struct Rematch {
        std::uint8_t table = 0;
        bool operator==(const Rematch&) const = default;
    };
    struct RematchAnswer {
        bool yes = false;
        bool operator==(const RematchAnswer&) const = default;
    };
    struct RematchOff {
        bool operator==(const RematchOff&) const = default;
    };
    struct FriendRival {
        bool operator==(const FriendRival&) const = default;
    };
    struct Friends {
        bool operator==(const Friends&) const = default;
    };
    struct FriendReply {
        std::int64_t id = 0;
        bool yes = false;
        bool operator==(const FriendReply&) const = default;
    };
    struct Unfriend {
        // The numeric id, where FriendFind and FriendAsk take a text code instead.
        std::int64_t id = 0;
        bool operator==(const Unfriend&) const = default;
    };
    struct FriendsOpen {
        bool on = false;
        bool operator==(const FriendsOpen&) const = default;
    };
    struct FriendCall {
        std::int64_t id = 0;
        std::uint8_t table = 0;
        bool operator==(const FriendCall&) const = default;
    };
    // Same fields as FriendReply, but it answers a call and not a friend request; picking the
    // wrong struct would still compile.
    struct FriendCallReply {
        std::int64_t id = 0;
        bool yes = false;
        bool operator==(const FriendCallReply&) const = default;
    };
    struct FriendGo {
        bool yes = false;
        bool operator==(const FriendGo&) const = default;
    };
    struct FriendFind {
        std::string code;
        bool operator==(const FriendFind&) const = default;
    };
    struct FriendAsk {
        std::string code;
        bool operator==(const FriendAsk&) const = default;
    };
    struct FriendRecent {
        bool operator==(const FriendRecent&) const = default;
    };
    struct Tapes {
        bool operator==(const Tapes&) const = default;
    };
    struct Tape {
        std::int64_t id = 0;
        bool operator==(const Tape&) const = default;
    };
    struct StatsConsent {
        bool yes = false;
        std::string cid;
        bool operator==(const StatsConsent&) const = default;
    };
    struct Rps {
        // The caller keeps it within these three values, though the type holds up to 255.
        std::uint8_t hand = 0; // 0 rock, 1 scissors, 2 paper
        bool operator==(const Rps&) const = default;
    };
    struct Steps {
        // The two fields below apply to the list as a whole, not to single elements.
        std::vector<std::uint8_t> list;
        std::uint8_t plat = 0;
        bool fresh = false;
        bool operator==(const Steps&) const = default;
    };

    using Kind =
        std::variant<Create, Join, Quick, Hello, Login, Play, Logout, Board, Appeal, Profile, Leave,
                     Resign, DeleteAccount, Restore, Resume, Aim, Place, Shoot, Sticker, Say, Mute,
                     Report, AvatarSet, AvatarDel, AvatarGet, Rewards, Claim, Halls, Buy, Equip,
                     Cup, Watch, Unwatch, Rematch, RematchAnswer, RematchOff, FriendRival, Friends,
                     FriendReply, Unfriend, FriendsOpen, FriendCall, FriendCallReply, FriendGo,
                     FriendFind, FriendAsk, FriendRecent, Tapes, Tape, StatsConsent, Rps, Steps>;
    // Holds the one message. A default-built Kind would be an empty Create and not "nothing",
    // which is what the lack of a default constructor on the wrapper prevents.
    Kind kind;

    // Lets `ToServer m = ToServer::Hello{...};` read naturally. There is no
    // empty message, so no default constructor.
    template <class K, class = std::enable_if_t<std::is_constructible_v<Kind, K&&>>>
    ToServer(K&& k) : kind(std::forward<K>(k)) {}

    // Equal only when both hold the same kind and its fields match. Doubles compare by value, so
    // an Aim whose angle is NaN does not equal even itself.
    friend bool operator==(const ToServer&, const ToServer&) = default;
};

// The message as one compact JSON object, "t" first, fields in declared order.
// Writing cannot fail for these records.
std::string write(const ToServer& msg);

// The kind's "t" value, e.g. "friend_call".
std::string_view kind_name(const ToServer& msg);

// The leaderboard scope alone ("k" first; "v" only for a country or a league).
std::string write(const Scope& scope);

} // namespace pool_core::proto
