/*
 * Draws a cue from a PNG picture and layers animated light over it. picture loads a texture once
 * per thread; picture_cue then paints aura, picture, tip glow, glint and the particles chosen by
 * k, in that order, so later layers cover earlier ones. Pen turns cue coordinates into screen
 * points and applies the frame's alpha. No particle state is stored: each position is computed
 * from the clock t and a hash of the particle's index, so equal inputs give the same drawing.
 */
#include "client/src/table/cue_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "client/src/kit/assets.h"
#include "client/src/table/gear.h"
#include "platform/src/assets.h"

namespace pool_client::cue_art {

namespace draw = pool_platform::draw;
using pool_platform::Color;
using pool_platform::Vec2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr std::uint32_t G = 0x9E3779B1u;

constexpr std::array<std::array<int, 3>, PICTURES> ACCENT = {{{140, 210, 255},
                                                              {190, 100, 255},
                                                              {255, 140, 40},
                                                              {110, 180, 255},
                                                              {160, 120, 255},
                                                              {235, 245, 255},
                                                              {90, 235, 120},
                                                              {255, 70, 70},
                                                              {160, 245, 90},
                                                              {255, 70, 225}}};

// fmod keeps the sign of x, so negatives are shifted up: -0.25 becomes 0.75.
float frac(float x) {
    const float f = std::fmod(x, 1.0f);
    return f < 0 ? f + 1 : f;
}

float rnd(std::uint32_t h, std::uint32_t n) {
    return gear::rnd(h, n);
}

Color with(Color c, float a) {
    c.a = a;
    return c;
}

// Frame helpers; every alpha is multiplied by the call's alpha.
struct Pen {
    const Frame& f;
    // s runs along the cue, from 0 at the tip to 140 at the end of the picture, in units of L
    // pixels; o is the sideways offset in units of C pixels.
    Vec2 at(float s, float o) const {
        return {f.p.x + s * f.L * f.u.x + o * f.C * f.n.x,
                f.p.y + s * f.L * f.u.y + o * f.C * f.n.y};
    }
    Color col(Color c) const {
        c.a *= f.alpha;
        return c;
    }
    void band(float s0, float s1, float w0, float w1, Color c) const {
        c = col(c);
        const Vec2 a = at(s0, w0), b = at(s0, -w0), d = at(s1, -w1), e = at(s1, w1);
        draw::triangle(a, b, d, c);
        draw::triangle(a, d, e, c);
    }
    void disc(float s, float o, float r, Color c) const {
        const Vec2 q = at(s, o);
        draw::poly(q.x, q.y, 20, r * f.C, 0, col(c));
    }
    // Unlike the end points, `thick` is not scaled by C, and neither is the size in twinkle.
    // Callers multiply by C themselves where the width should follow the table.
    void line(float s0, float o0, float s1, float o1, float thick, Color c) const {
        const Vec2 a = at(s0, o0), b = at(s1, o1);
        draw::line(a.x, a.y, b.x, b.y, thick, col(c));
    }
    void twinkle(float s, float o, float size, float angle, Color c) const {
        const Vec2 q = at(s, o);
        sparkle(q.x, q.y, size, angle, col(c));
    }
};

// The six-sector hue of the rainbow trail, lightened.
Color hue(float p) {
    const auto c = gear::pure_hue(p);
    return {0.2f + 0.8f * c[0], 0.2f + 0.8f * c[1], 0.2f + 0.8f * c[2], 1};
}

void twinkles(const Pen& pen, std::size_t k, float t, std::uint32_t i11, std::uint32_t i13,
              std::uint32_t i17, const Color* fixed) {
    const Color acc = accent(k);
    for (std::uint32_t i = 0; i < 6; ++i) {
        const std::uint32_t h = i * G;
        // Each twinkle repeats every 1 / 0.7, about 1.43 s, from a phase of its own. The sine is
        // zero at both ends of the cycle, so the wrap is not seen, and cubing shortens the bright
        // part: 0.5 becomes 0.125.
        const float b = std::sin(PI * frac(rnd(h, i11) + 0.7f * t));
        const float b3 = b * b * b;
        Color c = fixed ? *fixed : (k == 5 ? hue(0.13f * float(i) + 0.2f * t) : acc);
        pen.twinkle(10 + 120 * rnd(h, i13), 5 * (rnd(h, i17) - 0.5f), (0.9f * b3 + 0.6f) * pen.f.C,
                    float(i) + 0.5f * t, with(c, b3));
    }
}

} // namespace

