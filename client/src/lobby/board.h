#pragma once
// The leaderboard: its own screen and the body the rewards screen's Leaders
// tab shares. The body changes only its state (scope and scroll); the
// controller sends the requests for whatever scope the state holds.
#include "client/src/kit/act.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/screens.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pool_client::screens {

// What the leaderboard reads of a signed-in account.
struct BoardWho {
    std::string_view nick;
    std::string_view flag;
    std::int32_t rating = 0;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::int32_t rated = 0;
};

// A fresh state for a scope: nothing loaded, never asked.
void reset(Leaders& s, pool_core::proto::Scope scope);
// A scope the server can be asked about (a country needs its code).
bool usable(const pool_core::proto::Scope& scope);
// The own row's index: none for place 0 or no place, else the row at the place
// when its nick matches, else the first row with the nick.
std::optional<std::size_t> own_row(const pool_core::proto::Board& b, std::string_view nick);
// "Players: {}", capped at 100 000+; empty for an unknown total.
std::string players_text(std::uint32_t total);
// The own place as the bottom line writes it: plain up to 10 000, then 10 000+.
std::string place_text(std::uint32_t place);
// Clamps the scroll to the content.
float clamp_scroll(float scroll, std::size_t rows, float pitch, float view_h);

void board_body(const ui::Font& font, const Layout& layout, Leaders& state,
                const std::optional<BoardWho>& who, float wheel, double now, float top,
                const ui::Input& in);
void board_screen(Act& out, const ui::Font& font, const Layout& layout, Leaders& state,
                  const std::optional<BoardWho>& who, float wheel, double now, const ui::Input& in);

} // namespace pool_client::screens
