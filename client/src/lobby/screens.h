#pragma once
// States of the lobby screens the controller keeps, the lobby context every
// lobby screen reads, the header bar, and the cards of the top layer. Every
// function draws at once and writes at most one request.
#include "client/src/app/act.h"
#include "client/src/app/settings.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "core/src/proto_lobby.h"
#include "core/src/proto_out.h"
#include "core/src/rings.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pool_client::screens {

struct HallView {
    std::size_t row = 0;
    std::size_t fee = 0;
    std::uint8_t kind = 0; // 0 cups, 1 kids, 2 street
};

struct CodeView {
    std::string typed;
    std::uint8_t kind = 0; // 0 normal, 1 kids
};

// A leaderboard as the leaders screen and the rewards tab hold it.
struct Leaders {
    std::optional<pool_core::proto::Board> board;
    pool_core::proto::Scope scope;
    double asked = -std::numeric_limits<double>::infinity();
    bool refused = false;
    std::optional<std::pair<float, float>> drag; // pointer y and scroll at the press
    float scroll = 0;
};

struct ProfileEdit {
    std::string nick;
    std::string flag;
    std::string avatar;
    std::string code;
    bool pgs = false;
    bool saving = false;

    static ProfileEdit create(std::string nick, std::string flag) {
        ProfileEdit e;
        e.nick = std::move(nick);
        e.flag = std::move(flag);
        return e;
    }
};

struct SettingsView {
    settings::Settings copy;
    bool dragging = false;
    bool changed = false;
};

// --- The lobby context --------------------------------------------------------

// What the lobby screens read of the account; the controller fills it from
// its own account record each frame, so screens never see the controller.
struct Who {
    enum class State : std::uint8_t { Unknown, Anonymous, SignedIn };
    State state = State::Unknown;
    bool login = false; // anonymous: the server offers sign-in
    std::string_view nick;
    std::string_view flag;
    std::string_view avatar;
    std::int64_t coins = 0; // the balance itself, not the eased one
    std::int64_t aura = 0;
    std::uint64_t xp = 0;
    std::int32_t rating = 0;
    std::int32_t wins = 0;
    pool_core::rings::Rings rings;

    bool signed_in() const { return state == State::SignedIn; }
    bool anonymous() const { return state == State::Anonymous; }
};

struct LobbyView {
    double coins = 0; // the balance as displayed, eased after a change
    std::uint8_t table = 0;
    double now = 0;   // screen time, seconds
    double clock = 0; // wall clock, Unix seconds with fraction
    Who acct;
    std::uint8_t sound_icon = 2; // 1 on, 0 off, 2 no sound square
    bool counting = false;
    bool signing_in = false;
};

// The header's bar height for a window.
float header_height(float w, float h, float u);
// The lobby header bar: logo, coins, player, rating and level chips. Writes
// its request into `out` only when one of its elements is tapped.
void header(const ui::Font& font, const Layout& layout, const LobbyView& lobby, const ui::Input& in,
            Act& out);

} // namespace pool_client::screens
