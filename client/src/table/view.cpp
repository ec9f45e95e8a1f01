/*
 * Paints the table scene of a match from a const play state. Layout::build fits the controls, the
 * table and the rack tube into the window and fixes the scale from table centimetres to pixels,
 * which the drawing code then reads. draw_play works out whose input counts, packs that into a
 * Frame and paints the layers back to front, so the order of its calls decides what covers what.
 * The aim code picks one of three pictures: predicted lines, a flight over the cloth, or a
 * straight guide. Between frames the code here keeps the controls' fade and the rail outlines,
 * both per thread.
 */
#include "client/src/table/view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/kit/ui.h"
#include "client/src/kit/web.h"
#include "client/src/table/balls.h"
#include "client/src/table/gear.h"
#include "client/src/table/hud.h"
#include "client/src/table/play.h"
#include "client/src/table/tables.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

namespace pool_client::view {

namespace draw = pool_platform::draw;
using pool_core::ladder::Line;
using pool_core::rules::Target;

// The shot controls' current opacity and the time of their last frame. controls() eases the first
// towards its target by the time passed since the second, so both have to outlive a frame.
thread_local std::pair<float, double> CTRL{1.0f, 0.0};

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// The shot controls' card titles, kept in capitals as the cards show them.
constexpr text::Row POWER = {"СИЛА", "POWER", "力度", "FUERZA", "FORCE", "القوة"};
constexpr text::Row SPIN = {"ВИНТ", "SPIN", "旋转", "EFECTO", "EFFET", "الدوران"};
constexpr text::Row FINE = {"ТОЧНО", "FINE", "微调", "FINO", "PRÉCIS", "دقيق"};
constexpr text::Row PULL = {"тяни ↓", "pull ↓", "下拉 ↓", "tira ↓", "tirez ↓", "اسحب ↓"};

// Blends 45 % of the colour with 55 % white: a channel at 0 becomes 0.55 and one at 1 stays 1. The
// alpha is the caller's, not the colour's.
Color light(const Color& c, float a) {
    return {0.45f * c.r + 0.55f, 0.45f * c.g + 0.55f, 0.45f * c.b + 0.55f, a};
}
float dist(Vec2 a, Vec2 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

void disc(float x, float y, float r, const Color& c) {
    draw::poly(x, y, 20, r, 0, c);
}
void ring(float x, float y, float r, float thick, const Color& c) {
    // The band from r outward by `thick`.
    draw::poly_line(x, y, 30, r + thick / 2, 0, thick, c);
}

// The cue ball and numbers above 15 are refused before the target is asked. The last branch takes
// whatever kind remains and reads its `ball`, so a new Target kind without that member would stop
// this from compiling.
bool legal_for(const pool_core::rules::Game& g, std::uint8_t seat, std::size_t ball) {
    if (ball == 0 || ball > 15) return false;
    const Target t = g.target(seat);
    return std::visit(
        [&](const auto& k) -> bool {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, Target::Break>)
                return true;
            else if constexpr (std::is_same_v<K, Target::Open>)
                return ball != 8;
            else if constexpr (std::is_same_v<K, Target::Group>)
                return k.group == pool_core::rules::Group::Solids ? ball < 8 : ball > 8;
            else if constexpr (std::is_same_v<K, Target::Eight>)
                return ball == 8;
            else
                return ball == k.ball;
        },
        t.kind);
}

} // namespace

// Works in design units on an area of 852 by 393, scaled by t to the tighter window axis. At
// exactly 852 by 393 without a rack: t = 1, e = 0, u = 1, f = 48, E = 117, F = 618, ht = 336 and
// the table's scale is 336 / 165 = 2.04 pixels per centimetre.
Layout Layout::build(float W, float H, RackSpec rs) {
    Layout l;
    const float t = std::min(W / 852.0f, H / 393.0f);
    const float ox = (W - 852 * t) / 2;
    // Spare height in design units; spare width goes into ox instead. As e grows to 30, u falls
    // from 1 to 0, and f shrinks by up to 40, widening the table's span. A window of 852 by 453
    // has e = 60, so u = 0, f = 12, F = 684 and ht = 376.
    const float e = std::max(H / t - 393.0f, 0.0f);
    const float u = 1 - std::min(e / 30.0f, 1.0f);
    const float f = 52 - 4 * u - std::min(e, 40.0f);
    const float E = 72 + f - 3 * u, F = 852 - 2 * E;
    const float top = 66 - 11 * u;
    const float amin = 316 + 20 * u, amax = amin + e;
    const float c = rs.shown ? 4.34f * rs.ball_r : 0.0f;
    // The height the table would need to fill the width F, held to what the window can give. The
    // clamp needs amin <= amax, which holds because e is never below 0.
    const float ht = std::clamp(165 * F / (291 + c), amin, amax);
    const float oy = (H - (393 - amin + ht) * t) / 2;
    const float y0 = oy + top * t, y1 = y0 + ht * t;
    const float xr = ox + (788 - f) * t;
    const float S = rs.shown ? 52 * t : 0.0f;
    const float hb = 188 * ht * t / 316;
    l.power_bar = {ox + (f + 17) * t, y0 + (ht * t - hb) / 2, 30 * t, hb};
    l.spin_at = {xr + 32 * t, y0 + 52 * t};
    l.lift_box = {xr + 6 * t, y0 + 85 * t, 52 * t, 34 * t};
    l.fine_strip = {xr + 12 * t, y0 + 168 * t, 40 * t, std::max(ht * t - 202 * t - S, 10 * t)};
    const float by = oy + (9 - 7 * u) * t;
    l.top_buttons = {Rect{ox + 708 * t, by, 44 * t, 44 * t}, Rect{ox + 760 * t, by, 44 * t, 44 * t},
                     Rect{ox + 48 * t, by, 44 * t, 44 * t}};
    l.power_panel = {ox + f * t, y0, 64 * t, ht * t};
    l.spin_panel = {xr, y0, 64 * t, 128 * t};
    l.fine_panel = {xr, y0 + 136 * t, 64 * t, ht * t - 136 * t - S};
    if (rs.shown) l.corner_box = Rect{xr, y1 - 44 * t, 64 * t, 44 * t};
    l.size = {W, H};
    // The text unit follows the shorter window side and not t: 393 gives 19.65, and very small or
    // large windows stop at 14 and 60.
    l.font = std::clamp(std::min(W, H) / 20, 14.0f, 60.0f);
    // Height and width each propose a scale and the smaller one wins, so the table fits both ways.
    // The rack's room c is in centimetres and therefore counts with the table's 291. The floor of
    // 0.5 keeps later divisions by the scale finite.
    const float M = std::max(std::min(ht * t / 165, F * t / (291 + c)), 0.5f);
    l.table_scale = M;
    // The table sits centred until the free space at its left is too narrow for the rack, then
    // moves right by the shortfall. With ball_r = 4 at 852 by 393: c M = 34.8, free space 17.4,
    // shift 17.4, which puts the table's right edge on E + F = 735.
    l.table_at = {ox + E * t + F * t / 2 + std::max(0.0f, c * M - (F * t / 2 - 145.5f * M)),
                  (y0 + y1) / 2};
    if (rs.shown) {
        const double n = rs.slots + 0.3;
        // The tube's length is n pitches of 2.04 r plus its ends, and it has to fit the table's
        // 165 cm. For 15 slots n is 15.3 and r may reach 165 / 34.95 = 4.72 cm; a larger ball is
        // drawn smaller in the tube.
        const float r = std::min(rs.ball_r * M, float(165 * M / (2.04 * n + 3.74)));
        // The tube starts beside the table's lower left corner. Screen y grows downwards, so the
        // step {0, -1} climbs along the table and {1, 0} then turns right over its top.
        l.rack =
            RackGeo{{l.table_at.x - 145.5f * M - 2.3f * r, l.table_at.y + 82.5f * M - 1.72f * r},
                    {0, -1},
                    {1, 0},
                    n,
                    r};
    }
    l.tray_line = 2.2f * l.font;
    l.spin_r = 26 * t;
    l.area_left = ox + E * t;
    l.unit = t;
    l.hud_below = oy + (62 - 9 * u) * t;
    l.hud_top = oy + (6 - 4 * u) * t;
    return l;
}

// A spectator's seat says nothing about the shot, so the player on turn is judged instead.
// legal_other does the same, and the two agree for spectators.
bool legal_own(const play::Play& p, std::size_t ball) {
    return legal_for(p.game, p.spectator ? p.game.turn : p.seat, ball);
}
bool legal_other(const play::Play& p, std::size_t ball) {
    return legal_for(p.game, p.spectator ? p.game.turn : std::uint8_t(1 - p.seat), ball);
}

Color ball_colour(std::size_t ball) {
    static constexpr std::array<std::array<int, 3>, 9> T = {{{140, 236, 255},
                                                             {255, 216, 46},
                                                             {70, 150, 255},
                                                             {255, 64, 72},
                                                             {196, 100, 255},
                                                             {255, 146, 36},
                                                             {48, 236, 128},
                                                             {255, 84, 132},
                                                             {236, 232, 255}}};
    // Balls 9 to 15 share the colours of 1 to 7, so 9 gives entry 1 and 15 gives entry 7. Index 0
    // is the cue ball's; a number above 15 falls back to entry 7 instead of reading past the
    // table.
    const std::size_t i = ball <= 8 ? ball : ball <= 15 ? ball - 8 : 7;
    return {T[i][0] / 255.0f, T[i][1] / 255.0f, T[i][2] / 255.0f, 1};
}

// Four wide, faint passes build the halo under a bright core of width g. The halo gets its end
// disc only at the second point, so in a chain of pieces the joint's halo disc is laid once, by
// the piece that ends there.
void glow_line(float x0, float y0, float x1, float y1, float g, const Color& c, float f) {
    const float w[4] = {8, 5, 3, 1.8f}, a[4] = {0.06f, 0.11f, 0.20f, 0.38f};
    for (int i = 0; i < 4; ++i) {
        const Color h{c.r, c.g, c.b, a[i] * f};
        draw::line(x0, y0, x1, y1, w[i] * g, h);
        disc(x1, y1, w[i] * g / 2, h);
    }
    const Color core = light(c, 0.95f * f);
    draw::line(x0, y0, x1, y1, g, core);
    disc(x0, y0, g / 2, core);
    disc(x1, y1, g / 2, core);
}

void glow_ring(float x, float y, float r, float d, const Color& c) {
    const float k[4] = {5.6f, 3.5f, 2.1f, 1.26f}, a[4] = {0.06f, 0.11f, 0.20f, 0.38f};
    // ring() grows outwards from r, so all four halo bands share their inner edge and only their
    // outer edges differ; the ring's inside stays clear but for the faint disc below.
    for (int i = 0; i < 4; ++i) ring(x, y, r, k[i] * d, {c.r, c.g, c.b, a[i]});
    disc(x, y, r, {c.r, c.g, c.b, 0.10f});
    ring(x, y, r, d, light(c, 0.95f));
}

