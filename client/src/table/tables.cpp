/*
 * Builds pool tables as coloured triangle meshes and draws them. The build function adds layers
 * from the drop shadow up to the sights, each over the earlier ones, through a collector that
 * splits its output into meshes with 16-bit indices. Table keeps the finished meshes and rebuilds
 * them when the look, cloth or pockets change, so drawing only sets a matrix and submits them.
 * Cutting the felt into triangles is done apart from painting: full-detail felt is shared by the
 * process, while the small tables and their felt are cached per thread. Positions are in table
 * units, centred on the bed with y upwards.
 */
#include "client/src/table/tables.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "client/src/table/fx.h"
#include "core/src/ladder.h"

namespace pool_client::tables {

namespace {

namespace draw = pool_platform::draw;
constexpr double PI = std::numbers::pi;

V2 add(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
V2 sub(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
V2 mul(V2 a, double k) {
    return {a.x * k, a.y * k};
}
double len(V2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
// The angle is in radians and turns counter-clockwise, as y points up in table units.
V2 polar(V2 c, double r, double a) {
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Rgba rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}
// Brightens or darkens the colour and caps each channel at 1; the alpha stays as it was.
Rgba scaled(const Rgba& c, double k) {
    return {float(std::min(c[0] * k, 1.0)), float(std::min(c[1] * k, 1.0)),
            float(std::min(c[2] * k, 1.0)), c[3]};
}
Rgba lerp(const Rgba& a, const Rgba& b, double f) {
    Rgba o;
    for (int i = 0; i < 4; ++i) o[i] = float(a[i] + (b[i] - a[i]) * f);
    return o;
}
Rgba alpha(const Rgba& c, float a) {
    return {c[0], c[1], c[2], a};
}

// The cloth light: brightest in the middle of the bed.
double cloth_light(double x, double y) {
    // The factor is 1.18 at the centre and falls towards 0.62. At x = 140, y = 0 it is 0.62 + 0.56
    // * 0.15, about 0.70.
    const double u = x / 140, v = y / 79;
    return 0.62 + 0.56 * std::exp(-1.9 * (u * u + v * v));
}

// Segments of a circle at a detail level: whole division, at least 8.
int segs(int base, const Detail& d) {
    // A step of zero counts as 1. A base of 28 with step 4 gives 7, which is raised to 8.
    const int n = base / std::max(d.circle_step, 1);
    return n < 9 ? 8 : n;
}

#define L(r, g, b)                                                                                 \
    Rgba {                                                                                         \
        r, g, b, 1                                                                                 \
    }
// The position of a row is its look number, and theme_for and mini_of rely on that order. The last
// value of a row is its style: row 36 has 1 for the chalk drawings, rows 37 to 39 have 2 for the
// coloured stars and dots, and the rest have 0. New rows in the middle would shift those numbers.
const std::array<Look, LOOKS> LOOK_TABLE = {{
    {L(0.1f, 0.45f, 0.24f), L(0.42f, 0.23f, 0.12f), L(0.7f, 0.38f, 0.2f), L(1, 0.74f, 0.55f),
     L(0.95f, 0.85f, 0.75f), 0},
    {L(0.2f, 0.4f, 0.18f), L(0.36f, 0.22f, 0.12f), L(0.58f, 0.42f, 0.2f), L(0.92f, 0.78f, 0.48f),
     L(0.92f, 0.86f, 0.7f), 0},
    {L(0.17f, 0.32f, 0.42f), L(0.24f, 0.2f, 0.19f), L(0.62f, 0.64f, 0.68f), L(0.97f, 0.98f, 1),
     L(0.9f, 0.92f, 0.95f), 0},
    {L(0.05f, 0.36f, 0.2f), L(0.4f, 0.14f, 0.08f), L(0.72f, 0.54f, 0.16f), L(1, 0.9f, 0.52f),
     L(0.98f, 0.88f, 0.58f), 0},
    {L(0.12f, 0.28f, 0.48f), L(0.14f, 0.12f, 0.12f), L(0.72f, 0.73f, 0.76f), L(1, 1, 1),
     L(0.92f, 0.93f, 0.96f), 0},
    {L(0.5f, 0.3f, 0.07f), L(0.22f, 0.12f, 0.06f), L(0.8f, 0.5f, 0.12f), L(1, 0.82f, 0.45f),
     L(1, 0.85f, 0.55f), 0},
    {L(0.12f, 0.48f, 0.36f), L(0.62f, 0.46f, 0.28f), L(0.75f, 0.8f, 0.7f), L(0.97f, 1, 0.94f),
     L(0.95f, 0.98f, 0.9f), 0},
    {L(0.06f, 0.44f, 0.46f), L(0.66f, 0.48f, 0.28f), L(0.08f, 0.07f, 0.07f), L(0.3f, 0.28f, 0.27f),
     L(0.97f, 0.95f, 0.88f), 0},
    {L(0.48f, 0.09f, 0.13f), L(0.08f, 0.07f, 0.08f), L(0.7f, 0.52f, 0.18f), L(1, 0.9f, 0.55f),
     L(0.96f, 0.86f, 0.6f), 0},
    {L(0.3f, 0.15f, 0.42f), L(0.12f, 0.1f, 0.12f), L(0.62f, 0.6f, 0.68f), L(0.97f, 0.95f, 1),
     L(0.9f, 0.86f, 0.98f), 0},
    {L(0.08f, 0.26f, 0.46f), L(0.38f, 0.22f, 0.12f), L(0.72f, 0.54f, 0.18f), L(1, 0.9f, 0.55f),
     L(0.98f, 0.9f, 0.62f), 0},
    {L(0.14f, 0.5f, 0.6f), L(0.78f, 0.72f, 0.62f), L(0.6f, 0.64f, 0.68f), L(0.96f, 0.98f, 1),
     L(0.25f, 0.35f, 0.42f), 0},
    {L(0.52f, 0.16f, 0.3f), L(0.1f, 0.22f, 0.16f), L(0.62f, 0.64f, 0.66f), L(0.96f, 0.97f, 0.98f),
     L(0.95f, 0.9f, 0.92f), 0},
    {L(0.08f, 0.34f, 0.42f), L(0.8f, 0.76f, 0.7f), L(0.8f, 0.78f, 0.86f), L(1, 1, 1),
     L(0.42f, 0.5f, 0.6f), 0},
    {L(0.1f, 0.19f, 0.38f), L(0.86f, 0.83f, 0.77f), L(0.84f, 0.82f, 0.8f), L(1, 1, 1),
     L(0.35f, 0.38f, 0.45f), 0},
    {L(0.02f, 0.44f, 0.26f), L(0.07f, 0.07f, 0.07f), L(0.74f, 0.56f, 0.18f), L(1, 0.92f, 0.56f),
     L(0.98f, 0.9f, 0.6f), 0},
    {L(0.06f, 0.18f, 0.56f), L(0.1f, 0.1f, 0.14f), L(0.72f, 0.74f, 0.8f), L(1, 1, 1),
     L(0.9f, 0.92f, 1), 0},
    {L(0.62f, 0.06f, 0.16f), L(0.06f, 0.05f, 0.06f), L(0.76f, 0.56f, 0.18f), L(1, 0.92f, 0.58f),
     L(0.98f, 0.88f, 0.62f), 0},
    {L(0.07f, 0.34f, 0.3f), L(0.34f, 0.1f, 0.18f), L(0.72f, 0.54f, 0.2f), L(1, 0.9f, 0.6f),
     L(0.96f, 0.88f, 0.7f), 0},
    {L(0.28f, 0.4f, 0.5f), L(0.86f, 0.87f, 0.9f), L(0.75f, 0.78f, 0.84f), L(1, 1, 1),
     L(0.3f, 0.36f, 0.48f), 0},
    {L(0.24f, 0.31f, 0.4f), L(0.2f, 0.2f, 0.22f), L(0.68f, 0.7f, 0.74f), L(1, 1, 1),
     L(0.92f, 0.93f, 0.96f), 0},
    {L(0.52f, 0.21f, 0.11f), L(0.16f, 0.1f, 0.08f), L(0.7f, 0.38f, 0.2f), L(1, 0.74f, 0.55f),
     L(0.96f, 0.84f, 0.72f), 0},
    {L(0.5f, 0.24f, 0.3f), L(0.82f, 0.76f, 0.66f), L(0.78f, 0.52f, 0.44f), L(1, 0.86f, 0.8f),
     L(0.45f, 0.3f, 0.32f), 0},
    {L(0.5f, 0.36f, 0.2f), L(0.78f, 0.66f, 0.5f), L(0.58f, 0.42f, 0.2f), L(0.92f, 0.78f, 0.48f),
     L(0.4f, 0.28f, 0.18f), 0},
    {L(0.38f, 0.34f, 0.14f), L(0.24f, 0.16f, 0.1f), L(0.72f, 0.56f, 0.2f), L(1, 0.92f, 0.58f),
     L(0.98f, 0.9f, 0.62f), 0},
    {L(0.05f, 0.22f, 0.52f), L(0.07f, 0.09f, 0.14f), L(0.65f, 0.7f, 0.78f), L(0.96f, 0.98f, 1),
     L(0.85f, 0.9f, 1), 0},
    {L(0.08f, 0.42f, 0.52f), L(0.88f, 0.88f, 0.88f), L(0.72f, 0.76f, 0.82f), L(1, 1, 1),
     L(0.3f, 0.4f, 0.5f), 0},
    {L(0.36f, 0.13f, 0.44f), L(0.06f, 0.05f, 0.08f), L(0.66f, 0.6f, 0.76f), L(0.98f, 0.95f, 1),
     L(0.92f, 0.85f, 1), 0},
    {L(0.55f, 0.07f, 0.25f), L(0.06f, 0.05f, 0.05f), L(0.78f, 0.58f, 0.18f), L(1, 0.94f, 0.6f),
     L(1, 0.9f, 0.6f), 0},
    {L(0.2f, 0.16f, 0.48f), L(0.05f, 0.05f, 0.07f), L(0.75f, 0.76f, 0.82f), L(1, 1, 1),
     L(0.92f, 0.92f, 1), 0},
    {L(0.62f, 0.3f, 0.05f), L(0.08f, 0.07f, 0.07f), L(0.74f, 0.56f, 0.18f), L(1, 0.92f, 0.56f),
     L(1, 0.86f, 0.55f), 0},
    {L(0.1f, 0.38f, 0.38f), L(0.4f, 0.22f, 0.12f), L(0.7f, 0.38f, 0.2f), L(1, 0.74f, 0.55f),
     L(0.95f, 0.88f, 0.78f), 0},
    {L(0.3f, 0.14f, 0.5f), L(0.1f, 0.09f, 0.11f), L(0.66f, 0.64f, 0.72f), L(0.98f, 0.96f, 1),
     L(0.9f, 0.86f, 0.98f), 0},
    {L(0.08f, 0.3f, 0.14f), L(0.18f, 0.18f, 0.2f), L(0.7f, 0.72f, 0.76f), L(1, 1, 1),
     L(0.95f, 0.4f, 0.35f), 0},
    {L(0.16f, 0.18f, 0.24f), L(0.06f, 0.06f, 0.08f), L(0.5f, 0.52f, 0.58f), L(0.86f, 0.88f, 0.94f),
     L(0.7f, 0.74f, 0.84f), 0},
    {L(0.05f, 0.4f, 0.22f), L(0.5f, 0.32f, 0.16f), L(0.72f, 0.54f, 0.16f), L(1, 0.9f, 0.52f),
     L(0.98f, 0.9f, 0.62f), 0},
    {L(0.27f, 0.28f, 0.3f), L(0.52f, 0.5f, 0.47f), L(0.42f, 0.42f, 0.42f), L(0.7f, 0.7f, 0.7f),
     L(0.9f, 0.9f, 0.88f), 1},
    {L(0.74f, 0.34f, 0.52f), L(0.95f, 0.92f, 0.95f), L(0.9f, 0.5f, 0.7f), L(1, 0.86f, 0.94f),
     L(0.8f, 0.4f, 0.6f), 2},
    {L(0.22f, 0.5f, 0.76f), L(0.98f, 0.86f, 0.4f), L(0.96f, 0.72f, 0.2f), L(1, 0.94f, 0.6f),
     L(0.4f, 0.55f, 0.75f), 2},
    {L(0.3f, 0.48f, 0.16f), L(0.95f, 0.6f, 0.2f), L(0.9f, 0.7f, 0.2f), L(1, 0.92f, 0.55f),
     L(0.5f, 0.42f, 0.2f), 2},
}};
#undef L

// Distance between the hash inputs of neighbouring marks. Stroke joints depend on it: the end of
// one piece and the start of the next must reach the same input.
constexpr std::uint32_t G = 0x9E3779B1u;
const Rgba CHALK = {0.96f, 0.96f, 0.90f, 0.55f};
const Rgba BLACK = {0, 0, 0, 1};

// A filled disc as a fan.
void disc(Tris& t, V2 c, double r, int n, const Rgba& col) {
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * PI * i / n, a1 = 2 * PI * (i + 1) / n;
        t.tri(c, polar(c, r, a0), polar(c, r, a1), col, col, col);
    }
}

// A band between two radii around c; colours per angle and radius.
template <typename F> void annulus(Tris& t, V2 c, double r0, double r1, int n, F colour) {
    // The colour callback gets the angle and a flag that is true on the outer radius, so a band
    // can vary both round the circle and across its width.
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * PI * i / n, a1 = 2 * PI * (i + 1) / n;
        t.quad(polar(c, r0, a0), polar(c, r1, a0), polar(c, r1, a1), polar(c, r0, a1),
               colour(a0, false), colour(a0, true), colour(a1, true), colour(a1, false));
    }
}

// Bands between two closed rings with the same number of points.
template <typename F, typename H>
void rings(Tris& t, const std::vector<V2>& in, const std::vector<V2>& out, F colour_in,
           H colour_out) {
    // Points are paired by index, so both rings must also start at the same place and run the same
    // way round, or the bands would twist.
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        t.quad(in[i], out[i], out[j], in[j], colour_in(in[i]), colour_out(out[i]),
               colour_out(out[j]), colour_in(in[j]));
    }
}

// Takes the points by value, so the caller's ring stays unchanged and can be moved again. Scaling
// comes before the shift, which is therefore not scaled.
std::vector<V2> moved(std::vector<V2> pts, double sx, double sy, double dy) {
    for (V2& p : pts) p = {p.x * sx, p.y * sy + dy};
    return pts;
}

void chalk_path(Tris& t, const std::vector<V2>& pts, std::uint32_t seed0, std::uint32_t step) {
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
        // Each segment gets its own seed; with a shared one they would all wobble alike.
        stroke(t, pts[k], pts[k + 1], seed0 + step * std::uint32_t(k));
    }
}

// Chalk drawings at fixed places with fixed seeds, so each build gives the same picture. The seeds
// differ between strokes to keep their wobble from repeating.
void street(Tris& t, int circle) {
    const V2 squares[6] = {{-112, -50}, {-103, -50}, {-103, -41},
                           {-112, -32}, {-103, -32}, {-107.5, -23}};
    for (std::uint32_t q = 0; q < 6; ++q) {
        const V2 o = squares[q];
        // The first corner is repeated at the end so that four strokes close the square.
        const V2 c[5] = {o, {o.x + 9, o.y}, {o.x + 9, o.y + 9}, {o.x, o.y + 9}, o};
        for (std::uint32_t s = 0; s < 4; ++s) stroke(t, c[s], c[s + 1], 100 + 13 * q + 7 * s);
    }
    const V2 sun{-100, 42};
    for (std::uint32_t k = 0; k < 14; ++k) {
        stroke(t, polar(sun, 6, 2 * PI * k / 14), polar(sun, 6, 2 * PI * (k + 1) / 14),
               300 + 7 * k);
    }
    for (std::uint32_t k = 0; k < 10; ++k) {
        const double a = 2 * PI * k / 10;
        stroke(t, polar(sun, 8.5, a), polar(sun, 13, a), 400 + k);
    }
    const V2 star{100, -42};
    // Joining each second point of five draws a star in one closed line.
    const int order[6] = {0, 2, 4, 1, 3, 0};
    for (std::uint32_t k = 0; k < 5; ++k) {
        const auto pt = [&](int i) { return polar(star, 9, PI / 2 + 2 * PI * i / 5); };
        stroke(t, pt(order[k]), pt(order[k + 1]), 500 + 7 * k);
    }
    chalk_path(t,
               {{-17, -37},
                {-3, -37},
                {-5, -46},
                {-8.5, -49},
                {-8.5, -54},
                {-5, -55},
                {-15, -55},
                {-11.5, -54},
                {-11.5, -49},
                {-15, -46},
                {-17, -37}},
               600, 7);
    chalk_path(t, {{-17, -39}, {-21, -40}, {-19, -45}, {-15, -46}}, 700, 7);
    chalk_path(t, {{-3, -39}, {1, -40}, {-1, -45}, {-5, -46}}, 800, 7);
    chalk_path(
        t, {{86, 37}, {86, 46}, {90.5, 42}, {95, 48}, {99.5, 42}, {104, 46}, {104, 37}, {86, 37}},
        900, 7);
    for (std::uint32_t k = 0; k < 40; ++k) {
        // The hash input of speck k; the constants added to it below give unrelated values for x,
        // y, size and alpha. The specks fall within 115 by 55 of the centre, with radii from 0.25
        // to 0.55.
        const std::uint32_t z = k * G;
        const V2 c{(chalk_hash(z + 0x1166B6D0u) - 0.5) * 230,
                   (chalk_hash(z + 0x1A1A1238u) - 0.5) * 110};
        const double r = chalk_hash(z + 0x2B80C908u) * 0.3 + 0.25;
        disc(t, c, r, circle,
             {0.96f, 0.96f, 0.90f, float(chalk_hash(z + 0x22CD6DA0u) * 0.12 + 0.12)});
    }
}

void kids(Tris& t, int circle) {
    const Rgba cols[5] = {{1.0f, 0.85f, 0.3f, 0.3f},
                          {1.0f, 1.0f, 1.0f, 0.3f},
                          {0.6f, 0.9f, 1.0f, 0.3f},
                          {1.0f, 0.7f, 0.85f, 0.3f},
                          {0.75f, 1.0f, 0.6f, 0.3f}};
    for (std::uint32_t k = 0; k < 34; ++k) {
        const std::uint32_t z = k * G;
        const V2 c{(chalk_hash(z + 0x2E2AC0EAu) - 0.5) * 236,
                   (chalk_hash(z + 0x0459ADB4u) - 0.5) * 112};
        const Rgba& col = cols[k % 5];
        // Every third mark is a star and the others are discs, so the 34 marks make 12 stars and
        // 22 discs.
        if (k % 3 == 0) {
            const double ro = 2.0 + 2.2 * chalk_hash(z + 0x3B07D244u), ri = 0.45 * ro;
            for (int i = 0; i < 10; ++i) {
                // Ten slices whose rim corners alternate between the outer and inner radius make
                // five points. Neighbouring slices use the same radius at their common angle, so
                // the star has no cracks.
                const double a0 = PI / 5 * i, a1 = PI / 5 * (i + 1);
                t.tri(c, polar(c, i % 2 ? ri : ro, a0), polar(c, i % 2 ? ro : ri, a1), col, col,
                      col);
            }
        } else {
            disc(t, c, 1.0 + 1.6 * chalk_hash(z + 0x71B5F6D4u), circle, col);
        }
    }
}

// Tells whether a point lies within 10 units of one of six fixed places, four at the corners and
// two at the middles of the long sides. The cushion shadow uses it to leave out contour pieces
// there.
bool near_mouth(V2 p) {
    const V2 m[6] = {{-130.8, 67.3},  {0, 72},  {130.8, 67.3},
                     {-130.8, -67.3}, {0, -72}, {130.8, -67.3}};
    for (const V2& q : m) {
        if (len(sub(p, q)) <= 10) return true;
    }
    return false;
}

} // namespace

