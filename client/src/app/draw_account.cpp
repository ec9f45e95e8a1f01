// Drawing of the profile, photo, deletion, settings, PIN pad, language and About screens.
#include "client/src/app/lib.h"

namespace pool_client {

std::optional<screens::Act> Client::draw_account(const DrawCtx&) {
    return std::nullopt;
}

} // namespace pool_client
