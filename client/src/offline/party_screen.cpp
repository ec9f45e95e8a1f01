#include "client/src/offline/party_screen.h"

namespace pool_client::party {

void PartyView::settle(double) {}

} // namespace pool_client::party
