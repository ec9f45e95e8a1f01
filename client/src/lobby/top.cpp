/*
 * Paints the toast, the award card and the call card straight onto the current frame. Nothing is
 * remembered between calls, so the caller passes in the elapsed times and acts on the returned
 * answer. Positions and sizes come from the layout unit `u`, with caps tied to the window, and are
 * worked out anew each frame. Painting runs back to front: dimming or shadow first, then body, rim
 * and text, with the buttons last. The toast and its height query share the same wrapping and
 * height helpers, so a measured height matches the drawn card.
 */
#include "client/src/lobby/top.h"

#include "client/src/kit/honors.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "platform/src/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pool_client::screens {

namespace draw = pool_platform::draw;
using ui::Color;
using ui::Rect;

namespace {

constexpr text::Row NEW_RING = {"Новое кольцо!",  "New ring!",       "新戒指！",
                                "¡Nuevo anillo!", "Nouvel anneau !", "خاتم جديد!"};
constexpr text::Row FOREVER = {"Поздравляем! Это кольцо ваше навсегда",
                               "Congratulations! This ring is yours forever",
                               "恭喜！这枚戒指永远属于你",
                               "¡Enhorabuena! Este anillo es tuyo para siempre",
                               "Félicitations ! Cet anneau est à vous pour toujours",
                               "تهانينا! هذا الخاتم لك إلى الأبد"};
constexpr text::Row COLLECT = {"Забрать", "Collect", "收下", "Recoger", "Récupérer", "استلام"};

constexpr Color GOLD{1, 0.77f, 0.24f, 1};
constexpr Color GREEN{0.125f, 0.91f, 0.475f, 1};
constexpr Color RED{1, 0.36f, 0.42f, 1};
constexpr float TAU = 2 * std::numbers::pi_v<float>;

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. A two-byte
// Cyrillic letter therefore counts once, and Russian text gets the same reading time as English
// text of equal length.
std::size_t chars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Cubic ease that starts fast and settles: 0.5 gives 0.875. The clamp holds the result at 1 once
// the time has run out, so callers can keep passing a growing `t`.
float ease_out(double p) {
    const float q = static_cast<float>(std::clamp(p, 0.0, 1.0));
    return 1 - (1 - q) * (1 - q) * (1 - q);
}

// Multiplies the colour's own alpha instead of replacing it, so a colour that is already
// translucent stays so while it fades.
Color alpha(Color c, float a) {
    c.a *= a;
    return c;
}

} // namespace

// 80 characters give 5 s. Up to 51 characters stay at the lower bound, and 128 or more reach the
// upper one.
double toast_life(std::string_view text) {
    return std::clamp(static_cast<double>(chars(text)) / 16.0, 3.2, 8.0);
}

namespace {

float toast_width(const Layout& l) {
    return std::min(0.8f * l.w, 18 * l.u);
}

// Wraps to the card width less half a unit on each side, the same limit `toast` passes when it
// sets the lines. Changing one without the other would make lines wrap and fit differently.
std::vector<std::string> toast_lines(const ui::Font& font, const Layout& l, std::string_view text) {
    const std::uint16_t px = typeset::pixel_size(std::max(0.5f * l.u, 6.0f));
    std::vector<std::string> lines = typeset::wrap(text, toast_width(l) - l.u, false, font, px);
    // Four lines or more read worse than one shrunk line.
    if (lines.size() >= 4) lines = {std::string(text)};
    return lines;
}

// One line takes 1.3 units and each further one 0.68, so three lines give 2.66. `lines` must be at
// least 1, because the unsigned subtraction wraps at 0.
float lines_height(const Layout& l, std::size_t lines) {
    return 1.3f * l.u + 0.68f * l.u * static_cast<float>(lines - 1);
}

} // namespace

float toast_height(const ui::Font& font, const Layout& layout, std::string_view text) {
    return lines_height(layout, toast_lines(font, layout, text).size());
}

