// Drawing of the halls, shop, cup bracket, friends and replays screens.
#include "client/src/app/lib.h"

namespace pool_client {

std::optional<screens::Act> Client::draw_social(const DrawCtx&) {
    return std::nullopt;
}

} // namespace pool_client
