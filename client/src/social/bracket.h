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

// A watch request with no table by then is given up.
inline constexpr double WATCH_WAIT = 4.0;
// A decided watched match stays this long.
inline constexpr double END_WAIT = 3.5;
// The cup is asked for at most this often.
inline constexpr double POLL = 1.5;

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

// A "look": taken only for the match asked for, on the bracket, while the
// cup view marks it live; otherwise "unwatch" answers it.
bool take_look(Client& c, const pool_core::proto::Look& look, double now);
// Every frame: the watch time-out and the watched match's playback and end.
void watch_step(Client& c, double now, double dt);
// Every frame: the cup poll of the bracket screen.
void poll(Client& c, double now);
// "cup", "run" (after the account step), "look".
void on_msg(Client& c, const pool_core::proto::ToClient& msg, double now);
// OpenBracket, Watch, Unwatch.
void act(Client& c, screens::Act& a, double now);

} // namespace pool_client::bracket
