/*
 * Hands points and ball slots to the JSON functions, using the point form declared in the header.
 */
#include "core/src/wire.h"

namespace pool_core::wire {

std::string write_v2(const geom::V2& p) {
    return json::to_text(p);
}

std::string write_slots(const geom::Slots& balls) {
    return json::to_text(balls);
}

std::optional<geom::Slots> read_slots(std::string_view text, std::string* error) {
    return json::from_text<geom::Slots>(text, error);
}

} // namespace pool_core::wire
