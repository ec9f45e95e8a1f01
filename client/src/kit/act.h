/*
 * Carries one player request as a tagged value: each kind is a struct with its own payload, and
 * one variant holds the current kind. Code such as tabletop::on_pick returns an Act, and handlers
 * such as tapes::act test it with is or get and read the payload. The order of the variant's list
 * fixes the numbers, ACT_NAMES repeats that order as text, and the compile-time checks at the end
 * tie the two together. A new kind needs a struct, a place in the list, a name and a check.
 */
#pragma once
// A screen's request: what the player asked for this frame. The variant's index
// is the request's number, which the kids-lock filter and analytics key on.
#include "client/src/kit/settings.h"
#include "core/src/rewards.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace pool_client::screens {

// The order in which the structs are declared has no effect on numbering; only their place in Kind
// does. A kind added at the end of that list keeps the existing numbers, while one put in the
// middle shifts every number after it.
struct Act {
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
    // The anchor is a view, not a copy, so its text must outlive the request, as a string literal
    // does.
    struct OpenPrivacy {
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
    // Buy and Equip have the same fields, so only the type tells them apart; the payload alone
    // does not say which was asked.
    struct Buy {
        std::uint8_t category = 0;
        std::uint8_t item = 0;
    };
    struct Equip {
        std::uint8_t category = 0;
        std::uint8_t item = 0;
    };
    struct Claim {
        // The qualified name is required: inside this struct a plain Claim would mean the struct
        // itself.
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
        std::int8_t dir = 0;
    };
    // The answer is no unless set, so a request built without a value never agrees. FriendReply,
    // CallAnswer, FriendGo and Consent follow the same rule.
    struct RematchAnswer {
        bool yes = false;
    };
    struct OpenFriends {};
    struct OpenReplays {};
    struct OpenParty {};
    struct PartyStart {};
    // The id goes to the server and is also remembered by the Replays view, where tapes::on_msg
    // compares it with the id in the reply.
    struct OpenTape {
        std::int64_t id = 0;
    };
    // Has no id because tapes::act takes the tape from the current match.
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

    Kind kind;

    // A variant starts as its first alternative, so an empty Act is None, number 0. None must stay
    // first in the list for that to hold.
    Act() = default;
    // Lets a kind convert to an Act without a cast, as in returning Act::Back{} from a function
    // that gives an Act. The constraint leaves Act itself to the copy and move constructors;
    // without it, copying a non-const Act would pick this template and try to build the variant
    // from a whole Act.
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Act>) Act(T&& k) : kind(std::forward<T>(k)) {}

    // The request's number, 0 to 69.
    std::size_t number() const { return kind.index(); }
    // Finds a kind's place in the list at compile time, without needing a value of it. The fold
    // compares T with each alternative in turn and stores the index of the match: for Back the
    // seventh comparison succeeds, giving 6.
    template <class T> static constexpr std::size_t tag_of() {
        return []<std::size_t... I>(std::index_sequence<I...>) {
            // Zero is also the result for a type that is not in the list, the same as for None, so
            // a tag of 0 does not prove that the type is a request.
            std::size_t n = 0;
            ((std::is_same_v<T, std::variant_alternative_t<I, Kind>> ? (n = I) : 0), ...);
            return n;
        }
        (std::make_index_sequence<std::variant_size_v<Kind>>{});
    }
    // The same number that number() gives for an Act holding T, but as a constant, so it can index
    // ACT_NAMES in a static_assert or serve as a case label.
    template <class T> static constexpr std::size_t tag = tag_of<T>();

    // Unlike tag, is and get do not compile for a type missing from the list or listed twice.
    template <class T> bool is() const { return std::holds_alternative<T>(kind); }
    // Null when another kind is held. The pointer leads into this Act, so it must not be used
    // after kind is assigned or the Act is gone.
    template <class T> const T* get() const { return std::get_if<T>(&kind); }
    template <class T> T* get() { return std::get_if<T>(&kind); }
};

// The requests' names by number. The kids-lock filter and analytics key on
// the numbers, so each kind is checked below to sit at its own name's number.
inline constexpr std::array<std::string_view, 70> ACT_NAMES = {
    "None",         "Quick",         "Practice",      "Create",         "Join",
    "CodeEntry",    "Back",          "Resign",        "CancelSearch",   "SoundToggle",
    "OpenSettings", "SaveControls",  "OpenLanguage",  "ChooseLanguage", "OpenLeaders",
    "PickTable",    "SignIn",        "SignOut",       "Appeal",         "OpenProfile",
    "SaveProfile",  "OpenDelete",    "ConfirmDelete", "Restore",        "OpenLogins",
    "OpenPhoto",    "LeavePhoto",    "SavePhoto",     "DeletePhoto",    "OpenPrivacy",
    "OpenAbout",    "AboutLink",     "Tutorial",      "OpenDuel",       "OpenRewards",
    "OpenHonors",   "OpenTours",     "OpenKids",      "OpenAsphalt",    "OpenShop",
    "Buy",          "Equip",         "Claim",         "OpenBracket",    "Watch",
    "Unwatch",      "OpenPin",       "PinEntered",    "PinBack",        "Rematch",
    "RematchStake", "RematchAnswer", "OpenFriends",   "OpenReplays",    "OpenParty",
    "PartyStart",   "OpenTape",      "ReplayGame",    "AddRival",       "FriendReply",
    "Unfriend",     "CallFriend",    "CallTable",     "CallAnswer",     "FriendGo",
    "FriendsOpen",  "FindFriend",    "AskFriend",     "FriendsTab",     "Consent",
};

