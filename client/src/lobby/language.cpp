/*
 * Draws the language screen and turns its clicks into requests. Six plates sit in two columns and
 * three rows under a globe and a title, with the current language in gold. The screen keeps no
 * state: a click, the Back button or Escape only writes an action to `out`, and the caller does
 * the rest.
 */
#include "client/src/lobby/language.h"

#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "platform/src/window.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pool_client::screens {

namespace {
constexpr text::Row TITLE = {"Язык", "Language", "语言", "Idioma", "Langue", "اللغة"};
constexpr const text::Row& BACK = text::rows::BACK;
// Same order as the columns of a text::Row, since an index here is compared with text::column()
// and sent as the chosen language.
constexpr std::array<std::string_view, 6> NAMES = {"Русский", "English",  "中文",
                                                   "Español", "Français", "العربية"};
} // namespace

void lang_screen(Act& out, const ui::Font& font, const Layout& layout, double now,
                 const ui::Input& in) {
    const float u = layout.u, w = layout.w, h = layout.h;
    ui::scene(0, w, h, now, 0.5f);
    const float ph = 1.5f * u;
    // Top of the plates: three rows and two gaps take 5.3u, centred and then lowered by 1.1u. With
    // h = 12u that is 4.45u; the 3.4u floor leaves room for the title and globe.
    const float T = std::max((h - 3 * 1.5f * u - 2 * 0.4f * u) / 2 + 1.1f * u, 3.4f * u);
    ui::globe(0.5f * w, T - 2.2f * u, 0.6f * u, ui::DIM);
    typeset::set_line(true, font, text::pick(TITLE), 0.5f * w, T - 0.85f * u, 0.65f * u, ui::LIGHT,
                      1, 0.6f * w);
    const float pw = std::min(7.4f * u, 0.4f * w), x0 = 0.5f * w - pw - 0.2f * u;
    const std::size_t current = text::column();
    for (std::size_t i = 0; i < 6; ++i) {
        // Arabic reads the columns right to left.
        const std::size_t col = ui::arabic() ? 1 - i % 2 : i % 2;
        const ui::Rect r{x0 + static_cast<float>(col) * (pw + 0.4f * u),
                         T + static_cast<float>(i / 2) * (ph + 0.4f * u), pw, ph};
        const bool on = i == current;
        const ui::Plate p = ui::plate(r, on ? ui::Style::Gold : ui::Style::Glass, true, in);
        const ui::Color ink = on ? ui::DARK : ui::LIGHT;
        const float gx = p.drawn.x + 0.5f * ph + 0.072f * u, cy = p.drawn.y + 0.5f * ph;
        ui::globe(gx, cy, 0.36f * u, ink);
        const float left = gx + 0.36f * u + 0.3f * u, right = p.drawn.x + pw - 0.6f * u;
        typeset::set_line(false, font, NAMES[i], (left + right) / 2, cy, 0.63f * u, ink, 1,
                          right - left);
        if (p.clicked) out = Act{Act::ChooseLanguage{static_cast<std::uint8_t>(i)}};
    }
    // Runs after the plates, so Back replaces a language choice made in the same frame.
    if (ui::icon_button(font,
                        {ui::arabic() ? w - 4.1f * u : 0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u},
                        ui::Icon::Back, text::pick(BACK), ui::Style::Glass, true, false, in) ||
        pool_platform::input::key_pressed(pool_platform::input::Key::Escape))
        out = Act{Act::Back{}};
}

} // namespace pool_client::screens
