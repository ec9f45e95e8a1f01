#pragma once
// Buying and equipping shop items.
#include <cstdint>

namespace pool_client {
struct Client;
}

namespace pool_client::shop_screen {

// The "buy" request with its checks; the purchase watch waits for the item.
void buy(Client& c, std::uint8_t category, std::uint8_t item, double now);
// The "equip" request with its checks.
void equip(Client& c, std::uint8_t category, std::uint8_t item, double now);

} // namespace pool_client::shop_screen
