/*
 * Draws the full-window overlay in which two players choose rock, scissors or paper to settle who
 * breaks, and reports the hand clicked. The layout is worked out from the window size, then one of
 * two paths is taken: while the view holds no result, a countdown and three clickable plates are
 * shown; once it holds one, both hands and the outcome are. The view is read but not changed here,
 * so the caller has to store the returned pick and call on_show when the result comes. The hand
 * pictures are built from plain shapes scaled by one size.
 */
#include "client/src/table/rps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/table/fx.h"
#include "platform/src/draw.h"

namespace pool_client::rps {

namespace {

namespace draw = pool_platform::draw;
using pool_platform::Color;
using pool_platform::Rect;
using pool_platform::Vec2;

constexpr float PI = std::numbers::pi_v<float>;

constexpr text::Row TITLE = {"Кто разбивает?", "Who breaks?", "谁来开球？",
                             "¿Quién saca?",   "Qui casse ?", "من يفتتح؟"};
constexpr text::Row ROCK = {"Камень", "Rock", "石头", "Piedra", "Pierre", "حجر"};
constexpr text::Row SCISSORS = {"Ножницы", "Scissors", "剪刀", "Tijeras", "Ciseaux", "مقص"};
constexpr text::Row PAPER = {"Бумага", "Paper", "布", "Papel", "Feuille", "ورقة"};
constexpr text::Row WAITING = {
    "Ждём соперника…",     "Waiting for your opponent…",  "等待对手…",
    "Esperando al rival…", "En attente de l'adversaire…", "بانتظار خصمك…"};
constexpr text::Row PICK = {"Выбери камень, ножницы или бумагу",
                            "Pick rock, scissors or paper",
                            "选择石头、剪刀或布",
                            "Elige piedra, tijeras o papel",
                            "Choisis pierre, ciseaux ou feuille",
                            "اختر حجرًا أو مقصًا أو ورقة"};
constexpr text::Row MISSED = {"Время вышло — рука выбрана случайно",
                              "Time ran out — hand picked at random",
                              "时间到——已随机出拳",
                              "Se acabó el tiempo: mano elegida al azar",
                              "Temps écoulé — main tirée au hasard",
                              "انتهى الوقت — اختيرت يد عشوائيًا"};
constexpr const text::Row& YOU_BREAK = text::rows::YOU_BREAK;
constexpr const text::Row& THEY_BREAK = text::rows::THEY_BREAK;
constexpr text::Row DRAW = {"Ничья — ещё раз!",   "A draw — again!",    "平局——再来！",
                            "Empate: ¡otra vez!", "Égalité — encore !", "تعادل — مرة أخرى!"};

constexpr Color GOLD = ui::rgb(255, 196, 61);
constexpr Color WHITE = ui::rgb(245, 246, 255);

Color fade(Color c, float a) {
    c.a *= a;
    return c;
}

// Maps 0 to 0 and 1 to 1 but overshoots between them, peaking at about 1.1 near p = 0.58, so a
// plate springs past its size and settles back. The caller clamps p to 0..1.
float ease_back(float p) {
    const float q = p - 1;
    return 1 + 2.70158f * q * q * q + 1.70158f * q * q;
}

const text::Row& label_of(std::uint8_t hand) {
    // The order must match the hand numbers in draw_hand. The remainder keeps the index inside the
    // array for a value above 2.
    static constexpr const text::Row* rows[3] = {&ROCK, &SCISSORS, &PAPER};
    return *rows[hand % 3];
}

// The corners must go round the outline in order, since the shape is split along the diagonal from
// a to c.
void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color& col) {
    draw::triangle(a, b, c, col);
    draw::triangle(a, c, d, col);
}

void rock(float cx, float cy, float w, float o) {
    // One uneven radius per 36 degrees gives the stone its rough edge. The fill and the outline
    // below share these values, so the outline follows the large blob exactly.
    static constexpr float rr[10] = {0.92f, 1.0f, 0.9f,  0.97f, 0.86f,
                                     0.95f, 1.0f, 0.88f, 0.96f, 0.9f};
    const auto blob = [&](float x, float y, float k, const Color& c) {
        for (int i = 0; i < 10; ++i) {
            const int j = (i + 1) % 10;
            const float a0 = 36.0f * float(i) * PI / 180, a1 = 36.0f * float(j) * PI / 180;
            draw::triangle({x, y},
                           {x + 1.05f * rr[i] * w * k * std::cos(a0),
                            y + 0.85f * rr[i] * w * k * std::sin(a0)},
                           {x + 1.05f * rr[j] * w * k * std::cos(a1),
                            y + 0.85f * rr[j] * w * k * std::sin(a1)},
                           c);
        }
    };
    blob(cx, cy, 1, fade(ui::rgb(118, 122, 134), o));
    // A smaller, lighter copy moved up and left reads as the lit face; it has to come after the
    // dark one to lie on top.
    blob(cx - 0.1f * w, cy - 0.1f * w, 0.7f, fade(ui::rgb(168, 172, 184), o));
    const float lw = std::max(0.08f * w, 1.2f);
    for (int i = 0; i < 10; ++i) {
        const int j = (i + 1) % 10;
        const float a0 = 36.0f * float(i) * PI / 180, a1 = 36.0f * float(j) * PI / 180;
        draw::line(cx + 1.05f * rr[i] * w * std::cos(a0), cy + 0.85f * rr[i] * w * std::sin(a0),
                   cx + 1.05f * rr[j] * w * std::cos(a1), cy + 0.85f * rr[j] * w * std::sin(a1), lw,
                   fade(ui::rgb(54, 58, 70), o));
    }
    draw::poly(cx - 0.35f * w, cy - 0.3f * w, 20, 0.14f * w, 0,
               fade(ui::rgb(220, 224, 232, 0.8f), o));
}

void scissors(float cx, float cy, float w, float o) {
    const Color blade = fade(ui::rgb(214, 222, 236), o), edge = fade(ui::rgb(110, 120, 140), o);
    const Color red = fade(ui::rgb(230, 60, 64), o);
    const float ew = std::max(0.05f * w, 1.0f);
    for (float sx : {-1.0f, 1.0f}) {
        // From the loop on one side, crossing the pivot, to the tip on the other.
        const Vec2 tip{cx - sx * 0.75f * w, cy - 0.95f * w};
        const Vec2 base{cx + sx * 0.12f * w, cy + 0.3f * w};
        const float dx = tip.x - base.x, dy = tip.y - base.y, l = std::hypot(dx, dy);
        // Unit normal of the blade. Stepping 0.11w to each side at the base and 0.02w at the tip
        // gives a tapering blade, and l stays above zero for a positive w because the two ends
        // differ by 1.25w in height.
        const Vec2 n{-dy / l, dx / l};
        const float hb = 0.11f * w, ht = 0.02f * w;
        const Vec2 a{base.x + n.x * hb, base.y + n.y * hb}, b{base.x - n.x * hb, base.y - n.y * hb};
        const Vec2 c{tip.x - n.x * ht, tip.y - n.y * ht}, d{tip.x + n.x * ht, tip.y + n.y * ht};
        quad(a, b, c, d, blade);
        draw::line(a.x, a.y, d.x, d.y, ew, edge);
        draw::line(b.x, b.y, c.x, c.y, ew, edge);
        const Vec2 loop{cx + sx * 0.42f * w, cy + 0.62f * w};
        // The handle stops about 0.28w from the loop's centre, just inside the ring radius of
        // 0.3w, so the two join without a gap.
        draw::line(base.x, base.y, loop.x - sx * 0.2f * w, loop.y - 0.2f * w, 0.12f * w, red);
        const float th = std::max(0.14f * w, 1.5f);
        draw::poly_line(loop.x, loop.y, 30, 0.3f * w, 0, th, red);
    }
    // Drawn last to cover the place where the blades cross, at about 0.13w below the centre.
    draw::poly(cx, cy + 0.15f * w, 20, 0.09f * w, 0, fade(ui::rgb(60, 66, 80), o));
}

void paper(float cx, float cy, float w, float o) {
    const float x0 = cx - 0.72f * w, x1 = cx + 0.72f * w, y0 = cy - 0.92f * w, y1 = cy + 0.92f * w;
    const float f = 0.32f * w;
    const Color sheet = fade(ui::rgb(246, 246, 240), o);
    draw::polygon(std::array<Vec2, 5>{Vec2{x0, y0}, Vec2{x1 - f, y0}, Vec2{x1, y0 + f},
                                      Vec2{x1, y1}, Vec2{x0, y1}},
                  sheet);
    draw::triangle({x1 - f, y0}, {x1 - f, y0 + f}, {x1, y0 + f}, fade(ui::rgb(200, 204, 214), o));
    const float lw = std::max(0.07f * w, 1.0f);
    // The first rule lies at -0.45w, under the folded corner that ends at -0.6w, so the rules do
    // not run into the fold.
    for (float k : {0.0f, 0.32f, 0.64f, 0.96f}) {
        const float y = cy - 0.45f * w + k * w;
        draw::line(x0 + 0.22f * w, y, x1 - 0.22f * w, y, lw, fade(ui::rgb(150, 170, 210), o));
    }
    const Color line = fade(ui::rgb(120, 126, 140), o);
    // The first point is repeated at the end so that the loop over neighbouring pairs also draws
    // the closing side.
    const std::array<Vec2, 6> rim{Vec2{x0, y0}, Vec2{x1 - f, y0}, Vec2{x1, y0 + f},
                                  Vec2{x1, y1}, Vec2{x0, y1},     Vec2{x0, y0}};
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        draw::line(rim[i].x, rim[i].y, rim[i + 1].x, rim[i + 1].y, 1, line);
}

// Resizes about the centre: k = 0.5 on a width of 100 moves the left side in by 25 and leaves a
// width of 50.
Rect scaled(const Rect& r, float k) {
    return {r.x + r.w * (1 - k) / 2, r.y + r.h * (1 - k) / 2, r.w * k, r.h * k};
}

} // namespace

