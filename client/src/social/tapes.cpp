#include "client/src/social/tapes.h"

namespace pool_client::tapes {

void on_msg(Client&, const pool_core::proto::ToClient&, double) {}

void act(Client&, screens::Act&, double) {}

} // namespace pool_client::tapes
