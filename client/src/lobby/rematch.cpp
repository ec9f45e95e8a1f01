/*
 * Chooses which stake table a rematch can be offered at and draws the controls for that offer.
 * `table` and `step` rebuild the affordable list through `tables` on each call, so a change in
 * coins takes effect at once and nothing is cached; the wanted table is the caller's to keep. The
 * drawing half does not call them: it takes the stake, table and arrow flags ready-made from the
 * view and reports a click through `out`.
 */
#include "client/src/lobby/rematch.h"

#include "client/src/kit/parts.h"
#include "client/src/kit/text.h"
#include "core/src/ladder.h"

#include <algorithm>

namespace pool_client::rematch {

std::vector<std::uint8_t> tables(std::uint8_t table, std::int64_t coins) {
    std::vector<std::uint8_t> out;
    if (table > 29) return out;
    // Tables 0–19 and 20–29 form separate families, so table 23 lists within 20–29 even when the
    // coins would cover a table of the other range.
    const std::uint8_t first = table < 20 ? 0 : 20;
    const std::uint8_t end = table < 20 ? 20 : 30;
    for (std::uint8_t t = first; t < end; ++t) {
        if (pool_core::ladder::STAKES[t] <= coins) out.push_back(t);
    }
    return out;
}

std::optional<std::uint8_t> table(std::uint8_t current, std::optional<std::uint8_t> wanted,
                                  std::int64_t coins) {
    const auto list = tables(current, coins);
    const auto has = [&](std::uint8_t t) {
        return std::find(list.begin(), list.end(), t) != list.end();
    };
    // A wanted table from the other family, or one the coins no longer cover, fails `has` and
    // falls through. With current 5 and coins for tables 0 to 3, the answer is 3.
    if (wanted && has(*wanted)) return wanted;
    if (list.empty()) return std::nullopt;
    if (has(current)) return current;
    return list.back();
}

std::optional<std::uint8_t> step(std::uint8_t current, std::optional<std::uint8_t> wanted,
                                 std::int64_t coins, std::int8_t dir) {
    // Stepping starts from the table really on offer, which may differ from both `current` and
    // `wanted`. `table` returns a member of this same list, so the search below finds it.
    const auto t = table(current, wanted, coins);
    if (!t) return std::nullopt;
    const auto list = tables(current, coins);
    const auto at = std::find(list.begin(), list.end(), *t) - list.begin();
    // Signed arithmetic lets position 0 with `dir` -1 become -1 before it is clamped back to 0. At
    // either end the same table comes back.
    const auto i = std::clamp<std::ptrdiff_t>(at + dir, 0, std::ptrdiff_t(list.size()) - 1);
    return list[std::size_t(i)];
}

} // namespace pool_client::rematch

namespace pool_client::screens {

namespace {

constexpr text::Row REMATCH = {"Реванш", "Rematch", "再战", "Revancha", "Revanche", "مباراة ثأرية"};
constexpr text::Row WAITING = {"Ждём ответа…",         "Waiting for reply…",     "等待回应…",
                               "Esperando respuesta…", "En attente de réponse…", "بانتظار الرد…"};
constexpr const text::Row& ACCEPT = text::rows::ACCEPT;
constexpr const text::Row& DECLINE = text::rows::DECLINE;

std::string staked(std::string_view label, std::int64_t stake) {
    if (stake < 1) return std::string(label);
    const std::string coins = ui::coins_text(stake);
    return text::fill("{} · {}", {label, coins});
}

// A cut label could hide the stake the offer is for.
bool plate(const ui::Font& font, std::string_view label, const ui::Rect& r, ui::Style style,
           bool enabled, const ui::Input& in) {
    return ui::button_whole(font, label, r, style, enabled, in);
}

} // namespace

void rematch_buttons(Act& out, const ui::Font& font, const ui::Rect& r, const RematchView& view,
                     ui::Style style, float u, const ui::Input& in) {
    // In Arabic the controls read from the right, mirrored about the row's centre.
    const Mirror m{2 * r.x + r.w, ui::arabic()};
    switch (view.state) {
    case 1:
        if (view.stake != 0) {
            // The cheaper stake is on the reading side, its arrow pointing outward.
            const ui::Rect lower = m.r({r.x, r.y, r.h, r.h});
            const ui::Rect raise = m.r({r.x + r.w - r.h, r.y, r.h, r.h});
            // Mirroring moves the rectangles but not the way an arrow points, so the direction
            // flips separately.
            const int back = m.on ? 1 : -1;
            if (view.enabled && view.can_lower && arrow(lower, back, in)) {
                out = Act::RematchStake{-1};
                return;
            }
            if (view.enabled && view.can_raise && arrow(raise, -back, in)) {
                out = Act::RematchStake{1};
                return;
            }
            // Both side gaps are kept even when an arrow is left out, so the label stays put as
            // the stake reaches an end.
            const float side = r.h + 0.2f * u;
            const ui::Rect mid{r.x + side, r.y, r.w - 2 * side, r.h};
            if (plate(font, staked(text::pick(REMATCH), view.stake), mid, style, view.enabled, in))
                out = Act::Rematch{view.table};
        } else if (plate(font, text::pick(REMATCH), r, style, view.enabled, in)) {
            out = Act::Rematch{view.table};
        }
        return;
    case 2: plate(font, text::pick(WAITING), r, ui::Style::Glass, false, in); return;
    case 3: {
        const float half = (r.w - 0.5f * u) / 2;
        const ui::Rect yes = m.r({r.x, r.y, half, r.h});
        const ui::Rect no = m.r({r.x + half + 0.5f * u, r.y, half, r.h});
        if (plate(font, staked(text::pick(ACCEPT), view.stake), yes, ui::Style::Gold, true, in))
            out = Act::RematchAnswer{true};
        if (plate(font, text::pick(DECLINE), no, ui::Style::Glass, true, in))
            out = Act::RematchAnswer{false};
        return;
    }
    case 4: plate(font, text::pick(REMATCH), r, ui::Style::Glass, false, in); return;
    default: return;
    }
}

} // namespace pool_client::screens
