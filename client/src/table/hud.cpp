/*
 * Draws the match display: a plate with a panel per player and the stake and caption between them,
 * a pill of potted balls, and the cards and coaching marks over the table. The panels function
 * builds the plate from the back forward: shadow, cached plate texture, one panel per seat, then
 * the middle section. The functions read a const Play, a Layout and the time now, so animation
 * comes from time differences and not from stored progress. CACHE is the state this code itself
 * keeps between calls. Positions are worked out left to right and mirrored at the last moment, so
 * Arabic shares the same layout numbers.
 */
#include "client/src/table/hud.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "client/src/kit/flags.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/table/balls.h"
#include "client/src/table/gear.h"
#include "client/src/table/play.h"
#include "client/src/table/tables.h"
#include "core/src/sat.h"
#include "core/src/table.h"
#include "core/src/trends.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

namespace pool_client::hud {

namespace {

namespace draw = pool_platform::draw;
using pool_core::rules::Game;
using pool_core::rules::Group;
using pool_core::rules::Mode;

// The entries of each row keep one language order: Russian, English, Chinese, Spanish, French,
// Arabic. An entry out of place would show the wrong language, and a lost {} would drop the name
// or number that text::fill puts there.
constexpr text::Row YOU = {"{} (вы)", "{} (you)", "{}（你）", "{} (tú)", "{} (vous)", "{} · أنت"};
constexpr text::Row SOLIDS = {"сплошные", "solids", "全色球", "lisas", "pleines", "الصلبة"};
constexpr text::Row STRIPES = {"полосатые", "stripes", "花色球", "rayadas", "rayées", "المخططة"};
constexpr text::Row BREAK = {"разбой", "break", "开球", "saque", "casse", "الافتتاح"};
constexpr text::Row OPEN = {"стол открыт",  "open table",    "球型未定",
                            "mesa abierta", "table ouverte", "الطاولة مفتوحة"};
constexpr text::Row REPLAY = {"● ПОВТОР",     "● REPLAY", "● 回放",
                              "● REPETICIÓN", "● REPLAY", "● إعادة"};
constexpr const text::Row& POT = text::rows::POT;
constexpr const text::Row& CUP = text::rows::CUP;
constexpr const text::Row& PRIZE = text::rows::PRIZE;
constexpr text::Row POTTED = {"Забиты:", "Potted:", "落袋：", "Entraron:", "Rentrées :", "دخلت:"};
constexpr text::Row NOTHING = {"Ничего не забито", "Nothing potted",       "没有球落袋",
                               "No entró ninguna", "Aucune bille rentrée", "لم تدخل أي كرة"};

constexpr Color LIGHT{0.96f, 0.965f, 1.0f, 1};
constexpr Color MUTED{0.62f, 0.68f, 0.84f, 1};
constexpr Color GOLD{1.0f, 0.77f, 0.24f, 1};
constexpr Color RED{1.0f, 0.36f, 0.42f, 1};

// Measures the visual form of the string at the size typeset::pixel_size gives, so the result is
// the width of the glyphs as shown and not of the raw text.
float width_of(bool heading, const pool_platform::text::Font& font, std::string_view s,
               float size) {
    const auto shown = typeset::visual(s);
    return typeset::measure(heading, font, shown.view(), typeset::pixel_size(size)).width;
}

// Mirrors x positions across the plate in Arabic.
struct Side {
    // Left edge and width of the strip that positions are mirrored within; potted reuses the type
    // with its pill in place of the plate.
    float x0, P;
    bool rtl;
    // Reflects about the middle of the strip. With x0 = 100 and P = 488, v = 108 becomes 580,
    // which is 8 from the right edge as 108 was 8 from the left. Pass each position through once,
    // since a second pass undoes the first.
    float x(float v) const { return rtl ? 2 * x0 + P - v : v; }
    // Alignment 0 left, 2 right, swapped when mirrored.
    std::uint8_t align(std::uint8_t a) const {
        // Centred text (1) stays centred under reflection; only the two edge alignments trade
        // places.
        if (!rtl || a == 1) return a;
        return a == 0 ? 2 : 0;
    }
};

// The rounded square of the photo, textured, or the initials square.
void face(const pool_platform::text::Font& font, const play::Play& p, std::size_t seat, float cx,
          float cy, float a, double now) {
    const auto path = ui::rsq_path(cx, cy, a, 0.53f * a);
    // A triangle fan: the centre plus 37 outline points, and 37 triangles. Both arrays are sized
    // for exactly that path length.
    std::array<draw::Vertex, 38> v;
    std::array<std::uint16_t, 37 * 3> idx;
    const auto tex = photos::reg().texture(p.avatars[seat], now);
    const auto paint = [&](const Color& top, const Color& bottom, bool uv) {
        const auto at = [&](Vec2 q) {
            // Share of the way down the square, 0 at the top edge and 1 at the bottom, which
            // drives the vertical gradient. The texture coordinates below use the same scaling, so
            // the whole picture spans the square.
            const float f = (q.y - (cy - a)) / (2 * a);
            const Color c{top.r + (bottom.r - top.r) * f, top.g + (bottom.g - top.g) * f,
                          top.b + (bottom.b - top.b) * f, 1};
            return draw::vertex(q.x, q.y, c, uv ? (q.x - (cx - a)) / (2 * a) : 0,
                                uv ? (q.y - (cy - a)) / (2 * a) : 0);
        };
        v[0] = at({cx, cy});
        for (std::size_t i = 0; i < 37; ++i) {
            v[i + 1] = at(path[i]);
            idx[3 * i] = 0;
            idx[3 * i + 1] = std::uint16_t(i + 1);
            // The last triangle closes the fan: for i = 36 it joins points 37 and 1, where i + 2
            // would index past the 38 vertices.
            idx[3 * i + 2] = std::uint16_t(i + 1 == 37 ? 1 : i + 2);
        }
    };
    // With a photo, both gradient ends are white so the fan adds no tint. Without one, the code
    // falls through to the initials.
    if (tex) {
        paint({1, 1, 1, 1}, {1, 1, 1, 1}, true);
        draw::mesh(v, idx, &*tex);
        return;
    }
    // The colour is chosen from the name, so a player keeps it from frame to frame. The top is 12%
    // nearer white and the bottom 12% darker: a channel of 0.5 runs from 0.56 to 0.44.
    const Color c = ui::AVATAR_PALETTE[std::size_t(ui::avatar_colour(p.names[seat]))];
    paint({c.r + 0.12f * (1 - c.r), c.g + 0.12f * (1 - c.g), c.b + 0.12f * (1 - c.b), 1},
          {0.88f * c.r, 0.88f * c.g, 0.88f * c.b, 1}, false);
    draw::mesh(v, idx);
    typeset::set_line(false, font, ui::initial(p.names[seat]), cx, cy, 0.9f * a, {1, 1, 1, 1}, 1,
                      1.6f * a);
}

// A row of balls from the avatar end of a text area.
void ball_row(balls::BallArt& art, const Side& sd, float area_x, float area_w, bool left_seat,
              float y, std::span<const std::uint8_t> balls, const Game& g, float r,
              std::optional<std::uint8_t> ringed, float e) {
    // Distance between ball centres, which leaves about 0.55 r of air between neighbours. A row of
    // n balls is (n - 1) steps plus one diameter, so seven balls take about 17.27 r.
    const float step = 2.5454545f * r;
    const float n = float(balls.size());
    const float row = (n - 1) * step + 2 * r;
    // Seat 0's avatar is on its right: the row ends there.
    float first = left_seat ? area_x + area_w - row + r : area_x + r;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const std::uint8_t b = balls[i];
        // The row is laid out unmirrored and each centre reflected on its own, so in Arabic the
        // order of the balls is reversed along with the position.
        const float x = sd.x(first + float(i) * step);
        // Balls no longer on the table stay in the row at 0.3 opacity, so the others do not shift
        // when one is potted. The size test comes first because g.balls may be shorter than the
        // ball number.
        const bool on = b < g.balls.size() && g.balls[b].has_value();
        art.lit(b, x, y, r, on ? 1.0f : 0.3f, balls::Light{}, fx::IDENTITY);
        if (ringed && *ringed == b) {
            const float th = std::max(0.06f * e, 1.5f);
            draw::poly_line(x, y, 30, 1.18f * r + th / 2, 0, th, GOLD);
        }
    }
}

// Draws one seat's avatar, turn ring, aura badge, name line and second line, each over what came
// before. Here cx is already mirrored, while ax is the unmirrored left edge of the text area and
// must go through sd at each use.
void panel(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
           const play::Play& p, const Side& sd, float y0, std::size_t seat, double now) {
    const float t = l.unit, e = 19.65f * t, a = 17 * t;
    const Game& g = p.game;
    const bool left = seat == 0;
    // The avatar centres at 158 and 330 add up to the plate width of 488, and the text areas 8 to
    // 128 and 360 to 480 mirror each other too. In Arabic the seats therefore swap places exactly.
    const float cx = sd.x(sd.x0 + (left ? 158 : 330) * t), cy = y0 + 25 * t;
    const float ax = sd.x0 + (left ? 8 : 360) * t, aw = 120 * t;
    // 1-2. Outline and plate.
    ui::rsq_stroke(cx, cy, 19 * t, 2 * t + 0.53f * a, 2 * t, 1, {0, 0, 0, 0.45f});
    // Margin of the dark square behind the photo. It is 2.04 t for a = 17 t, but at least 1.5 so
    // that it still shows on a small layout.
    const float m = std::max(0.12f * a, 1.5f);
    ui::rrect({cx - a - m, cy - a - m, 2 * (a + m), 2 * (a + m)}, m + 0.53f * a,
              {0.0431f, 0.0588f, 0.1647f, 1}, {0.0431f, 0.0588f, 0.1647f, 1});
    // 3-4. Photo or initials, and the frame.
    face(font, p, seat, cx, cy, a, now);
    gear::frame(cx, cy, a, p.gear[seat].frame, 1);
    // 5. The turn ring with the shot clock.
    // Not once the match is decided, which a winning shot is while it rolls.
    if (g.turn == seat && !p.decided()) {
        // Without a running clock the ring stays full and gold. The clock_s <= 0 case also keeps
        // the division below from dividing by zero.
        const bool clock = !(p.replay || p.link_down || p.spectator || p.clock_s <= 0);
        float frac = 1;
        Color c = GOLD;
        if (clock) {
            // Share of the time left. With a 30 s clock and 24 s gone it is 0.2, below a quarter,
            // so the ring turns red. The clamp holds it at 1 before clock_start and at 0 after
            // time runs out.
            frac = float(std::clamp(1 - (now - p.clock_start) / p.clock_s, 0.0, 1.0));
            if (frac < 0.25f) c = RED;
        }
        // Same size, corner and thickness as the dark outline drawn first, so the ring covers it
        // and the used part of the clock shows as the dark remainder.
        ui::rsq_stroke(cx, cy, 19 * t, 2 * t + 0.53f * a, 2 * t, frac, c);
    }
    // 6. Aura.
    if (const std::int64_t aura = p.trends.aura[seat]; aura != 0) {
        const std::string s = pool_core::trends::short_(aura);
        const float tw = width_of(true, font, s, 0.28f * e);
        // The badge grows with its text but is never narrower than 1.1 a, and its vertical centre
        // lies almost on the photo's lower edge. Being drawn after the ring, it covers the ring
        // there.
        const float w = std::max(1.1f * a, tw + 0.36f * e), h = 0.42f * e;
        const Rect r{cx - w / 2, cy + a - 0.231f * e, w, h};
        const Color b = aura > 0 ? Color{0.63f, 0.13f, 0.94f, 1} : Color{1.0f, 0.36f, 0.42f, 1};
        ui::rrect(r, 0.21f * e, {0.65f * b.r, 0.65f * b.g, 0.65f * b.b, 1},
                  {0.4f * b.r, 0.4f * b.g, 0.4f * b.b, 1});
        ui::rrect_line(
            r, 0.21f * e, std::max(0.04f * e, 1.0f),
            {b.r + 0.35f * (1 - b.r), b.g + 0.35f * (1 - b.g), b.b + 0.35f * (1 - b.b), 1});
        typeset::set_line(true, font, s, cx, r.y + h / 2, 0.28f * e, {1, 1, 1, 1}, 1, w);
    }
    // 7. Name line: flag at the avatar end, group label at the other.
    const float ny = y0 + 17 * t;
    // A spectator's p.seat does not mark a panel as their own, so neither name gets the "you"
    // wording.
    const bool own = seat == p.seat && !p.spectator;
    const std::string name = own ? text::fill(text::pick(YOU), {p.names[seat]}) : p.names[seat];
    // Stays 0 when the flag code has no index; the name then starts right at the avatar end with
    // no gap.
    float flag_w = 0;
    if (flags::index(p.flags[seat])) {
        flag_w = 0.7467f * e;
        const float fx0 = left ? ax + aw - flag_w : ax;
        // Reflects the flag's centre and then steps back half a width. Reflecting the left edge
        // would give the right edge: on a plate from 0 to 488, a flag over 100 to 114 must land on
        // 374 to 388.
        flags::draw(p.flags[seat],
                    {sd.x(fx0 + flag_w / 2) - flag_w / 2, ny - 0.28f * e, flag_w, 0.56f * e}, 1);
    }
    float group_w = 0;
    if (g.groups) {
        const bool solids = (*g.groups)[seat] == Group::Solids;
        const std::string_view label = text::pick(solids ? SOLIDS : STRIPES);
        // The label is measured so that the name at the other end can be cut short of it.
        group_w = width_of(false, font, label, 0.3f * e);
        typeset::set_line(false, font, label, sd.x(left ? ax : ax + aw), ny, 0.3f * e, MUTED,
                          sd.align(left ? 0 : 2), aw);
    }
    const float gap = flag_w > 0 ? flag_w + 0.2f * e : 0;
    // What flag and label leave for the name. At t = 1 with a flag and a label 40 wide: 120 - 18.6
    // - 40 - 5.9 = 55.5. The floor of e keeps the limit positive when a long label uses up the
    // area.
    const float nmax = std::max(aw - gap - group_w - (group_w > 0 ? 0.3f * e : 0), e);
    typeset::set_line(true, font, name, sd.x(left ? ax + aw - gap : ax + gap), ny, 0.66f * e, LIGHT,
                      sd.align(left ? 2 : 0), nmax);
    // 8. Second line.
    const float y2 = y0 + 34.5f * t;
    // Before there is a ball row to show, a word stands in its place: the break in either mode, or
    // the open table in eight-ball. Nine-ball after the break has its row at once, since it needs
    // no groups.
    if (!g.groups && (g.mode == Mode::Eight || g.breaking)) {
        // Centred on the row that will stand there: the group's balls, or the nine.
        const float n = g.mode == Mode::Nine ? 9.0f : g.rules.few ? 4.0f : 7.0f;
        // The divisor is the row length in radii plus a little slack, and 22.40909 is the same
        // formula for nine balls. With aw = 120 t, nine balls get r of about 5.35 t, while four or
        // seven reach the 5.5 t cap. The formula matches the ball rows below, so the word is
        // centred where they will appear.
        const float r = std::min(5.5f * t, g.mode == Mode::Nine ? aw / 22.40909f
                                                                : aw / (2.5454545f * n - 0.5f));
        const float row = (n - 1) * 2.5454545f * r + 2 * r;
        const float mid = left ? ax + aw - row / 2 : ax + row / 2;
        typeset::set_line(false, font, text::pick(g.breaking ? BREAK : OPEN), sd.x(mid), y2,
                          0.34f * e, MUTED, 1, aw);
    } else if (g.mode == Mode::Nine && !g.breaking) {
        static constexpr std::uint8_t nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        const float r = std::min(5.5f * t, aw / 22.40909f);
        const std::size_t low = g.lowest();
        std::optional<std::uint8_t> ringed;
        // The range test comes before the lookup, so when no ball from 1 to 9 remains, nothing is
        // ringed and the row is simply dim.
        if (low >= 1 && low <= 9 && g.balls[low]) ringed = std::uint8_t(low);
        ball_row(art, sd, ax, aw, left, y2, nine, g, r, ringed, e);
    } else if (g.groups) {
        const bool solids = (*g.groups)[seat] == Group::Solids;
        const std::size_t n = g.rules.few ? 4 : 7;
        std::array<std::uint8_t, 7> list{};
        // Solids are 1 to 7 and stripes 9 to 15; with few set, 1 to 4 and 9 to 12. The array
        // always has room for seven, so the row must be passed as a span of n or the unused zeros
        // would be drawn as balls.
        for (std::size_t i = 0; i < n; ++i) list[i] = std::uint8_t((solids ? 1 : 9) + i);
        const float r = std::min(5.5f * t, aw / (2.5454545f * float(n) - 0.5f));
        ball_row(art, sd, ax, aw, left, y2, std::span(list.data(), n), g, r, std::nullopt, e);
    }
}

// The caption of the middle section and its colour.
std::pair<std::string, Color> caption(const play::Play& p, double now) {
    // Picks by priority: a rewatch hides everything else, then a coach caption, then the ordinary
    // status. Status is green only while the match is open and it is this player's turn; otherwise
    // it is half-transparent white.
    const bool open = !p.decided();
    if (p.rewatch) return {std::string(text::pick(REPLAY)), {1, 0.478f, 0.431f, 1}};
    if (auto c = p.coach.caption(now)) return {std::string(*c), GOLD};
    const bool own = p.game.turn == p.seat && !p.spectator;
    return {p.status, open && own ? Color{0.31f, 0.82f, 0.545f, 1} : Color{1, 1, 1, 0.5f}};
}

void middle_section(const pool_platform::text::Font& font, const view::Layout& l,
                    const play::Play& p, float x0, float y0, double now) {
    const float t = l.unit, e = 19.65f * t;
    // 244 is half of the 488 plate width, so this section is centred in either direction and needs
    // no mirroring.
    const float mx = x0 + 244 * t, room = 96 * t - 0.1f * e;
    std::string stake;
    // A stake of 500 shows as 1500 on tables 30 to 64, as 500 on table 65 and as 1000 elsewhere.
    // With no stake the string stays empty, and the caption takes the middle of the plate.
    if (p.stake > 0) {
        if (p.table >= 30 && p.table <= 64)
            stake = text::fill(text::pick(CUP),
                               {ui::coins_text(pool_core::sat::mul<std::int64_t>(3, p.stake))});
        else if (p.table == 65)
            stake = text::fill(text::pick(PRIZE), {ui::coins_text(p.stake)});
        else
            stake = text::fill(
                "{} {}",
                {text::pick(POT), ui::coins_text(pool_core::sat::mul<std::int64_t>(2, p.stake))});
    }
    const Color stake_c{0.96f, 0.76f, 0.29f, 1};
    const auto [cap, colour] = caption(p, now);
    const bool has = !stake.empty();
    // Measured at the size each branch below draws with: 0.51 e under a stake, 0.42 e alone.
    // Change the sizes in both places or the test no longer matches the drawing.
    const float fits = width_of(false, font, cap, has ? 0.51f * e : 0.42f * e) <= room;
    if (fits) {
        if (has) {
            middle(stake, y0 + 17.5f * t, 0.76f * e, 0.43f * e, 0.3f * e, mx, font, stake_c, room);
            typeset::set_line(false, font, cap, mx, y0 + 35 * t, 0.51f * e, colour, 1, room);
        } else {
            typeset::set_line(false, font, cap, mx, y0 + 25 * t, 0.42f * e, colour, 1, room);
        }
        return;
    }
    // The caption is too long for one line, so the stake shrinks and moves up to free height for a
    // wrapped block.
    if (has)
        middle(stake, y0 + 12.5f * t, 0.62f * e, 0.35f * e, 0.25f * e, mx, font, stake_c, room);
    // The block gets what is left below the stake: at t = 1, from about 19.6 to 48.4. Its width bw
    // is larger than room, spreading slightly beyond the 96 t section.
    const float top = has ? y0 + 12.5f * t + 0.36f * e : y0 + 0.08f * e;
    const float bottom = y0 + 50 * t - 0.08f * e, bw = 96 * t + 0.8f * e;
    const typeset::Block b =
        typeset::fit_block(cap, bw, bottom - top, 0.46f * e, 0.3562341f * e, font);
    const float lh = 1.12f * b.size;
    // Centre of the first line. With two lines of height 10 about a middle of 34, the lines sit at
    // 29 and 39.
    const float y = (top + bottom) / 2 - lh * float(b.lines.size()) / 2 + lh / 2;
    for (std::size_t i = 0; i < b.lines.size(); ++i)
        typeset::set_line(false, font, b.lines[i], mx, y + lh * float(i), b.size, colour, 1, bw);
}

} // namespace

