#pragma once
// The cards of the top layer, drawn above every screen: the toast, the
// new-ring award card and the call card. Each draws at once and reports what
// the pointer did; the controller keeps their state and acts on the answer.
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool_client::screens {

// How long a toast stays: one second per 16 characters, 3.2 s to 8 s.
double toast_life(std::string_view text);

// The toast card. `centre_y`: on a table the card is centred there, else its
// top sits 0.5 F below the window's top. `elapsed` since it was shown.
void toast(const ui::Font& font, const Layout& layout, std::string_view text, bool good,
           double elapsed, std::optional<float> centre_y);
// The toast card's height for `text`, its lines wrapped as `toast` wraps them.
float toast_height(const ui::Font& font, const Layout& layout, std::string_view text);

// What a frame did to the award card.
enum class AwardTap : std::uint8_t { None, Dismiss };
// The award card of ring `id`, `t` seconds after it began showing. "Collect"
// works from 1.1 s, a release anywhere from 1.7 s.
AwardTap award_card(const ui::Font& font, const Layout& layout, std::uint8_t id, double t,
                    double now, const ui::Input& in);

// One call card: title, the table's label, an optional countdown, a spinner or
// two buttons (the first gold, the second dark).
struct CallCard {
    std::string title;
    std::string line;
    std::optional<double> remaining; // seconds left of `limit`
    double limit = 0;
    bool spinner = false;
    std::string_view first; // empty: no buttons
    std::string_view second;
};
// 0 first button, 1 second button, 2 nothing.
std::uint8_t call_card(const ui::Font& font, const Layout& layout, const CallCard& card, double now,
                       const ui::Input& in);

} // namespace pool_client::screens
