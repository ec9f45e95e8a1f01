// The drawing half of the match presentation: player cards, coin flights and
// the intro card.
#include <algorithm>
#include <cmath>
#include <string>

#include "client/src/kit/flags.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/table/fx.h"
#include "client/src/table/gear.h"
#include "core/src/sat.h"
#include "platform/src/draw.h"

namespace pool_client::fx {

namespace {

namespace draw = pool_platform::draw;
using pool_platform::Color;

// Entries run Russian, English, Chinese, Spanish, French, Arabic; a new row has to keep that
// order.
constexpr text::Row YOU = {"вы", "you", "你", "tú", "vous", "أنت"};
constexpr text::Row OPPONENT = {"соперник", "opponent", "对手", "rival", "adversaire", "الخصم"};
constexpr text::Row FRIENDLY = {"Дружеская партия", "Friendly game",  "友谊赛",
                                "Partida amistosa", "Partie amicale", "مباراة ودية"};
constexpr const text::Row& YOU_BREAK = text::rows::YOU_BREAK;
constexpr const text::Row& THEY_BREAK = text::rows::THEY_BREAK;
constexpr const text::Row& POT = text::rows::POT;
constexpr const text::Row& CUP = text::rows::CUP;
constexpr const text::Row& PRIZE = text::rows::PRIZE;

constexpr Color GOLD = ui::rgb(255, 196, 61);
constexpr Color WHITE = ui::rgb(245, 246, 255);

// Multiplies into the colour's own alpha, so a translucent colour keeps its share: 0.6 faded by
// 0.5 gives 0.3.
Color fade(Color c, float a) {
    c.a *= a;
    return c;
}

float back(float p) {
    const float q = p - 1;
    return 1 + 2.70158f * q * q * q + 1.70158f * q * q;
}

float smooth(float x) {
    return x * x * (3 - 2 * x);
}

} // namespace

// Coin i leaves 0.055 s after the one before it and travels for 0.75 s along a quadratic Bezier
// curve, so six coins are done 1.025 s after start. Coins that have not left yet or have already
// landed are skipped.
void Flight::draw(float size, double now) const {
    if (count == 0) return;
    const float dx = to[0] - from[0], dy = to[1] - from[1];
    const float d = std::hypot(dx, dy);
    // The control point sits above the midpoint, y growing downwards. For d = 100 it is lifted by
    // 50, and the curve itself rises by half of that.
    const float mx = (from[0] + to[0]) / 2, my = (from[1] + to[1]) / 2 - (0.3f * d + 20);
    for (std::uint32_t i = 0; i < count; ++i) {
        const double leave = start + 0.055 * i;
        const float u = float((now - leave) / 0.75);
        if (u < 0 || u >= 1) continue;
        const float v = (3 - 2 * u) * u * u;
        // Multiples of 0.618 taken modulo 1 scatter the coins without a random generator: i = 0,
        // 1, 2 give -0.5, 0.118, -0.264. The next line pushes the control point sideways by that
        // share, at right angles to the flight, so the coins fan out and meet again at the target.
        const float wi = float(std::fmod(0.618 * i, 1.0)) - 0.5f;
        const float cx = mx + 2 * wi * (-0.22f * dy), cy = my + 2 * wi * (0.22f * dx);
        const float a = (1 - v) * (1 - v), b = 2 * v * (1 - v), c = v * v;
        ui::coin(a * from[0] + b * cx + c * to[0], a * from[1] + b * cy + c * to[1], size,
                 float(std::cos(13 * (now - leave) + i)), 1);
    }
}

// Sizes and rows are fractions of the card's height, so a card scales as a whole; its width only
// centres the content and limits the text to 0.9 of it.
void player_card(const pool_platform::text::Font& font, const pool_platform::Rect& r,
                 std::string_view name, std::int32_t rating, std::string_view flag,
                 std::string_view avatar, std::uint8_t frame, bool own, float opacity) {
    const float h = r.h, w = r.w, cx = r.x + w / 2;
    ui::shadow(r, 0.12f * h, 0.072f * h);
    ui::rrect(r, 0.12f * h, fade(ui::rgb(44, 54, 72), opacity), fade(ui::rgb(20, 24, 34), opacity));
    if (own)
        ui::rrect_line(r, 0.12f * h, 3, fade(GOLD, 0.9f * opacity));
    else
        ui::rrect_line(r, 0.12f * h, 1.5f, {1, 1, 1, 0.2f * opacity});
    const float pr = 0.22f * h, py = r.y + 0.38f * h;
    photos::avatar(font, avatar, cx, py, pr, name, own ? GOLD : Color{1, 1, 1, 0.6f}, opacity);
    gear::frame(cx, py, pr, frame, opacity);
    // The flag's centre lies 0.72 of the portrait's radius right of and below its centre, which
    // puts it on the rim at the lower right. The subtracted 0.55 and 0.4125 are half the flag's
    // width and height.
    if (!flag.empty())
        flags::draw(
            flag,
            {cx + 0.72f * pr - 0.55f * pr, py + 0.72f * pr - 0.4125f * pr, 1.1f * pr, 0.825f * pr},
            opacity);
    typeset::set_line(true, font, name, cx, r.y + 0.74f * h, 0.12f * h, fade(WHITE, opacity), 1,
                      0.9f * w);
    std::string role(text::pick(own ? YOU : OPPONENT));
    if (rating >= 1) role = text::fill("{} · {}", {role, std::to_string(rating)});
    typeset::set_line(false, font, role, cx, r.y + 0.88f * h, 0.08f * h,
                      fade(own ? GOLD : ui::rgb(158, 173, 214), opacity), 1, 0.9f * w);
}

// Works on its own copy of the card. A card without a head is returned unchanged, so draw still
// picks its default heading.
Intro Intro::with_bout(Intro card, std::uint8_t bout) {
    if (card.head) card.head = text::fill("{} · {}", {*card.head, text::run_bout(bout)});
    return card;
}

// Shared by Intro::draw and intro_note_y, so a note is placed against the same layout that gets
// drawn.
IntroPlaces intro_places(float u, float W, float H) {
    IntroPlaces p;
    // The scale is the largest that fits the rows both above and below the cards' middle at 0.48
    // H, held between 1 and 1.5 units. With u = 20 and H = 300 the lower part allows 1.24 and the
    // upper 1.44, so K is about 24.8.
    const float K = u * std::clamp(std::min((H - 0.48f * H - 0.3f * u) / (6.05f * u),
                                            (0.48f * H - 0.3f * u) / (4.8f * u)),
                                   1.0f, 1.5f);
    p.k = K;
    p.gap = std::min(0.1f * W, 1.7f * K);
    // Gap and card together take at most 0.4 W of each half, which leaves at least 0.1 W free at
    // the window's edge.
    p.side = std::min(0.4f * W - p.gap, 8 * K);
    p.tall = 0.8f * p.side;
    p.top = 0.48f * H - 0.4f * p.side;
    p.heading = p.top - 1.2f * K;
    p.pot = p.top + p.tall + 0.7f * K;
    // The breaker line stays 1.6 u above the bottom edge unless the pot row needs it lower.
    p.breaker = std::max(H - 1.6f * u, p.pot + 1.875f * K);
    // A line's ink stays within 0.6 of its size about its middle.
    const float from = p.heading - 0.45f * K, to = p.breaker + 0.33f * K;
    p.whole = {0.05f * W, from, 0.9f * W, to - from};
    return p;
}

// Returns the middle of a note of height h. Space above the card's content is tried first, then
// space below it; each must leave a gap on both sides of the note.
float intro_note_y(float u, float W, float H, float h) {
    const IntroPlaces p = intro_places(u, W, H);
    // The gap a note keeps, its halo included.
    const float gap = 0.15f * u;
    const float above = p.whole.y, below = p.whole.y + p.whole.h;
    if (above - h >= 2 * gap) return std::min(0.5f * u + h / 2, above / 2);
    if (H - below - h >= 2 * gap) return std::max(H - 0.5f * u - h / 2, (below + H) / 2);
    // With no free band the note goes over the heading, ending a gap above the player cards, but
    // its top edge is not pushed off the window.
    return std::max(h / 2, std::min(0.5f * u + h / 2, p.top - gap - h / 2));
}

void Intro::draw(const pool_platform::text::Font& font, float u, float W, float H,
                 double now) const {
    const double stop = end();
    // Opacity rises over the first 0.25 s and falls over the last 0.35 s; the smaller value wins,
    // so a very short card still fades both ways.
    const float a = std::min(std::clamp(float((now - start) / 0.25), 0.0f, 1.0f),
                             std::clamp(float((stop - now) / 0.35), 0.0f, 1.0f));
    if (a <= 0) return;
    draw::rect({0, 0, W, H}, {3 / 255.0f, 5 / 255.0f, 10 / 255.0f, 0.8f * a});
    ui::glow(W / 2, 0.48f * H, 0.45f * std::max(W, H), ui::rgb(255, 190, 70, 0.16f * a));
    const IntroPlaces places = intro_places(u, W, H);
    const float K = places.k, E = places.gap, F = places.side, ch = places.tall;
    const float y0 = places.top;
    std::string heading;
    if (head)
        heading = *head;
    else if (stake >= 1)
        heading = text::table_head(table);
    else
        heading = std::string(text::pick(FRIENDLY));
    typeset::set_line(true, font, heading, W / 2, places.heading, 0.75f * K, fade(GOLD, a), 1,
                      0.9f * W);
    // The cards slide in, and back out as the card ends.
    const float out = smooth(std::clamp(float((stop - now) / 0.35), 0.0f, 1.0f));
    // Taking the smaller value caps the overshoot of back at 1, so a card reaches its place about
    // 0.2 s in and rests there until out drops and carries it away again.
    const float pl = std::min(back(std::clamp(float((now - start) / 0.55), 0.0f, 1.0f)), out);
    const float pr =
        std::min(back(std::clamp(float((now - start - 0.05) / 0.55), 0.0f, 1.0f)), out);
    const float lx0 = -20 - F, lx1 = W / 2 - E - F, rx0 = W + 20, rx1 = W / 2 + E;
    const std::array<float, 2> xs = {lx0 + (lx1 - lx0) * pl, rx0 + (rx1 - rx0) * pr};
    for (std::size_t s = 0; s < 2; ++s) {
        player_card(font, {xs[s], y0, F, ch}, names[s], ratings[s], flags[s], avatars[s], frames[s],
                    s == seat, a);
    }
    // VS lands between the cards.
    const float o = std::clamp(float((now - start - 0.3) / 0.35), 0.0f, 1.0f);
    if (o > 0) {
        const float q = std::min(1.5f * K, 1.2f * E);
        ui::glow(W / 2, y0 + ch / 2, 1.45f * q, ui::rgb(255, 120, 40, 0.55f * o * a));
        // The letters shrink from 1.8 q to q as o goes from 0 to 1, quickly at first.
        const float size = (0.8f * (1 - o) * (1 - o) * (1 - o) + 1) * q;
        typeset::set_line(true, font, "VS", W / 2 + 0.06f * K, y0 + ch / 2 + 0.08f * K, size,
                          {0, 0, 0, 0.6f * o * a}, 1, 4 * K);
        typeset::set_line(true, font, "VS", W / 2, y0 + ch / 2, size, fade(GOLD, o * a), 1, 4 * K);
    }
    const float py = places.pot;
    if (stake >= 1) {
        const float U = std::min(0.86f * W, 6.4f * K), hh = 1.2f * K;
        if (prize_kind != 2) {
            for (std::size_t s = 0; s < 2; ++s) {
                // The coins start from where the card is now, and the second seat's leave 0.1 s
                // after the first's.
                const Flight fl{
                    {xs[s] + F / 2, y0 + 0.4f * ch}, {W / 2, py}, start + 0.8 + 0.1 * s, 6};
                fl.draw(0.32f * K, now);
            }
        }
        if (now >= start + 0.8) {
            // The sum counts up from 1.05 s for 0.7 s with a cubic ease-out: halfway through, a
            // prize of 1000 already shows 875. The capsule lights up fully once z reaches 1.
            const float z = std::clamp(float((now - start - 1.05) / 0.7), 0.0f, 1.0f);
            const std::string amount = ui::coins_text(
                pool_core::sat::round<std::int64_t>(double(prize) * (1 - std::pow(1 - z, 3.0f))));
            std::string line;
            if (prize_kind == 1)
                line = text::fill(text::pick(CUP), {amount});
            else if (prize_kind == 2)
                line = text::fill(text::pick(PRIZE), {amount});
            else
                line = text::fill("{} {}", {text::pick(POT), amount});
            const float l = z >= 1 ? a : 0.4f * a;
            const pool_platform::Rect cap{W / 2 - U / 2, py - hh / 2, U, hh};
            ui::capsule(cap, {0.33f + 0.67f * l, 0.6f + 0.17f * l, 1 - 0.76f * l, 1}, l);
            ui::coin(cap.x + 0.52f * hh, py, 0.34f * hh, 1, a);
            typeset::set_line(true, font, line, cap.x + 0.98f * hh, py, 0.58f * hh, fade(GOLD, a),
                              0, U - 1.15f * hh);
        }
    }
    const float by = places.breaker;
    // Clamped because it indexes names below.
    const std::size_t b = std::min<std::size_t>(breaker, 1);
    const std::string line = b == seat ? std::string(text::pick(YOU_BREAK))
                                       : text::fill(text::pick(THEY_BREAK), {names[b]});
    typeset::set_line(true, font, line, W / 2, by, 0.55f * K, fade(WHITE, a), 1, 0.9f * W);
}

} // namespace pool_client::fx
