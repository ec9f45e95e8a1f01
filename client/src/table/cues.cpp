/*
 * Turns the match state into one-off sounds by comparing it on each call with flags kept from
 * earlier calls. watch must therefore run regularly on the same Cues object for one match. End of
 * match is handled first and silences the rest, and a running replay holds back the end, turn,
 * clock and call cues.
 */
#include "client/src/table/cues.h"

#include <algorithm>
#include <cmath>

namespace pool_client::cues {

using play::Sfx;

std::vector<Sfx> Cues::watch(const play::Play& p, bool quiet, double now) {
    std::vector<Sfx> out;
    if (p.practice) return out;
    const auto& g = p.game;
    const bool ended = g.winner.has_value() || p.end != play::END_NONE;
    const bool flying = p.replay.has_value();
    if (ended && !flying) {
        if (!end_cued) {
            end_cued = true;
            if (g.winner)
                out.push_back(*g.winner == p.seat ? Sfx::Win : Sfx::Lose);
            else if (p.end == play::END_LEFT)
                out.push_back(Sfx::Win);
        }
        turn_cued = false;
        last_tick = 0;
        call_cued = false;
        return out;
    }
    const bool live = g.turn == p.seat && !ended && !p.spectator;
    if (!flying) {
        if (live && !quiet && !turn_cued && !p.link_down) out.push_back(Sfx::Turn);
        // The flag is frozen while quiet, so a turn that began under the intro card still sounds
        // afterwards.
        if (!quiet) turn_cued = live;
    }
    const bool clock = !ended && !flying && !p.link_down && p.clock_s >= 10.0 && !p.spectator &&
                       g.turn == p.seat && !quiet && !p.rewatch && !p.shot_sent;
    bool ticked = false;
    if (clock) {
        const double left =
            std::clamp(1.0 - (now - p.clock_start) / p.clock_s, 0.0, 1.0) * p.clock_s;
        if (left > 0.0 && left <= 5.0) {
            ticked = true;
            // Rounded up, 4.2 s left counts as 5; the tick sounds only when that whole number
            // changes.
            const auto s = static_cast<std::uint8_t>(std::min(std::ceil(left), 255.0));
            if (s != last_tick) {
                last_tick = s;
                out.push_back(Sfx::Tick);
            }
        }
    }
    if (!ticked) last_tick = 0;
    if (p.call && live && !flying && !p.rewatch && !p.shot_sent) {
        if (!p.link_down && !call_cued) out.push_back(Sfx::Call);
        // A lost link clears the flag, so a pending call sounds once the link returns.
        call_cued = !p.link_down;
    } else {
        call_cued = false;
    }
    return out;
}

} // namespace pool_client::cues
