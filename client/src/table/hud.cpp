#include "client/src/table/hud.h"

#include <algorithm>
#include <cmath>

#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/social/chat.h"
#include "client/src/table/balls.h"
#include "client/src/table/play.h"
#include "client/src/table/tables.h"
#include "core/src/table.h"
#include "platform/src/draw.h"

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

namespace {

namespace pd = pool_platform::draw;

constexpr text::Row PICK_8 = {
    "Выберите лузу для восьмёрки",     "Choose a pocket for the 8-ball", "请选择8号球的袋口",
    "Elige la tronera para la bola 8", "Choisissez la poche pour la 8",  "اختر الجيب للكرة 8"};
constexpr text::Row PICK_9 = {
    "Выберите лузу для девятки",       "Choose a pocket for the 9-ball", "请选择9号球的袋口",
    "Elige la tronera para la bola 9", "Choisissez la poche pour la 9",  "اختر الجيب للكرة 9"};
constexpr text::Row CALL = {
    "Выберите лузу для удара",       "Call a pocket for this shot",  "请选择本杆的袋口",
    "Canta la tronera de este tiro", "Annoncez la poche de ce coup", "اختر جيب هذه الضربة"};
constexpr text::Row TAP = {"Коснитесь мигающей лузы — после этого появится кий",
                           "Tap a flashing pocket, then the cue appears",
                           "点选闪烁的袋口，随后出现球杆",
                           "Toca una tronera que parpadea y aparecerá el taco",
                           "Touchez une poche qui clignote, puis la queue apparaît",
                           "المس جيبا وامضا، وبعدها تظهر العصا"};
constexpr text::Row AWAY = {"Соперник потерял связь — ждём ещё {} с",
                            "Opponent disconnected — waiting {} s",
                            "对手掉线，再等 {} 秒",
                            "El rival perdió la conexión: esperamos {} s",
                            "L'adversaire est déconnecté — encore {} s",
                            "انقطع اتصال الخصم — ننتظر {} ث"};
constexpr text::Row REJOINING = {"Нет связи — возвращаюсь в партию…",
                                 "No connection — rejoining…",
                                 "连接中断，正在重新加入…",
                                 "Sin conexión: volviendo a la partida…",
                                 "Pas de connexion — retour à la partie…",
                                 "لا يوجد اتصال — جار العودة إلى المباراة…"};

constexpr Color CARD_GOLD = {0.98f, 0.78f, 0.25f, 1};
constexpr Color DANGER = {0.95f, 0.30f, 0.30f, 1};

Color alpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

float frac(double v) {
    return float(v - std::floor(v));
}

// A ring covering the band from `r` outward by `thick`, 30 segments.
void band(float x, float y, float r, float thick, const Color& c) {
    ui::ring_arc(x, y, 30, r, thick, 0, 360, c);
}

} // namespace

void aura(const pool_platform::text::Font& font, const view::Layout& l, const play::Play& p,
          double now) {
    const trend::Trends& tr = p.trends;
    if (!tr.caption || !(now < tr.until)) return;
    const double u = now - tr.shown_at;
    const float k = 0.6f + 0.4f * float(std::min(u / 0.18, 1.0));
    const float f = float(std::min((tr.until - now) * 2, 1.0));
    Color c = tr.negative ? Color{1.0f, 0.35f, 0.35f, f} : Color{0.75f, 0.47f, 1.0f, f};
    if (tr.six) {
        const float q = 0.5f + 0.5f * float(std::sin(10 * u));
        c = {1, 0.84f - 0.49f * q, 0.31f + 0.47f * q, f};
    }
    const float F = l.font, s = l.table_scale;
    const float cx = l.table_at.x, y = l.table_at.y + 31.75f * s, mw = 0.9f * 254 * s;
    const float sh = std::max(0.06f * F, 1.5f);
    const Color shade{0, 0, 0, 0.75f * f};
    const std::string& title = tr.caption->first;
    typeset::set_line(true, font, title, cx + sh, y + sh, 1.5f * F * k, shade, 1, mw);
    typeset::set_line(true, font, title, cx, y, 1.5f * F * k, c, 1, mw);
    const std::string& sub = tr.caption->second;
    if (sub.empty()) return;
    const float y2 = y + 1.15f * F * k;
    typeset::set_line(false, font, sub, cx + sh, y2 + sh, 0.6f * F * k, shade, 1, mw);
    typeset::set_line(false, font, sub, cx, y2, 0.6f * F * k, {1, 1, 1, f}, 1, mw);
}

