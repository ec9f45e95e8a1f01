#pragma once
// The offline screens' share of start-up: the party and practice previews.
namespace pool_client {
struct Client;
}

namespace pool_client::offline {

// Opens the preview the options name (`party_screen`, `practice_screen`), if any.
void previews(Client& c, double now);

} // namespace pool_client::offline
