/*
 * Gathers the requests a screen can make into one variant, so each carries just its own data and
 * an Act holds exactly one at a time. A screen builds an Act from one of the nested structs, and
 * the receiver tests it with is or get, or takes its number. That number is the position in Kind's
 * list, so the order of the list is part of the contract, and the assertions at the end guard its
 * length and a few positions.
 */
#pragma once
// A screen's request: what the player asked for this frame. The variant's index
// is the request's number, which the kids-lock filter and analytics key on.
#include "client/src/app/settings.h"
#include "core/src/rewards.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace pool_client::screens {

struct Act {
    // First in Kind, so a default Act holds it and has number 0: nothing was asked.
    struct None {};
    struct Quick {
        std::uint8_t table = 0;
    };
    struct Practice {};
    struct Create {
        std::uint8_t table = 0;
    };
    struct Join {
        std::uint8_t kids = 0;
        std::string code;
    };
    struct CodeEntry {
        std::uint8_t kind = 0;
    }; // 0 normal, 1 kids
    struct Back {};
    struct Resign {};
    struct CancelSearch {};
    struct SoundToggle {};
    struct OpenSettings {};
    // Carries a whole copy of the settings, so the request stays valid if the screen that made it
    // goes away.
    struct SaveControls {
        bool store = false;
        settings::Settings settings;
    };
    struct OpenLanguage {};
    struct ChooseLanguage {
        std::uint8_t lang = 0;
    }; // 0 to 5
    struct OpenLeaders {};
    struct PickTable {
        std::size_t index = 0;
    };
    struct SignIn {};
    struct SignOut {};
    struct Appeal {};
    struct OpenProfile {};
    struct SaveProfile {
        std::string nick;
        std::string flag;
    };
    struct OpenDelete {};
    struct ConfirmDelete {};
    struct Restore {};
    struct OpenLogins {};
    struct OpenPhoto {};
    struct LeavePhoto {};
    struct SavePhoto {
        bool consent = false;
        std::string data;
    }; // JPEG in Base64
    struct DeletePhoto {};
    struct OpenPrivacy {
        // A view does not own its text, so it must point at something that outlives the request,
        // such as a string literal.
        std::string_view anchor;
    }; // "" or "stats"
    struct OpenAbout {};
    struct AboutLink {
        std::uint8_t which = 0;
    }; // 0 store page, 1 mail, 2 more apps
    struct Tutorial {};
    struct OpenDuel {};
    struct OpenRewards {};
    struct OpenHonors {};
    struct OpenTours {};
    struct OpenKids {};
    struct OpenAsphalt {};
    struct OpenShop {};
    struct Buy {
        std::uint8_t category = 0;
        std::uint8_t item = 0;
    };
    struct Equip {
        std::uint8_t category = 0;
        std::uint8_t item = 0;
    };
    struct Claim {
        // The full name is needed: inside Act, plain Claim means the struct being defined here.
        pool_core::rewards::Claim what;
        float x = 0;
        float y = 0;
    };
    struct OpenBracket {};
    struct Watch {
        std::uint8_t match = 0;
    };
    struct Unwatch {};
    struct OpenPin {
        std::uint8_t goal = 0;
    }; // 1 set, 2 change, 3 remove
    struct PinEntered {
        std::string digits;
    };
    struct PinBack {};
    struct Rematch {
        std::uint8_t table = 0;
    };
    struct RematchStake {
        // Signed, so one request can carry either direction.
        std::int8_t dir = 0;
    };
    struct RematchAnswer {
        bool yes = false;
    };
    struct OpenFriends {};
    struct OpenReplays {};
    struct OpenParty {};
    struct PartyStart {};
    struct OpenTape {
        std::int64_t id = 0;
    };
    struct ReplayGame {};
    struct AddRival {};
    struct FriendReply {
        std::int64_t id = 0;
        bool yes = false;
    };
    struct Unfriend {
        std::int64_t id = 0;
    };
    struct CallFriend {
        std::int64_t id = 0;
    };
    struct CallTable {
        std::int8_t dir = 0;
    };
    struct CallAnswer {
        bool yes = false;
    };
    struct FriendGo {
        bool yes = false;
    };
    struct FriendsOpen {
        bool on = false;
    };
    struct FindFriend {
        std::string code;
    };
    struct AskFriend {
        std::string code;
    };
    struct FriendsTab {};
    struct Consent {
        bool yes = false;
    };

    using Kind = std::variant<
        None, Quick, Practice, Create, Join, CodeEntry, Back, Resign, CancelSearch, SoundToggle,
        OpenSettings, SaveControls, OpenLanguage, ChooseLanguage, OpenLeaders, PickTable, SignIn,
        SignOut, Appeal, OpenProfile, SaveProfile, OpenDelete, ConfirmDelete, Restore, OpenLogins,
        OpenPhoto, LeavePhoto, SavePhoto, DeletePhoto, OpenPrivacy, OpenAbout, AboutLink, Tutorial,
        OpenDuel, OpenRewards, OpenHonors, OpenTours, OpenKids, OpenAsphalt, OpenShop, Buy, Equip,
        Claim, OpenBracket, Watch, Unwatch, OpenPin, PinEntered, PinBack, Rematch, RematchStake,
        RematchAnswer, OpenFriends, OpenReplays, OpenParty, PartyStart, OpenTape, ReplayGame,
        AddRival, FriendReply, Unfriend, CallFriend, CallTable, CallAnswer, FriendGo, FriendsOpen,
        FindFriend, AskFriend, FriendsTab, Consent>;

    // Append new requests at the end: one put in the middle moves the number of every request
    // after it.
    Kind kind;

    Act() = default;
    // Lets a screen pass a request struct where an Act is expected. Without the constraint this
    // template would also win over the copy constructor for a non-const Act, since T&& matches it
    // more closely, and would then try to build the variant from an Act.
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Act>) Act(T&& k) : kind(std::forward<T>(k)) {}

    // The request's number, 0 to 69.
    std::size_t number() const { return kind.index(); }
    // Finds a type's position at compile time: the fold compares T with each alternative and
    // stores the index that matches. For Back the six types before it do not match and n becomes
    // 6. A type outside Kind leaves n at 0, which is also None's number.
    template <class T> static constexpr std::size_t tag_of() {
        return []<std::size_t... I>(std::index_sequence<I...>) {
            std::size_t n = 0;
            ((std::is_same_v<T, std::variant_alternative_t<I, Kind>> ? (n = I) : 0), ...);
            return n;
        }
        (std::make_index_sequence<std::variant_size_v<Kind>>{});
    }
    template <class T> static constexpr std::size_t tag = tag_of<T>();

    template <class T> bool is() const { return std::holds_alternative<T>(kind); }
    // Returns null when another request is held, so test the pointer before use. The overload
    // below gives write access, which lets a handler move strings out instead of copying them.
    template <class T> const T* get() const { return std::get_if<T>(&kind); }
    template <class T> T* get() { return std::get_if<T>(&kind); }
};

// Changing the count fails the build here, a reminder to look at the code that keys on the
// numbers.
static_assert(std::variant_size_v<Act::Kind> == 70);
// Pins four positions. An insertion before OpenKids shifts all of them and is caught, but swapping
// two unpinned neighbours still compiles and changes both numbers.
static_assert(Act::tag<Act::OpenKids> == 37 && Act::tag<Act::PinEntered> == 47 &&
              Act::tag<Act::FriendsTab> == 68 && Act::tag<Act::Consent> == 69);

} // namespace pool_client::screens
