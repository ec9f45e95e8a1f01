/*
 * Works out from a board which rewards are open and what they pay, without changing the board. A
 * quest or achievement is open when its goal is reached and its bit, numbered by table index, is
 * clear; sky rewards compare a running count instead. reward() answers for one claim while
 * claimable_split() repeats the same tests over the tables, so a changed condition must go into
 * both.
 */
#include "core/src/rewards.h"

#include <algorithm>

namespace pool_core::rewards {

namespace {

bool quest_done(const Board& board, std::size_t i) {
    const Quest& q = QUESTS[i];
    const std::uint16_t have = q.counter == 0 ? board.played : board.won;
    return have >= q.threshold;
}

bool ach_done(const Board& board, std::size_t i) {
    return measure(board.stand, ACHS[i].measure) >= ACHS[i].threshold;
}

bool taken(std::uint32_t set, std::size_t i) {
    return (set >> i & 1u) != 0;
}

} // namespace

std::int64_t measure(const Stand& stand, std::uint32_t code) {
    switch (code) {
    case Ach::Wins: return stand.wins;
    case Ach::Games: return std::int64_t{stand.wins} + stand.losses;
    case Ach::Run: return stand.best_run;
    case Ach::Rating: return stand.rating;
    case Ach::Streak: return stand.best_streak;
    case Ach::Quests: return stand.quests;
    default: return 0;
    }
}

std::uint32_t skies(std::int32_t wins) {
    return static_cast<std::uint32_t>(std::max(wins, 0) / WINS_PER_SKY);
}

bool Board::sky_ready() const {
    // With 15 wins two rewards are earned, so this holds for sky_paid 1 and not for 2.
    return sky_paid < skies(stand.wins);
}

std::optional<std::int64_t> Board::reward(const Claim& claim) const {
    if (std::holds_alternative<Claim::Bonus>(claim.what)) {
        if (!ready) return std::nullopt;
        // Streak 6 pays 250 and streak 7 wraps round to 50.
        return BONUS[streak % BONUS.size()];
    }
    if (const auto* q = std::get_if<Claim::Quest>(&claim.what)) {
        const std::size_t i = q->index;
        // The bound comes first because quest_done() indexes the table unchecked.
        if (i >= QUESTS.size() || !quest_done(*this, i) || taken(quests_taken, i))
            return std::nullopt;
        return QUESTS[i].coins;
    }
    if (const auto* a = std::get_if<Claim::Ach>(&claim.what)) {
        const std::size_t i = a->index;
        if (i >= ACHS.size() || !ach_done(*this, i) || taken(achs_taken, i)) return std::nullopt;
        return ACHS[i].coins;
    }
    // Only a sky claim gets this far; another kind of claim needs its own branch above.
    if (!sky_ready()) return std::nullopt;
    return SKY_COINS;
}

Split Board::claimable_split() const {
    Split split;
    split.bonus = ready ? 1 : 0;
    for (std::size_t i = 0; i < QUESTS.size(); ++i)
        if (quest_done(*this, i) && !taken(quests_taken, i)) ++split.quests;
    for (std::size_t i = 0; i < ACHS.size(); ++i)
        if (ach_done(*this, i) && !taken(achs_taken, i)) ++split.achs;
    return split;
}

std::uint32_t Board::claimable() const {
    const Split s = claimable_split();
    return s.bonus + s.quests + s.achs;
}

} // namespace pool_core::rewards
