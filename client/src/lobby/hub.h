#pragma once
// The hub's rewards view and the requests of the rewards road.
#include "client/src/app/act.h"
#include "client/src/lobby/screens.h"

#include <cstdint>

namespace pool_client {
struct Client;
}

namespace pool_client::hub {

struct RewardsView {
    std::uint8_t tab = 0; // 3 rings, 4 leaderboard
    screens::Leaders board;
};

// Claim (a reward of the known board): sends "claim" and marks it pending.
void claim(Client& c, const screens::Act::Claim& what, double now);

} // namespace pool_client::hub