const Look& look(std::uint8_t n) {
    // A number past the end gives the last look instead of reading outside the table.
    return LOOK_TABLE[std::min<std::size_t>(n, LOOKS - 1)];
}

// Choice 0 or an unknown one gives none, which makes the build fall back on the look's own cloth.
std::optional<Rgba> cloth_colour(std::uint8_t choice) {
    switch (choice) {
    case 1: return rgb(0.1f, 0.28f, 0.55f);
    case 2: return rgb(0.5f, 0.1f, 0.18f);
    case 3: return rgb(0.36f, 0.38f, 0.4f);
    case 4: return rgb(0.36f, 0.16f, 0.5f);
    case 5: return rgb(0.17f, 0.17f, 0.19f);
    default: return std::nullopt;
    }
}

std::size_t Tris::tri(V2 a, V2 b, V2 c, const Rgba& ca, const Rgba& cb, const Rgba& cc) {
    // Closes the mesh once it holds 4800 indices, as one more triangle would go beyond the
    // reserved space. At 4797 there is still room for exactly one. The limit also keeps vertex
    // numbers well inside 16 bits.
    if (open.indices.size() > 4797) {
        done.push_back(std::move(open));
        // Gives the moved-from mesh a definite empty state before it is filled again.
        open = {};
    }
    if (open.vertices.empty()) {
        open.vertices.reserve(4800);
        open.indices.reserve(4800);
    }
    const std::size_t first = open.vertices.size();
    const auto v = [&](V2 p, const Rgba& col) {
        open.vertices.push_back(
            draw::vertex(float(p.x), float(p.y), {col[0], col[1], col[2], col[3]}));
        // Vertices are not shared between triangles, so each corner can carry its own colour and
        // the index is just the vertex's position.
        open.indices.push_back(static_cast<std::uint16_t>(open.vertices.size() - 1));
    };
    v(a, ca);
    v(b, cb);
    v(c, cc);
    // The number of the triangle's first vertex within the currently open mesh, not across the
    // meshes already closed.
    return first;
}

