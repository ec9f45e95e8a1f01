#include "client/src/social/bracket.h"

namespace pool_client::bracket {

void Bracket::seen(std::uint8_t, pool_core::proto::ToClient, double) {}

void on_msg(Client&, const pool_core::proto::ToClient&, double) {}

void act(Client&, screens::Act&, double) {}

} // namespace pool_client::bracket
