/*
 * Turns client messages and leaderboard scopes into text by handing them to the json layer, which
 * walks their declared forms.
 */
#include "core/src/proto_out.h"

#include "core/src/json.h"
#include "core/src/proto_out_forms.h"

namespace pool_core::proto {

std::string write(const ToServer& msg) {
    std::string out;
    out.reserve(64);
    json::write(out, msg);
    return out;
}

std::string_view kind_name(const ToServer& msg) {
    return json::alt_wire(msg);
}

std::string write(const Scope& scope) {
    return json::to_text(scope);
}

} // namespace pool_core::proto