// The plate bitmap and the device-pixel size it was painted for. Being thread_local, each thread
// that draws has its own copy.
thread_local Plate CACHE;

// Paints the plate as rows of RGBA bytes from the top down; k is the length e in device pixels and
// sets the stripe spacing. Colour is not multiplied by alpha, and pixels outside the shape keep
// the zeros they start with.
std::vector<std::uint8_t> paint_plate(int pw, int ph, float k) {
    std::vector<std::uint8_t> px(std::size_t(pw) * std::size_t(ph) * 4, 0);
    const float W = float(pw), H = float(ph);
    for (int j = 0; j < ph; ++j) {
        const float y = float(j) + 0.5f, f = y / H;
        const float base[3] = {0.173f - 0.087f * f, 0.176f - 0.086f * f, 0.2f - 0.094f * f};
        for (int i = 0; i < pw; ++i) {
            const float x = float(i) + 0.5f;
            // Signed distance to a capsule with round ends of radius H / 2. For 488 by 50, q is 0
            // up to 219 pixels from the middle, so the long edges are straight, and beyond that
            // the ends curve. d is negative inside.
            const float q = std::max(std::abs(x - W / 2) + H / 2 - W / 2, 0.0f);
            const float d = std::sqrt(q * q + (y - H / 2) * (y - H / 2)) - H / 2;
            // Fades the edge over one pixel: opaque at half a pixel inside, half covered on the
            // outline, clear at half a pixel outside.
            const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (alpha <= 0) continue;
            // An elliptical highlight centred on the top edge. It adds 0.14 there and fades
            // linearly to nothing 0.35 W to the sides and 0.98 H down.
            const float ex = (x - W / 2) / (0.35f * W), ey = y / (0.98f * H);
            float L = 0.14f * std::max(1 - std::sqrt(ex * ex + ey * ey), 0.0f);
            // x + y is constant along a diagonal, so this lightens slanted stripes 0.1 k wide, one
            // every 0.36 k. The next line adds a thin bright rim along the upper half of the
            // outline.
            if (std::fmod(x + y, 0.36f * k) < 0.1f * k) L += 0.045f;
            if (y < H / 2 && d > -1.2f) L += 0.12f;
            std::uint8_t* o = &px[(std::size_t(j) * std::size_t(pw) + std::size_t(i)) * 4];
            for (int c = 0; c < 3; ++c) {
                // L moves the base colour toward white. Since the three additions reach at most
                // 0.305, highlights overlap without washing out.
                const float v = base[c] + (1 - base[c]) * L;
                o[c] = std::uint8_t(std::lround(255 * std::clamp(v, 0.0f, 1.0f)));
            }
            o[3] = std::uint8_t(std::lround(255 * alpha));
        }
    }
    return px;
}

