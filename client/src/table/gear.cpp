/*
 * Draws cues, trail dots, pot bursts and avatar frames from simple shapes, with pictures for some
 * kinds. cue_thick builds a Frame, which maps cue coordinates to the screen, and hands it to the
 * painter for the kind; trail_dot, burst and frame work in screen coordinates directly. No
 * animation state is kept here: movement comes from the clock or age passed in, and scatter from
 * rnd, a hash that repeats for the same inputs. Shapes are laid down back to front, so the order
 * of calls within a painter decides what covers what.
 */
#include "client/src/table/gear.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/src/table/cue_art.h"
#include "client/src/table/deco.h"
#include "platform/src/draw.h"

namespace pool_client::gear {

namespace draw = pool_platform::draw;
using pool_platform::Color;
using pool_platform::Vec2;

namespace {

// Every step can be undone, as the multipliers are odd, so different inputs give different
// outputs. Zero stays zero, which is why rnd adds a constant before calling it.
std::uint32_t mix(std::uint32_t v) {
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    v *= 0x297A2D39u;
    v ^= v >> 15;
    return v;
}

// Cut towards zero; negative or not-a-number gives 0, 2^32 on gives 2^32 - 1.
std::uint32_t to_u32(float v) {
    // Casting a float outside the integer's range is undefined in C++, so both ends are dealt with
    // before the cast.
    if (!(v > 0)) return 0;
    if (v >= 4294967296.0f) return 0xFFFFFFFFu;
    return std::uint32_t(v);
}

} // namespace

// A pure function of h and n, so a spark keeps its place from frame to frame without being stored.
// The low 16 bits give 0 to 1 with both ends possible, so a caller that turns it into an index
// must handle exactly 1.
float rnd(std::uint32_t h, std::uint32_t n) {
    return float(mix(h ^ (0x27D4EB2Fu + n * 0x85EBCA6Bu)) & 0xFFFFu) / 65535.0f;
}

// Cuts the phase into steps of 1/4096, so 0.5 and 0.5001 both become 2048 and share one scatter.
// The product wraps at 32 bits.
std::uint32_t phase_base(float p) {
    return to_u32(p * 4096) * 0x9E3779B1u;
}

namespace {

constexpr float PI = std::numbers::pi_v<float>;

Color rgb(int r, int g, int b, float a = 1) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

float frac(float v) {
    // Floor rather than truncation keeps the result from going negative: -0.25 gives 0.75.
    return v - std::floor(v);
}

// The cue's frame: s along the cue from the tip, o across it.
struct Frame {
    // p is the tip, u the unit direction along the cue and n the one across it.
    Vec2 p, u, n;
    // L is the screen length of one unit of s and C of one unit of o. With p = (100, 50), u = (1,
    // 0), L = 2 and C = 3, the point s = 10, o = 1 lands on (120, 53).
    float L, C, alpha;
    Vec2 off{0, 0};