// Draws the cue ball's way after contact, L centimetres long. The predicted points are followed
// when they begin within 1.5 cm of the contact; otherwise a straight ray along `dir` stands in,
// and a zero `dir` draws nothing.
void cue_off(const Layout& l, V2 from, std::optional<std::span<const V2>> points, V2 dir, double L,
             float w) {
    std::vector<V2> poly;
    if (points && !points->empty() &&
        std::hypot((*points)[0].x - from.x, (*points)[0].y - from.y) <= 1.5) {
        const auto& pts = *points;
        poly.push_back(pts[0]);
        double acc = 0;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            const double seg = std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
            // Whole pieces are taken while they stay short of L; the piece that reaches L is cut
            // and ends the walk. With L = 10 and pieces of 6 and 8, 4 remain for the second, so k
            // = 0.5 and the line stops at its middle.
            if (acc + seg < L) {
                poly.push_back(pts[i]);
                acc += seg;
                continue;
            }
            const double rest = L - acc;
            if (rest > 0 && seg > 0) {
                const double k = rest / seg;
                poly.push_back({pts[i - 1].x + (pts[i].x - pts[i - 1].x) * k,
                                pts[i - 1].y + (pts[i].y - pts[i - 1].y) * k});
            }
            break;
        }
    } else {
        if (dir.x == 0 && dir.y == 0) return;
        poly = {from, {from.x + L * dir.x, from.y + L * dir.y}};
    }
    // Points are turned into screen positions only here, so the length above is measured in
    // centimetres and does not depend on the window. A list with a single point, as L = 0 leaves
    // it, draws nothing.
    for (std::size_t i = 1; i < poly.size(); ++i) {
        const Vec2 a = l.screen(poly[i - 1]), b = l.screen(poly[i]);
        glow_line(a.x, a.y, b.x, b.y, 0.75f * w, {1, 1, 1, 1}, 0.55f);
    }
}

namespace {

const Color CYAN{140 / 255.0f, 236 / 255.0f, 1, 1};
const Color RED{0.95f, 0.30f, 0.30f, 1};

// The factor on the lengths after contact. Stub and Off both give 0, and draw_guide also returns
// for them before it draws anything beyond the contact.
float bounce_h(Line b) {
    return b == Line::Full ? 1.0f : b == Line::Half ? 0.5f : 0.0f;
}

void cross(Vec2 b, float o, float w) {
    glow_line(b.x - o, b.y - o, b.x + o, b.y + o, w, RED, 1);
    glow_line(b.x - o, b.y + o, b.x + o, b.y - o, w, RED, 1);
}

} // namespace

// Draws the straight aim to a cushion or a ball. `aim` decides how much is told: Stub and Half
// show a shortened line, Full adds the ring at the contact, the verdict on the ball and, depending
// on `bounce`, the ways after it.
void draw_guide(const Layout& l, const pool_core::guide::Guide& g,
                const pool_core::geom::Slots& slots, bool legal, Line aim, Line bounce, double R,
                std::optional<std::span<const V2>> rebound, double spin, double now) {
    using pool_core::guide::Guide;
    if (aim == Line::Off) return;
    const auto* rail = g.as<Guide::Rail>();
    const auto* hit = g.as<Guide::Ball>();
    if (!rail && !hit) return;
    const float s = l.table_scale;
    const float w = std::max(0.45f * s, 2.5f);
    Color col = CYAN;
    // Legality shows through the colour at Full alone. The shorter levels stay cyan, so they do
    // not reveal that the aimed ball is wrong.
    if (aim == Line::Full && hit) col = legal ? ball_colour(hit->ball) : RED;
    const V2 from = rail ? rail->from : hit->from, to = rail ? rail->to : hit->to;
    const Vec2 A = l.screen(from), B = l.screen(to);
    const float ab = dist(A, B);
    Vec2 u{(B.x - A.x) / ab, (B.y - A.y) / ab};
    // Start and contact on the same spot divide 0 by 0; the direction then becomes zero, so that
    // no NaN reaches the drawing calls.
    if (!std::isfinite(u.x) || !std::isfinite(u.y)) u = {0, 0};
    // The line begins at the cue ball's edge, one radius from its centre. When the contact is
    // nearer than that, k is cut to the distance, C falls on B and the line has no length instead
    // of pointing backwards.
    const float k = std::min(s * float(R), ab);
    const Vec2 C{A.x + u.x * k, A.y + u.y * k};
    const float cb = dist(C, B);
    Vec2 E = B;
    if (aim == Line::Half) E = {C.x + (B.x - C.x) / 2, C.y + (B.y - C.y) / 2};
    if (aim == Line::Stub) {
        // Stub reaches 12 cm beyond the ball's edge, or to the contact if that comes sooner. cb
        // can be 0 here, which needs the same guard as above.
        Vec2 u2{(B.x - C.x) / cb, (B.y - C.y) / cb};
        if (!std::isfinite(u2.x) || !std::isfinite(u2.y)) u2 = {0, 0};
        const float m = std::min(12 * s, cb);
        E = {C.x + u2.x * m, C.y + u2.y * m};
    }
    glow_line(C.x, C.y, E.x, E.y, w, col, 1);
    const float ce = dist(C, E), step = 9 * s;
    // Dots 9 cm apart run towards the contact at 14 cm a second, one gap in about 0.64 s. The
    // phase wraps after exactly one gap, where the next dot has taken the place of the last, so no
    // jump is seen.
    if (ce > step && step > 0) {
        // In double precision: after hours a float clock makes the dots jump.
        const double phase = std::fmod(now * 14.0 * double(s), double(step));
        const Vec2 d{(E.x - C.x) / ce, (E.y - C.y) / ce};
        for (double at = phase; at < ce; at += step) {
            disc(C.x + d.x * float(at), C.y + d.y * float(at), 1.1f * w, light(col, 0.55f));
        }
    }
    if (aim != Line::Full) return;
    glow_ring(B.x, B.y, s * float(R), 0.8f * w, col);
    const float H = bounce_h(bounce);
    if (rail) {
        V2 d{to.x - from.x, to.y - from.y};
        const double dl = std::hypot(d.x, d.y);
        d = {d.x / dl, d.y / dl};
        if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
        double n = 0;
        // A ball touches a cushion when its centre is one radius short of 127 or 63.5; the small
        // tolerance absorbs rounding. The component into the cushion flips and n keeps its size.
        // Touching both at once sends the ball straight back with n = 1.
        if (std::abs(to.x) >= 127 - R - 0.000001) {
            d.x = -d.x;
            n = std::abs(d.x);
            if (std::abs(to.y) >= 63.5 - R - 0.000001) {
                d.y = -d.y;
                n = 1;
            }
        } else if (std::abs(to.y) >= 63.5 - R - 0.000001) {
            d.y = -d.y;
            n = std::abs(d.y);
        } else {
            // A contact on neither cushion line has no simple mirror direction, so the ring at the
            // contact is the last thing drawn.
            return;
        }
        if (bounce == Line::Stub || bounce == Line::Off) return;
        // The flatter the ball meets the cushion, or the more spin it has, the longer the line.
        // With Full and no spin, n = 1 gives 6 cm and n = 0.6 gives 6 + 22 * 0.4 = 14.8 cm; Half
        // draws 7.4 cm of the latter.
        const double L = H * (6 + 22 * std::max(1 - n, std::clamp(spin, 0.0, 1.0)));
        cue_off(l, to, rebound, d, L, w);
        return;
    }
    // A wrong ball gets a cross and nothing after it, so neither ball's further way is shown for
    // it.
    if (!legal) {
        cross(B, 0.6f * float(R) * s, w);
        return;
    }
    if (bounce == Line::Stub || bounce == Line::Off) return;
    // The object ball's place comes from `slots`, so both the index and the slot are checked
    // first; if the slot is empty, its line is left out and the cue ball's is still drawn.
    if (hit->ball < 16 && slots[hit->ball]) {
        const V2 P = *slots[hit->ball];
        const V2 d = hit->obj_dir;
        // The line starts at the object ball's edge and grows with the fullness of the hit. At
        // Full, a dead-on hit (1) shows 38 cm past the edge; at Half, a hit of 0.5 shows (15 + 8)
        // / 2 = 11.5 cm.
        const double far = (30 * hit->full + 8) * H + R;
        const Vec2 a = l.screen({P.x + R * d.x, P.y + R * d.y});
        const Vec2 b = l.screen({P.x + far * d.x, P.y + far * d.y});
        glow_line(a.x, a.y, b.x, b.y, w, col, 1);
    }
    // Here it is the other way round: a thin hit leaves the cue ball more way. A fullness of 0.25
    // without spin gives 6 + 22 * 0.75 = 22.5 cm at Full.
    const double L = H * (6 + 22 * std::max(1 - hit->full, std::clamp(spin, 0.0, 1.0)));
    cue_off(l, to, rebound, hit->cue_dir, L, w);
}

// The counterpart of draw_guide for a path with heights. The path is drawn twice: dashes on the
// cloth where the ball passes over it, and a glowing line lifted by the height. A path of fewer
// than two points draws nothing.
void draw_flight(const Layout& l, const lines::Flight& f, bool legal, Line aim, double R) {
    if (aim == Line::Off || f.path.size() < 2) return;
    const float s = l.table_scale;
    const float w = std::max(0.45f * s, 2.5f);
    const bool at_ball = f.hit.has_value();
    Color col = CYAN;
    if (aim == Line::Full && at_ball) col = legal ? ball_colour(f.hit->ball) : RED;
    double total = 0;
    for (std::size_t i = 1; i < f.path.size(); ++i) {
        total += std::hypot(f.path[i][0] - f.path[i - 1][0], f.path[i][1] - f.path[i - 1][1]);
    }
    // How far along the cloth the drawing goes. Stub adds R to its 12 cm because the path starts
    // at the ball's centre, while draw_guide starts at its edge.
    double m = total;
    if (aim == Line::Half) m = total / 2;
    if (aim == Line::Stub) m = R + 12;
    // Height becomes an upward shift on the screen that flattens out: 30 cm lifts by 24 / 1.25 =
    // 19.2 cm, and no height lifts by more than 96. ball_layer shifts flying balls by the same
    // formula, so the ball follows this line.
    const auto raised = [&](double x, double y, double z) {
        const Vec2 p = l.screen({x, y});
        const double zz = std::max(z, 0.0);
        return Vec2{p.x, p.y - float(0.8 * zz / (1 + zz / 120)) * s};
    };
    double walked = 0;
    for (std::size_t i = 1; i < f.path.size() && walked < m; ++i) {
        const auto& p = f.path[i - 1];
        const auto& q = f.path[i];
        const double b = std::hypot(q[0] - p[0], q[1] - p[1]);
        // A piece with no ground length would divide by zero below. Written this way, the test
        // skips a NaN length too.
        if (!(b > 0)) continue;
        // The piece that passes m is cut at it, and its height is cut by the same share. With 10
        // cm left of a 40 cm piece, k = 0.25 and the end gets a quarter of the rise.
        const double k = std::min((m - walked) / b, 1.0);
        const double ex = p[0] + k * (q[0] - p[0]), ey = p[1] + k * (q[1] - p[1]),
                     ez = p[2] + k * (q[2] - p[2]);
        const Vec2 g0 = l.screen({p[0], p[1]}), g1 = l.screen({ex, ey});
        const float gl = dist(g0, g1);
        if (gl >= 0.5f) {
            const Vec2 d{(g1.x - g0.x) / gl, (g1.y - g0.y) / gl};
            // Dashes of 1.6 cm repeat every 3 cm, starting anew with each piece; the last one is
            // cut at the piece's end. Pieces under half a pixel are left out, which also avoids
            // dividing by a tiny length.
            for (float a = 0; a < gl; a += 3.0f * s) {
                const float e = std::min(a + 1.6f * s, gl);
                draw::line(g0.x + d.x * a, g0.y + d.y * a, g0.x + d.x * e, g0.y + d.y * e,
                           std::max(0.22f * s, 1.5f), {0, 0, 0, 0.45f});
            }
        }
        const Vec2 r0 = raised(p[0], p[1], p[2]), r1 = raised(ex, ey, ez);
        if (p[2] > 0.05 || ez > 0.05)
            glow_line(r0.x, r0.y, r1.x, r1.y, 0.85f * w, col, 0.9f);
        else
            glow_line(r0.x, r0.y, r1.x, r1.y, 0.7f * w, col, 0.75f);
        walked += b * k;
    }
    // A landing carries no distance of its own, so the nearest path point supplies it: `acc` is
    // the ground length up to point i and `at` its value at the best match. The mark then appears
    // only if the drawn part reaches that far.
    for (const V2& land : f.landings) {
        double best = 1e300, acc = 0, at = 0;
        for (std::size_t i = 0; i + 1 < f.path.size(); ++i) {
            if (i > 0) {
                acc += std::hypot(f.path[i][0] - f.path[i - 1][0], f.path[i][1] - f.path[i - 1][1]);
            }
            const double d = std::hypot(f.path[i][0] - land.x, f.path[i][1] - land.y);
            if (d < best) {
                best = d;
                at = acc;
            }
        }
        if (at <= m) {
            const Vec2 c = l.screen(land);
            ring(c.x, c.y, 0.7f * float(R) * s, 0.6f * w, light(col, 0.85f));
        }
    }
    if (aim != Line::Full) return;
    const auto& e = f.path.back();
    const Vec2 end = raised(e[0], e[1], e[2]);
    if (at_ball && legal)
        glow_ring(end.x, end.y, s * float(R), 0.8f * w, col);
    else if (at_ball)
        cross(end, 0.6f * float(R) * s, w);
    else
        ring(end.x, end.y, 0.7f * float(R) * s, 0.6f * w, light(col, 0.7f));
}