void panels(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
            const play::Play& p, double now) {
    const float t = l.unit, W = l.size.x, e = 19.65f * t;
    // Practice has no players to show: it gets just a strip down to the tray line with a glow
    // below, and no plate.
    if (p.practice) {
        const float T = l.tray_line;
        ui::rrect({0, 0, W, T}, 0, {0.0235f, 0.0314f, 0.1098f, 0.95f},
                  {0.0471f, 0.0667f, 0.1961f, 0.92f});
        ui::rrect({0, T, W, 0.3f * l.font}, 0, {0.63f, 0.13f, 0.94f, 0.16f},
                  {0.63f, 0.13f, 0.94f, 0});
        draw::line(0, T, W, T, 1.5f, {0.33f, 0.305f, 0.97f, 0.7f});
        return;
    }
    // Width and left edge are rounded to whole units. The geo function rounds the same way, and
    // the two must agree for its rectangles to match what is drawn.
    const float P = std::round(488 * t), x0 = std::round((W - P) / 2), y0 = l.hud_top;
    ui::shadow({x0, y0, P, 50 * t}, 25 * t, 0.3f * e);
    const float dpi =
        pool_platform::window::dpi_scale() > 0 ? pool_platform::window::dpi_scale() : 1;
    // The bitmap is made in device pixels so it is not stretched: at t = 1 and a scale of 2 it is
    // 976 by 100. The minimum of 1 avoids an empty image on a tiny layout.
    const int pw = std::max(int(std::lround(P * dpi)), 1),
              ph = std::max(int(std::lround(50 * t * dpi)), 1);
    // Repaints only on a size change or when no texture is held, as the pixel loop is too costly
    // for each frame. Nothing is created while draw calls are being recorded; an existing texture
    // is then used as it is, whatever its size.
    if (!draw::recording() && (pw != CACHE.width || ph != CACHE.height || !CACHE.texture)) {
        CACHE.texture.reset();
        const auto px = paint_plate(pw, ph, 19.65f * t * dpi);
        CACHE.texture = draw::texture_rgba(px, pw, ph);
        CACHE.width = pw;
        CACHE.height = ph;
    }
    if (CACHE.texture) draw::texture_rect(*CACHE.texture, {x0, y0, P, 50 * t}, {1, 1, 1, 1});
    const Side sd{x0, P, ui::arabic()};
    for (std::size_t seat = 0; seat < 2; ++seat) panel(font, art, l, p, sd, y0, seat, now);
    if (!p.spectator) middle_section(font, l, p, x0, y0, now);
}

