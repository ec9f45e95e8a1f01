#pragma once
// The first-shot tutorial on the practice table: three gestures (turn the cue,
// set the power, let go), a card over the table and its highlights.
#include "client/src/kit/ui.h"

#include <cstdint>

namespace pool_client {
struct Client;
}
namespace pool_client::view {
struct Layout;
}

namespace pool_client::tutor {

struct Tutor {
    double start_angle = 0;
    std::uint8_t step = 0; // 0 turn, 1 power, 2 let go, 3 done
    bool card_press = false;

    // Moves the step on from what the table shows this frame.
    void see(double angle, double power, bool aiming, bool pulling, bool sent);
    // Whether the press now held (or just released) began on the card; the table
    // takes no pointer input while it did.
    bool card_held(const view::Layout& l, const ui::Input& in);
};

// Answers of the card.
inline constexpr std::uint8_t FIRST = 0, MENU = 1, NOTHING = 2;

ui::Rect card(const view::Layout& l);
// Draws the step's highlight and the card; FIRST (Skip or Keep playing), MENU or
// NOTHING.
std::uint8_t overlay(const ui::Font& font, const view::Layout& l, std::uint8_t step, bool power_tap,
                     double now, const ui::Input& in);

} // namespace pool_client::tutor
