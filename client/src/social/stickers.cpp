/*
 * Draws a chat sticker from discs, lines, arcs and triangles laid out on a unit circle. draw picks
 * the shapes by id and hands them to a Pen, which scales them to the sticker's centre and radius
 * and multiplies their opacity. At full opacity the backgrounds and the heart are stacked shapes;
 * below it they become ray meshes built by band, because overlapping translucent shapes would show
 * through one another. Later shapes cover earlier ones, so the order of calls within a sticker
 * matters.
 */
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

// Positions and radii are in units of the sticker radius, with y growing downward, while the
// stroke width w of line and arc is in pixels. With cx 100 and r 40, x 0.5 lands at 120.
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
        // The count passed on is for a full circle, so the segments of the sweep are scaled up: 20
        // over 130 degrees become 55. Half the width is taken off the radius to get the ring's
        // inner edge.
        ui::ring_arc(p.x, p.y, std::max(1, int(std::lround(float(segs) * 360.0f / sweep))),
                     rad * r - w / 2, w, start, sweep, c(k));
    }
    void tri(Vec2 p, Vec2 q, Vec2 s, Color k) const {
        pd::triangle(at(p.x, p.y), at(q.x, q.y), at(s.x, s.y), c(k));
    }
};

constexpr int RAYS = 48;

// Where a ray from (ox, oy) along angle a leaves the circle (cx, cy, r); the
// origin lies inside it.
float exit_of(float ox, float oy, float a, float cx, float cy, float r) {
    const float dx = std::cos(a), dy = std::sin(a);
    const float fx = ox - cx, fy = oy - cy;
    // Takes the larger root of t² + 2bt + c = 0, the distance at which the ray meets the circle.
    // With the origin inside, c is negative and the result positive; max keeps rounding from
    // giving sqrt a negative value. From (0, 0) along angle 0, the circle (0.05, 0.09, 1.03) is
    // left at about 1.076.
    const float b = fx * dx + fy * dy, c = fx * fx + fy * fy - r * r;
    return -b + std::sqrt(std::max(b * b - c, 0.0f));
}

// The band between two boundaries seen from (ox, oy), each given by its distance
// along every ray: one mesh, so nothing in it is painted twice.
template <class Inner, class Outer>
void band(const Pen& p, float ox, float oy, Inner inner, Outer outer, Color k, float alpha = 1) {
    std::array<pd::Vertex, 2 * (RAYS + 1)> vs;
    std::array<std::uint16_t, 6 * RAYS> ix;
    const Color c = p.c(k, alpha);
    // The loop includes RAYS itself, so the last pair of vertices repeats the first and closes the
    // ring without wrapping an index.
    for (int i = 0; i <= RAYS; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * float(i) / RAYS;
        // Where the outer boundary falls inside the inner one, the band shrinks to nothing. The
        // shadow's edge comes as near as 0.927 on the upper left, inside the rim's 1.
        const float ri = inner(a), ro = std::max(outer(a), ri);
        const Vec2 q = p.at(ox + ri * std::cos(a), oy + ri * std::sin(a));
        const Vec2 s = p.at(ox + ro * std::cos(a), oy + ro * std::sin(a));
        vs[std::size_t(2 * i)] = pd::vertex(q.x, q.y, c);
        vs[std::size_t(2 * i + 1)] = pd::vertex(s.x, s.y, c);
    }
    for (int i = 0; i < RAYS; ++i) {
        const auto v = std::uint16_t(2 * i);
        const std::array<std::uint16_t, 6> t = {v,
                                                std::uint16_t(v + 1),
                                                std::uint16_t(v + 2),
                                                std::uint16_t(v + 1),
                                                std::uint16_t(v + 3),
                                                std::uint16_t(v + 2)};
        std::copy(t.begin(), t.end(), ix.begin() + 6 * i);
    }
    pd::mesh(vs, ix);
}

// Shadow, rim and face. Opaque, the layers are stacked as discs; faded, each
// layer is drawn only where the ones above leave it visible, so the rim and
// the shadow never show through the face.
void base(const Pen& p, Color rim, float face_y, float face_r, Color face) {
    if (p.a >= 1) {
        p.disc(0.05f, 0.09f, 1.03f, {0, 0, 0, 1}, 0.3f);
        p.disc(0, 0, 1, rim);
        p.disc(0, face_y, face_r, face);
        return;
    }
    const auto one = [](float) { return 1.0f; };
    band(
        p, 0, 0, one, [](float a) { return exit_of(0, 0, a, 0.05f, 0.09f, 1.03f); }, {0, 0, 0, 1},
        0.3f);
    // The rim starts where the face ends, which needs the face disc to lie inside the unit circle:
    // a centre at -0.03 and a radius of 0.93 reach 0.96.
    band(
        p, 0, 0, [&](float a) { return exit_of(0, 0, a, 0, face_y, face_r); }, one, rim);
    const auto edge = [&](float a) { return exit_of(0, 0, a, 0, face_y, face_r); };
    band(
        p, 0, 0, [](float) { return 0.0f; }, edge, face);
}

