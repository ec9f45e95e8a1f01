#include "client/src/social/stickers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/src/kit/ui.h"
#include "platform/src/draw.h"

namespace pool_client::stickers {

namespace {

namespace pd = pool_platform::draw;
using pool_platform::Color;
using pool_platform::Vec2;

constexpr Color D = {0.235f, 0.141f, 0.039f, 1};

struct Pen {
    float cx, cy, r, a;

    Color c(Color k, float alpha = 1) const { return {k.r, k.g, k.b, k.a * alpha * a}; }
    Vec2 at(float x, float y) const { return {cx + x * r, cy + y * r}; }
    void disc(float x, float y, float rad, Color k, float alpha = 1) const {
        const Vec2 p = at(x, y);
        ui::dot(p.x, p.y, rad * r, c(k, alpha), 20);
    }
    void line(float x0, float y0, float x1, float y1, float w, Color k) const {
        const Vec2 p = at(x0, y0), q = at(x1, y1);
        pd::line(p.x, p.y, q.x, q.y, w, c(k));
    }
    // Centred on the radius; `segs` segments over the sweep (degrees, clockwise).
    void arc(float x, float y, float rad, float start, float sweep, int segs, float w,
             Color k) const {
        const Vec2 p = at(x, y);
        ui::ring_arc(p.x, p.y, std::max(1, int(std::lround(float(segs) * 360.0f / sweep))),
                     rad * r - w / 2, w, start, sweep, c(k));
    }
    void tri(Vec2 p, Vec2 q, Vec2 s, Color k) const {
        pd::triangle(at(p.x, p.y), at(q.x, q.y), at(s.x, s.y), c(k));
    }
};

void face(const Pen& p, bool red) {
    p.disc(0.05f, 0.09f, 1.03f, {0, 0, 0, 1}, 0.3f);
    p.disc(0, 0, 1, red ? Color{0.667f, 0.157f, 0.118f, 1} : Color{0.839f, 0.573f, 0.078f, 1});
    p.disc(0, -0.03f, 0.93f, red ? Color{0.925f, 0.329f, 0.243f, 1} : Color{1, 0.8f, 0.251f, 1});
    p.disc(-0.3f, -0.45f, 0.28f, {1, 1, 1, 1}, 0.16f);
}

} // namespace

void draw(std::uint8_t id, float cx, float cy, float r, float a) {
    if (id >= COUNT || !(a > 0) || !(r > 0)) return;
    const Pen p{cx, cy, r, std::min(a, 1.0f)};
    const float w = std::max(0.11f * r, 1.5f);
    const Color white{1, 1, 1, 1};
    if (id <= 5) face(p, id == 5);
    switch (id) {
    case 0:
        for (float s : {-1.0f, 1.0f}) p.disc(0.34f * s, -0.2f, 0.1f, D);
        p.arc(0, 0.02f, 0.5f, 25, 130, 20, w, D);
        break;
    case 1:
        for (float s : {-1.0f, 1.0f}) {
            p.disc(0.38f * s, -0.2f, 0.3f, D);
            p.disc(0.38f * s - 0.1f, -0.3f, 0.07f, white, 0.7f);
        }
        p.line(-0.1f, -0.22f, 0.1f, -0.22f, w, D);
        p.arc(0, 0.08f, 0.45f, 30, 120, 20, w, D);
        break;
    case 2: {
        for (float s : {-1.0f, 1.0f}) p.arc(0.34f * s, -0.12f, 0.17f, 200, 140, 12, w, D);
        const float pi = std::numbers::pi_v<float>;
        for (int k = 0; k < 14; ++k) {
            const float a0 = float(k) * pi / 14, a1 = float(k + 1) * pi / 14;
            p.tri({0, 0.1f}, {0.5f * std::cos(a0), 0.1f + 0.5f * std::sin(a0)},
                  {0.5f * std::cos(a1), 0.1f + 0.5f * std::sin(a1)}, D);
        }
        p.disc(0, 0.42f, 0.2f, {0.922f, 0.353f, 0.353f, 1});
        const Vec2 b = p.at(-0.5f, 0.01f);
        pd::rect({b.x, b.y, r, 0.09f * r}, p.c(D));
        break;
    }
    case 3:
        for (float s : {-1.0f, 1.0f}) {
            p.disc(0.34f * s, -0.16f, 0.17f, white);
            p.disc(0.34f * s, -0.16f, 0.09f, D);
            p.arc(0.34f * s, -0.28f, 0.2f, 215, 110, 12, 0.8f * w, D);
        }
        p.disc(0, 0.42f, 0.2f, D);
        break;
    case 4: {
        for (float s : {-1.0f, 1.0f}) p.disc(0.34f * s, -0.14f, 0.1f, D);
        p.arc(0, 0.62f, 0.34f, 215, 110, 20, w, D);
        const Color tear{0.353f, 0.667f, 1, 1};
        p.disc(-0.46f, 0.2f, 0.11f, tear);
        p.tri({-0.46f, 0}, {-0.56f, 0.17f}, {-0.36f, 0.17f}, tear);
        break;
    }
    case 5:
        for (float s : {-1.0f, 1.0f}) {
            p.disc(0.32f * s, -0.1f, 0.1f, D);
            p.line(0.62f * s, -0.42f, 0.14f * s, -0.22f, 1.4f * w, D);
        }
        p.arc(0, 0.66f, 0.32f, 215, 110, 20, w, D);
        break;
    case 6: {
        const Color heart{0.91f, 0.204f, 0.329f, 1};
        for (float s : {-1.0f, 1.0f}) p.disc(0.3f * s, -0.22f, 0.42f, heart);
        p.tri({-0.7f, -0.03f}, {0.7f, -0.03f}, {0, 0.82f}, heart);
        p.disc(-0.36f, -0.36f, 0.12f, white, 0.45f);
        break;
    }
    default: {
        const Color rim{0.275f, 0.306f, 0.376f, 1};
        p.disc(0.05f, 0.09f, 1.03f, {0, 0, 0, 1}, 0.3f);
        p.disc(0, 0, 1, rim);
        p.disc(0, 0, 0.86f, {0.957f, 0.945f, 0.902f, 1});
        for (int i = 0; i < 12; ++i) {
            const float ang = float(i) * std::numbers::pi_v<float> / 6;
            const float s = std::sin(ang), c = -std::cos(ang);
            const float from = i % 3 == 0 ? 0.6f : 0.7f;
            p.line(from * s, from * c, 0.8f * s, 0.8f * c, 0.7f * w, rim);
        }
        p.line(0, 0, 0, -0.5f, w, D);
        p.line(0, 0, 0.3f, 0.14f, w, D);
        p.disc(0, 0, 0.08f, D);
        break;
    }
    }
}

} // namespace pool_client::stickers