namespace {

using pool_core::rules::Game;
using pool_core::rules::Group;
using pool_core::rules::InHand;
using pool_core::rules::Mode;

// Smooth step from 0 to 1 with a flat start and end: 0.25 gives 0.156 and 0.5 gives 0.5. It is
// meant for 0 to 1, and the callers clamp first.
float ss(float x) {
    return x * x * (3 - 2 * x);
}

std::size_t background_of(std::uint8_t id) {
    // Pictures 1 to 4 as 0-based indices.
    if (id < 30) return 0;
    if (id < 60) return 2;
    if (id < 65) return 3;
    if (id == 65) return 1;
    if (id == 66) return 3;
    return 0;
}

// Whether `seat` must name a pocket before shooting. With call_all that holds after the break;
// with call_last it starts when the eight is the seat's target or, in the other modes, when the
// nine is the lowest ball left.
bool call_needed(const Game& g, std::uint8_t seat) {
    if (g.breaking || g.winner) return false;
    if (g.rules.call_all) return true;
    if (!g.rules.call_last) return false;
    if (g.mode == Mode::Eight) return std::holds_alternative<Target::Eight>(g.target(seat).kind);
    return g.lowest() == 9;
}

// The time-dependent state that several layers share.
struct Frame {
    // The layout and the play state are held by reference, so a Frame may not outlive the
    // draw_play call that builds it.
    const Layout& l;
    const play::Play& p;
    double now;
    float s;
    float R; // cm
    bool input_active;
    // Input is active and a required call has been made or is forced. Besides the cue and aim, it
    // also decides whether the shot controls stand at full strength.
    bool cue_shown;
    bool call_wanted;
    // One of the players is moving the cue ball by hand. It then loses its shadow and its usual
    // turn in the ball loop, and is drawn larger on top.
    bool carried;
};

void pocket_marks(const Frame& f) {
    const auto kind = f.p.game.rules.pockets;
    const auto shown = f.p.shown_call();
    const float s = f.s;
    const float pp = 0.5f + 0.5f * std::sin(5 * float(f.now));
    for (std::uint8_t k = 0; k < 6; ++k) {
        const auto h = tables::hole(kind, k);
        const Vec2 c = f.l.screen(h.centre);
        // The called pocket gets the red target whether or not a call is still wanted; the others
        // pulse in gold only while one is.
        if (shown && *shown == k) {
            const Color red{1, 0.13f, 0.17f, 1};
            const float r = std::max(float(h.radius) * s, 8.0f), a = std::max(0.35f * s, 2.5f);
            // The phase runs from 0 to 1 in 1.3 s; g follows it as a cosine, 1 at both ends and 0
            // halfway, so brightness has no break where the phase wraps.
            const float ph = float(std::fmod(f.now / 1.3, 1.0));
            const float g = 0.5f + 0.5f * std::cos(2 * PI * ph), u = 0.6f + 0.4f * g,
                        v = 0.5f + 0.5f * g;
            const float rr[4] = {1.1f, 1.06f, 1.03f, 1}, th[4] = {3.2f, 2.2f, 1.4f, 1},
                        al[4] = {0.07f * u, 0.12f * u, 0.2f * u, 0.7f + 0.3f * g};
            for (int i = 0; i < 4; ++i)
                ring(c.x, c.y, rr[i] * r, th[i] * a, {red.r, red.g, red.b, al[i]});
            // Two waves half a cycle apart, so one is under way while the other starts. Each grows
            // from 0.28 r to r, fades in over the first 12 % of its life and is gone at the end.
            for (float k2 : {ph, float(std::fmod(ph + 0.5, 1.0))}) {
                const float al2 = 0.9f * std::min(k2 / 0.12f, 1.0f) * std::pow(1 - k2, 1.6f);
                ring(c.x, c.y, (0.28f + 0.72f * k2) * r, a, {red.r, red.g, red.b, al2});
            }
            disc(c.x, c.y, 0.42f * r, {red.r, red.g, red.b, 0.08f * v});
            disc(c.x, c.y, 0.32f * r, {red.r, red.g, red.b, 0.16f * v});
            disc(c.x, c.y, 0.25f * r, {red.r, red.g, red.b, 0.3f * v});
            disc(c.x, c.y, (0.6f + 0.3f * g) * 0.2f * r, {1.0f, 0.6085f, 0.6265f, 0.9025f});
        } else if (f.call_wanted) {
            ring(c.x, c.y, (1 + 0.12f * pp) * 9.35f * s, std::max(0.7f * s, 3.0f),
                 {0.98f, 0.78f, 0.25f, 0.55f + 0.45f * pp});
        }
    }
}

// An axis-aligned box in table centimetres.
struct Box {
    double x0, x1, y0, y1;
};

// The same area as the boxes given, in boxes that do not overlap: one column
// between each two neighbouring vertical edges, its covered runs merged.
std::vector<Box> disjoint(const std::vector<Box>& boxes) {
    std::vector<double> xs;
    for (const Box& b : boxes) xs.insert(xs.end(), {b.x0, b.x1});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Box> out;
    std::vector<std::pair<double, double>> runs;
    // Quads that overlap would shade the shared pixels twice. Boxes 0..4 by 0..4 and 2..6 by 2..6
    // have the edges 0, 2, 4 and 6: the outer columns keep one run, and the middle one merges both
    // into 0..6, which makes three boxes.
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const double a = xs[k], b = xs[k + 1];
        runs.clear();
        for (const Box& q : boxes)
            if (q.x0 <= a && q.x1 >= b && q.y0 < q.y1) runs.push_back({q.y0, q.y1});
        std::sort(runs.begin(), runs.end());
        // Runs are sorted by their lower end, so one pass merges them: the inner loop takes in
        // those that begin at or before the current top. It advances i itself, which is why the
        // outer loop has no step.
        for (std::size_t i = 0; i < runs.size();) {
            double y0 = runs[i].first, y1 = runs[i].second;
            for (++i; i < runs.size() && runs[i].first <= y1; ++i)
                y1 = std::max(y1, runs[i].second);
            out.push_back({a, b, y0, y1});
        }
    }
    return out;
}

// Shadows for balls lying on the cloth, within 0.05 cm of height 0. ball_layer draws the shadow of
// a flying ball itself. A carried cue ball and a ball dragged from the tray get none.
void shadows(const Frame& f, balls::BallArt& art, const pool_core::geom::Slots& slots,
             const std::array<double, 16>& z) {
    std::array<float, 32> packed{};
    // Unused places hold a point far off the table, so they are not mistaken for a ball at the
    // centre, as zeros would be.
    packed.fill(-999);
    std::vector<V2> list;
    for (std::size_t i = 0; i < 16; ++i) {
        if (!slots[i] || (i == 0 && f.carried) || std::abs(z[i]) >= 0.05) continue;
        if (f.p.tray_drag && f.p.tray_drag->first == i) continue;
        list.push_back(*slots[i]);
    }
    const float s = f.s, R = f.R;
    const Vec2 c = f.l.table_at;
    if (art.shadow && art.sphere && art.atlas) {
        // The material moves each umbra away from the light itself.
        for (std::size_t i = 0; i < list.size() && i < 16; ++i) {
            packed[2 * i] = float(list[i].x);
            packed[2 * i + 1] = float(list[i].y);
        }
        const std::array<float, 4> cfg{R, 127, 63.5f, 0}, size{278, 151, 0.65f, 0};
        draw::set_uniform_vec4s(*art.shadow, "Balls", packed);
        draw::set_uniform(*art.shadow, "Cfg", cfg);
        draw::set_uniform(*art.shadow, "Size", size);
        // Not one quad over the whole table: a square of 4 R around each ball
        // holds all of its moved umbra, and the software renderer pays per
        // pixel (the whole-table quad made its frames about 2.4 times longer).
        std::vector<Box> squares;
        for (std::size_t i = 0; i < list.size() && i < 16; ++i) {
            // Squares are cut to the 278 by 151 cm area the texture coordinates span. One lying
            // wholly outside ends up with its sides swapped, and disjoint() drops it.
            squares.push_back(
                {std::max(list[i].x - 2 * R, -139.0), std::min(list[i].x + 2 * R, 139.0),
                 std::max(list[i].y - 2 * R, -75.5), std::min(list[i].y + 2 * R, 75.5)});
        }
        std::vector<draw::Vertex> v;
        std::vector<std::uint16_t> idx;
        for (const Box& q : disjoint(squares)) {
            const auto corner = [&](double x, double y) {
                // The corner (-139, 75.5) maps to (0, 0) and (139, -75.5) to (1, 1). The second
                // coordinate is flipped because table y grows upwards.
                const Vec2 at = f.l.screen({x, y});
                return draw::Vertex{at.x, at.y, float((x + 139) / 278), float((75.5 - y) / 151)};
            };
            // Sixteen squares make at most 31 columns of at most 16 runs, so 496 boxes and 1984
            // corners; the 16-bit indices cannot overflow.
            const std::uint16_t b = std::uint16_t(v.size());
            v.insert(v.end(), {corner(q.x0, q.y1), corner(q.x1, q.y1), corner(q.x1, q.y0),
                               corner(q.x0, q.y0)});
            idx.insert(idx.end(), {b, std::uint16_t(b + 1), std::uint16_t(b + 2), b,
                                   std::uint16_t(b + 2), std::uint16_t(b + 3)});
        }
        draw::use_material(*art.shadow);
        draw::mesh(v, idx, &*art.atlas);
        draw::use_default();
        return;
    }
    // The fallback when a piece of the shadow art is absent: two ellipses per ball, stretched away
    // from a lamp 420 cm above the table's centre. At 127 cm from it with R = 4.2, the stretch is
    // 1.046 and the outward shift 1.3 cm.
    for (const V2& b0 : list) {
        const Vec2 b = f.l.screen(b0);
        const Vec2 v{b.x - c.x, b.y - c.y};
        const float lv = std::hypot(v.x, v.y);
        const Vec2 u = lv > 0.001f ? Vec2{v.x / lv, v.y / lv} : Vec2{0, 0};
        const float e = std::sqrt(std::pow(lv / s / (420 - R), 2.0f) + 1);
        const Vec2 sc{b.x + v.x * R / (420 - R), b.y + v.y * R / (420 - R) + 0.1f * R * s};
        const float rot = std::atan2(u.y, u.x) * 180 / PI;
        draw::ellipse(sc.x, sc.y, 1.1f * R * s * e, 1.1f * R * s, rot, {0, 0, 0, 0.25f});
        draw::ellipse(sc.x, sc.y, 0.92f * R * s * e, 0.92f * R * s, rot, {0, 0, 0, 0.53f});
    }
}

