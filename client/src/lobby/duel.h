#pragma once
// The duel lobby: the two coin-table families, a carousel of table cards
// centred on the chosen table, and the ways to start a game.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/screens.h"
#include "core/src/ladder.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace pool_client::screens {

struct DuelState {
    std::array<std::uint8_t, 2> last = {0, 20};
    double seen = -std::numeric_limits<double>::infinity();
    float pos = 0;
    std::optional<std::pair<float, float>> drag; // pointer x and pos at the press
    std::uint8_t family = 2;                     // 0 eight-ball, 1 nine-ball, 2 none
    bool moved = false;
};

// The coin-games ban of a signed-in player.
struct Ban {
    std::optional<std::int64_t> until; // Unix seconds
    bool appealed = false;
};

enum class Lock : std::uint8_t { Playable, Banned, Short };

// The rules a table's card shows, in order: later codes replace earlier ones
// of their kind, and the aim limits exclude the bounce rules.
std::vector<pool_core::ladder::Rule> shown_rules(std::uint8_t table);
// The codes a level adds to the one below.
std::vector<pool_core::ladder::Rule> new_rules(std::uint8_t table);
Lock lock_of(const Who& who, const Ban& ban, double clock, std::uint8_t table);

// One table card inside `r` with the table's small model (none: no preview);
// `d` is its distance from the carousel position.
void table_card(const ui::Font& font, const ui::Rect& r, std::uint8_t table,
                const tables::Table* mini, float d, bool chosen, Lock lock, const ui::Input& in,
                double now);

void menu(Act& out, const ui::Font& font, const Layout& layout, const LobbyView& lobby,
          const Ban& ban, DuelState& state, float wheel, const ui::Input& in);

} // namespace pool_client::screens
