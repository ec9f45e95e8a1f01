#pragma once
// Client-to-server messages and their compact JSON text.
//
// Each kind is a plain struct nested in ToServer with a `fields()` list of
// (key, member) pairs; the writer and the diagnostic form both walk that list,
// so adding a kind is one struct plus its place in the variant.

#include "core/src/geom.h"
#include "core/src/rewards.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace pool_core::proto {

// How a field may appear in diagnostics (a mirror of json::Shown).
enum class Shown : std::uint8_t { plain, secret, size };

// One (key, member) pair of a message or record.
template <class S, class T> struct Field {
    const char* key;
    T S::*ptr;
    Shown shown = Shown::plain;
};
template <class S, class T> constexpr Field<S, T> field(const char* key, T S::*ptr) {
    return {key, ptr};
}
// A credential: printed as its length, masked in any logged text.
template <class S, class T> constexpr Field<S, T> secret_field(const char* key, T S::*ptr) {
    return {key, ptr, Shown::secret};
}
// A bulky payload: printed as its length.
template <class S, class T> constexpr Field<S, T> size_field(const char* key, T S::*ptr) {
    return {key, ptr, Shown::size};
}

// An optional pocket left out of the object when none ("aim"); every other
// optional is written as null.
template <class S, class T> struct OmitNone {
    const char* key;
    std::optional<T> S::*ptr;
};
template <class S, class T>
constexpr OmitNone<S, T> omit_none(const char* key, std::optional<T> S::*ptr) {
    return {key, ptr};
}

// Which leaderboard: the same form in the request and in the answer.
struct Scope {
    struct World {
        friend bool operator==(const World&, const World&) = default;
    };
    struct Country {
        std::string code;
        friend bool operator==(const Country&, const Country&) = default;
    };
    struct League {
        std::uint8_t index = 0;
        friend bool operator==(const League&, const League&) = default;
    };
    std::variant<World, Country, League> v;

    friend bool operator==(const Scope&, const Scope&) = default;
};

#define POOL_PROTO_KIND(Type, wire)                                                                \
    static constexpr std::string_view wire_kind = wire;                                            \
    static constexpr std::string_view type_name = #Type;                                           \
    friend bool operator==(const Type&, const Type&) = default;

#define POOL_PROTO_UNIT(Type, wire)                                                                \
    struct Type {                                                                                  \
        POOL_PROTO_KIND(Type, wire)                                                                \
        static constexpr auto fields() { return std::tuple<>{}; }                                  \
    };