std::array<PictureSlot, PICTURES>& picture_tex() {
    thread_local std::array<PictureSlot, PICTURES> CUE_TEX;
    return CUE_TEX;
}

const draw::Texture* picture(std::size_t k) {
    if (k >= PICTURES) return nullptr;
    PictureSlot& slot = picture_tex()[k];
    // Only an untried slot searches the assets and decodes. Failed is remembered as well, so a bad
    // picture does not cost a search and a decode on each frame.
    if (std::holds_alternative<NotTried>(slot)) {
        const std::string name = "cues/cue_" + std::to_string(k) + ".png";
        std::span<const std::uint8_t> bytes;
        for (const auto& a : pool_platform::assets::all())
            if (a.name == name) bytes = a.bytes;
        if (auto tex = assets::png_texture(bytes, "кий " + std::to_string(k)))
            slot = std::move(*tex);
        else
            slot = Failed{};
    }
    // The pointer refers to the slot in this thread's array, so it must not be used after that
    // slot is reassigned or on another thread once this one has ended.
    return std::get_if<draw::Texture>(&slot);
}

Color accent(std::size_t k) {
    const auto& c = ACCENT[std::min(k, PICTURES - 1)];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
}

void sparkle(float x, float y, float s, float a, const Color& c) {
    // Written as negated comparisons so that a NaN size or alpha is rejected too, along with
    // twinkles too faint to see.
    if (!(s > 0) || !(c.a > 0.01f)) return;
    for (int i = 0; i < 4; ++i) {
        const float d = a + float(i) * PI / 2;
        const float ux = std::cos(d), uy = std::sin(d);
        const float hw = 0.16f * s;
        // One ray: a base 0.32 s wide across the centre and a point s pixels out. The disc drawn
        // after the loop covers the joint of the four bases.
        draw::triangle({x - uy * hw, y + ux * hw}, {x + uy * hw, y - ux * hw},
                       {x + ux * s, y + uy * s}, c);
    }
    draw::poly(x, y, 20, 0.28f * s, 0, c);
}

