#pragma once
// The cup bracket: watching a live cup match and the cup's messages.
#include "client/src/table/play.h"
#include "core/src/proto.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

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

// The bracket screen's input, filled by the controller each frame.
struct View {
    std::uint64_t left_ms = 0; // already reduced by the time since the view arrived
    double now = 0;
    const pool_core::proto::CupView* cup = nullptr;
    std::uint8_t buttons = 3; // 0 new cup (off) + menu, 1 new cup + menu, 2 cancel, 3 menu
    bool asked = false;
    std::uint8_t asked_m = 0;
    bool taps = true;
};

// What the bracket screen shows this frame: the watched table, the bracket
// with its input, or nothing (it closes).
struct Closes {};
struct WatchedTable {
    play::Play* play = nullptr;
};
using Shown = std::variant<Closes, View, WatchedTable>;

// The bracket after the automatic bout start waits this long.
inline constexpr double GO_DELAY = 1.2;
// Automatic watching asks again no sooner than this.
inline constexpr double AUTOWATCH_EVERY = 20.0;

// The cup's countdown as the screen shows it.
std::uint64_t left_ms(const pool_core::proto::CupView& cup, double cup_at, double now);

} // namespace pool_client::bracket