    Vec2 at(float s, float o) const {
        return {p.x + s * L * u.x + o * C * n.x + off.x, p.y + s * L * u.y + o * C * n.y + off.y};
    }
    Color col(Color c) const {
        c.a *= alpha;
        return c;
    }
    // w0 and w1 are half widths at the two ends, so differing values make a taper. The corners go
    // round the outline and the two triangles share only the diagonal a to d, so a see-through
    // colour is not laid down twice.
    void band(float s0, float s1, float w0, float w1, Color c) const {
        c = col(c);
        const Vec2 a = at(s0, w0), b = at(s0, -w0), d = at(s1, -w1), e = at(s1, w1);
        draw::triangle(a, b, d, c);
        draw::triangle(a, d, e, c);
    }
    void band(float s0, float s1, float w, Color c) const { band(s0, s1, w, w, c); }
    void disc(float s, float o, float r, Color c) const {
        const Vec2 q = at(s, o);
        draw::poly(q.x, q.y, 20, r * C, 0, col(c));
    }
    // The thickness is in screen units and is not scaled by C here; callers that want it to follow
    // the cue multiply it themselves.
    void line(float s0, float o0, float s1, float o1, float thick, Color c) const {
        const Vec2 a = at(s0, o0), b = at(s1, o1);
        draw::line(a.x, a.y, b.x, b.y, thick, col(c));
    }
    // Only the centre follows the cue. theta is a screen angle, so the star does not turn when the
    // cue does.
    void star(float s, float o, int points, float R, float theta, Color c) const {
        const Vec2 q = at(s, o);
        c = col(c);
        for (int i = 0; i < 2 * points; ++i) {
            const float a0 = theta + i * PI / points, a1 = theta + (i + 1) * PI / points;
            const float r0 = (i % 2 ? 0.42f * R : R) * C, r1 = (i % 2 ? R : 0.42f * R) * C;
            draw::triangle(q, {q.x + r0 * std::cos(a0), q.y + r0 * std::sin(a0)},
                           {q.x + r1 * std::cos(a1), q.y + r1 * std::sin(a1)}, c);
        }
    }
    void shadow() const {
        // The offset goes on a copy, so the painter's own frame stays in place. It is given in
        // screen directions, so the shadow falls the same way whatever the aim; painters call this
        // first to have the cue cover it.
        Frame f = *this;
        f.off = {0.6f * C, 1.0f * C};
        f.band(0, 140, 0.7f, 1.5f, {0, 0, 0, 0.3f});
    }
};

void classic(const Frame& f) {
    f.shadow();
    f.band(0, 95, 0.65f, 1.1f, rgb(226, 196, 140));
    f.band(95, 140, 1.1f, 1.45f, rgb(70, 36, 22));
    f.band(0, 2.5f, 0.66f, 0.7f, rgb(250, 245, 225));
    // The tip lies over the ferrule, which lies over the shaft, so these short bands have to come
    // last.
    f.band(0, 0.6f, 0.6f, 0.62f, rgb(40, 70, 120));
}

void bat(const Frame& f) {
    f.shadow();
    f.band(0, 42, 1.75f, 1.9f, rgb(214, 168, 104));
    f.band(42, 105, 1.9f, 0.72f, rgb(196, 150, 90));
    f.band(11, 15, 1.86f, 1.88f, rgb(120, 66, 28));
    f.band(105, 134, 0.72f, 0.78f, rgb(38, 38, 44));
    for (float s : {108.0f, 113.6f, 119.2f, 124.8f, 130.4f})
        f.band(s, s + 1.6f, 0.74f, 0.76f, rgb(100, 100, 108));
    f.band(134, 137, 0.78f, 1.18f, rgb(214, 168, 104));
    f.band(137, 140, 1.18f, 1.1f, rgb(214, 168, 104));
    f.band(0, 40, 0.5f, rgb(255, 236, 196, 0.35f));
}

void thermometer(const Frame& f, float t) {
    const Color glass = rgb(120, 156, 176, 0.85f);
    f.band(0, 138, 0.78f, glass);
    f.band(0, 138, 0.6f, rgb(230, 245, 251, 0.78f));
    // The column's length swings between 46 and 72, so its top moves between s = 86 and s = 60
    // while its foot stays at 132, in the bulb.
    const float h = 46 + 26 * (0.5f * std::sin(0.9f * t) + 0.5f);
    f.band(132 - h, 132, 0.2f, rgb(222, 40, 44));
    for (int i = 0; i < 12; ++i) {
        const float s = 8.0f + 9.0f * i;
        // Marks 0, 5 and 10 reach further in than the others.
        f.line(s, 0.6f, s, (i % 5 == 0) ? 0.26f : 0.4f, 1, rgb(70, 96, 112, 0.9f));
    }
    f.disc(136, 0, 1.55f, glass);
    f.disc(136, 0, 1.32f, rgb(222, 40, 44));
    f.disc(135, -0.35f, 0.34f, {1, 1, 1, 0.8f});
    f.band(0, 3, 0.66f, rgb(186, 190, 200));
}

void icicle(const Frame& f, float t) {
    f.shadow();
    f.band(0, 140, 0.35f, 1.9f, rgb(168, 214, 246, 0.9f));
    f.band(0, 140, 0.15f, 1.0f, rgb(232, 246, 255, 0.85f));
    f.line(10, 0.15f, 128, 0.85f, std::max(0.2f * f.C, 1.0f), {1, 1, 1, 0.55f});
    // These triangles bypass the Frame's own shapes, so the cue's alpha has to be applied by hand.
    const Color spike = f.col(rgb(190, 226, 250, 0.9f));
    draw::triangle(f.at(139, -1.65f), f.at(139, -0.55f), f.at(148, -1.1f), spike);
    draw::triangle(f.at(139, -0.55f), f.at(139, 0.55f), f.at(154, 0), spike);
    draw::triangle(f.at(139, 0.55f), f.at(139, 1.65f), f.at(146, 1.1f), spike);
    // The glint runs from s = 14 to 124 in about 2.2 s. Its brightness follows sin(PI * q), zero
    // at both ends, which hides the jump back to the start.
    const float q = frac(0.45f * t);
    f.star(14 + 110 * q, 0, 4, 0.9f + 0.5f * std::sin(PI * q), -PI / 2,
           {1, 1, 1, 0.9f * std::sin(PI * q)});
}

void wand(const Frame& f, float t) {
    f.shadow();
    f.band(0, 140, 0.45f, 0.85f, rgb(36, 28, 40));
    f.band(0, 140, 0.12f, 0.2f, rgb(96, 78, 104, 0.7f));
    f.band(0, 6, 0.46f, 0.5f, rgb(244, 240, 230));
    const Color gold = rgb(244, 196, 64);
    for (float s : {38.0f, 72.0f, 106.0f}) {
        // Repeats the shaft's taper from 0.45 to 0.85 over 140 units, so a ring stands out by 0.14
        // wherever it sits. At s = 72 the shaft's half width is about 0.66.
        const float w0 = 0.45f + 0.4f * s / 140, w1 = 0.45f + 0.4f * (s + 2.4f) / 140;
        f.band(s, s + 2.4f, w0 + 0.14f, w1 + 0.14f, gold);
    }
    f.disc(146, 0, 3.8f + 0.8f * (0.5f * std::sin(4 * t) + 0.5f), rgb(244, 196, 64, 0.16f));
    f.disc(146, 0, 2.5f, rgb(244, 196, 64, 0.26f));
    f.star(146, 0, 5, 3.1f, -PI / 2 + 0.8f * t, gold);
    f.disc(146, 0, 0.9f, {1, 1, 1, 1});
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t h = i * 0x9E3779B1u;
        // The hash gives each spark its own phase, so the four do not blink together; their places
        // come from other hash numbers and stay put.
        const float b = std::sin(PI * frac(rnd(h, 3) + 1.1f * t));
        f.star(112 + 32 * rnd(h, 5), 6 * (rnd(h, 7) - 0.5f), 4, 0.5f + 0.8f * b, -PI / 2,
               rgb(255, 244, 190, b));
    }
}

void saber(const Frame& f, float t) {
    const float P = 0.92f + 0.08f * std::sin(17 * t);
    const float H[4] = {2.9f, 2.2f, 1.6f, 1.1f}, A[4] = {0.1f, 0.17f, 0.3f, 0.55f};
    // Wide faint layers go first and narrow strong ones over them, so the glow builds up towards
    // the core. The discs round off the blade at s = 0.
    for (int i = 0; i < 4; ++i) {
        f.band(0, 100, H[i], rgb(50, 190, 255, A[i] * P));
        f.disc(0, 0, H[i], rgb(50, 190, 255, A[i] * P));
    }
    f.band(0, 100, 0.55f, rgb(236, 255, 255, 0.96f));
    f.band(98, 104, 1.28f, rgb(214, 218, 226));
    f.band(104, 140, 1.0f, rgb(150, 155, 166));
    for (auto [a, b] : {std::pair{110.0f, 114.0f}, {120.0f, 124.0f}, {130.0f, 136.0f}}) {
        f.band(a, b, 1.03f, rgb(56, 58, 66));
    }
    f.band(140, 142, 1.12f, rgb(112, 116, 126));
    f.disc(107, 0.62f, 0.24f, rgb(235, 60, 60));
}

void six_seven(const Frame& f, float t) {
    const float w = 0.5f * std::sin(2.6f * t) + 0.5f;
    f.shadow();
    const Color g = rgb(255, 214, 80), pink = rgb(255, 90, 200);
    // At most a quarter of the way from gold to pink, so the shaft only shimmers.
    const float k = 0.25f * w;
    f.band(0, 95, 0.65f, 1.1f,
           {g.r + (pink.r - g.r) * k, g.g + (pink.g - g.g) * k, g.b + (pink.b - g.b) * k, 1});
    f.band(95, 140, 1.1f, 1.45f, rgb(52, 22, 86));
    f.band(0, 2.5f, 0.66f, 0.7f, rgb(250, 245, 225));
    f.band(0, 0.6f, 0.6f, 0.62f, rgb(40, 70, 120));
    const float th = std::max(0.32f * f.C, 1.0f);
    f.band(101, 115, 1.3f, 1.36f, rgb(24, 10, 40));
    // Rows are s0, o0, s1, o1. The digits' tops face the tip, with s running down them and o from
    // left to right.
    const float six[6][4] = {{104, -0.8f, 104, 0.8f}, {104, -0.8f, 108, -0.8f},
                             {108, -0.8f, 108, 0.8f}, {108, -0.8f, 112, -0.8f},
                             {112, -0.8f, 112, 0.8f}, {108, 0.8f, 112, 0.8f}};
    for (const auto& s : six) f.line(s[0], s[1], s[2], s[3], th, g);
    f.band(119, 133, 1.3f, 1.36f, rgb(24, 10, 40));
    const float seven[3][4] = {
        {122, -0.8f, 122, 0.8f}, {122, 0.8f, 126, 0.8f}, {126, 0.8f, 130, 0.8f}};
    for (const auto& s : seven) f.line(s[0], s[1], s[2], s[3], th, pink);
    f.disc(141, 0, 2.2f + 0.6f * w, rgb(190, 110, 255, 0.3f));
}

} // namespace

