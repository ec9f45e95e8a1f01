/*
 * Finds a code's first match in ERROR_CODES, or nullopt; a refusal is told by its "pgs_" prefix
 * alone.
 */
#include "core/src/proto_lobby.h"

namespace pool_core::proto {

std::optional<std::size_t> error_index(std::string_view code) {
    for (std::size_t i = 0; i < ERROR_CODES.size(); ++i)
        if (ERROR_CODES[i] == code) return i;
    return std::nullopt;
}

bool is_pgs_refusal(std::string_view code) {
    return code.starts_with("pgs_");
}

} // namespace pool_core::proto
