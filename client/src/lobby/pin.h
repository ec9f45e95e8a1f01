#pragma once
// The PIN pad of the kids lock: its screen state and the screen.
#include "client/src/kit/act.h"
#include "client/src/kit/kidslock.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "platform/src/window.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pool_client::pin {

inline constexpr std::uint8_t NO_OUTCOME = 255;

struct PinView {
    std::uint8_t goal = 0; // a Goal
    std::string typed;     // at most four digits
    Stage stage;
    std::uint8_t outcome = NO_OUTCOME; // Wrong, Mismatch or Paused while shown
    double outcome_at = 0;             // frame seconds
    std::optional<screens::Act> held;  // the request waiting for the PIN
    bool forgot = false;
    // Digits and erasures typed after a full entry in one frame: the next frame
    // takes them, once the controller has checked the entry.
    std::vector<pool_platform::input::Stroke> ahead;

    Goal goal_of() const { return static_cast<Goal>(goal); }
};

// The pad. `lock_left` is the lockout's remaining seconds; `keys` the frame's
// key presses and typed characters, in order. Changes only `typed`, `forgot`
// and `ahead` of the view.
void pin_screen(screens::Act& out, const ui::Font& font, const screens::Layout& layout,
                PinView& view, double lock_left, double now, const ui::Input& in,
                std::span<const pool_platform::input::Stroke> keys);

// The toast after a PIN was set, changed or removed.
std::string_view done_text(Goal goal);
// "{}:{:02}" minutes and seconds of a lockout, rounded up to whole seconds.
std::string lockout_text(double lock_left);

// A preview scene of the pad; "paused" pauses the given lock.
PinView sample(std::string_view scene, kidslock::KidsLock& lock, double now_unix, double now);

} // namespace pool_client::pin