void cue_thick(float x, float y, float dx, float dy, float L, float W, std::uint8_t kind,
               float alpha, double clock) {
    const float inv = 1 / std::sqrt(dx * dx + dy * dy);
    Vec2 u{0, 0};
    // A zero direction makes inv infinite, and 0 times infinity is not a number. Leaving u at zero
    // keeps the coordinates finite.
    if (std::isfinite(inv) && inv > 0) u = {dx * inv, dy * inv};
    // W is the thickness relative to L, so the cue keeps its proportions when L changes.
    const Frame f{{x, y}, u, {-u.y, u.x}, L, L * W, alpha};
    const float t = float(clock);
    switch (kind) {
    case 1: bat(f); break;
    case 2: thermometer(f, t); break;
    case 3: icicle(f, t); break;
    case 4: wand(f, t); break;
    case 5: saber(f, t); break;
    case 16: six_seven(f, t); break;
    default:
        if (kind >= 6 && kind <= 15) {
            // Kinds 6 to 15 map to pictures 0 to 9. Without a picture the code falls through to
            // the classic cue below, as unknown kinds do, so something is still drawn.
            if (const draw::Texture* tex = cue_art::picture(kind - 6u)) {
                f.shadow();
                cue_art::picture_cue({f.p, f.u, f.n, f.L, f.C, f.alpha}, *tex, kind - 6u, t);
                break;
            }
        }
        classic(f);
        break;
    }
}

