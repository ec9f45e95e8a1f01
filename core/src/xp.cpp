/*
 * Turns an XP total into a level by paying the cost of each level in turn.
 */
#include "core/src/xp.h"

#include <algorithm>

namespace pool_core::xp {

std::uint64_t cost(std::uint32_t level) {
    return 40 + 10 * std::uint64_t{level};
}

Progress progress(std::uint64_t total) {
    std::uint32_t lvl = 1;
    std::uint64_t left = total;
    while (lvl < MAX_LEVEL && cost(lvl) <= left) {
        left -= cost(lvl);
        ++lvl;
    }
    if (lvl == MAX_LEVEL) return {MAX_LEVEL, 0, 0};
    return {lvl, left, cost(lvl)};
}

std::uint32_t level(std::uint64_t total) {
    return progress(total).level;
}

std::uint32_t band(std::uint32_t level) {
    if (level == 0) return 0;
    // Levels 1 to 10 share band 0, and 100 gives 99 / 10 = 9.
    return (std::min(level, MAX_LEVEL) - 1) / 10;
}

} // namespace pool_core::xp
