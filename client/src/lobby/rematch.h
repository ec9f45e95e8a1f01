#pragma once
// The rematch offer after a match: which tables may be offered, which one is,
// how the stake arrows move it, and the controls on the result card.
#include "client/src/kit/act.h"
#include "client/src/kit/ui.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pool_client::rematch {

// The tables of `table`'s family whose stake the coins cover, ascending; empty
// for tables outside the two coin families.
std::vector<std::uint8_t> tables(std::uint8_t table, std::int64_t coins);
// The table to offer: the wanted one while allowed, else the current one, else
// the dearest allowed one.
std::optional<std::uint8_t> table(std::uint8_t current, std::optional<std::uint8_t> wanted,
                                  std::int64_t coins);
// The next wanted table in `dir` (-1 or +1), clamped to the allowed list.
std::optional<std::uint8_t> step(std::uint8_t current, std::optional<std::uint8_t> wanted,
                                 std::int64_t coins, std::int8_t dir);

} // namespace pool_client::rematch

namespace pool_client::screens {

struct RematchView {
    std::uint8_t state = 0; // 0 none, 1 offer, 2 waiting, 3 the rival asks, 4 unavailable
    std::uint8_t table = 0;
    bool enabled = false;
    bool can_lower = false;
    bool can_raise = false;
    std::int64_t stake = 0; // 0: no stake shown
};

// The rematch controls inside `r`; writes at most one request into `out`.
void rematch_buttons(Act& out, const ui::Font& font, const ui::Rect& r, const RematchView& view,
                     ui::Style style, float u, const ui::Input& in);

} // namespace pool_client::screens