namespace {

// Replaces the alpha, where Frame::col multiplies it; callers that want to keep the colour's own
// alpha pass it in as a factor.
Color rgba(Color c, float a) {
    c.a = a;
    return c;
}

void disc(float x, float y, float r, const Color& c) {
    draw::poly(x, y, 20, r, 0, c);
}

void ring(float x, float y, float R, float T, const Color& c) {
    draw::poly_line(x, y, 30, R + T / 2, 0, T, c);
}

// Eight triangles: the outer radius at even steps, 0.42 of it at odd ones.
void star(float x, float y, float R, float theta, const Color& c) {
    for (int i = 0; i < 8; ++i) {
        const float a0 = theta + float(i) * PI / 4, a1 = theta + float(i + 1) * PI / 4;
        const float r0 = (i % 2) ? 0.42f * R : R, r1 = (i % 2) ? R : 0.42f * R;
        draw::triangle({x, y}, {x + r0 * std::cos(a0), y + r0 * std::sin(a0)},
                       {x + r1 * std::cos(a1), y + r1 * std::sin(a1)}, c);
    }
}

} // namespace

// The phase wraps, also below zero: -0.25 becomes 0.75, so o = 4.5, m = 0.5 and the result is
// (0.5, 0, 1). A tiny negative p can round up to exactly 1 and make o = 6; the clamp sends it to
// the last case, which then gives plain red.
std::array<float, 3> pure_hue(float p) {
    float fr = std::fmod(p, 1.0f);
    if (fr < 0) fr += 1;
    const float o = 6 * fr;
    const float m = 1 - std::fabs(std::fmod(o, 2.0f) - 1);
    switch (std::clamp(int(o), 0, 5)) {
    case 0: return {1, m, 0};
    case 1: return {m, 1, 0};
    case 2: return {0, 1, m};
    case 3: return {0, m, 1};
    case 4: return {m, 0, 1};
    default: return {1, 0, m};
    }
}