bool call_hint_due(const play::Play& p) {
    const auto& g = p.game;
    const bool carried = p.gesture == play::Play::Place && p.drag_cue.has_value();
    return g.turn == p.seat && !g.winner && !p.replay && p.end == play::END_NONE && !p.spectator &&
           !p.rewatch && !p.shot_sent && !p.link_down && g.calls(p.seat) && !p.call &&
           !g.forced_call(p.seat) && !carried;
}

void call_hint(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
               const play::Play& p, double now) {
    if (!call_hint_due(p)) return;
    const float k = 1 - std::clamp(float((now - p.clock_start - 2.5) / 0.6), 0.0f, 1.0f);
    if (!(k > 0)) return;
    const float F = l.font, W = l.size.x;
    const float w = std::min(17 * F, 0.8f * W);
    const bool pots = p.pots_shown(now).has_value();
    const Rect card{l.table_at.x - w / 2, l.table_at.y - 1.3f * F + (pots ? 3.0f * F : 0.0f), w,
                    2.6f * F};
    ui::shadow(card, 0.5f * F, 0.3f * F * k);
    ui::rrect(card, 0.5f * F, {0.06f, 0.07f, 0.1f, 0.92f * k}, {0.03f, 0.04f, 0.06f, 0.92f * k});
    ui::rrect_line(card, 0.5f * F, 2 + 1.5f * (0.5f + 0.5f * float(std::sin(5 * now))),
                   alpha(CARD_GOLD, k));
    const bool last = p.game.on_last(p.seat);
    // In Arabic the ball sits at the right and the lines end there.
    const bool rtl = ui::arabic();
    const auto mirror = [&](float x) { return rtl ? 2 * card.x + card.w - x : x; };
    float x = card.x + 0.7f * F;
    if (last) {
        const bool nine = p.game.mode == pool_core::rules::Mode::Nine;
        const float bx = mirror(card.x + 1.25f * F), by = card.y + 1.3f * F, br = 0.75f * F;
        ui::dot(bx + 0.12f * br, by + 0.18f * br, 1.02f * br, {0, 0, 0, 0.35f * k});
        art.lit(nine ? 9 : 8, bx, by, br, k, balls::Light{}, fx::IDENTITY);
        x = card.x + 2.5f * F;
    }
    const float mw = card.x + card.w - 0.5f * F - x;
    const text::Row& title = !last                                         ? CALL
                             : p.game.mode == pool_core::rules::Mode::Nine ? PICK_9
                                                                           : PICK_8;
    typeset::set_line(true, font, text::pick(title), mirror(x), card.y + 0.85f * F, 0.62f * F,
                      alpha(CARD_GOLD, k), rtl ? 2 : 0, mw);
    typeset::set_line(false, font, text::pick(TAP), mirror(x), card.y + 1.8f * F, 0.44f * F,
                      {0.96f, 0.965f, 1.0f, k}, rtl ? 2 : 0, mw);
}

void link_card(const pool_platform::text::Font& font, const view::Layout& l, const play::Play& p,
               double now) {
    if (p.end != play::END_NONE || p.game.winner) return;
    std::string line;
    if (p.link_down) {
        line = text::pick(REJOINING);
    } else if (p.rival_away_until) {
        const auto left =
            static_cast<long long>(std::ceil(std::max(*p.rival_away_until - now, 0.0)));
        const std::string n = std::to_string(left);
        line = text::fill(text::pick(AWAY), {std::string_view(n)});
    } else {
        return;
    }
    const float F = l.font, W = l.size.x;
    const float w = std::min(16 * F, 0.7f * W);
    const Rect card{(W - w) / 2, l.hud_below + 0.5f * F, w, 1.2f * F};
    ui::shadow(card, 0.6f * F, 0.25f * F);
    ui::rrect(card, 0.6f * F, {0.08f, 0.05f, 0.06f, 0.9f}, {0.04f, 0.03f, 0.04f, 0.9f});
    ui::rrect_line(card, 0.6f * F, 2, {0.95f, 0.3f, 0.3f, 1});
    typeset::set_line(false, font, line, card.x + w / 2, card.y + card.h / 2, 0.5f * F,
                      {0.96f, 0.965f, 1.0f, 1}, 1, w - F);
}