void ball_layer(const Frame& f, balls::BallArt& art) {
    const play::Play& p = f.p;
    const float s = f.s, R = f.R, r = R * s;
    const Vec2 c = f.l.table_at;
    const balls::Light table_light{balls::Light::Lamp, c.x, c.y, s};
    const balls::Light fixed{};
    const auto quat = [&](std::size_t i) { return i < p.spins.size() ? p.spins[i] : fx::IDENTITY; };
    // Sinking balls.
    for (const fx::Sink& k : p.sinks) {
        // Depth as a share of 3.2 radii. On the way down the ball shrinks to 82 %, stays opaque
        // until 0.75 and has vanished at 1, while a dark disc closes over it from 0.03 to 0.75. At
        // 0.5 the size is 91 %.
        const float d = std::clamp(float(-k.z / (3.2 * k.radius)), 0.0f, 1.0f);
        const float size = (1 - 0.18f * ss(d)) * float(k.radius) * s;
        const float o = std::clamp(4 * (1 - d), 0.0f, 1.0f);
        const Vec2 b = f.l.screen(k.at);
        art.lit(k.ball, b.x, b.y, size, o, fixed, k.orientation);
        const float e = std::clamp(float((-0.03 - k.z / (3.2 * k.radius)) / 0.72), 0.0f, 1.0f);
        draw::poly(b.x, b.y, 20, 1.02f * size, 0, {0, 0, 0, 0.95f * ss(e) * o});
    }
    const auto slots = p.balls();
    std::array<double, 16> z{};
    const pool_core::sim::World* w = p.rewatch  ? &p.rewatch->world
                                     : p.replay ? &p.replay->world
                                                : nullptr;
    // Heights exist only while a simulated shot runs, and a rewatch takes precedence over a
    // replay. At other times they stay 0 and the balls count as lying.
    if (w) {
        for (std::size_t i = 0; i < 16; ++i) z[i] = w->z[i];
    }
    shadows(f, art, slots, z);
    const auto kind = p.game.rules.pockets;
    for (std::size_t i = 0; i < 16; ++i) {
        if (!slots[i] || (i == 0 && f.carried)) continue;
        if (p.tray_drag && p.tray_drag->first == i) continue;
        const Vec2 b = f.l.screen(*slots[i]);
        const double zi = z[i];
        // A flying ball is shifted up and enlarged, and its shadow slides away from the table's
        // centre, widens and fades. At 18 cm the shadow has half its strength; at 45 cm the ball
        // is drawn 1.45 times as large.
        if (zi >= 0.05) {
            const float ff = float(1 / (zi / 18 + 1)), h = float(0.8 * zi / (zi / 120 + 1)),
                        g = float(1 + zi / 160);
            Vec2 u{b.x - c.x, b.y - c.y};
            const float lu = std::hypot(u.x, u.y);
            u = lu > 0 ? Vec2{u.x / lu, u.y / lu} : Vec2{0, 0};
            const Vec2 sh{b.x + u.x * 0.3f * h * s, b.y + u.y * 0.3f * h * s};
            draw::poly(sh.x, sh.y, 20, 1.45f * r * g, 0, {0, 0, 0, 0.1f * ff});
            draw::poly(sh.x, sh.y, 20, 1.2f * r * g, 0, {0, 0, 0, 0.16f * ff});
            draw::poly(sh.x, sh.y, 20, 0.98f * r * g, 0, {0, 0, 0, 0.24f * ff});
            art.lit(std::uint8_t(i), b.x, b.y - h * s, float(1 + 0.9 * zi / (zi + 45)) * r, 1,
                    table_light, quat(i));
            continue;
        }
        // A ball below the cloth shrinks, dims and darkens, fully so at 76 cm. At -38 cm ff is
        // 0.5: three quarters of the size, 70 % opacity and a cover of 0.375.
        if (zi <= -0.05) {
            const float ff = std::min(float(zi / -76), 1.0f);
            const float size = (1 - 0.5f * ff) * r;
            const float y = b.y + 0.06f * float(std::abs(zi)) * s;
            art.lit(std::uint8_t(i), b.x, y, size, 1 - 0.6f * ff, table_light, quat(i));
            draw::poly(b.x, y, 20, 1.02f * size, 0, {0, 0, 0, 0.75f * ff});
            continue;
        }
        if (i < p.squash.size() && p.squash[i].state != fx::Squash::None) {
            const fx::Squash& q = p.squash[i];
            float a = q.amount;
            bool skip = false;
            // A running squash follows k e^(1 - k) with k counted in steps of 30 ms: it starts at
            // 0, peaks at the full amount after 30 ms and is dropped after 0.35 s, when almost
            // nothing is left. In other states the amount is used as it stands.
            if (q.state == fx::Squash::Running) {
                const double k = (f.now - q.start) / 0.03;
                if (k >= 0 && k < 11.6667)
                    a *= float(k * std::exp(1 - k));
                else
                    skip = true;
            }
            if (!skip && a > 0.002f) {
                // The direction is found from two screen points, so the flip of y between table
                // and screen is included. Amount and direction go into `art` before the call below
                // that draws this ball.
                const Vec2 to = f.l.screen({slots[i]->x + q.dir.x, slots[i]->y + q.dir.y});
                const float dl = std::hypot(to.x - b.x, to.y - b.y);
                if (dl > 0) {
                    art.squash_dir = {(to.x - b.x) / dl, (to.y - b.y) / dl};
                    art.squash = std::min(a, 0.42f);
                }
            }
        }
        // A ball that rolls over a pocket's edge tips in before it counts as sunk. With the centre
        // o inside the edge, it sits sqrt(R² - o²) - R lower. The cap of 0.95 R keeps the root
        // real; there the dip is 0.69 R.
        double dip = 0;
        for (std::uint8_t k = 0; k < 6; ++k) {
            const auto h = tables::hole(kind, k);
            const double o =
                h.radius - std::hypot(slots[i]->x - h.centre.x, slots[i]->y - h.centre.y);
            if (o > 0) {
                const double o2 = std::min(o, 0.95 * R);
                dip = std::min(dip, std::sqrt(double(R) * R - o2 * o2) - R);
            }
        }
        // The same shrinking and darkening as for the sinking balls above, fed with the dip, so
        // both follow one scale of depth. At the largest dip the share is 0.69 / 3.2 = 0.215.
        const float d = std::clamp(float(-dip / (3.2 * R)), 0.0f, 1.0f);
        const float size = (1 - 0.18f * ss(d)) * r;
        art.lit(std::uint8_t(i), b.x, b.y, size, 1, table_light, quat(i));
        const float e = std::clamp(float((-0.03 - dip / (3.2 * R)) / 0.72), 0.0f, 1.0f);
        if (0.95f * ss(e) > 0) draw::poly(b.x, b.y, 20, 1.02f * size, 0, {0, 0, 0, 0.95f * ss(e)});
    }
    for (const fx::LostMark& m : p.lost) {
        // The mark lives 1.4 s. Its ball fades with the square of the time, so it stays visible
        // longer than the red ring, which fades evenly.
        const float wv = std::clamp(float((f.now - m.time) / 1.4), 0.0f, 1.0f);
        const Vec2 b = f.l.screen(m.at);
        art.lit(m.ball, b.x, b.y - 1.35f * s, (1 + 0.06f * (1 - wv)) * r, 1 - wv * wv, table_light,
                quat(m.ball));
        draw::poly_line(b.x, b.y, 30, r + 4, 0, 2, {0.95f, 0.3f, 0.3f, 0.8f * (1 - wv)});
    }
    // Drawn after the loop so that the held ball lies over the others, 12 % larger. In a replay or
    // rewatch it is left out here as well as in the loop.
    if (f.carried && !p.replay && !p.rewatch && slots[0]) {
        const Vec2 b = f.l.screen(*slots[0]);
        art.lit(0, b.x, b.y, 1.12f * r, 1, table_light, quat(0));
    }
    for (const fx::Burst& bu : p.bursts) {
        const float a = float((f.now - bu.start) / 0.95);
        if (a < 0 || a >= 1) continue;
        const Vec2 b = f.l.screen(bu.at);
        // The last argument depends on the ball's number alone, so it is the same in each frame of
        // one burst.
        gear::burst(bu.effect, b.x, b.y, r, a, ball_colour(bu.ball), 7u * bu.ball + 3u);
    }
}

// Places the tip R + pull behind the ball's centre, so pull 0 touches the ball and a negative pull
// carries the tip through it. The direction handed on is the screen step for one centimetre
// towards the butt.
void draw_cue(const Frame& f, V2 P, double a, double pull, double lift, std::uint8_t item,
              float alpha) {
    const double R = f.R;
    const V2 T{P.x - (R + pull) * std::cos(a), P.y - (R + pull) * std::sin(a)};
    const Vec2 t0 = f.l.screen(T), t1 = f.l.screen({T.x - std::cos(a), T.y - std::sin(a)});
    const float dx = t1.x - t0.x, dy = t1.y - t0.y;
    float L = f.s, W = 1;
    if (lift > 0) {
        // `lift` is the sine of the cue's elevation. A raised cue looks shorter by the cosine,
        // held at 0.35 or more, and W grows by the inverse: 0.6 gives a cosine of 0.8 and a W of
        // 1.25.
        const double l = std::clamp(lift, 0.0, 1.0), cc = std::sqrt(1 - l * l);
        L = float(std::max(cc, 0.35)) * f.s;
        W = float(1 / std::max(cc, 0.35));
    }
    gear::cue_thick(t0.x, t0.y, dx, dy, L, W, item, alpha, f.now);
}