void plate(const Rect& r, bool chosen, float opacity, float halo, double now) {
    const float rad = 0.2f * r.h;
    ui::shadow(r, rad, 0.5f * rad);
    ui::rrect(r, rad, fade(ui::rgb(40, 58, 110, 0.96f), opacity),
              fade(ui::rgb(14, 20, 48, 0.97f), opacity));
    if (chosen) {
        ui::rrect_line(r, rad, 3, fade(GOLD, opacity));
        // The 2.4 second phase is reduced in double before the cast to float; a large clock value
        // cast first would lose the fraction and make the pulse jerk.
        const float pulse = 0.5f + 0.5f * std::sin(2 * PI * float(std::fmod(now / 2.4, 1.0)));
        ui::halo(r, rad, halo * (0.25f + 0.1f * pulse), fade(GOLD, 0.55f * opacity));
    } else {
        ui::rrect_line(r, rad, 1.5f, fade(ui::rgb(84, 153, 255), 0.8f * opacity));
    }
}

void draw_hand(std::uint8_t hand, float cx, float cy, float w, float opacity) {
    // A number above 2 draws nothing, whereas label_of wraps it round.
    switch (hand) {
    case 0: rock(cx, cy, w, opacity); break;
    case 1: scissors(cx, cy, w, opacity); break;
    case 2: paper(cx, cy, w, opacity); break;
    default: break;
    }
}