// a is the dot's age from 0 to 1 and k what is left of it. Past 1, the square root in kind 4 would
// get a negative number. p picks both hue and scatter, so it must stay the same through a dot's
// life.
void trail_dot(std::uint8_t kind, float x, float y, float r, float a, float p) {
    const float k = 1 - a;
    const std::uint32_t h = phase_base(p);
    switch (kind) {
    case 1:
        for (std::uint32_t i = 0; i < 3; ++i) {
            const float u0 = rnd(h, i), u1 = rnd(h, i + 9), u2 = rnd(h, i + 21), u3 = rnd(h, i + 5);
            disc(x + (u0 - 0.5f) * 1.9f * r, y + (u1 - 0.5f) * 1.9f * r,
                 (0.12f * u3 + 0.1f) * r * (0.6f * k + 0.4f),
                 {1, 0.72f + 0.26f * u2, 0.2f + 0.4f * u2, k});
        }
        break;
    case 2: disc(x, y, r * (a + 0.55f), {0.68f, 0.68f, 0.72f, 0.3f * k * k}); break;
    case 3: {
        const auto c = pure_hue(p);
        disc(x, y, r * (0.85f - 0.5f * a),
             {0.2f + 0.8f * c[0], 0.2f + 0.8f * c[1], 0.2f + 0.8f * c[2], 0.85f * k});
        break;
    }
    case 4: {
        const float cx = x + (rnd(h, 1) - 0.5f) * 0.5f * r;
        const float cy = y + 0.5f * r * (rnd(h, 2) - 0.5f) - 0.35f * r * a;
        Color c;
        // Young flames are yellow; from 0.35 on they turn orange and fade with the root of k,
        // while the dot shrinks and drifts towards smaller y.
        if (a < 0.35f) {
            c = {1, 0.9f - 0.45f * a, 0.35f - 0.3f * a, 0.85f};
        } else {
            const float b = a - 0.35f;
            c = {1 - 0.45f * b, 0.52f - 0.5f * b, 0.1f, 0.8f * std::sqrt(k)};
        }
        disc(cx, cy, r * (0.9f - 0.6f * a), c);
        break;
    }
    case 5:
        disc(x, y, r * (0.9f * a + 0.7f), rgb(150, 70, 255, 0.22f * k));
        ring(x, y, r * (1.1f * a + 0.6f), std::max(0.14f * r * k, 1.0f),
             rgb(200, 140, 255, 0.8f * k));
        // About a third of the phases get a star. The hash decides, so a dot does not gain or lose
        // it while fading.
        if (rnd(h, 3) < 0.35f) star(x, y, 0.45f * r * k, 6 * p - PI / 2, {1, 1, 1, 0.9f * k});
        break;
    default: break;
    }
}