void toast(const ui::Font& font, const Layout& l, std::string_view text, bool good, double elapsed,
           std::optional<float> centre_y) {
    const float F = l.u;
    const double life = toast_life(text);
    // The smallest of three ramps wins: up over the first 0.2 s, full in between, down over the
    // last 0.5 s. With a life of 3.2 s, 3.0 s elapsed gives 0.4. Past the end the value clamps to
    // 0 and nothing is drawn.
    const float op = static_cast<float>(
        std::clamp(std::min({elapsed / 0.2, 1.0, 2 * (life - elapsed)}), 0.0, 1.0));
    if (op <= 0) return;
    const float cw = toast_width(l);
    const std::vector<std::string> lines = toast_lines(font, l, text);
    const float n = static_cast<float>(lines.size());
    const float ch = lines_height(l, lines.size());
    const float top = centre_y ? *centre_y - ch / 2 : 0.5f * F;
    // The opacity also drives the slide: the card starts one unit higher, drops into place as it
    // appears and rises again as it fades.
    const Rect card{(l.w - cw) / 2, top - (1 - op) * F, cw, ch};
    const float rad = std::min(0.65f * F, ch / 2);
    const Color rim = good ? GREEN : RED;
    ui::shadow(card, rad, 0.3f * F * op);
    ui::rrect(card, rad, {0.07f, 0.09f, 0.2f, 0.94f * op}, {0.03f, 0.04f, 0.12f, 0.96f * op});
    ui::halo(card, rad, 0.25f * F, alpha(rim, 0.35f * op));
    ui::rrect_line(card, rad, 2, alpha(rim, op));
    // Centres the block of lines in the card: with three lines the first sits 0.68 F above the
    // middle, the second on it.
    const float first = card.y + ch / 2 - 0.68f * F * (n - 1) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i)
        typeset::set_line(false, font, lines[i], l.w / 2, first + 0.68f * F * static_cast<float>(i),
                          0.5f * F, alpha(ui::LIGHT, op), 1, cw - F);
}

AwardTap award_card(const ui::Font& font, const Layout& l, std::uint8_t id, double t, double now,
                    const ui::Input& in) {
    const float F = l.u, w = l.w, h = l.h;
    // Two clocks start together: `e` brings in the card within 0.3 s, `r` the ring and its texts
    // within 1.1 s, the moment the button becomes usable.
    const float e = ease_out(t / 0.3), r = ease_out(t / 1.1);
    draw::rect({0, 0, w, h}, {0, 0, 0, 0.6f * e});
    const float cw = std::min(0.86f * w, 14 * F), ch = std::min(0.9f * h, 11 * F);
    // The card grows from 85% to full size around the window's centre. Its contents are placed
    // from `card`, so they move with it.
    const float k = 0.85f + 0.15f * e;
    const Rect card{(w - cw * k) / 2, (h - ch * k) / 2, cw * k, ch * k};
    const float rad = 0.5f * F;
    ui::shadow(card, rad, 0.4f * F * e);
    ui::halo(card, rad, 0.35f * F, {1, 0.77f, 0.24f, 0.35f * e});
    ui::rrect(card, rad, {0.12f, 0.1f, 0.3f, 0.97f * e}, {0.05f, 0.04f, 0.14f, 0.98f * e});
    ui::rrect_line(card, rad, 2, alpha(GOLD, 0.8f * e));
    const float cx = w / 2;
    typeset::set_line(true, font, text::pick(NEW_RING), cx, card.y + 1.0f * F, 0.8f * F,
                      alpha(GOLD, e), 1, card.w - F);

    // The ring with rays, glow and sparkles.
    const float ry = card.y + card.h * 0.42f;
    const float size = 3.6f * F * (0.4f + 0.6f * r);
    const float turn = static_cast<float>(now) * 0.35f;
    // Twelve thin wedges, each 0.14 rad wide, fan out from the ring's centre and turn at 0.35 rad
    // per second.
    for (int k2 = 0; k2 < 12; ++k2) {
        const float a0 = TAU * static_cast<float>(k2) / 12 + turn;
        const float R = 2.6f * F * r;
        draw::triangle({cx, ry}, {cx + R * std::cos(a0), ry + R * std::sin(a0)},
                       {cx + R * std::cos(a0 + 0.14f), ry + R * std::sin(a0 + 0.14f)},
                       {1, 0.86f, 0.45f, 0.12f * r});
    }
    ui::glow(cx, ry, 2.2f * F, {1, 0.77f, 0.24f, 0.4f * r});
    honors::ring(id, cx, ry, size, 1, 0, {1, 1, 1, r});
    // The sparkles circle at 0.6 of the rays' speed. The 1.7 phase step per dot keeps them from
    // pulsing in unison.
    for (int k2 = 0; k2 < 8; ++k2) {
        const float a0 = TAU * static_cast<float>(k2) / 8 + 0.6f * turn;
        const float tw = 0.5f + 0.5f * std::sin(3 * static_cast<float>(now) + 1.7f * k2);
        const float R = (1.6f + 0.25f * tw) * F * r;
        ui::dot(cx + R * std::cos(a0), ry + R * std::sin(a0), (0.05f + 0.05f * tw) * F,
                {1, 0.95f, 0.75f, 0.9f * r});
    }
    typeset::set_line(true, font, honors::ring_name(id), cx, ry + 2.2f * F, 0.62f * F,
                      alpha(ui::LIGHT, r), 1, card.w - F);
    typeset::set_line(false, font, text::pick(FOREVER), cx, ry + 3.0f * F, 0.42f * F,
                      alpha(ui::DIM, r), 1, card.w - F);

    const float bw = std::min(6 * F, card.w - F);
    const Rect b{cx - bw / 2, card.y + card.h - 1.7f * F, bw, 1.2f * F};
    // Until then the button is still drawn, but disabled, so a tap left over from play cannot
    // dismiss the card unseen.
    const bool usable = t >= 1.1;
    const bool collect = ui::button(font, text::pick(COLLECT), b, ui::Style::Gold, usable, in);
    if (usable && collect) return AwardTap::Dismiss;
    // Tested after the button, so a release that already collected never gets here. This path
    // plays its own click.
    if (t >= 1.7 && in.released) {
        sound::emit_in(sound::Sfx::Click, 0);
        return AwardTap::Dismiss;
    }
    return AwardTap::None;
}

