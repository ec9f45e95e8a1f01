/*
 * Draws the lobby header and tests its taps in the same pass. The right side is laid out from the
 * right edge inwards, with x holding the left edge of what is placed so far, so the order of the
 * blocks matters. An unknown account gets a connecting line, an anonymous one a sign-in button if
 * login is offered, and a signed-in one its coins, player, rating and level. The logo comes last
 * because its size depends on the x that remains.
 */
#include "client/src/kit/header.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "client/src/kit/flags.h"
#include "client/src/kit/honors.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "core/src/sat.h"
#include "core/src/trends.h"
#include "core/src/xp.h"
#include "platform/src/draw.h"

namespace pool_client::screens {

namespace draw = pool_platform::draw;
using ui::Color;
using ui::Rect;

namespace {

constexpr const text::Row& CONNECTING = text::rows::CONNECTING;
constexpr const text::Row& SIGN_IN = text::rows::SIGN_BUTTON;
constexpr text::Row FINISH_SIGN_IN = {"Завершите вход в браузере",
                                      "Finish signing in in your browser",
                                      "请在浏览器中完成登录",
                                      "Termina de entrar en el navegador",
                                      "Terminez la connexion dans le navigateur",
                                      "أكمل تسجيل الدخول في المتصفح"};

constexpr Color GOLD{1.0f, 0.77f, 0.24f, 1.0f};

// The header's own hit test on the raw pointer: a release inside the area.
// The input-blocked flag still holds, so a release that dismisses an overlay
// does not also open what lies under it.
bool tapped(const Rect& r, const ui::Input& in) {
    if (ui::BLOCKED || !in.released || !ui::inside(r, in.pointer)) return false;
    sound::emit_in(sound::Sfx::Click, 0);
    return true;
}

bool hovered(const Rect& r, const ui::Input& in) {
    return !ui::BLOCKED && ui::inside(r, in.pointer);
}

Color lighter(const Color& c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

void plus_button(float cx, float cy, float r) {
    ui::glow(cx, cy, 1.6f * r, {0.125f, 0.91f, 0.475f, 0.3f});
    ui::dot(cx, cy, r, ui::rgb(18, 168, 84));
    ui::dot(cx, cy - 0.08f * r, 0.88f * r, {0.188f, 0.886f, 0.478f, 1});
    ui::dot(cx - 0.15f * r, cy - 0.35f * r, 0.42f * r, {1, 1, 1, 0.25f});
    ui::icon(ui::Icon::Plus, cx, cy, 0.55f * r, {1, 1, 1, 1});
}

} // namespace

// The height is 7.5 % of the window's but at least 1.3 s, then limited to w / 21 for narrow
// windows, and in the end no less than 0.95 s. For w = 1280, h = 720, u = 20: s = 30, max(54, 39)
// = 54, which is under 1280 / 21 = 60.95, so the bar is 54 high.
float header_height(float w, float h, float u) {
    const float s = std::max(u, std::min(w / 28, 30.0f));
    return std::max(0.95f * s, std::min(w / 21, std::max(0.075f * h, 1.3f * s)));
}

void header(const ui::Font& font, const Layout& layout, const LobbyView& lobby, const ui::Input& in,
            Act& out) {
    const float w = layout.w, u = layout.u;
    const float N = header_height(w, layout.h, u);
    // The bar spans 0.38 N to 1.38 N, so c is its centre line; text, pictures and round parts are
    // placed on or around it.
    const float top = 0.38f * N, c = 0.88f * N;
    const float R = w - std::max(0.5f * u, std::min(w / 22, 36.0f));
    const float gap = 0.24f * N;
    float x = R; // the left edge of what is drawn on the right so far
    const Who& who = lobby.acct;
    // Laid out left to right; Arabic flips only where things are drawn and hit.
    const Mirror m = Mirror::of(w);

    if (who.state == Who::State::Unknown) {
        const std::string_view t = text::pick(CONNECTING);
        typeset::set_line(false, font, t, m.x(R), c, 0.36f * N, ui::DIM, m.right(), 6 * N);
        x = R - std::min(text_width(false, font, t, 0.36f * N), 6 * N);
    } else if (who.anonymous()) {
        if (who.login) {
            const float pw = std::min(0.45f * w, 5.4f * N);
            const Rect pr{R - pw, top, pw, N};
            const ui::Plate p = ui::plate(m.r(pr), ui::Style::Green, true, in);
            const std::string_view label = text::pick(lobby.signing_in ? FINISH_SIGN_IN : SIGN_IN);
            typeset::set_line(true, font, label, p.drawn.x + p.drawn.w / 2,
                              p.drawn.y + 0.45f * p.drawn.h, 0.4f * N, p.label, 1,
                              p.drawn.w - 0.5f * p.drawn.h);
            if (p.clicked) out = Act::SignIn{};
            const Rect sq{pr.x - gap - N, top, N, N};
            if (ui::icon_square(m.r(sq), ui::Icon::Cup, in)) out = Act::OpenLeaders{};
            x = sq.x;
        }
    } else {
        // Coins capsule with the shop's plus button.
        const float cw = std::min(0.3f * w, 4.3f * N);
        const Rect cr{R - cw, top, cw, N};
        if (lobby.counting)
            ui::capsule(m.r(cr), GOLD, 1);
        else
            ui::capsule(m.r(cr), {0.3695f, 0.5815f, 0.734f, 1}, 0);
        ui::coin(m.x(cr.x + 0.54f * N), c, 0.34f * N, 1, 1);
        const std::string balance =
            ui::coins_text(pool_core::sat::round<std::int64_t>(lobby.coins));
        // The text starts 1.04 N in and may take cw - 2.1 N, which leaves 1.06 N at the far end.
        // The plus button's tap area reaches 0.98 N in from that end, so the two do not meet.
        typeset::set_line(true, font, balance, m.x(cr.x + 1.04f * N), c, 0.5f * N, GOLD, m.left(),
                          cw - 2.1f * N);
        const float pr = 0.34f * N;
        const float px = cr.x + cw - 0.54f * N;
        plus_button(m.x(px), c, pr);
        if (tapped(m.r({px - 1.3f * pr, c - 1.3f * pr, 2.6f * pr, 2.6f * pr}), in))
            out = Act::OpenShop{};
        x = cr.x;

        // Player capsule: photo, flag, nickname and aura, pencil.
        const float a = 0.42f * N;
        std::string aura;
        if (who.aura != 0) aura = pool_core::trends::short_(who.aura) + " AURA";
        const float nick_size = aura.empty() ? 0.42f * N : 0.38f * N;
        // Room for the wider of the two text lines, limited to the smaller of 0.2 w and 4.2 N so
        // that a long nickname cannot use up the space of the chips placed after it.
        const float tw =
            std::min(std::max(text_width(false, font, who.nick, nick_size),
                              aura.empty() ? 0.0f : text_width(false, font, aura, 0.24f * N)),
                     std::min(0.2f * w, 4.2f * N));
        // In order: inset, photo of diameter 2 a, gap, text, gap, pencil, end margin. With N = 50
        // and tw = 100 that is 4 + 42 + 8 + 100 + 9 + 17 + 13.6 = 193.6. The positions ax, tx and
        // the pencil's below repeat these terms, so they have to change together.
        const float pw =
            0.08f * N + 2 * a + 0.16f * N + tw + 0.18f * N + 0.34f * N + 0.8f * 0.34f * N;
        const Rect pc{x - gap - pw, top, pw, N};
        ui::capsule(m.r(pc), {0.03f, 0.48f, 1, 0.9f}, hovered(m.r(pc), in) ? 1.0f : 0.0f);
        const float ax = pc.x + 0.08f * N + a;
        photos::avatar(font, who.avatar, m.x(ax), c, a, who.nick, GOLD, 1);
        // The ratio 33 / 44 is FLAG_H over FLAG_W, so the flag is not stretched. Its centre lies
        // 0.72 a across and 0.72 a down from the photo's, a distance of about 1.02 a, which puts
        // it on the photo's rim.
        const float fw = 1.1f * a, fh = fw * 33 / 44;
        flags::draw(who.flag, m.r({ax + 0.72f * a - fw / 2, c + 0.72f * a - fh / 2, fw, fh}), 1);
        const float tx = ax + a + 0.16f * N;
        if (aura.empty()) {
            typeset::set_line(false, font, who.nick, m.x(tx), c, nick_size, ui::LIGHT, m.left(),
                              tw);
        } else {
            typeset::set_line(false, font, who.nick, m.x(tx), c - 0.13f * N, nick_size, ui::LIGHT,
                              m.left(), tw);
            const Color ac = who.aura > 0 ? Color{0.78f, 0.55f, 1, 1} : Color{1, 0.36f, 0.42f, 1};
            typeset::set_line(false, font, aura, m.x(tx), c + 0.2f * N, 0.24f * N, ac, m.left(),
                              tw);
        }
        typeset::set_line(false, font, "✎", m.x(tx + tw + 0.18f * N), c, 0.34f * N, ui::DIM,
                          m.left(), N);
        if (tapped(m.r(pc), in)) out = Act::OpenProfile{};
        x = pc.x;

        // Rating chip.
        const std::string rating = std::to_string(who.rating);
        const float rt = std::min(text_width(true, font, rating, 0.5f * N), 3 * N);
        const float rw = 1.04f * N + rt + 0.34f * N;
        const Rect rc{x - gap - rw, top, rw, N};
        ui::capsule(m.r(rc), {1, 0.77f, 0.24f, 0.8f}, hovered(m.r(rc), in) ? 1.0f : 0.0f);
        skin::pic(1, m.x(rc.x + 0.54f * N), c, 1.02f * 0.68f * N, 1);
        typeset::set_line(true, font, rating, m.x(rc.x + 1.04f * N), c, 0.5f * N, GOLD, m.left(),
                          3 * N);
        if (tapped(m.r(rc), in)) out = Act::OpenLeaders{};
        x = rc.x;

        // Level chip, the first to go in a narrow window.
        const std::uint32_t level = pool_core::xp::level(who.xp);
        const Color band = honors::band_colour(level);
        const std::string lv = "Lv " + std::to_string(level);
        const float lt = text_width(true, font, lv, 0.44f * N);
        const std::optional<std::uint8_t> top_ring = who.rings.level();
        const float lw = top_ring ? 1.04f * N + lt + 0.34f * N : 0.68f * N + lt;
        const Rect lc{x - gap - lw, top, lw, N};
        // When the chip would start at or left of 0.3 w it is neither drawn nor tappable, and x
        // stays at the rating chip, so the logo gets the room instead.
        if (lc.x > 0.3f * w) {
            ui::capsule(m.r(lc), {band.r, band.g, band.b, 0.8f},
                        hovered(m.r(lc), in) ? 1.0f : 0.0f);
            float text_x = lc.x + 0.34f * N;
            if (top_ring) {
                honors::ring(*top_ring, m.x(lc.x + 0.54f * N), c, 1.3f * 0.34f * N, 1, 0,
                             {1, 1, 1, 1});
                text_x = lc.x + 1.04f * N;
            }
            typeset::set_line(true, font, lv, m.x(text_x), c, 0.44f * N, lighter(band, 0.35f),
                              m.left(), lt);
            if (tapped(m.r(lc), in)) out = Act::OpenHonors{};
            x = lc.x;
        }
    }

    // The logo, sized to the room the right side leaves.
    const float g = std::min(2.3f * u, std::max(x - 0.36f * N - 0.35f * u, u) / 1.732852f);
    const float lw = 480.0f / 277.0f * g;
    // A sine with a period of 4 seconds, moved from -1..1 to 0..1; the glow's alpha therefore
    // swings between 0.12 and 0.22.
    const float pulse =
        0.5f + 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * lobby.now / 4));
    // The glow sits on the picture's emblem, which the mirror does not turn.
    const float gx = m.on ? m.x(0.35f * u + lw) + 0.3f * lw : 0.35f * u + 0.3f * lw;
    ui::glow(gx, 0.12f * u + 0.58f * g, 0.75f * g, {0.63f, 0.13f, 0.94f, 0.12f + 0.1f * pulse});
    skin::pic(0, m.x(0.35f * u + lw / 2), 0.12f * u + g / 2, g, 1);
}

} // namespace pool_client::screens
