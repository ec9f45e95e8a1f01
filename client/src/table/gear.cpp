#include "client/src/table/gear.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/src/draw.h"

namespace pool_client::gear {

namespace draw = pool_platform::draw;
using pool_platform::Color;
using pool_platform::Vec2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

Color rgb(int r, int g, int b, float a = 1) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// A particle hash in [0, 1).
float rnd(std::uint32_t h, std::uint32_t k) {
    std::uint32_t x = h ^ (k * 0x85EBCA6Bu);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return float(x & 0xFFFFFF) / 16777216.0f;
}

float frac(float v) {
    return v - std::floor(v);
}

// The cue's frame: s along the cue from the tip, o across it.
struct Frame {
    Vec2 p, u, n;
    float L, C, alpha;
    Vec2 off{0, 0};

    Vec2 at(float s, float o) const {
        return {p.x + s * L * u.x + o * C * n.x + off.x, p.y + s * L * u.y + o * C * n.y + off.y};
    }
    Color col(Color c) const {
        c.a *= alpha;
        return c;
    }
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
    void line(float s0, float o0, float s1, float o1, float thick, Color c) const {
        const Vec2 a = at(s0, o0), b = at(s1, o1);
        draw::line(a.x, a.y, b.x, b.y, thick, col(c));
    }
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
    const float h = 46 + 26 * (0.5f * std::sin(0.9f * t) + 0.5f);
    f.band(132 - h, 132, 0.2f, rgb(222, 40, 44));
    for (int i = 0; i < 12; ++i) {
        const float s = 8.0f + 9.0f * i;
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
    const Color spike = f.col(rgb(190, 226, 250, 0.9f));
    draw::triangle(f.at(139, -1.65f), f.at(139, -0.55f), f.at(148, -1.1f), spike);
    draw::triangle(f.at(139, -0.55f), f.at(139, 0.55f), f.at(154, 0), spike);
    draw::triangle(f.at(139, 0.55f), f.at(139, 1.65f), f.at(146, 1.1f), spike);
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
        const float w0 = 0.45f + 0.4f * s / 140, w1 = 0.45f + 0.4f * (s + 2.4f) / 140;
        f.band(s, s + 2.4f, w0 + 0.14f, w1 + 0.14f, gold);
    }
    f.disc(146, 0, 3.8f + 0.8f * (0.5f * std::sin(4 * t) + 0.5f), rgb(244, 196, 64, 0.16f));
    f.disc(146, 0, 2.5f, rgb(244, 196, 64, 0.26f));
    f.star(146, 0, 5, 3.1f, -PI / 2 + 0.8f * t, gold);
    f.disc(146, 0, 0.9f, {1, 1, 1, 1});
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t h = i * 0x9E3779B1u;
        const float b = std::sin(PI * frac(rnd(h, 3) + 1.1f * t));
        f.star(112 + 32 * rnd(h, 5), 6 * (rnd(h, 7) - 0.5f), 4, 0.5f + 0.8f * b, -PI / 2,
               rgb(255, 244, 190, b));
    }
}

void saber(const Frame& f, float t) {
    const float P = 0.92f + 0.08f * std::sin(17 * t);
    const float H[4] = {2.9f, 2.2f, 1.6f, 1.1f}, A[4] = {0.1f, 0.17f, 0.3f, 0.55f};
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
    const float k = 0.25f * w;
    f.band(0, 95, 0.65f, 1.1f,
           {g.r + (pink.r - g.r) * k, g.g + (pink.g - g.g) * k, g.b + (pink.b - g.b) * k, 1});
    f.band(95, 140, 1.1f, 1.45f, rgb(52, 22, 86));
    f.band(0, 2.5f, 0.66f, 0.7f, rgb(250, 245, 225));
    f.band(0, 0.6f, 0.6f, 0.62f, rgb(40, 70, 120));
    const float th = std::max(0.32f * f.C, 1.0f);
    f.band(101, 115, 1.3f, 1.36f, rgb(24, 10, 40));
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
    if (std::isfinite(inv) && inv > 0) u = {dx * inv, dy * inv};
    const Frame f{{x, y}, u, {-u.y, u.x}, L, L * W, alpha};
    const float t = float(clock);
    switch (kind) {
    case 1: bat(f); break;
    case 2: thermometer(f, t); break;
    case 3: icicle(f, t); break;
    case 4: wand(f, t); break;
    case 5: saber(f, t); break;
    case 16: six_seven(f, t); break;
    default: classic(f); break; // picture cues, until their pictures exist
    }
}

void trail_dot(std::uint8_t kind, float x, float y, float r, float age, float seed) {
    static constexpr std::array<std::array<int, 3>, 5> C = {
        {{255, 210, 90}, {120, 220, 255}, {255, 110, 200}, {140, 255, 150}, {255, 140, 60}}};
    const auto& c = C[std::size_t(std::clamp<int>(kind, 1, 5) - 1)];
    const float a = (1 - age) * 0.55f;
    const float s = r * (0.55f - 0.35f * age) * (0.8f + 0.4f * seed);
    draw::poly(x, y, 16, s * 1.8f, 0, rgb(c[0], c[1], c[2], a * 0.3f));
    draw::poly(x, y, 16, s, 0, rgb(c[0], c[1], c[2], a));
}

void burst(std::uint8_t kind, float x, float y, float r, float age, const Color& colour,
           std::uint32_t seed) {
    const float ease = 1 - (1 - age) * (1 - age);
    const float fade = 1 - age;
    draw::poly_line(x, y, 30, r * (1 + 2.2f * ease), 0, std::max(r * 0.25f * fade, 1.0f),
                    {colour.r, colour.g, colour.b, 0.8f * fade});
    const int n = 8 + 2 * std::clamp<int>(kind, 1, 5);
    for (int i = 0; i < n; ++i) {
        const float a = 2 * PI * (i + rnd(seed, std::uint32_t(i))) / n;
        const float d = r * (0.8f + 2.6f * ease * (0.7f + 0.6f * rnd(seed, std::uint32_t(i + 50))));
        draw::poly(x + d * std::cos(a), y + d * std::sin(a), 8, r * 0.16f * fade + 0.5f, 0,
                   {colour.r, colour.g, colour.b, fade});
    }
}

} // namespace pool_client::gear
