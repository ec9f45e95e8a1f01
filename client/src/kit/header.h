#pragma once
// The lobby context every lobby-style page reads and the header bar drawn at
// its top: coins, player, rating and level chips and the logo.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "core/src/rings.h"

#include <cstdint>
#include <string_view>

namespace pool_client::tables {
struct Table;
}

namespace pool_client::screens {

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
    std::int32_t losses = 0;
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
    // The small table of a look; absent where no table can be drawn.
    const tables::Table* (*minis)(std::uint8_t look) = nullptr;
};

// The header's bar height for a window.
float header_height(float w, float h, float u);
// The lobby header bar: logo, coins, player, rating and level chips. Writes
// its request into `out` only when one of its elements is tapped.
void header(const ui::Font& font, const Layout& layout, const LobbyView& lobby, const ui::Input& in,
            Act& out);

} // namespace pool_client::screens
