#pragma once
// The cup bracket: watching a live cup match and the cup's messages.
#include "client/src/app/act.h"
#include "client/src/table/play.h"
#include "core/src/proto.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace pool_client {
struct Client;
}

namespace pool_client::bracket {

struct Bracket {
    std::uint8_t state = 2; // 0 asked, 1 watching or ending, 2 idle
    double opened = 0;
    std::optional<std::uint8_t> asked;
    double asked_at = 0;
    std::optional<double> end_timer;
    std::unique_ptr<play::Play> watched;

    bool idle() const { return state == 2; }
    void ask(std::uint8_t m, double now) {
        state = 0;
        asked = m;
        asked_at = now;
    }
    void stop() {
        watched.reset();
        asked.reset();
        end_timer.reset();
        state = 2;
    }
    // One message of the watched match.
    void seen(std::uint8_t m, pool_core::proto::ToClient msg, double now);
};

// "cup", "run" (after the account step), "look".
void on_msg(Client& c, const pool_core::proto::ToClient& msg, double now);
// OpenBracket, Watch, Unwatch.
void act(Client& c, screens::Act& a, double now);

} // namespace pool_client::bracket
