#include "client/src/social/friends.h"

namespace pool_client::friends {

void Friends::refused(std::string_view) {
    stale = false;
}

void on_msg(Client&, const pool_core::proto::ToClient&, double) {}

void act(Client&, screens::Act&, double) {}

} // namespace pool_client::friends