void lesson(const view::Layout& l, const play::Play& p, const pool_core::geom::Slots& slots,
            double r, Pass pass, double now) {
    const coach::Coach& co = p.coach;
    const double since = now - co.start;
    if (co.steps.empty() || since < 0) return;
    const auto k = static_cast<std::size_t>(std::floor(since / coach::STEP_S));
    if (k >= co.steps.size()) return;
    const coach::Step& step = co.steps[k];
    const double t = since - coach::STEP_S * double(k);
    const float f = std::min(std::clamp(float(4 * t), 0.0f, 1.0f),
                             std::clamp(float(2 * (coach::STEP_S - t)), 0.0f, 1.0f));
    const float e = f * f * (3 - 2 * f);
    const Color hint = step.danger ? DANGER : CARD_GOLD;
    const float s = l.table_scale, lw = std::max(0.35f * s, 2.5f);
    const auto kind = p.game.rules.pockets;
    if (pass == Pass::Over) {
        for (std::size_t i = 0; i < step.balls.size(); ++i) {
            const std::size_t n = step.balls[i];
            if (n >= slots.size() || !slots[n]) continue;
            const Vec2 c = l.screen(*slots[n]);
            const float R = float(r) * s;
            const double F = std::max(t - 0.06 * double(i), 0.0) / 0.9;
            for (const double off : {0.0, 1.0 / 3, 2.0 / 3}) {
                const float phi = frac(F + off);
                band(c.x, c.y, (1.15f + 1.35f * phi) * R, lw,
                     alpha(hint, 0.8f * std::pow(1 - phi, 1.5f) * e));
            }
            band(c.x, c.y, 1.2f * R, 3 * lw, alpha(hint, 0.12f * e));
            band(c.x, c.y, 1.2f * R, 1.8f * lw, alpha(hint, 0.25f * e));
            band(c.x, c.y, 1.2f * R, lw, alpha(hint, 0.95f * e));
        }
        return;
    }
    if (step.pocket && *step.pocket < 6) {
        const tables::Hole h = tables::hole(kind, *step.pocket);
        const Vec2 c = l.screen(h.centre);
        const float rp = std::max(float(h.radius) * s, 8.0f);
        for (int j = 0; j < 3; ++j) {
            const float phi = frac(t / 0.9 + double(j) / 3);
            band(c.x, c.y, (1 + 0.9f * phi) * rp, 1.4f * lw,
                 alpha(hint, 0.9f * std::pow(1 - phi, 1.5f) * e));
        }
    }
    if (step.rails) {
        const std::vector<pool_core::geom::V2> outline = pool_core::table::contour_of(kind);
        static constexpr std::array<std::size_t, 6> FROM = {6, 15, 22, 29, 38, 45};
        for (std::size_t j = 0; j < FROM.size(); ++j) {
            const double tau = (t - 0.2 * double(j)) / 0.7;
            if (tau < 0 || tau >= 1 || outline.size() < 46) continue;
            const Vec2 a = l.screen(outline[FROM[j]]);
            const Vec2 b = l.screen(outline[(FROM[j] + 1) % outline.size()]);
            view::glow_line(a.x, a.y, b.x, b.y, std::max(0.9f * s, 4.0f), hint,
                            float(std::sin(3.141592653589793 * tau)) * std::max(e, 0.6f));
        }
    }
}

void scene_top(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
               const play::Play& p, double now) {
    const pool_core::geom::Slots slots = p.balls();
    lesson(l, p, slots, p.radius(), Pass::Under, now);
    lesson(l, p, slots, p.radius(), Pass::Over, now);
    chat::egg(l, p.trends.egg_until, now);
    aura(font, l, p, now);
    call_hint(font, art, l, p, now);
    link_card(font, l, p, now);
}

} // namespace pool_client::hud