// Returns the pill's width and ball radius for a label tw wide and n balls. The radius shrinks to
// fit: with F = 20, s = 2, tw = 60, 15 balls get about 9.17 and fill the 406.4 limit, while 2
// balls keep the full 10. It stops at 0.2 F, so a very long list can still be wider than the pill.
std::pair<float, float> pill(float tw, std::size_t n, float F, float s) {
    const float most = 0.8f * 254 * s;
    if (n == 0) return {std::min(most, 1.2f * F + tw), 0.0f};
    const float r = std::min(
        std::clamp((most - tw - 1.5f * F) / (2.3f * float(n)), 0.2f * F, 0.5f * F), 0.5f * F);
    return {std::min(most, 1.2f * F + tw + float(n) * 2.3f * r + 0.3f * F), r};
}

void potted(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
            const play::Play& p, double now) {
    // No value means there is nothing to announce, while an empty list means a shot that potted
    // nothing, which has its own label.
    const auto list = p.pots_shown(now);
    if (!list) return;
    const float F = l.font, s = l.table_scale;
    const std::string_view label = text::pick(list->empty() ? NOTHING : POTTED);
    // The label is measured and drawn at this same z, so the balls start just after its end.
    const float z = std::round(std::max(0.5f * F, 6.0f));
    const float tw = width_of(false, font, label, z);
    const auto [w, r] = pill(tw, list->size(), F, s);
    const float h = 1.3f * F;
    const Rect box{l.table_at.x - w / 2, l.table_at.y - h / 2, w, h};
    ui::shadow(box, 0.65f * F, 0.2f * F);
    ui::rrect(box, 0.65f * F, {0.06f, 0.07f, 0.1f, 0.88f}, {0.03f, 0.04f, 0.06f, 0.88f});
    ui::rrect_line(box, 0.65f * F, 1.5f, {0.98f, 0.78f, 0.25f, 0.7f});
    const Side sd{box.x, box.w, ui::arabic()};
    typeset::set_line(false, font, label, sd.x(box.x + 0.6f * F), l.table_at.y, z, LIGHT,
                      sd.align(0), tw + 1);
    float x = box.x + 0.6f * F + tw + 0.3f * F + r;
    for (std::size_t b : *list) {
        // Stops before a ball would cross the pill's end, which can happen once pill has reached
        // its smallest radius.
        if (x > box.x + box.w - r) break;
        art.lit(std::uint8_t(b), sd.x(x), l.table_at.y, r, 1, balls::Light{}, fx::IDENTITY);
        x += 2.3f * r;
    }
}