// a runs from 0 to 1; outside that range the powers and roots below can yield no number. The seed
// fixes the scatter, so a burst must keep one seed for its whole run.
void burst(std::uint8_t kind, float x, float y, float r, float a, const Color& c,
           std::uint32_t seed) {
    const float k = 1 - a;
    const std::uint32_t h = seed * 0x9E3779B1u;
    switch (kind) {
    case 1:
        disc(x, y, r * (0.8f + 3.2f * a), {1, 1, 1, 0.75f * k * k});
        disc(x, y, r * (1.2f + 1.8f * a), rgba(c, 0.3f * k * c.a));
        ring(x, y, r * (1.6f + 4.6f * a), std::max(0.3f * r * k, 1.0f), rgba(c, 0.9f * k * c.a));
        break;
    case 2: {
        static constexpr int P[6][3] = {{255, 82, 82},  {255, 202, 40}, {76, 217, 100},
                                        {64, 160, 255}, {190, 90, 255}, {255, 128, 200}};
        for (std::uint32_t j = 0; j < 22; ++j) {
            // rnd can be exactly 1, which makes the index 6; the remainder brings it back to 0.
            const auto& pc = P[std::uint32_t(6 * rnd(h, j + 80)) % 6];
            const float phi = rnd(h, j) * 2 * PI;
            // The power below 1 throws the pieces out fast and then slows them: at a = 0.25 they
            // are already about 47% of the way.
            const float D = std::pow(a, 0.55f) * r * (5 * rnd(h, j + 40) + 1.2f);
            const float w = r * (0.2f + 0.2f * rnd(h, j + 120)), hh = 0.55f * w;
            const float cx = x + D * std::cos(phi), cy = y + D * std::sin(phi);
            const float turn = 9 * a + 3 * rnd(h, j + 160);
            const float cs = std::cos(turn), sn = std::sin(turn);
            // Cubing holds the fade back: halfway through, a piece is still 0.875 opaque.
            const Color col = rgb(pc[0], pc[1], pc[2], 1 - a * a * a);
            const auto pt = [&](float dx, float dy) {
                return Vec2{cx + dx * cs - dy * sn, cy + dx * sn + dy * cs};
            };
            const Vec2 q0 = pt(-w / 2, -hh / 2), q1 = pt(w / 2, -hh / 2), q2 = pt(w / 2, hh / 2),
                       q3 = pt(-w / 2, hh / 2);
            draw::triangle(q0, q1, q2, col);
            draw::triangle(q0, q2, q3, col);
        }
        break;
    }
    case 3: {
        const float mul[3] = {1, 0.7f, 0.4f}, delay[3] = {0, 0.12f, 0.24f};
        const auto wave = [&](float q, float off, float fade, const Color& col, float alpha) {
            for (int i = 0; i < 14; ++i) {
                const float ang = (float(i) + off) / 14 * 2 * PI;
                for (int d = 0; d < 3; ++d) {
                    // The three dots of a ray start one after another and so form a tail. At q =
                    // 0.25 the first is 4.05 r out and the second about 3.28 r; a dot still
                    // waiting sits at 1.3 r, as the max keeps the root from going negative.
                    const float dist = r * (5.5f * std::sqrt(std::max(q - delay[d], 0.0f)) + 1.3f);
                    disc(x + dist * std::cos(ang), y + dist * std::sin(ang),
                         0.2f * r * fade * mul[d], rgba(col, alpha * mul[d]));
                }
            }
        };
        if (a >= 0 && a < 1) wave(a, 0, k, c, k * c.a);
        // The second wave starts at a = 0.28 and is stretched to end with the first. Its offset of
        // half a step puts its rays between the earlier ones.
        const float u = (a - 0.28f) / 0.72f;
        if (u >= 0 && u < 1) wave(u, 0.5f, 1 - u, {1, 0.86f, 0.4f, 1}, 1 - u);
        break;
    }
    case 4: {
        const std::uint32_t f = to_u32(20 * a);
        // h1 depends on the seed alone and keeps the bolts' directions, while h2 also takes the
        // step f, so the jags change 20 times over the burst.
        const std::uint32_t h1 = seed * 0x9E3779B1u, h2 = (31 * f + seed) * 0x9E3779B1u;
        disc(x, y, r * (1.4f * k + 1.1f), {0.6f, 0.78f, 1, 0.35f * k});
        const float V = std::pow(k, 1.4f);
        for (std::uint32_t i = 0; i < 5; ++i) {
            const float th = (float(i) + 0.5f * rnd(h1, i)) / 5 * 2 * PI;
            const float ex = std::cos(th), ey = std::sin(th);
            float px = x, py = y;
            for (std::uint32_t m = 0; m < 6; ++m) {
                // Up to 0.75 r to either side of the bolt's direction. The next piece starts where
                // this one ends, so the bolt stays joined.
                const float o = 1.5f * r * (rnd(h2, 11 * i + m) - 0.5f);
                const float nx = px + 1.25f * r * ex + o * -ey, ny = py + 1.25f * r * ey + o * ex;
                draw::line(px, py, nx, ny, std::max(0.34f * r, 2.0f), {0.35f, 0.6f, 1, 0.32f * V});
                draw::line(px, py, nx, ny, std::max(0.12f * r, 1.0f), {0.92f, 0.96f, 1, 0.95f * V});
                px = nx;
                py = ny;
            }
        }
        break;
    }
    case 5: {
        // The digits grow from 1.4 r to 2.6 r tall in the first quarter of the burst, then keep
        // that size while they rise.
        const float H = r * (1.4f + 1.2f * std::min(4 * a, 1.0f)), W = 0.55f * H;
        const float top = y - 2.2f * r * std::sqrt(a) - 0.5f * H;
        // Rows are x0, y0, x1, y1 as fractions of the digit's width and height, with y growing
        // downwards from its top.
        static constexpr float SIX[6][4] = {{0, 0, 1, 0},    {0, 0, 0, 0.5f}, {0, 0.5f, 1, 0.5f},
                                            {0, 0.5f, 0, 1}, {0, 1, 1, 1},    {1, 0.5f, 1, 1}};
        static constexpr float SEVEN[3][4] = {{0, 0, 1, 0}, {1, 0, 1, 0.5f}, {1, 0.5f, 1, 1}};
        const auto digit = [&](const auto& segs, float left, const Color& col) {
            for (const auto& sg : segs) {
                const float x0 = left + sg[0] * W, y0 = top + sg[1] * H;
                const float x1 = left + sg[2] * W, y1 = top + sg[3] * H;
                draw::line(x0, y0, x1, y1, std::max(0.42f * r, 2.0f), {0, 0, 0, 0.35f * k});
                draw::line(x0, y0, x1, y1, std::max(0.26f * r, 1.5f), rgba(col, k));
            }
        };
        // The six spans -1.15 W to -0.15 W and the seven 0.15 W to 1.15 W, so the pair is centred
        // on x with a gap of 0.3 W.
        digit(SIX, x - 1.15f * W, rgb(255, 214, 80));
        digit(SEVEN, x + 0.15f * W, rgb(255, 90, 200));
        const float ab = float(int(std::clamp(255 * k, 0.0f, 255.0f))) / 255.0f;
        for (std::uint32_t j = 0; j < 10; ++j) {
            const float phi = rnd(h, j) * 2 * PI;
            const float d = r * (1 + 3.5f * a);
            star(x + d * std::cos(phi), y + d * std::sin(phi), 0.3f * r * k, phi - PI / 2,
                 j % 2 == 0 ? rgb(255, 214, 80, ab) : rgb(255, 90, 200, ab));
        }
        break;
    }
    default: break;
    }
}

void frame(float x, float y, float r, std::uint8_t kind, float alpha) {
    if (kind == 0) return;
    if (kind <= deco::FRAMES) {
        // The hole is checked before the picture is asked for, so a kind without a usable row does
        // not cause a decode.
        const auto hole = deco::hole_of(deco::hole_table(), kind);
        // A zero or negative hole would give a picture of no or endless size.
        if (hole && hole->r > 0) {
            if (const draw::Texture* tex = deco::frame_picture(kind)) {
                // Scales the picture so that its hole is 1.02 r in radius, just clear of the
                // avatar. With r = 50 and a hole of 0.3 the side is 170 and the hole 51; the
                // offsets then put the hole's centre, not the picture's, on (x, y).
                const float S = 1.02f * r / hole->r;
                draw::texture_rect(*tex, {x - hole->cx * S, y - hole->cy * S, S, S},
                                   {1, 1, 1, alpha});
                return;
            }
        }
    }
    // A plain gold ring stands in for kinds above FRAMES and for a missing row or picture.
    ring(x, y, 1.06f * r, 0.1f * r, rgb(244, 196, 64, 0.8f * alpha));
}

} // namespace pool_client::gear