void face(const Pen& p, bool red) {
    base(p, red ? Color{0.667f, 0.157f, 0.118f, 1} : Color{0.839f, 0.573f, 0.078f, 1}, -0.03f,
         0.93f, red ? Color{0.925f, 0.329f, 0.243f, 1} : Color{1, 0.8f, 0.251f, 1});
    p.disc(-0.3f, -0.45f, 0.28f, {1, 1, 1, 1}, 0.16f);
}

// Inside the heart: two discs and the point below them.
bool in_heart(float x, float y) {
    const auto in_disc = [&](float cx) {
        return (x - cx) * (x - cx) + (y + 0.22f) * (y + 0.22f) <= 0.42f * 0.42f;
    };
    if (in_disc(-0.3f) || in_disc(0.3f)) return true;
    // The triangle (-0.7, -0.03), (0.7, -0.03), (0, 0.82).
    return y >= -0.03f && y <= 0.82f && std::abs(x) <= 0.7f * (0.82f - y) / 0.85f;
}

void heart(const Pen& p, Color k) {
    if (p.a >= 1) {
        for (float s : {-1.0f, 1.0f}) p.disc(0.3f * s, -0.22f, 0.42f, k);
        p.tri({-0.7f, -0.03f}, {0.7f, -0.03f}, {0, 0.82f}, k);
        return;
    }
    // Faded: the outline of the union, seen from a point every ray leaves once.
    const float ox = 0, oy = 0.05f;
    band(
        p, ox, oy, [](float) { return 0.0f; },
        [&](float a) {
            // Bisects between a point inside and one beyond the heart's farthest edge, which is
            // about 0.82 away. Twenty halvings of 1.2 leave an error near 0.000001. This works
            // because a ray from this origin crosses the outline once.
            float lo = 0, hi = 1.2f;
            for (int i = 0; i < 20; ++i) {
                const float m = (lo + hi) / 2;
                (in_heart(ox + m * std::cos(a), oy + m * std::sin(a)) ? lo : hi) = m;
            }
            return lo;
        },
        k);
}

} // namespace

void draw(std::uint8_t id, float cx, float cy, float r, float a) {
    if (id >= COUNT || !(a > 0) || !(r > 0)) return;
    const Pen p{cx, cy, r, std::min(a, 1.0f)};
    // Strokes stop thinning at 1.5 pixels, which takes over for radii under about 13.6.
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
        // Fourteen thin triangles fan out from (0, 0.1) to fill the lower half disc of the open
        // mouth.
        for (int k = 0; k < 14; ++k) {
            const float a0 = float(k) * pi / 14, a1 = float(k + 1) * pi / 14;
            p.tri({0, 0.1f}, {0.5f * std::cos(a0), 0.1f + 0.5f * std::sin(a0)},
                  {0.5f * std::cos(a1), 0.1f + 0.5f * std::sin(a1)}, D);
        }
        p.disc(0, 0.42f, 0.2f, {0.922f, 0.353f, 0.353f, 1});
        const Vec2 b = p.at(-0.5f, 0.01f);
        // The bar spans y 0.01 to 0.1, so its lower edge meets the flat top of the mouth.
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
        // The arc from 215 to 325 degrees is centred on 270 instead of the smile's 90, so the
        // mouth bends down.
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
        const Color red{0.91f, 0.204f, 0.329f, 1};
        heart(p, red);
        p.disc(-0.36f, -0.36f, 0.12f, white, 0.45f);
        break;
    }
    // Id 7 alone gets here, since larger ids have already returned.
    default: {
        const Color rim{0.275f, 0.306f, 0.376f, 1};
        base(p, rim, 0, 0.86f, {0.957f, 0.945f, 0.902f, 1});
        for (int i = 0; i < 12; ++i) {
            const float ang = float(i) * std::numbers::pi_v<float> / 6;
            // The negated cosine puts i = 0 at the top. Every third mark starts at 0.6 instead of
            // 0.7 and so is longer.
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
