#include "client/src/lobby/rematch.h"

namespace pool_client::rematch {

std::optional<std::uint8_t> step(std::uint8_t, std::optional<std::uint8_t> offered, std::int64_t,
                                 std::int8_t) {
    return offered;
}

} // namespace pool_client::rematch
