#pragma once
// The table input: pointer and keys into aim, power, spin, elevation, fine
// aim, pocket calls, the cue ball in hand and the shot. It never draws; the
// messages it makes go through the caller's send callback (the server link
// online, the local host in a party game).
#include <utility>

#include "client/src/table/play.h"
#include "client/src/table/view.h"

namespace pool_client {

using SendFn = void (*)(void* ctx, play::Play& p, pool_core::proto::ToServer msg);

// Reads this frame's pointer and keys from the window layer.
void play_input(play::Play& p, const view::Layout& l, void* ctx, SendFn send, double now,
                float wheel);

// Keeps a dragged cue ball on the cloth (behind the head string in the kitchen).
std::pair<double, double> clamp_cue(double x, double y, bool kitchen, double r);

} // namespace pool_client