std::uint8_t call_card(const ui::Font& font, const Layout& l, const CallCard& c, double now,
                       const ui::Input& in) {
    const float F = l.u, w = l.w, h = l.h;
    draw::rect({0, 0, w, h}, {0, 0, 0, 0.45f});
    const float pw = std::min(w - F, 14 * F), ph = 5.2f * F;
    const Rect p{(w - pw) / 2, (h - ph) / 2, pw, ph};
    ui::panel(p, 0.5f * F, now);
    ui::rrect_line(p, 0.5f * F, 2, GOLD);
    typeset::set_line(true, font, c.title, w / 2, p.y + F, 0.62f * F, ui::LIGHT, 1, pw - F);
    if (!c.line.empty())
        typeset::set_line(false, font, c.line, w / 2, p.y + 1.85f * F, 0.42f * F, GOLD, 1, pw - F);
    // A positive `limit` is required before dividing by it. With 4.2 s left of 10 the bar stands
    // at 0.42 and the text says 5: rounding up means the countdown never shows 0.
    if (c.remaining && *c.remaining > 0 && c.limit > 0) {
        honors::xp_bar(p.x + F, p.y + 2.5f * F, pw - 2 * F, 0.2f * F,
                       static_cast<float>(std::min(*c.remaining / c.limit, 1.0)), GOLD);
        typeset::set_line(false, font, text::seconds(std::ceil(*c.remaining)), w / 2, p.y + 3 * F,
                          0.36f * F, ui::DIM, 1, pw - F);
    }
    const float by = p.y + 3.55f * F, bh = 1.25f * F;
    // The spinner takes the buttons' place even when their labels are set, so a waiting card can
    // only answer 2.
    if (c.spinner) {
        spinner(w / 2, by + bh / 2, 0.225f * F, now); // 0.45 F across
        return 2;
    }
    if (c.first.empty()) return 2;
    // Two buttons, a half-unit gap and half-unit margins share the panel: 10 F wide gives 4.25 F
    // each, while 14 F hits the 5.6 F cap.
    const float bw = std::min((pw - 1.5f * F) / 2, 5.6f * F);
    Rect a{w / 2 - 0.25f * F - bw, by, bw, bh};
    Rect b{w / 2 + 0.25f * F, by, bw, bh};
    // Arabic puts the first button on the right. Only the rectangles swap, so 0 and 1 still mean
    // first and second, not left and right.
    if (ui::arabic()) std::swap(a, b);
    if (ui::button(font, c.first, a, ui::Style::Gold, true, in)) return 0;
    if (ui::button(font, c.second, b, ui::Style::Glass, true, in)) return 1;
    return 2;
}

} // namespace pool_client::screens
