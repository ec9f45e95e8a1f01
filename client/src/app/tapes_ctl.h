#pragma once
// The controller's side of replays: the archive's messages and requests, its
// poll, and the replay player's playback.
#include "client/src/kit/act.h"
#include "client/src/social/tapes.h"
#include "core/src/proto.h"

namespace pool_client {
struct Client;
}

namespace pool_client::tapes {

// "tapes" and "tape".
void on_msg(Client& c, const pool_core::proto::ToClient& msg, double now);
// OpenReplays, OpenTape, ReplayGame.
void act(Client& c, screens::Act& a, double now);
// Every frame: the archive's list poll.
void poll(Client& c, double now);
// Every frame: the open player's playback.
void playback(Client& c, double now, double dt);

} // namespace pool_client::tapes
