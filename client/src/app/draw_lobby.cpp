// Drawing of the hub, duel lobby, game code, wait, error, rewards and leaderboards screens.
#include "client/src/app/lib.h"

namespace pool_client {

std::optional<screens::Act> Client::draw_lobby(const DrawCtx&) {
    return std::nullopt;
}

} // namespace pool_client
