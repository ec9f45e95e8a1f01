#include "client/src/social/bracket.h"

#include <algorithm>
#include <cmath>

namespace pool_client::bracket {

namespace proto = pool_core::proto;
using proto::ToServer;

namespace {

// What the match controller takes, as for a match of the player's own. Held
// back: what answers one player's own requests or speaks for that player
// ("error", "rival", "chat_wait", "reported"): on the watched table it would
// read as the watcher's.
bool in_match(const proto::ToClient& m) {
    return std::holds_alternative<proto::Resumed>(m.kind) ||
           std::holds_alternative<proto::Aim>(m.kind) ||
           std::holds_alternative<proto::Placed>(m.kind) ||
           std::holds_alternative<proto::Shot>(m.kind) ||
           std::holds_alternative<proto::Trend>(m.kind) ||
           std::holds_alternative<proto::Timeout>(m.kind) ||
           std::holds_alternative<proto::Away>(m.kind) ||
           std::holds_alternative<proto::Back>(m.kind) ||
           std::holds_alternative<proto::Chat>(m.kind) ||
           std::holds_alternative<proto::Gone>(m.kind);
}

} // namespace

void Bracket::seen(std::uint8_t m, proto::ToClient msg, double now) {
    if (!watched || !asked || *asked != m || !in_match(msg)) return;
    if (auto* r = std::get_if<proto::Resumed>(&msg.kind)) {
        // A player's rejoin resyncs the table; the watcher keeps the side
        // the look gave and the chat as it was.
        r->seat = watched->seat;
        r->muted = watched->chat.muted;
    }
    watched->on_msg(std::move(msg), now);
}

std::uint64_t left_ms(const proto::CupView& cup, double cup_at, double now) {
    const double since = std::max(now - cup_at, 0.0) * 1000.0;
    const auto gone = static_cast<std::uint64_t>(std::min(std::floor(since), 1.8e19));
    return cup.left_ms > gone ? cup.left_ms - gone : 0;
}

} // namespace pool_client::bracket
