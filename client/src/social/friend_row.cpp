/*
 * Draws a friend's row and the pulsing plus button that other screens place beside an opponent.
 * The row is laid out as if read left to right, and a mirror function flips the finished x
 * positions for Arabic, so the size arithmetic exists once. Widths run from the photo towards the
 * caller's buttons, with the nickname giving up space to the flag and ring. The rival button takes
 * its place and size from the top bar's geometry, then hands drawing and tap handling to the
 * general plus button.
 */
#include "client/src/social/friend_row.h"

#include "client/src/kit/flags.h"
#include "client/src/kit/honors.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/share.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/table/hud.h"
#include "core/src/proto_text.h"
#include "core/src/xp.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pool_client::friends {

namespace draw = pool_platform::draw;
using ui::Color;
using ui::Rect;

namespace {

// Measures the string in visual order, not stored order; `face` needs the width to put the ring
// right after the nickname.
float text_width(bool heading, const ui::Font& font, std::string_view t, float size) {
    return typeset::measure(heading, font, typeset::visual(t).view(), typeset::pixel_size(size))
        .width;
}

} // namespace

void face(const ui::Font& font, const Rect& row, const pool_core::proto::Friend& who,
          const std::optional<Color>& dot, std::string_view status, float right, bool bright,
          float u) {
    // Laid out left to right, then mirrored inside the row in Arabic, where the
    // caller's buttons stand on the left and end at `right`.
    const bool rtl = ui::arabic();
    // Reflects x about the row's middle: with row.x 100 and width 400, 110 becomes 490. Applying
    // it twice gives x back.
    const auto mx = [&](float x) { return rtl ? 2 * row.x + row.w - x : x; };
    // `right` is a real screen position, so it is mirrored back into the left-to-right layout: in
    // that same row, buttons ending at 220 give an edge of 380.
    const float edge = mx(right);
    const std::uint8_t align = rtl ? 2 : 0;
    const float cy = row.y + row.h / 2, r = 0.58f * u;
    const float ax = row.x + 0.3f * u + r;
    const Color rim = dot ? Color{dot->r, dot->g, dot->b, 0.8f * dot->a} : Color{1, 1, 1, 0.25f};
    photos::avatar(font, who.avatar, mx(ax), cy, r, who.nick, rim, 1);
    if (dot) {
        // The larger dark disc goes first and leaves a border around the status dot; 0.7r on both
        // axes lands almost exactly on the photo's rim.
        ui::dot(mx(ax + 0.7f * r), cy + 0.7f * r, 0.2f * u, {0.03f, 0.035f, 0.12f, 1});
        ui::dot(mx(ax + 0.7f * r), cy + 0.7f * r, 0.14f * u, *dot);
    }
    const float x0 = row.x + 0.3f * u + 2 * r + 0.4f * u;
    // The floor of 2u keeps the text width positive when the buttons come close to the photo.
    const float col = std::max(edge - 0.3f * u - x0, 2 * u);
    float nx = x0;
    const float top = cy - 0.32f * u;
    if (flags::index(who.flag)) {
        // The picture itself is never mirrored, only its place.
        flags::draw(who.flag,
                    {mx(x0 + (rtl ? 0.64f * u : 0.0f)), top - 0.24f * u, 0.64f * u, 0.48f * u}, 1);
        nx += 0.85f * u;
    }
    // The ring's share is taken off before the nickname is fitted, so a long name cannot push the
    // ring out of the column.
    const float room = std::max(x0 + col - nx - (who.ring ? 0.8f * u : 0.0f), u);
    typeset::set_line(false, font, who.nick, mx(nx), top, 0.48f * u, ui::LIGHT, align, room);
    if (who.ring) {
        // A nickname wider than `room` is held to it when drawn, so the ring's position is capped
        // the same way.
        const float nw = std::min(text_width(false, font, who.nick, 0.48f * u), room);
        honors::ring(*who.ring, mx(nx + nw + 0.45f * u), top, 0.6f * u, 1, 0, {1, 1, 1, 1});
    }
    std::string line = "Lv ";
    line += std::to_string(pool_core::xp::level(who.xp));
    line += " · ";
    line += std::to_string(who.rating);
    if (!status.empty()) {
        line += " · ";
        line += status;
    }
    typeset::set_line(false, font, line, mx(x0), cy + 0.38f * u, 0.34f * u,
                      bright ? Color{0.96f, 0.965f, 1, 0.85f} : ui::DIM, align, col);
}

bool plus(float x, float y, float radius, float hit, const ui::Input& in) {
    const ui::Touch t = ui::touch({x - hit / 2, y - hit / 2, hit, hit}, true, in);
    const float r = radius * (t.held ? 0.92f : t.hover ? 1.08f : 1.0f);
    // The sine is mapped to 0..1 first, so the glow's alpha swings between 0.35 and 0.50,
    // repeating every 2 units of `in.time`.
    const float pulse =
        0.35f +
        0.15f * (0.5f + 0.5f * std::sin(std::numbers::pi_v<float> * static_cast<float>(in.time)));
    ui::glow(x, y, 2 * r, {0.125f, 0.91f, 0.475f, pulse});
    ui::dot(x, y, r + 1.5f, {0.03f, 0.035f, 0.12f, 0.9f}, 20);
    ui::dot(x, y, r, {0.039f, 0.612f, 0.306f, 1}, 20);
    draw::arc(x, y, r, 0, 2 * std::numbers::pi_v<float>, 1.5f, {0.824f, 1, 0.886f, 0.9f});
    ui::icon(ui::Icon::Plus, x, y, 0.55f * r, {1, 1, 1, 1});
    return t.clicked;
}

ui::Vec2 rival_plus_at(const view::Layout& l, bool left) {
    const hud::HudGeo g = hud::geo(l);
    // Outside the bar: inside it the photo's ring, its aura badge and the
    // middle caption leave no free spot, and the top buttons keep clear of
    // its ends.
    const float s = g.left_mark.size.x, off = 0.8f * s;
    // With a bar from 200 to 800 and a mark 50 wide, `off` is 40 and the centre falls at x 160 or
    // 840.
    return {left ? g.bar.x - off : g.bar.x + g.bar.w + off, g.left_mark.centre.y};
}

bool rival_plus(const view::Layout& l, std::size_t rival, const ui::Input& in) {
    const float s = hud::geo(l).left_mark.size.x;
    const ui::Vec2 at = rival_plus_at(l, hud::card_left(rival));
    // The tap square has a floor tied to the font size: a mark of 20 with a font of 60 gives 54,
    // not 40.
    return plus(at.x, at.y, 0.5f * s, std::max(2 * s, 0.9f * l.font), in);
}

} // namespace pool_client::friends
