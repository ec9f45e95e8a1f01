/*
 * Scores a shot's highlights and joins them into one caption with a start and an end on the
 * caller's clock. A six-seven streak takes the title over and pushes the highlights' sum into the
 * subtitle.
 */
#include "client/src/table/trend.h"

#include <cstdlib>

namespace pool_client::trend {

using pool_core::trends::Move;
using pool_core::trends::Six;

std::int64_t points(Move m) {
    switch (m) {
    case Move::Pot: return 100;
    case Move::Double: return 250;
    case Move::Triple: return 500;
    case Move::BreakPot: return 150;
    case Move::Bank: return 300;
    case Move::Long: return 200;
    case Move::Winner: return 670;
    case Move::Foul: return -100;
    case Move::Scratch: return -500;
    case Move::Oops: return -1000;
    }
    return 0;
}

const char* name(Move m) {
    switch (m) {
    case Move::Pot: return "POTTED";
    case Move::Double: return "DOUBLE";
    case Move::Triple: return "TRIPLE";
    case Move::BreakPot: return "BREAK POT";
    case Move::Bank: return "BANK SHOT";
    case Move::Long: return "LONG SHOT";
    case Move::Winner: return "GAME WINNER";
    case Move::Foul: return "FOUL";
    case Move::Scratch: return "SCRATCH";
    case Move::Oops: return "8-BALL OOPS";
    }
    return "";
}

const char* six_line(Six s) {
    return s == Six::Score ? "SCORE 6 : 7" : "67% POWER";
}

void Trends::heard(std::span<const Move> moves, std::optional<Six> six_streak,
                   const std::array<std::int64_t, 2>& totals, double now) {
    aura = totals;
    std::int64_t total = 0;
    std::string title;
    for (Move m : moves) {
        total += points(m);
        if (!title.empty()) title += " · ";
        title += name(m);
    }
    std::string aura_line;
    if (total > 0) aura_line.push_back('+');
    aura_line.append(pool_core::trends::short_(total));
    aura_line.append(" AURA");
    double life = 0.0;
    // Without highlights or a streak the totals above still change, but a caption already showing
    // keeps its text and times. A lone Pot (100) shows for 1.6 s; a lone Triple (500) or two
    // highlights for 2.4 s.
    if (!six_streak) {
        if (moves.empty()) return;
        life = moves.size() == 1 && std::llabs(total) < 500 ? 1.6 : 2.4;
        caption = std::pair{std::move(title), aura_line};
        six = false;
    } else {
        six_at = now + 1.6;
        std::string sub = six_line(*six_streak);
        if (!moves.empty()) sub += "  ·  " + aura_line;
        caption = std::pair{std::string("SIX SEVEEEEN"), std::move(sub)};
        life = 3.2;
        six = true;
    }
    shown_at = now;
    until = now + life;
    negative = total < 0;
}

void Trends::start_egg(double now) {
    // A refused start leaves `egg` alone, so the gap counts from the last accepted one: after a
    // start at 10, calls before 130 do nothing.
    if (egg && now - *egg < EGG_GAP_S) return;
    egg = now;
    egg_until = now + EGG_S;
}

} // namespace pool_client::trend