// Tells whether a seat's panel stands on the left of the screen: seat 0 normally, seat 1 in
// Arabic, matching the mirroring in panel.
bool card_left(std::size_t seat) {
    return (seat == 0) != ui::arabic();
}

// Gives the plate's rectangles by screen side and not by seat, so there is no mirroring here;
// card_left links a seat to a side. The numbers repeat those in panel and middle_section and must
// change with them.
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

// Centres coin and text as one group about x. With k = 8, g = 6 and text 58 wide about 244, the
// group starts at 204, the coin's centre is at 212 and the text runs from 226 to 284. The coin
// stays to the left in Arabic too. The width is measured before max_width applies.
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

// Fractional part used as a repeating phase. Because of floor, negative input wraps upward too:
// -0.25 gives 0.75.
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
    // Past this test until - now is positive, so the fade below cannot go negative.
    if (!tr.caption || !(now < tr.until)) return;
    const double u = now - tr.shown_at;
    // The text grows from 0.6 to full size in the first 0.18 s, being at 0.8 after 0.09 s, and
    // fades during the last half second.
    const float k = 0.6f + 0.4f * float(std::min(u / 0.18, 1.0));
    const float f = float(std::min((tr.until - now) * 2, 1.0));
    Color c = tr.negative ? Color{1.0f, 0.35f, 0.35f, f} : Color{0.75f, 0.47f, 1.0f, f};
    if (tr.six) {
        // Swings the colour between gold (1, 0.84, 0.31) and pink (1, 0.35, 0.78), about once
        // every 0.63 s.
        const float q = 0.5f + 0.5f * float(std::sin(10 * u));
        c = {1, 0.84f - 0.49f * q, 0.31f + 0.47f * q, f};
    }
    const float F = l.font, s = l.table_scale;
    const float cx = l.table_at.x, y = l.table_at.y + 31.75f * s, mw = 0.9f * 254 * s;
    const float sh = std::max(0.06f * F, 1.5f);
    const Color shade{0, 0, 0, 0.75f * f};
    const std::string& title = tr.caption->first;
    // The shadow is drawn first, offset down and right, so the coloured text lies on top of it.
    typeset::set_line(true, font, title, cx + sh, y + sh, 1.5f * F * k, shade, 1, mw);
    typeset::set_line(true, font, title, cx, y, 1.5f * F * k, c, 1, mw);
    const std::string& sub = tr.caption->second;
    if (sub.empty()) return;
    // The offset uses the same k as the text size, so the second line keeps its relative distance
    // while the title grows.
    const float y2 = y + 1.15f * F * k;
    typeset::set_line(false, font, sub, cx + sh, y2 + sh, 0.6f * F * k, shade, 1, mw);
    typeset::set_line(false, font, sub, cx, y2, 0.6f * F * k, {1, 1, 1, f}, 1, mw);
}

