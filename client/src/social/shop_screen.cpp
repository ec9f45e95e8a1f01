#include "client/src/social/shop_screen.h"

#include "client/src/app/lib.h"

namespace pool_client::shop_screen {

void buy(Client&, std::uint8_t, std::uint8_t, double) {}

void equip(Client&, std::uint8_t, std::uint8_t, double) {}

} // namespace pool_client::shop_screen