struct ToServer {
    struct Create {
        std::string name;
        std::uint8_t table = 0;
        POOL_PROTO_KIND(Create, "create")
        static constexpr auto fields() {
            return std::tuple{field("name", &Create::name), field("table", &Create::table)};
        }
    };
    struct Join {
        std::string code;
        std::string name;
        bool kids = false;
        POOL_PROTO_KIND(Join, "join")
        static constexpr auto fields() {
            return std::tuple{field("code", &Join::code), field("name", &Join::name),
                              field("kids", &Join::kids)};
        }
    };
    struct Quick {
        std::string name;
        std::uint8_t table = 0;
        POOL_PROTO_KIND(Quick, "quick")
        static constexpr auto fields() {
            return std::tuple{field("name", &Quick::name), field("table", &Quick::table)};
        }
    };
    struct Hello {
        std::string token; // the stored sign-in token; empty when none
        std::uint32_t ver = 3;
        POOL_PROTO_KIND(Hello, "hello")
        static constexpr auto fields() {
            return std::tuple{secret_field("token", &Hello::token), field("ver", &Hello::ver)};
        }
    };
    struct Login {
        std::string ticket;
        std::string verifier;
        POOL_PROTO_KIND(Login, "login")
        static constexpr auto fields() {
            return std::tuple{secret_field("ticket", &Login::ticket),
                              secret_field("verifier", &Login::verifier)};
        }
    };
    struct Play {
        std::string session;
        std::string name;
        POOL_PROTO_KIND(Play, "play")
        static constexpr auto fields() {
            return std::tuple{secret_field("session", &Play::session), field("name", &Play::name)};
        }
    };
    POOL_PROTO_UNIT(Logout, "logout")
    struct Board {
        Scope scope;
        POOL_PROTO_KIND(Board, "board")
        static constexpr auto fields() { return std::tuple{field("scope", &Board::scope)}; }
    };
    POOL_PROTO_UNIT(Appeal, "appeal")
    struct Profile {
        std::string nick;
        std::string flag;
        POOL_PROTO_KIND(Profile, "profile")
        static constexpr auto fields() {
            return std::tuple{field("nick", &Profile::nick), field("flag", &Profile::flag)};
        }
    };
    POOL_PROTO_UNIT(Leave, "leave")
    POOL_PROTO_UNIT(Resign, "resign")
    POOL_PROTO_UNIT(DeleteAccount, "delete_account")
    POOL_PROTO_UNIT(Restore, "restore")
    struct Resume {
        std::string code;
        std::string token; // seat token
        POOL_PROTO_KIND(Resume, "resume")
        static constexpr auto fields() {
            return std::tuple{field("code", &Resume::code), secret_field("token", &Resume::token)};
        }
    };
    struct Aim {
        double angle = 0.0;
        double power = 0.0;
        std::optional<std::uint8_t> call;
        POOL_PROTO_KIND(Aim, "aim")
        static constexpr auto fields() {
            return std::tuple{field("angle", &Aim::angle), field("power", &Aim::power),
                              omit_none("call", &Aim::call)};
        }
    };
    struct Place {
        geom::V2 at;
        POOL_PROTO_KIND(Place, "place")
        static constexpr auto fields() { return std::tuple{field("at", &Place::at)}; }
    };
    struct Shoot {
        double angle = 0.0;
        double power = 0.0;
        geom::V2 spin;
        std::uint32_t aim_ms = 0;
        std::optional<std::uint8_t> call;
        double lift = 0.0;
        POOL_PROTO_KIND(Shoot, "shoot")
        static constexpr auto fields() {
            return std::tuple{field("angle", &Shoot::angle), field("power", &Shoot::power),
                              field("spin", &Shoot::spin),   field("aim_ms", &Shoot::aim_ms),
                              field("call", &Shoot::call),   field("lift", &Shoot::lift)};
        }
    };
    struct Sticker {
        std::uint8_t id = 0;
        POOL_PROTO_KIND(Sticker, "sticker")
        static constexpr auto fields() { return std::tuple{field("id", &Sticker::id)}; }
    };
    struct Say {
        std::string text;
        POOL_PROTO_KIND(Say, "say")
        static constexpr auto fields() { return std::tuple{field("text", &Say::text)}; }
    };
    struct Mute {
        bool on = false;
        POOL_PROTO_KIND(Mute, "mute")
        static constexpr auto fields() { return std::tuple{field("on", &Mute::on)}; }
    };
    POOL_PROTO_UNIT(Report, "report")
    struct AvatarSet {
        std::string data; // Base64 of a JPEG
        bool consent = false;
        POOL_PROTO_KIND(AvatarSet, "avatar_set")
        static constexpr auto fields() {
            return std::tuple{size_field("data", &AvatarSet::data),
                              field("consent", &AvatarSet::consent)};
        }
    };
    POOL_PROTO_UNIT(AvatarDel, "avatar_del")
    struct AvatarGet {
        std::string key;
        POOL_PROTO_KIND(AvatarGet, "avatar_get")
        static constexpr auto fields() { return std::tuple{field("key", &AvatarGet::key)}; }
    };
    POOL_PROTO_UNIT(Rewards, "rewards")
    struct Claim {
        rewards::Claim what;
        POOL_PROTO_KIND(Claim, "claim")
        static constexpr auto fields() { return std::tuple{field("what", &Claim::what)}; }
    };
    POOL_PROTO_UNIT(Halls, "halls")
    struct Buy {
        std::uint8_t cat = 0;
        std::uint8_t idx = 0;
        POOL_PROTO_KIND(Buy, "buy")
        static constexpr auto fields() {
            return std::tuple{field("cat", &Buy::cat), field("idx", &Buy::idx)};
        }
    };
    struct Equip {
        std::uint8_t cat = 0;
        std::uint8_t idx = 0;
        POOL_PROTO_KIND(Equip, "equip")
        static constexpr auto fields() {
            return std::tuple{field("cat", &Equip::cat), field("idx", &Equip::idx)};
        }
    };
    POOL_PROTO_UNIT(Cup, "cup")
    struct Watch {
        std::uint8_t m = 0;
        POOL_PROTO_KIND(Watch, "watch")
        static constexpr auto fields() { return std::tuple{field("m", &Watch::m)}; }
    };
    POOL_PROTO_UNIT(Unwatch, "unwatch")
    struct Rematch {
        std::uint8_t table = 0;
        POOL_PROTO_KIND(Rematch, "rematch")
        static constexpr auto fields() { return std::tuple{field("table", &Rematch::table)}; }
    };
    struct RematchAnswer {
        bool yes = false;
        POOL_PROTO_KIND(RematchAnswer, "rematch_answer")
        static constexpr auto fields() { return std::tuple{field("yes", &RematchAnswer::yes)}; }
    };
    POOL_PROTO_UNIT(RematchOff, "rematch_off")
    POOL_PROTO_UNIT(FriendRival, "friend_rival")
    POOL_PROTO_UNIT(Friends, "friends")
    struct FriendReply {
        std::int64_t id = 0;
        bool yes = false;
        POOL_PROTO_KIND(FriendReply, "friend_reply")
        static constexpr auto fields() {
            return std::tuple{field("id", &FriendReply::id), field("yes", &FriendReply::yes)};
        }
    };
    struct Unfriend {
        std::int64_t id = 0;
        POOL_PROTO_KIND(Unfriend, "unfriend")
        static constexpr auto fields() { return std::tuple{field("id", &Unfriend::id)}; }
    };
    struct FriendsOpen {
        bool on = false;
        POOL_PROTO_KIND(FriendsOpen, "friends_open")
        static constexpr auto fields() { return std::tuple{field("on", &FriendsOpen::on)}; }
    };
    struct FriendCall {
        std::int64_t id = 0;
        std::uint8_t table = 0;
        POOL_PROTO_KIND(FriendCall, "friend_call")
        static constexpr auto fields() {
            return std::tuple{field("id", &FriendCall::id), field("table", &FriendCall::table)};
        }
    };
    struct FriendCallReply {
        std::int64_t id = 0;
        bool yes = false;
        POOL_PROTO_KIND(FriendCallReply, "friend_call_reply")
        static constexpr auto fields() {
            return std::tuple{field("id", &FriendCallReply::id),
                              field("yes", &FriendCallReply::yes)};
        }
    };
    struct FriendGo {
        bool yes = false;
        POOL_PROTO_KIND(FriendGo, "friend_go")
        static constexpr auto fields() { return std::tuple{field("yes", &FriendGo::yes)}; }
    };
    struct FriendFind {
        std::string code;
        POOL_PROTO_KIND(FriendFind, "friend_find")
        static constexpr auto fields() { return std::tuple{field("code", &FriendFind::code)}; }
    };
    struct FriendAsk {
        std::string code;
        POOL_PROTO_KIND(FriendAsk, "friend_ask")
        static constexpr auto fields() { return std::tuple{field("code", &FriendAsk::code)}; }
    };
    POOL_PROTO_UNIT(FriendRecent, "friend_recent")
    POOL_PROTO_UNIT(Tapes, "tapes")
    struct Tape {
        std::int64_t id = 0;
        POOL_PROTO_KIND(Tape, "tape")
        static constexpr auto fields() { return std::tuple{field("id", &Tape::id)}; }
    };
    struct StatsConsent {
        bool yes = false;
        std::string cid;
        POOL_PROTO_KIND(StatsConsent, "stats_consent")
        static constexpr auto fields() {
            return std::tuple{field("yes", &StatsConsent::yes), field("cid", &StatsConsent::cid)};
        }
    };
    struct Rps {
        std::uint8_t hand = 0; // 0 rock, 1 scissors, 2 paper
        POOL_PROTO_KIND(Rps, "rps")
        static constexpr auto fields() { return std::tuple{field("hand", &Rps::hand)}; }
    };
    struct Steps {
        std::vector<std::uint8_t> list;
        std::uint8_t plat = 0;
        bool fresh = false;
        POOL_PROTO_KIND(Steps, "steps")
        static constexpr auto fields() {
            return std::tuple{field("list", &Steps::list), field("plat", &Steps::plat),
                              field("fresh", &Steps::fresh)};
        }
    };