// True while this player must still name a pocket: their turn, match undecided, shot not sent, a
// call required, none made and none forced. It also yields while the cue ball is being carried, so
// the card does not cover the spot where it is to be placed.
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
    // Full strength until 2.5 s after clock_start, then gone by 3.1 s; at 2.8 s it is 0.5. All
    // parts of the card are scaled by k so that they fade together.
    const float k = 1 - std::clamp(float((now - p.clock_start - 2.5) / 0.6), 0.0f, 1.0f);
    if (!(k > 0)) return;
    const float F = l.font, W = l.size.x;
    const float w = std::min(17 * F, 0.8f * W);
    const bool pots = p.pots_shown(now).has_value();
    // The pill of potted balls sits at the table centre and reaches 0.65 F below it. While it
    // shows, the card moves down 3 F, so its top is at 1.7 F and the two do not overlap.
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
        art.lit(nine ? 9 : 8, bx, by, br, k, balls::Light{balls::Light::Dropped}, fx::IDENTITY);
        x = card.x + 2.5f * F;
    }
    // Text width up to 0.5 F from the far edge. On a card 17 F wide that is 14 F beside the ball
    // and 15.8 F without it. It is worked out from the unmirrored x, so it holds for Arabic as
    // well.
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
    // This player's own lost connection takes priority over the opponent's, so one card at most is
    // shown.
    if (p.link_down) {
        line = text::pick(REJOINING);
    } else if (p.rival_away_until) {
        // Rounds up so that 4.2 s reads as 5 and 0 appears only when the time is over; the max
        // keeps it at 0 afterwards instead of counting below.
        const auto left =
            static_cast<long long>(std::ceil(std::max(*p.rival_away_until - now, 0.0)));
        const std::string n = std::to_string(left);
        line = text::fill(text::pick(AWAY), {std::string_view(n)});
    } else {
        return;
    }
    const float F = l.font, W = l.size.x;
    const float w = std::min(16 * F, 0.7f * W);
    const Rect card{(W - w) / 2, l.tray_line + 0.5f * F, w, 1.2f * F};
    ui::shadow(card, 0.6f * F, 0.25f * F);
    ui::rrect(card, 0.6f * F, {0.08f, 0.05f, 0.06f, 0.9f}, {0.04f, 0.03f, 0.04f, 0.9f});
    ui::rrect_line(card, 0.6f * F, 2, {0.95f, 0.3f, 0.3f, 1});
    typeset::set_line(false, font, line, card.x + w / 2, card.y + card.h / 2, 0.5f * F,
                      {0.96f, 0.965f, 1.0f, 1}, 1, w - F);
}