// Catches a kind added without making room for its name, or the reverse. The count alone would
// accept two swapped names, or an empty last one where the array grew but no text was added.
static_assert(std::variant_size_v<Act::Kind> == ACT_NAMES.size());
// Compares the struct's own spelling with the text stored at its number. If Quick and Practice
// traded places in the list only, Quick would have tag 2, find "Practice" there and stop the
// build. The semicolon is part of the macro, so the uses below have none.
#define POOL_ACT_AT_ITS_NAME(T) static_assert(ACT_NAMES[Act::tag<Act::T>] == #T);
// Each kind needs its own line here, since nothing notices a kind whose check was left out.
POOL_ACT_AT_ITS_NAME(None)
POOL_ACT_AT_ITS_NAME(Quick)
POOL_ACT_AT_ITS_NAME(Practice)
POOL_ACT_AT_ITS_NAME(Create)
POOL_ACT_AT_ITS_NAME(Join)
POOL_ACT_AT_ITS_NAME(CodeEntry)
POOL_ACT_AT_ITS_NAME(Back)
POOL_ACT_AT_ITS_NAME(Resign)
POOL_ACT_AT_ITS_NAME(CancelSearch)
POOL_ACT_AT_ITS_NAME(SoundToggle)
POOL_ACT_AT_ITS_NAME(OpenSettings)
POOL_ACT_AT_ITS_NAME(SaveControls)
POOL_ACT_AT_ITS_NAME(OpenLanguage)
POOL_ACT_AT_ITS_NAME(ChooseLanguage)
POOL_ACT_AT_ITS_NAME(OpenLeaders)
POOL_ACT_AT_ITS_NAME(PickTable)
POOL_ACT_AT_ITS_NAME(SignIn)
POOL_ACT_AT_ITS_NAME(SignOut)
POOL_ACT_AT_ITS_NAME(Appeal)
POOL_ACT_AT_ITS_NAME(OpenProfile)
POOL_ACT_AT_ITS_NAME(SaveProfile)
POOL_ACT_AT_ITS_NAME(OpenDelete)
POOL_ACT_AT_ITS_NAME(ConfirmDelete)
POOL_ACT_AT_ITS_NAME(Restore)
POOL_ACT_AT_ITS_NAME(OpenLogins)
POOL_ACT_AT_ITS_NAME(OpenPhoto)
POOL_ACT_AT_ITS_NAME(LeavePhoto)
POOL_ACT_AT_ITS_NAME(SavePhoto)
POOL_ACT_AT_ITS_NAME(DeletePhoto)
POOL_ACT_AT_ITS_NAME(OpenPrivacy)
POOL_ACT_AT_ITS_NAME(OpenAbout)
POOL_ACT_AT_ITS_NAME(AboutLink)
POOL_ACT_AT_ITS_NAME(Tutorial)
POOL_ACT_AT_ITS_NAME(OpenDuel)
POOL_ACT_AT_ITS_NAME(OpenRewards)
POOL_ACT_AT_ITS_NAME(OpenHonors)
POOL_ACT_AT_ITS_NAME(OpenTours)
POOL_ACT_AT_ITS_NAME(OpenKids)
POOL_ACT_AT_ITS_NAME(OpenAsphalt)
POOL_ACT_AT_ITS_NAME(OpenShop)
POOL_ACT_AT_ITS_NAME(Buy)
POOL_ACT_AT_ITS_NAME(Equip)
POOL_ACT_AT_ITS_NAME(Claim)
POOL_ACT_AT_ITS_NAME(OpenBracket)
POOL_ACT_AT_ITS_NAME(Watch)
POOL_ACT_AT_ITS_NAME(Unwatch)
POOL_ACT_AT_ITS_NAME(OpenPin)
POOL_ACT_AT_ITS_NAME(PinEntered)
POOL_ACT_AT_ITS_NAME(PinBack)
POOL_ACT_AT_ITS_NAME(Rematch)
POOL_ACT_AT_ITS_NAME(RematchStake)
POOL_ACT_AT_ITS_NAME(RematchAnswer)
POOL_ACT_AT_ITS_NAME(OpenFriends)
POOL_ACT_AT_ITS_NAME(OpenReplays)
POOL_ACT_AT_ITS_NAME(OpenParty)
POOL_ACT_AT_ITS_NAME(PartyStart)
POOL_ACT_AT_ITS_NAME(OpenTape)
POOL_ACT_AT_ITS_NAME(ReplayGame)
POOL_ACT_AT_ITS_NAME(AddRival)
POOL_ACT_AT_ITS_NAME(FriendReply)
POOL_ACT_AT_ITS_NAME(Unfriend)
POOL_ACT_AT_ITS_NAME(CallFriend)
POOL_ACT_AT_ITS_NAME(CallTable)
POOL_ACT_AT_ITS_NAME(CallAnswer)
POOL_ACT_AT_ITS_NAME(FriendGo)
POOL_ACT_AT_ITS_NAME(FriendsOpen)
POOL_ACT_AT_ITS_NAME(FindFriend)
POOL_ACT_AT_ITS_NAME(AskFriend)
POOL_ACT_AT_ITS_NAME(FriendsTab)
POOL_ACT_AT_ITS_NAME(Consent)
#undef POOL_ACT_AT_ITS_NAME

} // namespace pool_client::screens