void shot_lines(const Frame& f) {
    const float s = f.s, w = std::max(0.3f * s, 2.0f), r = f.R * s;
    const auto kind = f.p.game.rules.pockets;
    for (const auto& path : f.p.lines.paths) {
        std::vector<Vec2> pts;
        for (const V2& q : path.points) pts.push_back(f.l.screen(q));
        const bool pocketed = path.end.kind == pool_core::trace::PathEnd::Pocket;
        // A pocketed ball's line is carried on to the hole's centre. That added point also changes
        // which bends get a dot further down.
        if (pocketed)
            pts.push_back(f.l.screen(tables::hole(kind, std::uint8_t(path.end.pocket)).centre));
        if (pts.size() < 2) continue;
        float M = 0;
        for (std::size_t i = 1; i < pts.size(); ++i) M += dist(pts[i - 1], pts[i]);
        if (M <= 0) continue;
        const Color c = ball_colour(path.ball);
        float m = 0;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            Vec2 a = pts[i - 1];
            const Vec2 b = pts[i];
            const float sl = dist(a, b);
            // Opacity falls from 0.95 to 0.25 along the whole path, taken at the middle of each
            // piece: halfway it is 0.6. M is the full length and m the part already passed.
            const float al = 0.95f - 0.7f * std::min((m + sl / 2) / M, 1.0f);
            // The first piece starts at the ball's edge; if it is shorter than the radius, it is
            // drawn in full.
            if (i == 1 && sl > r) a = {a.x + (b.x - a.x) * r / sl, a.y + (b.y - a.y) * r / sl};
            if (path.ball == 0) {
                if (sl >= 0.5f) {
                    const Vec2 d{(b.x - pts[i - 1].x) / sl, (b.y - pts[i - 1].y) / sl};
                    // The dash pattern runs on across bends: the piece starts as far into the 1.5
                    // r period as the path has come. With r = 8 and m = 30 the remainder is 6, so
                    // the first dash spans -6 to 1.2 and is cut to 0 to 1.2.
                    float start = std::fmod(m, 1.5f * r);
                    for (float q = -start; q < sl; q += 1.5f * r) {
                        const float q0 = std::max(q, i == 1 && sl > r ? r : 0.0f),
                                    q1 = std::min(q + 0.9f * r, sl);
                        if (q1 <= q0) continue;
                        const Vec2 x0 = {pts[i - 1].x + d.x * q0, pts[i - 1].y + d.y * q0},
                                   x1 = {pts[i - 1].x + d.x * q1, pts[i - 1].y + d.y * q1};
                        draw::line(x0.x, x0.y, x1.x, x1.y, 3.2f * w, {c.r, c.g, c.b, 0.16f * al});
                        draw::line(x0.x, x0.y, x1.x, x1.y, w, light(c, al));
                    }
                }
            } else {
                draw::line(a.x, a.y, b.x, b.y, 3.2f * w, {c.r, c.g, c.b, 0.16f * al});
                draw::line(a.x, a.y, b.x, b.y, w, light(c, al));
            }
            // Keeps pts[i + 1] within the list, and for a pocketed ball leaves out the bend into
            // the hole's centre.
            const std::size_t joints = pts.size() - (pocketed ? 2 : 1);
            if (i < joints) {
                const Vec2 n = pts[i + 1];
                const float l2 = dist(b, n);
                if (sl > 0 && l2 > 0) {
                    const float cosv =
                        ((b.x - pts[i - 1].x) * (n.x - b.x) + (b.y - pts[i - 1].y) * (n.y - b.y)) /
                        (sl * l2);
                    // A dot marks turns sharper than about 20 degrees, whose cosine is 0.94;
                    // gentler ones, as in a curved path, get none.
                    if (cosv < 0.94f) disc(b.x, b.y, 1.25f * w, light(c, al));
                }
            }
            m += sl;
        }
        const Vec2 e = pts.back();
        if (pocketed) {
            ring(e.x, e.y, 0.8f * r, 1.4f * w, {0.98f, 0.78f, 0.25f, 0.95f});
        } else {
            ring(e.x, e.y, 0.55f * r, w, light(c, 0.5f));
            disc(e.x, e.y, 0.9f * w, light(c, 0.5f));
        }
    }
    for (const auto& t : f.p.lines.touches) {
        for (int k = 0; k < 2; ++k) {
            const Vec2 q = f.l.screen(k == 0 ? t.at : t.other_at);
            ring(q.x, q.y, r, 0.9f * w, light(ball_colour(k == 0 ? t.ball : t.other), 0.55f));
        }
    }
}

// Chooses among the cues that can be on the table: a stroke being played, else the other player's
// aim, else the player's own aim with its guide. While input is active the first two are skipped.
void cue_layer(const Frame& f) {
    const play::Play& p = f.p;
    const auto slots = p.balls();
    const auto& rules = p.game.rules;
    bool stroke_cue = false;
    if (!f.input_active && p.stroke.state != play::Stroke::None) {
        const double p0 = p.stroke.pull;
        // The forward stroke lasts 0.05 s plus up to 0.11 s for the longest pull. 29.5 is the pull
        // at full power, 28 * 1 + 1.5. controls() repeats this formula, so both must change
        // together.
        const double d = std::min(p0 / 29.5, 1.0) * 0.11 + 0.05;
        const double e = std::max(f.now - p.stroke.start, 0.0);
        const std::uint8_t item = p.gear[p.stroke.seat % 2].cue;
        if (p.stroke.state == play::Stroke::Struck) {
            // The follow-through waits for both the hit and the end of the forward stroke, then
            // lasts 0.35 s. The tip slows as it goes: 4.5 cm past the contact at q = 0.5 and 6 cm
            // at 1, fading from q = 0.3.
            const double q =
                std::max((f.now - std::max(p.stroke.struck_at, p.stroke.start + d)) / 0.35, 0.0);
            if (q < 1) {
                draw_cue(f, p.stroke.at, p.stroke.angle, (2 - q) * (-6 * q), p.stroke.lift, item,
                         1 - std::clamp(float((q - 0.3) / 0.7), 0.0f, 1.0f));
                stroke_cue = true;
            }
        } else {
            // The cue speeds up towards the ball: at half the time three quarters of the pull are
            // left. If the hit has not been reported by then, the tip rests at the ball.
            draw_cue(f, p.stroke.at, p.stroke.angle, e < d ? p0 * (1 - (e / d) * (e / d)) : 0.0,
                     p.stroke.lift, item, 1);
            stroke_cue = true;
        }
    }
    if (!f.input_active && !stroke_cue && slots[0] && !p.replay && !p.game.winner &&
        p.end == play::END_NONE && p.rival_aim) {
        const auto [angle, power] = *p.rival_aim;
        const auto g = p.guide(angle);
        if (!g.as<pool_core::guide::Guide::Nothing>()) {
            const auto* hit = g.as<pool_core::guide::Guide::Ball>();
            const bool legal = !hit || legal_other(p, hit->ball);
            // The other player's spin and rebound are not passed on, so the way after contact is
            // the straight ray at its spinless length.
            draw_guide(f.l, g, slots, legal, rules.aim, rules.bounce, f.R, std::nullopt, 0, f.now);
        }
        const std::uint8_t seat = p.spectator ? p.game.turn : std::uint8_t(1 - p.seat);
        draw_cue(f, *slots[0], angle, 28 * power + 1.5, 0, p.gear[seat % 2].cue, 1);
    }
    if (!f.input_active || !slots[0]) return;
    const Vec2 cb = f.l.screen(*slots[0]);
    // The ring breathes around a cue ball the player may move, and grows with it while it is
    // carried.
    if (p.game.in_hand != InHand::No) {
        const float k = f.carried ? 1.12f : 1.0f;
        ring(cb.x, cb.y, (f.R * k + 1.6f) * f.s, 2,
             {1, 1, 1, 0.4f + 0.25f * (1 + std::sin(4 * float(f.now)))});
    }
    if (!f.cue_shown || p.tray_drag || f.carried) return;
    const double angle = p.shown_angle();
    // A prediction whose key was dropped keeps its old lists: only a kept key shows it.
    if (p.lines.enabled && p.lines.key && !p.lines.paths.empty()) {
        shot_lines(f);
    } else {
        bool flight = false;
        // Second choice after the shot lines. A flight that meets a ball within 8.437 cm of
        // ground, twice the usual ball radius of 4.2185273, is too short to show, and the straight
        // guide takes over.
        if (p.flight.key && p.flight.path.size() >= 2) {
            double len2 = 0;
            for (std::size_t i = 1; i < p.flight.path.size(); ++i) {
                len2 += std::hypot(p.flight.path[i][0] - p.flight.path[i - 1][0],
                                   p.flight.path[i][1] - p.flight.path[i - 1][1]);
            }
            flight = !p.flight.hit || len2 >= 8.4370545;
        }
        if (flight) {
            const bool legal = !p.flight.hit || legal_own(p, p.flight.hit->ball);
            draw_flight(f.l, p.flight, legal, rules.aim, f.R);
        } else {
            const auto g = p.guide(angle);
            if (!g.as<pool_core::guide::Guide::Nothing>()) {
                const auto* hit = g.as<pool_core::guide::Guide::Ball>();
                const bool legal = !hit || legal_own(p, hit->ball);
                std::optional<std::span<const V2>> reb;
                // As with the other predictions, the points count only while their key is kept.
                // Without them, cue_off falls back to the ray.
                if (p.rebound.key && p.rebound.points.size() >= 2)
                    reb = std::span<const V2>(p.rebound.points);
                draw_guide(f.l, g, slots, legal, rules.aim, rules.bounce, f.R, reb,
                           std::hypot(p.spin.x, p.spin.y), f.now);
            }
        }
    }
    draw_cue(f, *slots[0], angle, 28 * p.power + 1.5, p.lift, p.gear[p.seat % 2].cue, 1);
}

void card(const pool_platform::text::Font& font, float t, const Rect& r, std::string_view title,
          float k, float a) {
    ui::rrect(r, 14 * t, {1, 1, 1, 0.06f * a}, {1, 1, 1, 0.06f * a});
    typeset::set_line(false, font, title, r.x + r.w / 2, r.y + k * t, 10 * t, {1, 1, 1, 0.6f * a},
                      1, r.w);
}

void ivory_disc(float x, float y, float r, float a) {
    std::vector<draw::Vertex> v;
    std::vector<std::uint16_t> idx;
    const auto colour = [&](float px, float py) {
        // The shine is centred up and left of the middle, at half a radius. The farthest edge
        // point is 1.5 r away from it and reaches e = 0.785, so the darkest end of the last blend
        // is not used up.
        const float e = std::hypot(px - (x - 0.3f * r), py - (y - 0.4f * r)) / (1.91f * r);
        Color c{1, 1, 1, a};
        if (e >= 0.25f && e < 0.6f) {
            const float q = (e - 0.25f) / 0.35f;
            c = {1 - q * 0.0745f, 1 - q * 0.0941f, 1 - q * 0.1451f, a};
        } else if (e >= 0.6f) {
            const float q = std::min((e - 0.6f) / 0.4f, 1.0f);
            c = {0.9255f - q * 0.1843f, 0.9059f - q * 0.1922f, 0.8549f - q * 0.2078f, a};
        }
        return c;
    };
    // Vertex 0 is the centre, followed by 12 rings of 48, 577 in all. The colour varies across the
    // mesh because it is set at each of these points.
    v.push_back(draw::vertex(x, y, colour(x, y)));
    for (int ringi = 1; ringi <= 12; ++ringi) {
        const float rr = r * ringi / 12;
        for (int k = 0; k < 48; ++k) {
            const float an = 2 * PI * k / 48;
            const float px = x + rr * std::cos(an), py = y + rr * std::sin(an);
            v.push_back(draw::vertex(px, py, colour(px, py)));
        }
    }
    for (int k = 0; k < 48; ++k) {
        idx.insert(idx.end(), {0, std::uint16_t(1 + k), std::uint16_t(1 + (k + 1) % 48)});
    }
    // Each gap between two rings is closed by two triangles per step; the wrap of k1 joins the
    // last step to the first. The innermost ring is already closed by the fan around the centre.
    for (int ringi = 1; ringi < 12; ++ringi) {
        const int a0 = 1 + (ringi - 1) * 48, b0 = 1 + ringi * 48;
        for (int k = 0; k < 48; ++k) {
            const int k1 = (k + 1) % 48;
            idx.insert(idx.end(),
                       {std::uint16_t(a0 + k), std::uint16_t(b0 + k), std::uint16_t(b0 + k1),
                        std::uint16_t(a0 + k), std::uint16_t(b0 + k1), std::uint16_t(a0 + k1)});
        }
    }
    draw::mesh(v, idx);
}