// Split along the diagonal from a to c, so the corners must be given in order round the shape.
// Each corner colour stays with its point in both halves.
void Tris::quad(V2 a, V2 b, V2 c, V2 d, const Rgba& ca, const Rgba& cb, const Rgba& cc,
                const Rgba& cd) {
    tri(a, b, c, ca, cb, cc);
    tri(a, c, d, ca, cc, cd);
}

std::vector<Mesh> Tris::finish() {
    // The last mesh is usually only partly full and has to be closed here. An empty one is not
    // added, so a collector without triangles gives an empty list.
    if (!open.indices.empty()) done.push_back(std::move(open));
    open = {};
    return std::move(done);
}

Hole hole(Pockets kind, std::uint8_t pocket) {
    const fx::Hole h = fx::hole(kind, pocket);
    return {h.centre, h.radius};
}

// Turns a number into a repeatable value from 0 to 1, both included, out of the low 16 bits of the
// mixed input. With no random state behind it, rebuilding a table puts its marks in the same
// places.
double chalk_hash(std::uint32_t z) {
    std::uint32_t y = z ^ 0x85EBCA6Bu;
    y ^= y >> 15;
    y *= 0x2C1B3C6Du;
    y ^= y >> 12;
    return double(y & 0xFFFFu) / 65535.0;
}

