#include "client/src/table/hud.h"

#include <algorithm>
#include <cmath>

#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"

namespace pool_client::hud {

HudGeo geo(const view::Layout& l) {
    const float t = l.unit, W = l.size.x;
    const float bw = std::round(488 * t);
    const float a = std::round((W - bw) / 2), d = l.hud_top;
    HudGeo g;
    g.left_mark = {{a + 158 * t, d + 25 * t}, {17 * t, 19 * t}, 2 * t};
    g.right_mark = {{a + 330 * t, d + 25 * t}, {17 * t, 19 * t}, 2 * t};
    g.left = {{a + 8 * t, d, 120 * t, 50 * t}, {d + 17 * t, d + 34.5f * t}, 5.5f * t, true};
    g.right = {{a + 360 * t, d, 120 * t, 50 * t}, {d + 17 * t, d + 34.5f * t}, 5.5f * t, false};
    g.bar = {a, d, bw, 50 * t};
    g.middle = {a + 196 * t, d, 96 * t, 50 * t};
    return g;
}

void middle(std::string_view text, float y, float size, float k, float g, float x,
            const pool_platform::text::Font& font, const Color& colour, float max_width) {
    const auto shown = typeset::visual(text);
    const auto px = static_cast<std::uint16_t>(std::lround(std::max(size, 6.0f)));
    const float w = typeset::measure(true, font, shown.view(), px).width;
    const float left = x - (2 * k + g + w) / 2;
    ui::coin(left + k, y, k, 1, 1);
    typeset::set_line(true, font, text, left + 2 * k + g, y, size, colour, 0, max_width);
}

} // namespace pool_client::hud
