#include "client/src/offline/tutor.h"

#include "client/src/app/lib.h"

namespace pool_client::tutor {

void begin(Client&, double) {}

} // namespace pool_client::tutor