std::vector<V2> ring_fine(double t, int steps) {
    // At t = 0 this is the outer outline, 145.5 by 82.5 from the centre with corners of radius 5;
    // at t = 1 it is 139 by 75.5 with sharp corners. Between them the three sizes change evenly.
    const double hx = 145.5 - 6.5 * t, hy = 82.5 - 7 * t, rho = 5 * (1 - t);
    const int sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    // Top and bottom edges take steps - 1 points; left and right
    // max(steps / 2, 1) - 1, and no step count below zero.
    const int along = std::max(steps - 1, 0), side = std::max(steps / 2, 1) - 1;
    std::vector<V2> pts;
    // The number of points depends on steps but not on t, so rings made with equal steps can be
    // paired by index. With steps = 8 there are 28 corner points and 2 * (7 + 3) more on the
    // edges, 48 in all.
    pts.reserve(28 + 2 * std::size_t(along + side));
    for (int i = 0; i < 4; ++i) {
        const V2 c{sx[i] * (hx - rho), sy[i] * (hy - rho)};
        // Seven points per corner, even at t = 1 where the radius is zero and they fall together;
        // dropping the repeats would break the pairing.
        for (int k = 0; k <= 6; ++k) pts.push_back(polar(c, rho, (i + k / 6.0) * PI / 2));
        const int j = (i + 1) % 4;
        const V2 last = pts.back();
        // The first point of the next corner's arc. The edge points are spread strictly between it
        // and the last one, so neither end is doubled.
        const V2 next = polar({sx[j] * (hx - rho), sy[j] * (hy - rho)}, rho, j * PI / 2);
        const int n = (i % 2 == 0) ? along : side;
        for (int k = 1; k <= n; ++k)
            pts.push_back(add(last, mul(sub(next, last), double(k) / (n + 1))));
    }
    return pts;
}