    using Kind =
        std::variant<Create, Join, Quick, Hello, Login, Play, Logout, Board, Appeal, Profile, Leave,
                     Resign, DeleteAccount, Restore, Resume, Aim, Place, Shoot, Sticker, Say, Mute,
                     Report, AvatarSet, AvatarDel, AvatarGet, Rewards, Claim, Halls, Buy, Equip,
                     Cup, Watch, Unwatch, Rematch, RematchAnswer, RematchOff, FriendRival, Friends,
                     FriendReply, Unfriend, FriendsOpen, FriendCall, FriendCallReply, FriendGo,
                     FriendFind, FriendAsk, FriendRecent, Tapes, Tape, StatsConsent, Rps, Steps>;
    Kind kind;

    // Lets `ToServer m = ToServer::Hello{...};` read naturally. There is no
    // empty message, so no default constructor.
    template <class K, class = std::enable_if_t<std::is_constructible_v<Kind, K&&>>>
    ToServer(K&& k) : kind(std::forward<K>(k)) {}

    friend bool operator==(const ToServer&, const ToServer&) = default;
};

#undef POOL_PROTO_UNIT
#undef POOL_PROTO_KIND

// The message as one compact JSON object, "t" first, fields in declared order.
// Writing cannot fail for these records.
std::string write(const ToServer& msg);

// The leaderboard scope alone ("k" first; "v" only for a country or a league).
std::string write(const Scope& scope);

} // namespace pool_core::proto
