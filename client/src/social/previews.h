#pragma once
// Start-up previews of the halls, shop, bracket, friends and replay pages:
// the sample account, the page with its sample state, and its snapshot.
namespace pool_client {
struct Client;
}

namespace pool_client::social {

// Applies the hall, shop, bracket, friends and replay preview options, in
// that order; a later one replaces the screen of an earlier one.
void previews(Client& c, double now);

} // namespace pool_client::social