// Halves triangles at their longest edge until no edge exceeds the limit, which must be positive
// for this to end. Sides 3, 4 and 5 with a limit of 4 need one cut: the 5 is halved, the new inner
// edge is 2.5, and both halves fit. The felt needs this because its light is computed at the
// corners only, and large triangles would miss the bright middle.
std::vector<Tri> bisect(std::vector<Tri> tris, double limit) {
    std::vector<Tri> out;
    out.reserve(tris.size() * 4);
    std::vector<Tri> work(tris.rbegin(), tris.rend()); // the first triangle on top
    while (!work.empty()) {
        const Tri t = work.back();
        const double l[3] = {len(sub(t[1], t[0])), len(sub(t[2], t[1])), len(sub(t[0], t[2]))};
        int e = 0;
        for (int i = 1; i < 3; ++i) {
            // On a tie the later edge wins, so the choice is fixed for equal lengths.
            if (std::strong_order(l[i], l[e]) >= 0) e = i;
        }
        if (std::strong_order(l[e], limit) <= 0) {
            out.push_back(t);
            work.pop_back();
            continue;
        }
        // The longest edge runs from u to v, with w opposite. Both halves keep the turning
        // direction of the original, and the second one is handled first because it ends on top of
        // the stack.
        const V2 u = t[e], v = t[(e + 1) % 3], w = t[(e + 2) % 3];
        const V2 m{(u.x + v.x) / 2, (u.y + v.y) / 2};
        work.back() = {u, m, w};
        work.push_back({m, v, w});
    }
    return out;
}

void stroke(Tris& out, V2 a, V2 b, std::uint32_t seed) {
    const V2 d = sub(b, a);
    const double l = len(d);
    // Also turns away a length that is not a number; the division for the normal below needs a
    // positive one.
    if (!(l > 0)) return;
    // Pieces about 4 units long, at least two: a side of length 9 gives three.
    const int n = std::max(int(std::ceil(l / 4)), 2);
    const V2 nrm{-d.y / l, d.x / l};
    for (int i = 1; i <= n; ++i) {
        const std::uint32_t x = seed * 0x28B7BC6Fu + std::uint32_t(i - 1) * G;
        // Moves the ends of a piece sideways by up to 0.35. The end uses the hash input that the
        // next piece uses for its start, so the pieces meet while the line wavers.
        const V2 s = add(add(a, mul(d, double(i - 1) / n)), mul(nrm, (chalk_hash(x) - 0.5) * 0.7));
        const V2 e = add(add(a, mul(d, double(i) / n)), mul(nrm, (chalk_hash(x + G) - 0.5) * 0.7));
        const V2 se = sub(e, s);
        const double sl = len(se);
        if (sl < 0.000000001) continue;
        // A separate input for the width, so that it does not follow the wobble. The half-width
        // comes out between 0.225 and 0.35.
        const std::uint32_t lseed = 0x08B35B68u - seed * 0x61C8864Fu + std::uint32_t(i - 1) * G;
        const double w = (chalk_hash(lseed) * 0.25 + 0.45) * 0.5;
        const V2 nn = mul(V2{-se.y / sl, se.x / sl}, w);
        out.tri(add(s, nn), add(e, nn), sub(e, nn), CHALK, CHALK, CHALK);
        out.tri(add(s, nn), sub(e, nn), sub(s, nn), CHALK, CHALK, CHALK);
    }
}

// Maps c to a look number. Below 30 it is the look itself, but only with a positive stake; 30 to
// 59 share looks 30 to 35 in groups of five, so 47 gives 30 + 17 / 5 = 33. From 60 to 66 looks 36
// to 39 are used, and anything higher has none.
std::optional<std::uint8_t> theme_for(std::uint8_t c, std::int64_t stake) {
    if (c < 30) return stake > 0 ? std::optional<std::uint8_t>(c) : std::nullopt;
    if (c < 60) return std::uint8_t(30 + (c - 30) / 5);
    if (c < 65) {
        constexpr std::uint8_t tail[5] = {37, 38, 39, 37, 38};
        return tail[c - 60];
    }
    if (c == 65) return 36;
    if (c == 66) return 37;
    return std::nullopt;
}