void picture_cue(const Frame& f, const draw::Texture& tex, std::size_t k, float t) {
    const Pen pen{f};
    const Color acc = accent(k);
    // A pulse from 0 to 1 with a period of about 2 s; adding k shifts its phase so that different
    // pictures do not throb together. A then stays between 0.7 and 1.
    const float g = 0.5f * std::sin(3.2f * t + float(k)) + 0.5f;
    const float A = 0.3f * g + 0.7f;
    // Aura.
    pen.band(2, 136, 2.6f, 3.12f, with(acc, 0.06f * A));
    pen.band(2, 136, 1.7f, 2.04f, with(acc, 0.09f * A));
    // The picture, its top row at the tip.
    const float tw = float(tex.width()), th = float(std::max(tex.height(), 1));
    const float ratio = tw / th;
    // Length and width use separate scales, L and C. A 20 by 400 picture has ratio 0.05 and is
    // drawn 140 L long and about 3 C wide. Centring it at s = 70 puts its ends at 0 and 140.
    const float len = 140 * f.L, wid = ratio * 140 * 0.43f * f.C;
    const Vec2 c = pen.at(70, 0);
    const float hl = len / 2, hw = wid / 2;
    const Color tint = {1, 1, 1, f.alpha};
    // The rectangle turned by atan2(-u.x, u.y): its x axis runs along (u.y, -u.x)
    // and its y axis along u, so the picture's top row lies at the tip.
    const Vec2 ax{f.u.y, -f.u.x};
    const std::array<draw::Vertex, 4> v = {
        draw::vertex(c.x - ax.x * hw - f.u.x * hl, c.y - ax.y * hw - f.u.y * hl, tint, 0, 0),
        draw::vertex(c.x + ax.x * hw - f.u.x * hl, c.y + ax.y * hw - f.u.y * hl, tint, 1, 0),
        draw::vertex(c.x + ax.x * hw + f.u.x * hl, c.y + ax.y * hw + f.u.y * hl, tint, 1, 1),
        draw::vertex(c.x - ax.x * hw + f.u.x * hl, c.y - ax.y * hw + f.u.y * hl, tint, 0, 1)};
    static constexpr std::array<std::uint16_t, 6> QUAD = {0, 1, 2, 0, 2, 3};
    draw::mesh(v, QUAD, &tex);
    // Tip glow.
    const float e = 0.7f * g + 1.1f;
    pen.disc(1.2f, 0, 2.2f * e, with(acc, 0.12f));
    pen.disc(1.2f, 0, 1.2f * e, with(acc, 0.28f));
    pen.disc(1.2f, 0, 0.45f * e, {1, 1, 1, 0.7f});
    // Glint.
    const float w = frac(t / 3 + 0.37f * float(k));
    // The glint crosses the cue in the first 45% of a 3 s cycle, about 1.35 s, then rests. Its
    // alpha is zero at both ends of the run, so it neither pops in nor out.
    if (w < 0.45f) {
        const float q = w / 0.45f, b = std::sin(PI * q);
        pen.twinkle(6 + 128 * q, 0, (0.8f * b + 1) * f.C, 0.6f * t, {1, 1, 1, 0.85f * b});
    }
    // The picture's own particles.
    switch (k) {
    case 0:
    case 5: twinkles(pen, k, t, std::uint32_t(k) + 11, std::uint32_t(k) + 13, 17, nullptr); break;
    case 1:
    case 4:
        // Seven motes, evenly spaced, wind around the cue in a drifting helix. The sine gives the
        // sideways offset, and the cosine in vv stands for depth, making a mote larger and
        // brighter on the near side.
        for (int i = 0; i < 7; ++i) {
            const float q = frac(float(i) / 7 + 0.06f * t);
            const float a = 18 * q + 2.4f * t;
            const float vv = 0.5f * std::cos(a) + 0.5f;
            pen.disc(8 + 124 * q, 2.6f * std::sin(a), (0.7f * vv + 0.5f) * 1.8f,
                     with(acc, 0.18f * vv));
            pen.disc(8 + 124 * q, 2.6f * std::sin(a), 0.4f * vv + 0.3f,
                     {1, 0.95f, 1, 0.6f * vv + 0.35f});
        }
        break;
    case 2:
        for (std::uint32_t i = 0; i < 9; ++i) {
            const std::uint32_t h = i * G;
            // The whole part of x counts a spark's lives and the fraction is its age, so one life
            // lasts 1.25 s. The life number feeds the hash and gives each new spark another place,
            // a jump hidden because alpha has reached 0 by then.
            const float x = rnd(h, 21) + 0.8f * t;
            const float p = frac(x);
            // Clamped at zero because converting a negative float to an unsigned integer is
            // undefined.
            const auto life = std::uint32_t(std::max(std::floor(x), 0.0f));
            const float side = rnd(h, 23) < 0.5f ? -1.0f : 1.0f;
            pen.disc(15 + 110 * rnd(h, life + 25) - 6 * p, side * (1.2f + 4 * p), 0.55f - 0.3f * p,
                     {1, 0.75f - 0.45f * p, 0.2f * (1 - p), 1 - p});
        }
        break;
    case 3: {
        const float fl = t / 1.3f - std::floor(t / 1.3f);
        // The arc shows for the first 30% of each 1.3 s cycle, about 0.39 s. m is constant within
        // a cycle, so the arc keeps its place and side while it fades.
        if (fl > 0.3f) break;
        const auto m = std::uint32_t(std::max(std::floor(t / 1.3f), 0.0f));
        const std::uint32_t h = m * G;
        const float s0 = 10 + 80 * rnd(h, 31);
        const float side = rnd(h, 33) < 0.5f ? -1.0f : 1.0f;
        // This seed changes every 0.07 s, so the six inner points jump and the arc crackles; the
        // two end points stay fixed at 0.8 from the axis.
        const std::uint32_t hj = std::uint32_t(std::max(std::floor(t / 0.07f), 0.0f)) * G;
        std::array<Vec2, 8> pts{};
        for (std::uint32_t i = 0; i < 8; ++i) {
            const float o = (i == 0 || i == 7) ? 0.8f * side : side * (1 + 2.8f * rnd(hj, 40 + i));
            pts[i] = {s0 + 6.5f * float(i), o};
        }
        const float fade = 1 - fl / 0.3f;
        for (std::size_t i = 0; i + 1 < 8; ++i) {
            pen.line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, std::max(0.9f * f.C, 2.0f),
                     with(acc, 0.35f * fade));
            pen.line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, std::max(0.3f * f.C, 1.0f),
                     {242 / 255.0f, 250 / 255.0f, 1, 0.95f * fade});
        }
        break;
    }
    case 6:
    case 8:
        for (std::uint32_t i = 0; i < 6; ++i) {
            const std::uint32_t h = i * G;
            const float z1 = rnd(h, 51), z2 = rnd(h, 53);
            const float sign = (i % 2) ? -1.0f : 1.0f;
            const float s = 12 + 116 * z1 + 4 * std::sin(6 * z1 + 0.5f * t);
            // The offset stays between 0.8 and 3.6 on its own side, so a mote never crosses the
            // axis; odd and even ones take opposite sides.
            const float o = sign * (1.4f * std::sin(9 * z2 + 0.7f * t) + 2.2f);
            const float Q = 0.6f * (0.5f * std::sin(7 * z1 + 2.3f * t) + 0.5f) + 0.4f;
            pen.disc(s, o, 1.4f, with(acc, 0.16f * Q));
            pen.disc(s, o, 0.42f, {0.95f, 1, 0.85f, Q});
        }
        break;
    case 7: {
        pen.disc(37.8f, 0, 0.8f * g + 1.6f, with(acc, 0.25f));
        const Color warm{1, 0.95f, 0.85f, 1};
        twinkles(pen, k, t, 18, 20, 17, &warm);
        break;
    }
    case 9: {
        // Half the picture's width would use 0.5; 0.55 lets the scan line reach a tenth beyond
        // each edge.
        const float D = 0.55f * ratio * 140 * 0.43f;
        const float s = 4 + 132 * frac(0.45f * t);
        pen.line(s, D, s, -D, std::max(0.5f * f.C, 1.0f), with(acc, 0.85f));
        pen.line(s, D, s, -D, std::max(1.2f * f.C, 1.0f), with(acc, 0.25f));
        // A flash of about 0.035 s, 1.7 times a second. cc does not change during a flash, so the
        // line holds still until the next one picks a new place.
        if (1.7f * t - std::floor(1.7f * t) < 0.06f) {
            const auto cc = std::uint32_t(std::max(std::floor(1.7f * t), 0.0f));
            const float gs = 140 * rnd(cc * G, 61);
            pen.line(gs, 0.8f + D, gs, 0.8f - 0.4f * D, std::max(0.4f * f.C, 1.0f),
                     {0.4f, 1, 1, 0.8f});
        }
        break;
    }
    default: break;
    }
}

} // namespace pool_client::cue_art