void device_clip(const Rect& r) {
    const float d = pool_platform::window::dpi_scale() > 0 ? pool_platform::window::dpi_scale() : 1;
    // The clip is given in device pixels, while the layout is logical. The origin is rounded down
    // and the size up: at a scale of 1.5, an x of 11 becomes 16.
    draw::clip(
        Rect{std::floor(r.x * d), std::floor(r.y * d), std::ceil(r.w * d), std::ceil(r.h * d)});
}

void controls(const pool_platform::text::Font& font, const Frame& f) {
    const play::Play& p = f.p;
    const Layout& l = f.l;
    const float t = l.unit;
    auto& [alpha, last] = CTRL;
    // The step is capped at 0.1 s, so a long pause does not finish the fade at once, and a clock
    // that went back gives 0. From 0.32 to 1 takes 0.25 s.
    const float dt = float(std::clamp(f.now - last, 0.0, 0.1));
    const float target = f.cue_shown ? 1.0f : 0.32f;
    alpha = alpha < target ? std::min(alpha + 2.72f * dt, target)
                           : std::max(alpha - 2.72f * dt, target);
    last = f.now;
    const float A = alpha;
    // Power.
    float P = float(p.power);
    const bool own_stroke =
        p.stroke.state != play::Stroke::None && p.stroke.seat == p.seat && p.shot_sent;
    // While the player's own sent stroke plays, the bar runs empty with the cue instead of showing
    // the set power.
    if (own_stroke) {
        const double d = std::min(p.stroke.pull / 29.5, 1.0) * 0.11 + 0.05;
        const double e = std::max(f.now - p.stroke.start, 0.0);
        const double pull = p.stroke.state == play::Stroke::Struck || e >= d
                                ? 0
                                : p.stroke.pull * (1 - (e / d) * (e / d));
        // Undoes the 28 * power + 1.5 that places the cue, so a pull of 15.5 reads as 0.5 and the
        // last 1.5 cm as 0.
        P = std::clamp(float((pull - 1.5) / 28), 0.0f, 1.0f);
    }
    card(font, t, l.power_panel, text::pick(POWER), 15, A);
    const Rect B = l.power_bar;
    ui::rrect(B, B.w / 2, {0, 0, 0, 0.4f * A}, {0, 0, 0, 0.4f * A});
    // The fill is built from rows one logical pixel high. Any power above 0 gets at least one row,
    // so a very weak shot does not look like none.
    const int rows = P > 0 ? std::max(int(std::ceil(P * B.h)), 1) : 0;
    const float fr = std::min(B.w / 2, P * B.h / 2), tr = std::min(B.w / 2, B.h / 2);
    for (int i = 0; i < rows; ++i) {
        const float y = B.y + i + 0.5f;
        // Half the width of a rounded box at row y. It is asked once for the fill and once for the
        // whole bar, and the smaller answer keeps the fill inside both outlines.
        const auto narrow = [&](float top, float bottom, float rad) {
            float hw = B.w / 2;
            const float dyt = top + rad - y, dyb = y - (bottom - rad);
            if (dyt > 0)
                hw = std::min(hw, B.w / 2 - rad + std::sqrt(std::max(rad * rad - dyt * dyt, 0.0f)));
            if (dyb > 0)
                hw = std::min(hw, B.w / 2 - rad + std::sqrt(std::max(rad * rad - dyb * dyb, 0.0f)));
            return hw;
        };
        const float hw = std::min(narrow(B.y, B.y + P * B.h, fr), narrow(B.y, B.y + B.h, tr));
        // The colour depends on the place in the bar and not on the power, so a row keeps its
        // colour while the fill grows over it.
        const float fy = (y - B.y) / B.h;
        Color c;
        if (fy < 0.5851064f) {
            const float u = fy / 0.5851064f;
            c = {0.3098f + 0.651f * u, 0.8196f - 0.0588f * u, 0.5451f - 0.2549f * u, A};
        } else {
            const float u = (fy - 0.5851064f) / 0.41489363f;
            c = {0.9608f + 0.0392f * u, 0.7608f - 0.4078f * u, 0.2902f + 0.0196f * u, A};
        }
        draw::rect({B.x + B.w / 2 - hw, B.y + i, 2 * hw, 1}, c);
    }
    for (float q : {0.25f, 0.5f, 0.75f})
        disc(B.x + B.w - 4.5f * t, B.y + B.h * q, 1.5f * t, {1, 1, 1, 0.35f * A});
    {
        // The pictured cue is 240 units long and hangs out of the bar's lower end, so it needs the
        // clip, which has to be lifted again before the texts below.
        device_clip(B);
        // Until something is touched, the cue nods by up to 4 units as a hint. Any gesture, power,
        // sent shot or faded control stops it.
        const bool idle =
            p.gesture == play::Play::None && P == 0 && !own_stroke && !p.shot_sent && A > 0.9f;
        const float pulse = idle ? (0.5f - 0.5f * std::cos(2.6f * float(f.now))) * 4 * t : 0;
        const float left = B.x + 11 * t, yc = B.y + (150 * P + 8) * t + pulse, cw = 8 * t;
        for (float g : {6 * t, 4.5f * t, 3 * t, t}) {
            draw::rect({left - g / 2, yc - 0.3f * g, cw + g, 240 * t}, {0, 0, 0, 0.12f * A});
        }
        disc(left + 4 * t, yc + 4 * t, 4 * t, {0.239f, 0.482f, 0.910f, A});
        const std::array<std::pair<float, Color>, 5> bands = {{{10, {0.949f, 0.961f, 0.973f, A}},
                                                               {120, {0.937f, 0.851f, 0.663f, A}},
                                                               {126, {0.169f, 0.102f, 0.063f, A}},
                                                               {190, {0.541f, 0.247f, 0.102f, A}},
                                                               {240, {0.102f, 0.102f, 0.102f, A}}}};
        float from = 3;
        for (const auto& [to, col] : bands) {
            draw::rect({left, yc + from * t, cw, (to - from) * t}, col);
            from = to;
        }
        // Narrow strips give the cue its round look: light left of the middle and dark at the
        // edges. Each strip's top follows the tip's circle of radius 4, so the shading does not
        // spill past the rounded end.
        const int n = std::max(int(std::ceil(8 * t)), 4);
        for (int i = 0; i < n; ++i) {
            const float fx = (i + 0.5f) / n;
            const float g =
                fx < 0.4f ? fx * 0.5f / 0.4f - 0.25f : 0.25f - (fx - 0.4f) * 0.55f / 0.6f;
            const float xo = (fx - 0.5f) * cw;
            const float top = yc + 4 * t - std::sqrt(std::max(16 * t * t - xo * xo, 0.0f));
            draw::rect({left + i * cw / n, top, cw / n, yc + 240 * t - top},
                       g >= 0 ? Color{1, 1, 1, g * A} : Color{0, 0, 0, -g * A});
        }
        draw::clip(std::nullopt);
    }
    const Rect& pp = l.power_panel;
    if (P == 0) {
        typeset::set_line(false, font, text::pick(PULL), pp.x + pp.w / 2, pp.y + pp.h - 16 * t,
                          12 * t, {1, 1, 1, 0.5f * A}, 1, pp.w);
    } else {
        typeset::set_line(false, font, std::to_string(int(std::lround(100 * P))) + "%",
                          pp.x + pp.w / 2, pp.y + pp.h - 16 * t, 12 * t, {1, 1, 1, A}, 1, pp.w);
    }
    // Spin.
    card(font, t, l.spin_panel, text::pick(SPIN), 14, A);
    const float D = l.spin_r;
    const float ms[6] = {1, 0.8f, 0.6f, 0.4f, 0.2f, 0},
                as[6] = {0.5f, 0.7f, 0.9f, 1.1f, 1.3f, 1.5f};
    for (int i = 0; i < 6; ++i)
        disc(l.spin_at.x, l.spin_at.y + 3 * t, D + 5.6f * t * ms[i], {0, 0, 0, A / 12 * as[i]});
    ivory_disc(l.spin_at.x, l.spin_at.y, D, A);
    // A spin of length 1 puts the dot at 1 / 1.3, or 77 % of the radius, which leaves it inside
    // the ball. The second axis is flipped because screen y grows downwards.
    disc(l.spin_at.x + float(p.spin.x) * D / 1.3f, l.spin_at.y - float(p.spin.y) * D / 1.3f,
         5.5f * t, {0.902f, 0.2f, 0.165f, A});
    // Elevation.
    {
        const Rect& b = l.lift_box;
        // The sine becomes whole degrees: a lift of 0.5 shows 30. The small cue below is drawn at
        // the rounded angle too, so picture and number agree.
        const float E = std::round(std::asin(std::clamp(float(p.lift), 0.0f, 1.0f)) * 180 / PI);
        ui::rrect(b, 9 * t, {0, 0, 0, 0.32f * A}, {0, 0, 0, 0.32f * A});
        draw::rect({b.x + 4 * t, b.y + b.h - 5 * t, b.w - 8 * t, std::max(t, 1.0f)},
                   {1, 1, 1, 0.18f * A});
        const float e = b.w / 52;
        const Vec2 bc{b.x + 12.5f * e, b.y + 22.5f * e};
        ivory_disc(bc.x, bc.y, 6.5f * e, A);
        device_clip(b);
        const float er = E * PI / 180;
        // The cue points up and right from the small ball, and n is its perpendicular for the half
        // width. The parts start 9 units from the ball's centre, clear of its edge.
        const Vec2 d{std::cos(er), -std::sin(er)}, n{-d.y, d.x};
        const std::array<std::tuple<float, float, Color>, 4> parts = {
            {{9, 11, {0.239f, 0.482f, 0.910f, A}},
             {11, 13, {0.949f, 0.961f, 0.973f, A}},
             {13, 35, {0.937f, 0.851f, 0.663f, A}},
             {35, 51, {0.541f, 0.247f, 0.102f, A}}}};
        for (const auto& [a0, a1, col] : parts) {
            const float hw = 1.5f * t;
            const Vec2 p0{bc.x + d.x * a0 * t, bc.y + d.y * a0 * t},
                p1{bc.x + d.x * a1 * t, bc.y + d.y * a1 * t};
            draw::triangle({p0.x + n.x * hw, p0.y + n.y * hw}, {p0.x - n.x * hw, p0.y - n.y * hw},
                           {p1.x - n.x * hw, p1.y - n.y * hw}, col);
            draw::triangle({p0.x + n.x * hw, p0.y + n.y * hw}, {p1.x - n.x * hw, p1.y - n.y * hw},
                           {p1.x + n.x * hw, p1.y + n.y * hw}, col);
        }
        draw::clip(std::nullopt);
        typeset::set_line(false, font, std::to_string(int(E)) + "\xC2\xB0", b.x + b.w - 4 * t,
                          b.y + 8.5f * t, 9 * t,
                          E > 0 ? Color{1, 0.827f, 0.302f, A} : Color{1, 1, 1, 0.55f * A}, 2, b.w);
    }
    // Fine aim.
    {
        card(font, t, l.fine_panel, text::pick(FINE), 15, A);
        const Rect& S = l.fine_strip;
        ui::rrect(S, 12 * t, {0.102f, 0.129f, 0.278f, A}, {0.102f, 0.129f, 0.278f, A});
        const double shown = p.shown_angle();
        // Turning by 0.006 rad moves the marks by one spacing of 9 units. The second fmod brings
        // negative angles into range: -0.001 rad gives -1.5, then 7.5.
        const float o = float(std::fmod(std::fmod(shown * 1500 * t, 9.0 * t) + 9.0 * t, 9.0 * t));
        for (float y = S.y + o - 9 * t; y < S.y + S.h; y += 9 * t) {
            const float y0 = std::max(y, S.y), y1 = std::min(y + 2 * t, S.y + S.h);
            if (y1 <= y0) continue;
            // Near the strip's rounded ends a mark is shortened to follow the corner: at the very
            // edge by 12 units on both sides, and from 12 units inwards not at all.
            const float edge = std::min(y0 - S.y, S.y + S.h - y1);
            const float inset =
                edge < 12 * t
                    ? 12 * t -
                          std::sqrt(std::max(144 * t * t - (12 * t - edge) * (12 * t - edge), 0.0f))
                    : 0;
            draw::rect({S.x + inset, y0, S.w - 2 * inset, y1 - y0}, {1, 1, 1, 0.22f * A});
        }
        ui::rrect({S.x, S.y, S.w, 20 * t}, 12 * t, {0, 0, 0, 0.65f * A}, {0, 0, 0, 0});
        ui::rrect({S.x, S.y + S.h - 20 * t, S.w, 20 * t}, 12 * t, {0, 0, 0, 0},
                  {0, 0, 0, 0.65f * A});
        ui::rrect({S.x - 3 * t, S.y + S.h / 2 - t, S.w + 6 * t, 2 * t}, t, {1, 0.827f, 0.302f, A},
                  {1, 0.827f, 0.302f, A});
        // The angle may be negative or beyond a full turn; it is shown from 0 upwards, so -90
        // reads 270.
        double deg = std::fmod(shown * 180 / std::numbers::pi, 360.0);
        if (deg < 0) deg += 360;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f\xC2\xB0", deg);
        const Rect& fp = l.fine_panel;
        typeset::set_line(false, font, buf, fp.x + fp.w / 2, fp.y + fp.h - 16 * t, 12 * t,
                          {1, 1, 1, 0.85f * A}, 1, fp.w);
    }
}