std::vector<Tri> felt_of(Pockets kind, double edge) {
    // The contour comes from the core table data, and the shadow under the cushions follows the
    // same one, so the two line up.
    return bisect(shape::triangulate(pool_core::table::contour_of(kind)), edge);
}

// The numbered steps are a painting order: each layer covers what lies under it, as the felt does
// with the cushions and the holes with the inner part of the lips. Moving a step changes what
// stays visible. A given cloth replaces the look's own colour on both the felt and the cushions.
// The felt must have been made for the same pocket kind.
std::vector<Mesh> build(const Look& lk, std::optional<Rgba> cloth, const std::vector<Tri>& felt,
                        const Detail& d, Pockets kind) {
    Tris t;
    const Rgba felt_c = cloth ? *cloth : lk.cloth;
    const int c28 = segs(28, d), c36 = segs(36, d);

    // 1. Drop shadow under the whole table.
    {
        const auto base = ring_fine(0, d.ring_steps);
        // The ratios turn the outline's half-sizes of 145.5 and 82.5 into 139.5 by 76.5 inside and
        // 153.5 by 90.5 outside, and -6 lowers both. The shadow is half black up to the inner ring
        // and fades to nothing at the outer one.
        const auto inner = moved(base, 139.5 / 145.5, 76.5 / 82.5, -6);
        const auto outer = moved(base, 153.5 / 145.5, 90.5 / 82.5, -6);
        const Rgba s5{0, 0, 0, 0.5f}, s0{0, 0, 0, 0};
        for (std::size_t i = 0; i < inner.size(); ++i) {
            t.tri({0, -6}, inner[i], inner[(i + 1) % inner.size()], s5, s5, s5);
        }
        rings(
            t, inner, outer, [&](V2) { return s5; }, [&](V2) { return s0; });
    }
    // 2. Rail, lit from above the middle.
    {
        const auto rail = [&](V2 p) {
            const double dx = p.x / 180.42, dy = (p.y - 6.6) / 123.75;
            const double dd = std::sqrt(dx * dx + dy * dy);
            const double light =
                dd < 0.58 ? 1.47 - 0.47 * dd / 0.58 : 1 - 0.47 * std::min((dd - 0.58) / 0.42, 1.0);
            return scaled(lk.rail, light);
        };
        std::vector<V2> prev = ring_fine(0, d.ring_steps);
        // Four bands across the rail give the light enough corners to vary over its width. Each
        // ring serves as the outer side of one band and the inner side of the next.
        for (int k = 1; k <= 4; ++k) {
            std::vector<V2> cur = ring_fine(k / 4.0, d.ring_steps);
            rings(t, prev, cur, rail, rail);
            prev = std::move(cur);
        }
    }
    // 3. Inner edge of the rail: two outward bands with mitred corners.
    {
        const auto band = [&](double in, double w, const Rgba& col) {
            const double x0 = 139 + in, y0 = 75.5 + in, x1 = x0 + w, y1 = y0 + w;
            const std::vector<V2> ri = {{x0, y0}, {-x0, y0}, {-x0, -y0}, {x0, -y0}};
            const std::vector<V2> ro = {{x1, y1}, {-x1, y1}, {-x1, -y1}, {x1, -y1}};
            rings(
                t, ri, ro, [&](V2) { return col; }, [&](V2) { return col; });
        };
        band(0, 1.4, {0.16f, 0.08f, 0.03f, 0.6f});
        // Starts at 1.4, where the first band ends, so the two translucent bands touch without
        // overlapping into a darker line.
        band(1.4, 0.45, {0, 0, 0, 0.5f});
    }
    // 4. Cushions: a lit gradient from the rail to the nose.
    {
        // Six stops across the cushion: how far each lies from the rail edge at 0 to the nose at
        // 1, its brightness, and how far it is pulled towards white. The bright peak at 0.86
        // followed by a dark nose makes the flat band look rounded.
        const double depth[6] = {0, 0.45, 0.78, 0.86, 0.93, 1.0};
        const double factor[6] = {0.62, 1.0, 1.35, 1.55, 1.05, 0.68};
        const double whiten[6] = {0, 0, 0, 0.2, 0, 0};
        Rgba stop[6];
        for (int i = 0; i < 6; ++i) {
            Rgba c = scaled(felt_c, factor[i]);
            // Moves a channel part of the way to 1: 0.5 with 0.2 becomes 0.6.
            for (int k = 0; k < 4; ++k) c[k] = float(c[k] + whiten[i] * (1 - c[k]));
            stop[i] = c;
        }
        const auto shade = [&](int band, V2 p) {
            // Uses a bit under half of the cloth light, so the factor stays between about 0.83 and
            // 1.08 and the cushions vary less than the bed.
            return scaled(stop[band], 0.55 + 0.45 * cloth_light(p.x, p.y));
        };
        // sides: (axis is x?, sign, segments)
        for (int side = 0; side < 4; ++side) {
            const bool horiz = side < 2; // top and bottom
            const double sign = (side % 2 == 0) ? 1 : -1;
            const int m = horiz ? d.ring_steps : d.short_steps;
            const auto at = [&](double u, int j) -> V2 {
                if (horiz) {
                    // The distance from the centre and the length of the side shrink together by
                    // 12u, so neighbouring sides end at the same corner point at each depth and
                    // meet on a diagonal. At the nose the opening is 127 by 63.5 from the centre.
                    const double off = 75.5 - 12 * u, span = 139 - 12 * u;
                    return {(2.0 * j / m - 1) * span, sign * off};
                }
                const double off = 139 - 12 * u, span = 75.5 - 12 * u;
                return {sign * off, (2.0 * j / m - 1) * span};
            };
            for (int b = 0; b < 5; ++b) {
                for (int j = 0; j < m; ++j) {
                    const V2 p0 = at(depth[b], j), p1 = at(depth[b + 1], j),
                             p2 = at(depth[b + 1], j + 1), p3 = at(depth[b], j + 1);
                    t.quad(p0, p1, p2, p3, shade(b, p0), shade(b + 1, p1), shade(b + 1, p2),
                           shade(b, p3));
                }
            }
        }
    }
    // 5. Pocket lips.
    const Rgba lip_base = {std::min(0.55f * lk.trim[0], 1.0f), std::min(0.55f * lk.trim[1], 1.0f),
                           std::min(0.55f * lk.trim[2], 1.0f), lk.trim[3]};
    for (std::uint8_t p = 0; p < 6; ++p) {
        const Hole h = hole(kind, p);
        // A soft dark ring round the lip, from 0.4 alpha to none over 0.7 units.
        annulus(t, h.centre, h.radius + 0.8, h.radius + 1.5, c28, [](double, bool far) {
            return Rgba{0, 0, 0, far ? 0.0f : 0.4f};
        });
        annulus(t, h.centre, h.radius - 0.5, h.radius + 0.8, c36, [&](double a, bool) {
            // The light part is strongest, 0.8, at the angle 2.36, the upper left, and drops to
            // zero on the opposite side.
            return lerp(lip_base, lk.trim_light, 0.4 * (1 + std::cos(a - 2.36)));
        });
    }
    // 6. Felt.
    for (const Tri& tr : felt) {
        Rgba c[3];
        // Light is taken at each corner and blended across the triangle, so how smooth the bed
        // looks depends on the edge limit the felt was made with.
        for (int i = 0; i < 3; ++i) c[i] = scaled(felt_c, cloth_light(tr[i].x, tr[i].y));
        t.tri(tr[0], tr[1], tr[2], c[0], c[1], c[2]);
    }
    // 7. Cloth decorations on full tables.
    if (d.finish > 15 && lk.style == 1) street(t, c28);
    if (d.finish > 15 && lk.style == 2) kids(t, c28);
    // 8. Shadow under the cushion noses, deeper on the far side from the light.
    {
        const auto c = pool_core::table::contour_of(kind);
        for (std::size_t i = 0; i < c.size(); ++i) {
            const V2 p = c[i], q = c[(i + 1) % c.size()];
            if (near_mouth(p) && near_mouth(q)) continue;
            const V2 dv = sub(q, p);
            const double l = len(dv);
            if (!(l > 0)) continue;
            const V2 u = mul(dv, 1 / l);
            // Pieces of the contour that run towards positive x get the wide, dark shadow: 2.2
            // units at alpha 0.5. Those that run straight up, down or back get 1 unit at 0.18, and
            // slanted ones lie between.
            const double f = std::max(u.x, 0.0), w = 1.0 + 1.2 * f;
            // The offset is to the right of the direction of travel: a piece along positive x
            // throws its shadow down. The side therefore depends on the winding of the contour.
            const V2 off = mul(V2{u.y, -u.x}, w);
            const Rgba c0{0, 0, 0, float(0.18 + 0.32 * f)}, c1{0, 0, 0, 0};
            t.quad(p, q, add(q, off), add(p, off), c0, c0, c1, c1);
        }
    }
    // 9. Pocket holes: a dark throat whose far wall catches the light.
    for (std::uint8_t p = 0; p < 6; ++p) {
        const Hole h = hole(kind, p);
        // The angle a points from the table's centre to the hole, so the wall lit below is the one
        // farthest from the bed.
        const double r = h.radius, a = std::atan2(h.centre.y, h.centre.x);
        const double lp = cloth_light(h.centre.x, h.centre.y);
        const Rgba base{0.03f, 0.025f, 0.025f, 1};
        // An opaque base; the shaded rings and the core are laid over it.
        disc(t, h.centre, r, c28, BLACK);
        const auto wall = [&](double k) {
            // k is copied because this inner function outlives the call that made it. The other
            // captures belong to the current pass of the loop and last as long as the shades are
            // used.
            return [&, k](double th, bool) {
                // Goes from 1 at the far wall to 0 at the near one; the power of 1.2 narrows the
                // lit part a little.
                const double w = std::pow((1 + std::cos(th - a)) / 2, 1.2);
                const double m[3] = {0.58, 0.40, 0.27};
                Rgba o = base;
                for (int i = 0; i < 3; ++i) {
                    o[i] = float(base[i] + w * (std::min(k * lp * m[i], 1.0) - base[i]));
                }
                return o;
            };
        };
        const auto w1 = wall(1), w2 = wall(0.7025), w3 = wall(0.15);
        // Three shades at radii r, 0.75r and 0.45r. Neighbouring rings use the same shade at the
        // radius they share, so no seam shows between them.
        annulus(t, h.centre, 0.75 * r, r, c36,
                [&](double th, bool far) { return far ? w1(th, 0) : w2(th, 0); });
        annulus(t, h.centre, 0.45 * r, 0.75 * r, c36,
                [&](double th, bool far) { return far ? w2(th, 0) : w3(th, 0); });
        const Rgba core = {float(std::min(0.09 * lp, 1.0)), float(std::min(0.065 * lp, 1.0)),
                           float(std::min(0.05 * lp, 1.0)), 1};
        for (int i = 0; i < c28; ++i) {
            const double a0 = 2 * PI * i / c28, a1 = 2 * PI * (i + 1) / c28;
            t.tri(h.centre, polar(h.centre, 0.45 * r, a0), polar(h.centre, 0.45 * r, a1), core,
                  w3(a0, 0), w3(a1, 0));
        }
        // A thin white glint along the rim on the side facing the bed, opposite the lit wall,
        // reaching 0.42 alpha at its strongest.
        annulus(t, h.centre, r - 0.55, r, c36, [&](double th, bool far) {
            return Rgba{1, 1, 1,
                        far ? float(0.42 * std::pow((1 - std::cos(th - a)) / 2, 1.5)) : 0.0f};
        });
    }
    // 10. Diamond sights on the rail.
    {
        const Rgba s = alpha(lk.sights, 0.8f);
        const auto diamond = [&](V2 p) {
            t.tri({p.x + 1.25, p.y}, {p.x, p.y + 1.25}, {p.x - 1.25, p.y}, s, s, s);
            t.tri({p.x + 1.25, p.y}, {p.x - 1.25, p.y}, {p.x, p.y - 1.25}, s, s, s);
        };
        // The sights sit in the middle of the rail: 79 is halfway between 75.5 and 82.5, and
        // 142.25 between 139 and 145.5. They are 31.75 apart, a quarter of the 127 half-length,
        // and the long sides leave out x = 0, where the middle pocket is.
        for (double y : {79.0, -79.0}) {
            for (double x : {-95.25, -63.5, -31.75, 31.75, 63.5, 95.25}) diamond({x, y});
        }
        for (double x : {142.25, -142.25}) {
            for (double y : {-31.75, 0.0, 31.75}) diamond({x, y});
        }
    }
    // 11. Foot spot.
    disc(t, {63.5, 0}, 0.5, std::max(c28, 8), {1, 1, 1, 0.25f});
    return t.finish();
}

