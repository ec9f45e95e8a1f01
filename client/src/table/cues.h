#pragma once
// Interface cues of a match, each given once: the player's turn, a called
// pocket, the last seconds of the shot clock and the end of the match.

#include "client/src/table/play.h"

#include <cstdint>
#include <vector>

namespace pool_client::cues {

struct Cues {
    bool turn_cued = false;
    bool call_cued = false;
    bool end_cued = false;
    std::uint8_t last_tick = 0;

    // The cues to play now, in order; `quiet` while the intro card shows.
    std::vector<play::Sfx> watch(const play::Play& p, bool quiet, double now);
};

} // namespace pool_client::cues