void logo(const pool_platform::text::Font& font, const Frame& f) {
    const float s = f.s;
    const Vec2 c = f.l.screen({0, 3.6});
    const auto& faces = typeset::faces();
    const pool_platform::text::Font& head = faces.heading ? *faces.heading : font;
    // Measured at the pixel size the lines are drawn at, so the pair is centred.
    const std::uint16_t size = typeset::pixel_size(14 * s);
    const auto w1 = typeset::measure(true, head, "VORLANE", size).width;
    const auto w2 = typeset::measure(false, font, "POOL", size).width;
    const float left = c.x - (w1 + 4.48f * s + w2) / 2;
    // The light pass goes first, slightly lower, and the dark one covers it but for a thin lower
    // edge, which makes the words look pressed into the cloth.
    for (int pass = 0; pass < 2; ++pass) {
        const float dy = pass == 0 ? 0.45f * s : 0;
        const Color col = pass == 0 ? Color{1, 1, 1, 0.1f} : Color{0, 0, 0, 0.24f};
        typeset::set_line(true, head, "VORLANE", left, c.y + dy, 14 * s, col, 0, 200 * s);
        typeset::set_line(false, font, "POOL", left + w1 + 4.48f * s, c.y + dy, 14 * s, col, 0,
                          100 * s);
    }
    const Vec2 c2 = f.l.screen({0, -8.6});
    const std::string& site = web::cloth_name();
    // Each letter advances by its own measured width and the 2 s gap.
    const std::uint16_t px = typeset::pixel_size(4 * s);
    const auto letter = [&](std::size_t i) { return std::string_view(site).substr(i, 1); };
    const auto width = [&](std::size_t i) {
        return typeset::measure(false, font, letter(i), px).width;
    };
    float total = 0;
    // The width of the whole row with gaps between letters but none after the last, so the row and
    // the dots at its ends are centred. The name is cut byte by byte and thus needs single-byte
    // letters.
    for (std::size_t i = 0; i < site.size(); ++i) total += width(i) + (i > 0 ? 2 * s : 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        const float dy = pass == 0 ? 0.45f * s : 0;
        const Color col = pass == 0 ? Color{1, 1, 1, 0.1f} : Color{0, 0, 0, 0.3f};
        float x = c2.x - total / 2;
        for (std::size_t i = 0; i < site.size(); ++i) {
            const float w = width(i);
            typeset::set_line(false, font, letter(i), x, c2.y + dy, 4 * s, col, 0, w + 1);
            x += w + 2 * s;
        }
    }
    disc(c2.x - total / 2 - 4.5f * s, c2.y, 0.67f * s, {0, 0, 0, 0.28f});
    disc(c2.x + total / 2 + 4.5f * s, c2.y, 0.67f * s, {0, 0, 0, 0.28f});
}

// The chalk lines of the street table, picked by the players' name lengths.
void chalk(const pool_platform::text::Font& font, const Frame& f) {
    constexpr text::Text lines[4] = {text::chalk_dream1, text::chalk_dream2, text::chalk_dream3,
                                     text::chalk_dream4};
    const std::size_t n = f.p.names[0].size() + f.p.names[1].size();
    const float s = f.s;
    const Color col{0.95f, 0.95f, 0.9f, 0.3f};
    const Vec2 a = f.l.screen({0, 49}), b = f.l.screen({46, -52});
    typeset::set_line(false, font, lines[n % 4](), a.x, a.y, 3.6f * s, col, 1, 70 * s);
    typeset::set_line(false, font, lines[(n + 1) % 4](), b.x, b.y, 3.6f * s, col, 1, 70 * s);
}

// The tube beside the table along which potted balls roll to rest.
void tray(const Frame& f, balls::BallArt& art) {
    // Requires a layout with a rack; draw_play checks that before the call.
    const RackGeo& g = *f.l.rack;
    const fx::Rack& rack = f.p.rack;
    const float r = g.radius, step = 2.04f * r;
    const float L = float(g.slots);
    // Maps a position in ball pitches to the bent path: up to L along the first leg, the rest
    // across. With L = 15.3, position 17.2 lies 1.9 pitches past the corner.
    const auto at = [&](double pos) {
        const float a = std::min(float(pos), L), b = std::max(float(pos) - L, 0.0f);
        return Vec2{g.start.x + g.step.x * a * step + g.across.x * b * step,
                    g.start.y + g.step.y * a * step + g.across.y * b * step};
    };
    // Each leg as a box around its stretch of the path, the corner shared.
    const Vec2 p0 = at(-0.1), corner = at(L), p1 = at(L + 1.9);
    const float hw = 1.5f * r;
    const auto box = [&](Vec2 a, Vec2 b, float grow) {
        const float x0 = std::min(a.x, b.x) - hw - grow, x1 = std::max(a.x, b.x) + hw + grow;
        const float y0 = std::min(a.y, b.y) - hw - grow, y1 = std::max(a.y, b.y) + hw + grow;
        return Rect{x0, y0, x1 - x0, y1 - y0};
    };
    const std::array<std::pair<Vec2, Vec2>, 2> legs = {{{p0, corner}, {corner, p1}}};
    for (const auto& [a, b] : legs) {
        const Rect q = box(a, b, 0);
        ui::shadow(q, std::min(q.w, q.h) / 2, 0.7f * r);
    }
    // Both shells are finished before either groove. Done leg by leg, the second shell would cover
    // the first groove at the shared corner.
    for (const auto& [a, b] : legs) {
        const Rect q = box(a, b, 0.22f * r);
        const float rad = std::min(q.w, q.h) / 2;
        ui::rrect(q, rad, {0.667f, 0.698f, 0.753f, 1}, {0.243f, 0.267f, 0.322f, 1});
        ui::rrect_line(q, rad, 1.2f, {0, 0, 0, 0.5f});
    }
    for (const auto& [a, b] : legs) {
        const Rect q = box(a, b, 0);
        const float rad = std::min(q.w, q.h) / 2;
        ui::rrect(q, rad, {0.024f, 0.031f, 0.051f, 1}, {0.086f, 0.102f, 0.137f, 1});
        ui::rrect_line(q, rad, 0.5f * r, {0, 0, 0, 0.45f});
    }
    const std::size_t objects = play::object_balls(f.p.game);
    // Faint rings mark the places still to be filled, counted from the balls already in the tube
    // up to the number the game plays with.
    for (std::size_t i = rack.items.size(); i < objects; ++i) {
        const Vec2 c = at(double(i) + 0.5);
        ring(c.x, c.y, 0.82f * r, 1.5f, {1, 1, 1, 0.11f});
    }
    const balls::Light dropped{balls::Light::Dropped};
    for (const fx::Rack::Item& it : rack.items) {
        const Vec2 c = at(it.position);
        // Rolling along the second leg turns the ball about the screen's
        // vertical, along the first about its horizontal.
        const fx::Quat q = fx::turn(fx::turn(it.orientation, {0.0f, -float(it.roll.x), 0.0f}),
                                    {-float(it.roll.y), 0.0f, 0.0f});
        art.lit(it.ball, c.x, c.y, r, 1, dropped, q);
    }
    // Highlights along the groove, towards the light (up and left).
    for (const auto& [a, b] : legs) {
        const bool upright = std::abs(a.x - b.x) < std::abs(a.y - b.y);
        const Vec2 o = upright ? Vec2{-0.2f * r, 0} : Vec2{0, -0.2f * r};
        draw::line(a.x + o.x, a.y + o.y, b.x + o.x, b.y + o.y, 0.6f * r, {1, 1, 1, 0.05f});
        draw::line(a.x + o.x, a.y + o.y, b.x + o.x, b.y + o.y, 0.12f * r, {1, 1, 1, 0.15f});
    }
}

// Colour of hue h (0..1) at saturation 0.8 and value 1.
Color hue(float h, float a) {
    const float x = 6 * (h - std::floor(h));
    // Rounding can make the fraction exactly 1 for a tiny negative h. x is then 6, and the limit
    // gives sector 5 with fr = 1, the same red as h = 0.
    const int k = std::min(int(x), 5);
    const float fr = x - float(k), lo = 0.2f, dn = 1 - 0.8f * fr, up = 1 - 0.8f * (1 - fr);
    switch (k) {
    case 0: return {1, up, lo, a};
    case 1: return {dn, 1, lo, a};
    case 2: return {lo, 1, up, a};
    case 3: return {lo, dn, 1, a};
    case 4: return {up, lo, 1, a};
    default: return {1, lo, dn, a};
    }
}