namespace {

// The full-detail felt of each kind, made once: it depends on nothing else.
const std::vector<Tri>& full_felt(Pockets kind) {
    // One flag and one felt per kind, so a kind is cut up at its first use and a second thread
    // asking for it waits until it is done. The returned reference stays valid as the storage is
    // static.
    static std::array<std::once_flag, 5> once;
    static std::array<std::vector<Tri>, 5> felt;
    // A kind beyond the fifth slot uses the last one, for both the index and the felt built.
    const std::size_t k = std::min<std::size_t>(std::size_t(kind), 4);
    std::call_once(once[k], [&] { felt[k] = felt_of(Pockets(k), FULL.felt_edge); });
    return felt[k];
}

} // namespace

// Starts with standard pockets and the look's own cloth; another pocket kind takes a later
// set_pockets, which builds the meshes again.
Table Table::create(std::uint8_t n) {
    Table t;
    t.felt = full_felt(Pockets::Standard);
    t.look = std::min<std::uint8_t>(n, LOOKS - 1);
    t.meshes = build(tables::look(t.look), std::nullopt, t.felt, FULL, Pockets::Standard);
    return t;
}

void Table::set_look(std::uint8_t n, std::uint8_t choice) {
    n = std::min<std::uint8_t>(n, LOOKS - 1);
    // Looks with drawings on them keep their own cloth. Clearing the choice before the comparison
    // also means that a different choice on such a look does not cause a rebuild.
    if (tables::look(n).style != 0) choice = 0;
    if (n == look && choice == cloth && !meshes.empty()) return;
    look = n;
    cloth = choice;
    // A table made by mini_of carries no felt of its own, so the full-detail one is fetched before
    // the rebuild.
    if (felt.empty()) felt = full_felt(pockets);
    meshes = build(tables::look(look), cloth_colour(cloth), felt, FULL, pockets);
}