RpsView RpsView::sample(std::string_view scene, double now) {
    RpsView v;
    v.names = {"Mira", "Tomás"};
    v.flags = {"no", "ar"};
    v.seat = 0;
    v.round = 0;
    v.started = now - 3;
    v.deadline = v.started + 10;
    // Where a scene sets a pick, it does so before on_show, which reads it to decide whether the
    // player missed the time. "lost" leaves it unset and therefore also shows the timeout message.
    // The result is dated one second back, past the 0.35 second pop, so the plates appear at full
    // size.
    if (scene == "won") {
        v.pick = 2;
        v.on_show({2, 0}, 0, now - 1);
    } else if (scene == "tie") {
        v.pick = 0;
        v.on_show({0, 0}, std::nullopt, now - 1);
    } else if (scene == "wait") {
        v.pick = 2;
    } else if (scene == "lost") {
        v.on_show({1, 0}, 1, now - 1);
    }
    return v;
}

std::optional<std::uint8_t> overlay(const pool_platform::text::Font& font, float u, float W,
                                    float H, const RpsView& v, const ui::Input& in, double now) {
    // k is the overlay's own unit, fitted to the height and held to 0.6 to 1.5 of u. With u = 50
    // and H = 590 the ratio is 560 / 560, so k is 50.
    const float k = u * std::clamp((H - 0.6f * u) / (11.2f * u), 0.6f, 1.5f);
    // The second limit keeps two cards and the 3.2k gap between them within 84% of the width. The
    // plates below are held to 86% in the same way.
    const float cw = std::min(6 * k, 0.42f * W - 1.6f * k), ch = 0.8f * cw;
    const float ps = std::min(2.6f * k, (0.86f * W - 0.8f * k) / 3);
    // The sum of the rows from top to bottom. At full size it is 3.4k + 4.8k + 2.86k = 11.06k,
    // just under the 11.2 used to choose k; a change to a row's spacing has to be made here too.
    const float height =
        0.5f * k + 0.7f * k + ch + 0.6f * k + 1.1f * ps + 0.45f * k + 0.55f * k + 0.6f * k;
    const float top = std::max((H - height) / 2, 0.0f);
    // Only the first round fades in, over a quarter of a second. A replay after a draw starts
    // fully visible, so the screen does not blink.
    const float f = v.round == 0 ? std::clamp(float(now - v.started) * 4, 0.0f, 1.0f) : 1.0f;
    draw::rect({0, 0, W, H}, {3 / 255.0f, 5 / 255.0f, 10 / 255.0f, 0.88f * f});
    const float ty = top + 0.5f * k + 0.35f * k;
    ui::glow(W / 2, ty, 3 * k, ui::rgb(255, 190, 70, 0.18f * f));
    typeset::set_line(true, font, text::pick(TITLE), W / 2, ty, 0.6f * k, fade(GOLD, f), 1,
                      0.9f * W);
    const float cy0 = top + 1.2f * k;
    for (std::uint8_t s = 0; s < 2; ++s) {
        const float x = s == 0 ? W / 2 - 1.6f * k - cw : W / 2 + 1.6f * k;
        fx::player_card(font, {x, cy0, cw, ch}, v.names[s], 0, v.flags[s], v.avatars[s], 0,
                        s == v.seat % 2, f);
    }
    const float row = cy0 + ch + 0.6f * k;
    const float line_y = row + 1.1f * ps + 0.45f * k + 0.275f * k;
    std::optional<std::uint8_t> picked;
    if (!v.show) {
        // The countdown between the cards.
        const float rc = std::min(1.1f * k, 1.4f * k), rx = W / 2, ry = cy0 + ch / 2;
        const float remaining = float(std::max(v.deadline - now, 0.0));
        // The floor of 0.1 avoids a division by zero when the deadline equals the start.
        const float share =
            std::clamp(remaining / float(std::max(v.deadline - v.started, 0.1)), 0.0f, 1.0f);
        const float lw = std::max(0.14f * k, 2.0f);
        const Color col = remaining < 3 ? ui::rgb(255, 92, 100) : GOLD;
        draw::poly_line(rx, ry, 64, rc, 0, lw, {1, 1, 1, 0.12f * f});
        // Rounded up, with the last piece cut at share, so the arc shrinks smoothly: 7 of 10
        // seconds gives 44.8, hence 45 pieces with the last one partial.
        const int segs = int(std::ceil(64 * share));
        for (int i = 0; i < segs; ++i) {
            // Starts at twelve o'clock and runs clockwise, because y grows downwards on the
            // screen.
            const float a0 = -PI / 2 + 2 * PI * float(i) / 64;
            const float a1 = -PI / 2 + 2 * PI * std::min(float(i + 1) / 64, share);
            draw::line(rx + rc * std::cos(a0), ry + rc * std::sin(a0), rx + rc * std::cos(a1),
                       ry + rc * std::sin(a1), lw, fade(col, f));
        }
        // Rounding up keeps 1 on show until the deadline itself; 0 means that time is up.
        typeset::set_line(true, font, std::to_string(int(std::ceil(remaining))), rx, ry, 0.8f * k,
                          fade(col, f), 1, 2 * rc);
        const float total = 3 * ps + 0.8f * k;
        for (std::uint8_t h = 0; h < 3; ++h) {
            const Rect r{W / 2 - total / 2 + float(h) * (ps + 0.4f * k), row, ps, ps};
            const bool chosen = v.pick && *v.pick == h;
            // The touch test uses the unscaled r. Testing the drawn rectangle would move its edge
            // as the plate grows or shrinks, and the hover could flicker there.
            const ui::Touch t = ui::touch(r, !v.pick, in);
            const float grow = v.pick ? 1.0f : t.held ? 0.95f : t.hover ? 1.04f : 1.0f;
            const Rect d = scaled(r, grow);
            plate(d, chosen, f * (v.pick && !chosen ? 0.6f : 1.0f), 0.4f * k, now);
            draw_hand(h, d.x + d.w / 2, d.y + d.h / 2, 0.3f * d.w, f);
            typeset::set_line(false, font, text::pick(label_of(h)), r.x + r.w / 2,
                              row + ps + 0.3f * k, 0.4f * k, fade(chosen ? GOLD : WHITE, f), 1,
                              ps + 0.4f * k);
            // Only reported, not stored: the plates stay clickable until the caller sets the
            // view's pick.
            if (t.clicked && !v.pick) picked = h;
        }
        typeset::set_line(false, font, text::pick(v.pick ? WAITING : PICK), W / 2, line_y,
                          0.45f * k, fade(WHITE, 0.8f * f), 1, 0.9f * W);
        return picked;
    }
    const Show& s = *v.show;
    // The floor of 0.01 keeps the plates from having no size, or a negative one, at the first
    // instant of the pop.
    const float pop = std::max(ease_back(std::clamp(float(now - s.at) / 0.35f, 0.0f, 1.0f)), 0.01f);
    for (std::uint8_t seat = 0; seat < 2; ++seat) {
        // Same centre as the player's card above, so each hand stands under its owner.
        const float cx = seat == 0 ? W / 2 - 1.6f * k - cw / 2 : W / 2 + 1.6f * k + cw / 2;
        const Rect d = scaled({cx - ps / 2, row, ps, ps}, pop);
        const bool chosen = s.breaker && *s.breaker == seat;
        // The loser's plate is dimmed; on a draw there is no breaker and both stay bright.
        const float o = s.breaker && !chosen ? 0.55f : 1.0f;
        plate(d, chosen, o, 0.4f * k, now);
        draw_hand(s.hands[seat], d.x + d.w / 2, d.y + d.h / 2, 0.3f * d.w, o);
    }
    float y = row + ps + 0.3f * k;
    if (s.missed) {
        typeset::set_line(false, font, text::pick(MISSED), W / 2, y, 0.4f * k, fade(WHITE, 0.7f), 1,
                          0.9f * W);
    }
    if (s.breaker) {
        // Seat numbers are absolute, so the message depends on which seat this viewer holds:
        // breaker 1 reads as "you" only to seat 1.
        const bool mine = *s.breaker == v.seat % 2;
        const std::string line =
            mine ? std::string(text::pick(YOU_BREAK))
                 : text::fill(text::pick(THEY_BREAK), {v.names[*s.breaker % 2]});
        typeset::set_line(true, font, line, W / 2, line_y, 0.55f * k, mine ? GOLD : WHITE, 1,
                          0.9f * W);
    } else {
        typeset::set_line(true, font, text::pick(DRAW), W / 2, line_y, 0.55f * k, WHITE, 1,
                          0.9f * W);
    }
    return std::nullopt;
}

} // namespace pool_client::rps