// Draws the current coaching step, in two passes: Pass::Over draws the rings around balls and
// returns, and any other pass draws the pocket and rail hints. The step follows from the time
// since co.start, each lasting STEP_S, so both passes agree when given the same now.
void lesson(const view::Layout& l, const play::Play& p, const pool_core::geom::Slots& slots,
            double r, Pass pass, double now) {
    const coach::Coach& co = p.coach;
    const double since = now - co.start;
    // Negative time must leave here, before the conversion to an unsigned step index below.
    if (co.steps.empty() || since < 0) return;
    const auto k = static_cast<std::size_t>(std::floor(since / coach::STEP_S));
    if (k >= co.steps.size()) return;
    const coach::Step& step = co.steps[k];
    const double t = since - coach::STEP_S * double(k);
    // Fades in over the first quarter second and out over the last half second, whichever is
    // lower.
    const float f = std::min(std::clamp(float(4 * t), 0.0f, 1.0f),
                             std::clamp(float(2 * (coach::STEP_S - t)), 0.0f, 1.0f));
    // Smooths the ends of the fade: 0.25 becomes about 0.16, while 0.5 stays 0.5.
    const float e = f * f * (3 - 2 * f);
    const Color hint = step.danger ? DANGER : CARD_GOLD;
    const float s = l.table_scale, lw = std::max(0.35f * s, 2.5f);
    const auto kind = p.game.rules.pockets;
    if (pass == Pass::Over) {
        for (std::size_t i = 0; i < step.balls.size(); ++i) {
            const std::size_t n = step.balls[i];
            // A step may name a ball that is no longer on the table; it is skipped and the others
            // still get their rings.
            if (n >= slots.size() || !slots[n]) continue;
            const Vec2 c = l.screen(*slots[n]);
            const float R = float(r) * s;
            // Each ball starts 0.06 s after the one before, and a cycle takes 0.9 s. Until its
            // start a ball's rings stand still at their first phases.
            const double F = std::max(t - 0.06 * double(i), 0.0) / 0.9;
            for (const double off : {0.0, 1.0 / 3, 2.0 / 3}) {
                const float phi = frac(F + off);
                // Three rings a third of a cycle apart grow from 1.15 to 2.5 ball radii, losing
                // opacity as they spread, so one is always on its way out.
                band(c.x, c.y, (1.15f + 1.35f * phi) * R, lw,
                     alpha(hint, 0.8f * std::pow(1 - phi, 1.5f) * e));
            }
            // Three bands with the same inner edge, from wide and faint to narrow and strong, make
            // a steady ring with a soft outer glow.
            band(c.x, c.y, 1.2f * R, 3 * lw, alpha(hint, 0.12f * e));
            band(c.x, c.y, 1.2f * R, 1.8f * lw, alpha(hint, 0.25f * e));
            band(c.x, c.y, 1.2f * R, lw, alpha(hint, 0.95f * e));
        }
        return;
    }
    if (step.pocket && *step.pocket < 6) {
        const tables::Hole h = tables::hole(kind, *step.pocket);
        const Vec2 c = l.screen(h.centre);
        // At least 8, so that the pulse stays visible when the table is drawn small.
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
            // Progress of one rail's flash. Each lasts 0.7 s and starts 0.2 s after the last, so
            // the light runs round the table and the sixth ends at 1.7 s.
            const double tau = (t - 0.2 * double(j)) / 0.7;
            // The highest starting index is 45, so the outline needs 46 points; the modulo below
            // then joins the last point to the first.
            if (tau < 0 || tau >= 1 || outline.size() < 46) continue;
            const Vec2 a = l.screen(outline[FROM[j]]);
            const Vec2 b = l.screen(outline[(FROM[j] + 1) % outline.size()]);
            // The sine rises from 0 to its peak halfway and back, so a flash has no hard start or
            // end. The floor of 0.6 keeps the first rails bright while the step is still fading
            // in.
            view::glow_line(a.x, a.y, b.x, b.y, std::max(0.9f * s, 4.0f), hint,
                            float(std::sin(3.141592653589793 * tau)) * std::max(e, 0.6f));
        }
    }
}

void scene_top(const pool_platform::text::Font& font, balls::BallArt& art, const view::Layout& l,
               const play::Play& p, double now) {
    // Later calls draw over earlier ones, so the connection card ends up on top. Each function
    // decides for itself whether it has something to show.
    aura(font, l, p, now);
    call_hint(font, art, l, p, now);
    link_card(font, l, p, now);
}

} // namespace pool_client::hud
