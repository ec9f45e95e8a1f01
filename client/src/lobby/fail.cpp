/*
 * Draws one frame of the error screen, a red-edged card with an optional message and a menu
 * button, and reports through out whether that button was clicked.
 */
#include "client/src/lobby/fail.h"

#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"

#include <algorithm>

namespace pool_client::screens {

namespace {
constexpr const text::Row& MENU = text::rows::MENU;
constexpr ui::Color RED_LINE = {1.0f, 0.36f, 0.42f, 0.7f};
} // namespace

void fail_screen(Act& out, const ui::Font& font, const Layout& layout, std::string_view message,
                 double now, const ui::Input& in) {
    // Set before the button is tested, so a frame without a click replaces whatever request the
    // caller left in out.
    out = Act::None{};
    const float w = layout.w, h = layout.h, u = layout.u;
    ui::scene(0, w, h, now, 0.5f);
    const float p = std::min(0.8f * w, 16 * u);
    const ui::Rect card{(w - p) / 2, 0.3f * h, p, 4.4f * u};
    ui::panel(card, 0.5f * u, now);
    ui::rrect_line(card, 0.5f * u, 2, RED_LINE);
    // An empty message leaves its part of the card blank; the button stays where it is.
    if (!message.empty())
        typeset::set_line(false, font, message, w / 2, 0.3f * h + 1.4f * u, 0.6f * u, ui::LIGHT, 1,
                          p - u);
    const float bw = std::min(6 * u, p - u);
    const ui::Rect menu{(w - bw) / 2, 0.3f * h + 2.6f * u, bw, 1.2f * u};
    if (ui::button(font, text::pick(MENU), menu, ui::Style::Gold, true, in)) out = Act::Back{};
}

} // namespace pool_client::screens
