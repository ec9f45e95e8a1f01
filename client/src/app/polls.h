#pragma once
// The frame's timed requests, time-outs and in-frame steps for the screens of
// friends, cups, halls, purchases, replays, photos, sharing and rewards.
#include "client/src/table/play.h"

namespace pool_client {
struct Client;
}

namespace pool_client::polls {

// Leaderboard retry, claim time-out and the rewards poll.
void boards_and_rewards(Client& c, double now);
// Call and notice expiries, the pending invitation, the outbox and list polls.
void friends(Client& c, double now);
// Replay-list poll and street-hall poll.
void replays_and_halls(Client& c, double now);
// Purchase watch and automatic equip.
void purchases(Client& c, double now);
// Replay theater, cup poll, bracket watching and the automatic cup start.
void theater_and_cups(Client& c, double now, double dt);
// Player photos asked from the server.
void photos(Client& c, double now);
// Share zones and copy events.
void share(Client& c, double now, bool blocked);

} // namespace pool_client::polls