void Table::set_pockets(Pockets kind) {
    if (kind == pockets) return;
    pockets = kind;
    // The outline of the bed depends on the pockets, so the felt has to be replaced before the
    // meshes are built; the look and cloth stay.
    felt = full_felt(kind);
    meshes = build(tables::look(look), cloth_colour(cloth), felt, FULL, pockets);
}

void Table::draw(float x, float y, float s) const {
    // The negative y scale turns the upward table axis into the downward screen axis. One unit
    // becomes s pixels, and the table's centre lands on (x, y).
    draw::push_matrix(draw::translate(x, y) * draw::scale(s, -s));
    // The order of the meshes carries the painting order of the layers and must be kept.
    for (const Mesh& m : meshes) draw::mesh(m.vertices, m.indices);
    draw::pop_matrix();
}

namespace {

// The small table of one look with the pockets of the table it belongs to.
Table mini_of(std::uint8_t i) {
    // Looks below 30 take their pockets from the ladder rules, 33 has narrow ones and 37 and up
    // the children's ones; the others stay standard.
    Pockets kind = Pockets::Standard;
    if (i < 30)
        kind = pool_core::ladder::rules_of(i).pockets;
    else if (i == 33)
        kind = Pockets::Narrow20;
    else if (i >= 37)
        kind = Pockets::Kids;
    // The coarse felt is made once per kind in each thread, which needs no lock but repeats the
    // work in a second thread.
    static thread_local std::array<std::optional<std::vector<Tri>>, 5> felts;
    auto& f = felts[std::size_t(kind) % 5];
    if (!f) f = felt_of(kind, MINI.felt_edge);
    Table t;
    t.meshes = build(tables::look(i), std::nullopt, *f, MINI, kind);
    t.look = i;
    t.pockets = kind;
    return t;
}

} // namespace

// Builds a new set on each call, with just the coarse felt reused; mini keeps its tables instead.
std::vector<Table> Table::minis() {
    std::vector<Table> out;
    out.reserve(LOOKS);
    for (std::uint8_t i = 0; i < LOOKS; ++i) out.push_back(mini_of(i));
    return out;
}

const Table* mini(std::uint8_t look) {
    static thread_local std::array<std::optional<Table>, LOOKS> built;
    if (look >= built.size()) return nullptr;
    if (!built[look]) built[look] = mini_of(look);
    // Points into this thread's cache, which is not cleared here, so the pointer holds until the
    // thread ends and should not be kept by another one beyond that.
    return &*built[look];
}

} // namespace pool_client::tables