// The six-seven chase: coloured light running round the cushion line.
void rainbow(const Frame& f, double end) {
    // The fade takes up the last 0.6 s before `end`; before that it is held at 1.
    const float fade = std::min(float((end - f.now) / 0.6), 1.0f);
    if (fade <= 0) return;
    const float w = std::max(0.22f * f.l.font, 3.0f);
    // Walks the cushion line, 762 cm round, with corners at 254, 381 and 635: 300 lies on the
    // right side at y = -17.5. The 48 pieces are 15.875 cm long, so the corners fall on joints and
    // no piece cuts across one.
    const auto along = [](double d) -> V2 {
        d = std::fmod(d, 762.0);
        if (d < 254) return {-127 + d, -63.5};
        if (d < 381) return {127, -63.5 + (d - 254)};
        if (d < 635) return {127 - (d - 381), 63.5};
        return {-127, 63.5 - (d - 635)};
    };
    const double spin = std::fmod(0.6 * f.now, 1.0);
    for (int k = 0; k < 48; ++k) {
        const double u = k / 48.0;
        const Vec2 a = f.l.screen(along(u * 762)), b = f.l.screen(along((u + 1.0 / 48) * 762));
        const Color c = hue(float(u + spin), 0.85f * fade);
        draw::line(a.x, a.y, b.x, b.y, w, c);
        disc(a.x, a.y, 0.9f * w, {c.r, c.g, c.b, 0.2975f * fade * fade});
    }
}

// The rail outline of a pocket kind, made once per kind.
const std::vector<V2>& contour(pool_core::table::Pockets kind) {
    // Kept per thread, so the returned reference stays valid and needs no lock. Kinds past the
    // fifth entry would share it, with the outline that was made first.
    static thread_local std::array<std::vector<V2>, 5> made;
    auto& c = made[std::min<std::size_t>(std::size_t(kind), 4)];
    if (c.empty()) c = pool_core::table::contour_of(kind);
    return c;
}

// The rails a shot must touch glow; the one just touched flashes.
void rail_marks(const Frame& f) {
    const play::Play& p = f.p;
    const Game& g = p.game;
    const auto& c = contour(g.rules.pockets);
    // The pieces start at indices up to 45 and also use the next point, so a shorter outline
    // cannot be drawn.
    if (c.size() < 46) return;
    constexpr std::size_t starts[6] = {6, 15, 22, 29, 38, 45};
    const float w = std::max(1.3f * f.s, 6.0f);
    const Color gold{0.98f, 0.78f, 0.25f, 1};
    const auto rail = [&](std::size_t k, float width, const Color& col, float strength) {
        const Vec2 a = f.l.screen(c[starts[k]]), b = f.l.screen(c[(starts[k] + 1) % c.size()]);
        glow_line(a.x, a.y, b.x, b.y, width, col, strength);
    };
    std::uint8_t flashing = 0;
    if (p.rail_flash && f.now - p.rail_flash->second < 0.9 && f.now >= p.rail_flash->second) {
        const std::uint8_t k = p.rail_flash->first;
        // Pieces 0 and 1 flash together, as do 3 and 4; 2 and 5 stand alone. Touching piece 4
        // therefore lights bits 3 and 4.
        flashing = k == 2 || k == 5 ? std::uint8_t(1u << k)
                   : k < 2          ? std::uint8_t(0b11)
                                    : std::uint8_t(0b11000);
        // Three flashes in 0.9 s, each with 0.15 s of wide white and 0.15 s of gold.
        const double ph = std::fmod(3 * (f.now - p.rail_flash->second) / 0.9, 1.0);
        for (std::size_t i = 0; i < 6; ++i) {
            if (!(flashing & (1u << i))) continue;
            if (ph < 0.5)
                rail(i, 1.9f * w, {1, 1, 1, 1}, 1);
            else
                rail(i, w, gold, 0.8f);
        }
    }
    const bool open = !g.winner && p.end == play::END_NONE;
    std::optional<std::uint8_t> need;
    // A replay asks the state before its shot, since the present one has moved on. On the player's
    // own turn a forced call stands in for a missing one; for anyone else's turn the rails show
    // only when a call is needed.
    if (p.replay) {
        need = p.replay->before.required_rails(p.replay->before.turn, p.replay->call);
    } else if (open && g.turn == p.seat && !p.spectator) {
        need = g.required_rails(p.seat, p.call ? p.call : g.forced_call(p.seat));
    } else if (open && call_needed(g, g.turn)) {
        need = g.required_rails(g.turn, p.shown_call());
    }
    if (!need) return;
    const float cc = std::cos(2 * PI * float(std::fmod(f.now / 1.4, 1.0)));
    const float gg = 0.5f - 0.5f * cc, g3 = gg * gg * (3 - 2 * gg);
    for (std::size_t i = 0; i < 6; ++i) {
        // A piece that is flashing is left out here, so the slow pulse does not paint over its
        // flash.
        if (!(*need & (1u << i)) || (flashing & (1u << i))) continue;
        rail(i, (1 + 0.7f * g3) * w, gold, 0.4f + 0.6f * g3);
    }
}

} // namespace

// Paints one whole frame. `art` is set up for this match first and put back to neutral at the end,
// so it can serve other drawing afterwards. The table's meshes are expected in centimetres with y
// upwards.
void draw_play(const pool_platform::text::Font& font, balls::BallArt& art,
               std::span<const tables::Mesh> table, const Layout& l, const play::Play& p,
               double now) {
    const Game& g = p.game;
    const float s = l.table_scale;
    const float R = g.rules.pockets == pool_core::table::Pockets::Kids ? 6.08076f : 4.2185273f;
    // 1. What the ball renderer needs for this frame.
    art.contrast = p.contrast;
    const bool open = g.mode == Mode::Eight && !g.groups;
    art.flags = open ? 1 : 0;
    art.set = p.gear[p.seat % 2].balls;
    if (g.mode == Mode::Nine) {
        const std::size_t low = g.lowest();
        // Bit n stands for ball n. With 3 as the lowest, `own` is 0x008 and `other` the rest of 1
        // to 9, 0x3F6.
        art.own = std::uint16_t(1u << low);
        art.other = std::uint16_t(0x3FEu & ~(1u << low));
    } else if (g.groups) {
        const bool solids = (*g.groups)[p.seat % 2] == Group::Solids;
        // 0x00FE covers balls 1 to 7 and 0xFE00 covers 9 to 15; the eight is in neither mask.
        art.own = solids ? 0x00FE : 0xFE00;
        art.other = solids ? 0xFE00 : 0x00FE;
    } else {
        art.own = 0x00FE;
        art.other = 0xFE00;
    }
    const bool decided = g.winner.has_value();
    const bool own_turn = g.turn == p.seat;
    const bool input_active = own_turn && !decided && p.end == play::END_NONE && !p.spectator &&
                              !p.replay && !p.rewatch && !p.shot_sent && !p.link_down;
    const auto forced = g.forced_call(p.seat);
    const bool need_own = call_needed(g, p.seat);
    const bool cue_shown = input_active && (!need_own || p.call || forced);
    bool call_wanted = input_active && need_own && !p.call && !forced;
    // A watcher or the waiting player also sees the gold pockets while the player on turn still
    // owes a call.
    if (!decided && p.end == play::END_NONE && !p.replay && (!own_turn || p.spectator) &&
        call_needed(g, g.turn) && !p.shown_call()) {
        call_wanted = true;
    }
    const bool carried =
        (p.gesture == play::Play::Place && p.drag_cue) || (!own_turn && p.drag_cue.has_value());
    const Frame f{l, p, now, s, R, input_active, cue_shown, call_wanted, carried};

    // 2. Background and a warm lamp over the table.
    const auto backdrop = [&] {
        ui::scene(background_of(p.table), l.size.x, l.size.y, now, 0.6f);
        ui::glow(0.5f * l.size.x, 0.48f * l.size.y, 0.55f * std::min(l.size.x, 1.6f * l.size.y),
                 {1.0f, 0.91f, 0.71f, 0.1f});
    };
    if (draw::recording()) {
        backdrop();
    } else {
        // The opaque table hides half the window: the software renderer fills
        // the backdrop only around it (the hole stays 1.5 cm inside the rail's
        // rounded corners).
        const float d =
            pool_platform::window::dpi_scale() > 0 ? pool_platform::window::dpi_scale() : 1.0f;
        // Worked out in device pixels, with the hole rounded inwards, so the strips run slightly
        // under the table and leave no gap. The clamps keep the edges ordered when the table
        // reaches past the window.
        const float Wd = std::round(l.size.x * d), Hd = std::round(l.size.y * d);
        const float x0 = std::clamp(std::ceil((l.table_at.x - 144 * s) * d), 0.0f, Wd),
                    x1 = std::clamp(std::floor((l.table_at.x + 144 * s) * d), x0, Wd),
                    y0 = std::clamp(std::ceil((l.table_at.y - 81 * s) * d), 0.0f, Hd),
                    y1 = std::clamp(std::floor((l.table_at.y + 81 * s) * d), y0, Hd);
        const std::array<Rect, 4> strips = {Rect{0, 0, Wd, y0}, Rect{0, y1, Wd, Hd - y1},
                                            Rect{0, y0, x0, y1 - y0},
                                            Rect{x1, y0, Wd - x1, y1 - y0}};
        // The full backdrop is painted once per strip and cut to it, so the picture lines up
        // across strips; empty ones are skipped.
        for (const Rect& r : strips) {
            if (r.w <= 0 || r.h <= 0) continue;
            draw::clip(r);
            backdrop();
        }
        draw::clip(std::nullopt);
    }
    // 3. Rack tray.
    if (l.rack && !p.practice) tray(f, art);
    // 4. The table.
    draw::push_matrix(draw::translate(l.table_at.x, l.table_at.y) * draw::scale(s, -s));
    for (const tables::Mesh& m : table) draw::mesh(m.vertices, m.indices);
    draw::pop_matrix();
    // 5. Head string.
    {
        // The line brightens while the player has to place the cue ball behind it.
        const Vec2 a = l.screen({-63.5, -63.5}), b = l.screen({-63.5, 63.5});
        const bool bright = input_active && g.in_hand == InHand::Kitchen;
        draw::line(a.x, a.y, b.x, b.y, std::max(0.25f * s, 1.0f),
                   {1, 1, 1, bright ? 0.45f : 0.12f});
    }
    // 6. Rainbow chase.
    if (now < p.trends.egg_until) rainbow(f, p.trends.egg_until);
    // 7. Cloth print.
    if (p.table == 65)
        chalk(font, f);
    else
        logo(font, f);
    // 8. Ball trails.
    for (const fx::TrailMark& m : p.trail) {
        const float a = float((now - m.time) / 0.55);
        if (a < 0 || a >= 1) continue;
        const Vec2 q = l.screen(m.at);
        // Taken from the mark's own time and not the clock, so a dot keeps its seed while it ages.
        const float seed = float(std::fmod(2.5 * m.time, 1.0));
        gear::trail_dot(m.kind, q.x, q.y, R * s, a, seed);
    }
    // 9. Rail marks.
    rail_marks(f);
    // 10. Pocket marks.
    pocket_marks(f);
    // 11. The coach's pocket and cushions, under the balls.
    hud::lesson(l, p, {}, 0, hud::Pass::Under, now);
    // 12. Balls.
    ball_layer(f, art);
    // 13. Cue and aim.
    cue_layer(f);
    // 14. The coach's ball rings, over the cue.
    hud::lesson(l, p, p.balls(), p.radius(), hud::Pass::Over, now);
    // 15. Shot controls.
    if (!p.spectator) controls(font, f);
    // 16. HUD: the practice strip or the plate with both players.
    hud::panels(font, art, l, p, now);
    // 17. Potted list.
    hud::potted(font, art, l, p, now);
    // 18 to 20: the popups and cards over the scene.
    hud::scene_top(font, art, l, p, now);
    // 21. Back to a neutral renderer.
    art.contrast = 0;
    art.flags = 0;
    art.set = 0;
    art.own = 0;
    art.other = 0;
}

} // namespace pool_client::view
