#pragma once
// The controller's side of the shop: buying and equipping with their checks,
// the watch that notices a purchase in the profile and wears the new item.
#include "client/src/social/shop_screen.h"

#include <cstdint>

namespace pool_client {
struct Client;
}

namespace pool_client::shop_screen {

// The "buy" request with its checks; the purchase watch waits for the item.
void buy(Client& c, std::uint8_t category, std::uint8_t item, double now);
// The "equip" request with its checks.
void equip(Client& c, std::uint8_t category, std::uint8_t item, double now);
// Every frame: the purchase watch and the automatic equip.
void watch(Client& c, double now);

} // namespace pool_client::shop_screen
