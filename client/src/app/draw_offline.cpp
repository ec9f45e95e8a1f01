// Drawing of the party and practice screens.
#include "client/src/app/lib.h"

namespace pool_client {

std::optional<screens::Act> Client::draw_offline(const DrawCtx&) {
    return std::nullopt;
}

} // namespace pool_client
