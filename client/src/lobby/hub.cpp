#include "client/src/lobby/hub.h"

#include "client/src/app/lib.h"

namespace pool_client::hub {

void claim(Client&, const screens::Act::Claim&, double) {}

} // namespace pool_client::hub
