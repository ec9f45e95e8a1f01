/*
 * Draws pool balls, either as shaded rolling spheres or, when the number atlas or the sphere
 * shader cannot be made, as flat polygons. BallArt::create() settles which: it paints the digits
 * into an atlas, builds the materials and falls back through flat(), logging the reason. For each
 * ball lit() works out the light direction, takes the colours from paint() and then follows one of
 * the two paths. The chosen set, the contrast mode and the group masks are fields of BallArt that
 * paint() reads on each call, while the squash is used up by the next lit().
 */
#include "client/src/table/balls.h"
#include "platform/src/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/src/kit/typeset.h"

namespace pool_client::balls {

namespace draw = pool_platform::draw;
using pool_platform::Color;

const char* const BALL = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform mat4 Turn;
uniform vec4 Look;
uniform float Px;
uniform vec3 Light;
uniform float Set;
uniform vec3 Squash;
varying vec2 v_uv;
varying vec4 v_color;
float nrm(vec2 q) { return length(abs(q) + 1.0); }
void main() {
    float fe = max(0.22, 1.5 * Px);
    vec2 p = (2.0 * v_uv - 1.0) * (1.0 + fe);
    if (Squash.z > 0.0) {
        vec2 u = Squash.xy;
        p *= 1.0 + 0.55 * Squash.z;
        float along = dot(p, u);
        vec2 across = p - along * u;
        p = along / (1.0 - Squash.z) * u + across / (1.0 + 0.55 * Squash.z);
    }
    float d = length(p);
    vec3 n = vec3(p.x, -p.y, sqrt(max(1.0 - d * d, 0.0)));
    vec3 b = (Turn * vec4(n, 0.0)).xyz;
    vec3 body = vec3(0.97, 0.95, 0.88);
    vec3 spot = body;
    vec3 ink = vec3(0.07, 0.07, 0.08);
    if (Set > 3.5) {
        body = vec3(0.98, 0.88, 0.58); spot = vec3(0.99, 0.92, 0.66); ink = vec3(0.34, 0.2, 0.05);
    } else if (Set > 2.5) {
        body = vec3(0.92, 0.92, 0.94);
    } else if (Set > 1.5) {
        body = vec3(1.0, 0.97, 0.94); ink = vec3(0.34, 0.28, 0.4);
    } else if (Set > 0.5) {
        body = vec3(0.07, 0.08, 0.12); spot = vec3(0.05, 0.05, 0.09); ink = vec3(1.0);
    }
    vec3 col = v_color.rgb;
    if (Look.x > 1.5) col = mix(col, body, smoothstep(0.62 - Px, 0.62 + Px, abs(b.y)));
    if (Set > 2.5 && Set < 3.5) {
        float v = sin(6.0 * b.x + 2.2 * sin(5.0 * b.y + 4.0 * b.z) + 1.7 * sin(7.0 * b.z - 3.0 * b.x));
        float vein = 1.0 - smoothstep(0.0, 0.14, abs(v));
        vec3 to = dot(col, vec3(0.3, 0.59, 0.11)) > 0.55 ? vec3(0.5, 0.52, 0.56) : vec3(0.95, 0.95, 0.97);
        col = mix(col, to, 0.5 * vein);
    }
    if (Look.x > 0.5) {
        vec2 g = clamp(vec2(b.z < 0.0 ? -b.x : b.x, -b.y) / 1.2 + 0.5, 0.0, 1.0);
        float a = texture2D(u_texture, Look.yz + g * Look.w).a;
        col = mix(col, mix(spot, ink, a), smoothstep(0.8 - Px, 0.8 + Px, abs(b.z)));
    }
    vec3 L = normalize(Light);
    vec2 h = clamp(vec2(L.x, -L.y) * 1.25, -0.9, 0.9);
    vec3 lit;
    if (Look.x < 0.5) {
        vec2 hc = h + vec2(0.02, 0.04);
        float t = length(p - hc) / nrm(hc);
        vec3 grad = mix(vec3(1.0), vec3(0.914, 0.894, 0.839), smoothstep(0.2, 0.6, t));
        grad = mix(grad, vec3(0.643, 0.616, 0.549), clamp((t - 0.6) / 0.4, 0.0, 1.0));
        lit = col * grad;
    } else {
        vec2 hd = vec2(h.x < 0.0 ? -0.3 * h.x : 0.0, -0.3 * h.y);
        float td = length(p - hd) / nrm(hd);
        lit = col * (1.0 - 0.26 * clamp((td - 0.6) / 0.4, 0.0, 1.0));
        float th = length(p - h) / nrm(h);
        lit = mix(lit, vec3(1.0), 0.85 * (1.0 - clamp((th - 0.1) / 0.3, 0.0, 1.0)));
    }
    float inside = 1.0 - smoothstep(1.0 - 0.5 * Px, 1.0 + 0.5 * Px, d);
    float halo = 0.45 * (1.0 - smoothstep(0.894, 1.212, d));
    float a = inside + halo * (1.0 - inside);
    gl_FragColor = vec4(lit * inside / max(a, 0.001), a * v_color.a);
}
)";

// Sixteen centres come packed two to a vec4. Only the nearest one counts, so overlapping shadows
// do not darken each other. The soft edge scales with the radius: at r = 9.45, k is 1 and the
// shade fades between 6.45 and 12.45 from the moved centre. Size holds the quad's width and
// height, then the opacity. The loop reads all the slots, so a slot not in use still casts a
// shadow wherever its coordinates lie.
const char* const SHADOW = R"(
precision mediump float;
uniform vec4 Balls[8];
uniform vec4 Cfg;
uniform vec4 Size;
varying vec2 v_uv;
varying vec4 v_color;
// Each umbra lies a little away from the light over the table's middle:
// ball c's centre moves by o. All umbrae share one edge, so the largest is
// the one of the nearest moved centre.
vec2 moved(vec2 c, float k) {
    return c + vec2(c.x / Cfg.y * 3.5, c.y / Cfg.z * 3.5 - 1.0) * k;
}
void main() {
    vec2 p = vec2((v_uv.x - 0.5) * Size.x, (0.5 - v_uv.y) * Size.y);
    float r = Cfg.x;
    float k = r / 9.45;
    float near = 1e9;
    for (int i = 0; i < 8; i++) {
        vec2 d = p - moved(Balls[i].xy, k);
        near = min(near, dot(d, d));
        d = p - moved(Balls[i].zw, k);
        near = min(near, dot(d, d));
    }
    float u = 1.0 - smoothstep(r - 3.0 * k, r + 3.0 * k, sqrt(near));
    gl_FragColor = vec4(0.0, 0.0, 0.0, u * Size.z);
}
)";

namespace {

Color byte3(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

// Entry 0 is the cue ball and 8 the black, and a striped ball shares the entry of the solid eight
// below it, so 9 takes the colour of 1. Numbers above 16 would run past the table; paint() limits
// them to 15.
Color standard(std::uint8_t n) {
    static constexpr std::array<std::array<int, 3>, 9> T = {{{246, 240, 222},
                                                             {255, 206, 20},
                                                             {30, 108, 236},
                                                             {232, 38, 38},
                                                             {134, 64, 200},
                                                             {255, 132, 24},
                                                             {44, 196, 98},
                                                             {156, 32, 44},
                                                             {26, 26, 28}}};
    const auto& c = T[n <= 8 ? n : n - 8];
    return byte3(c[0], c[1], c[2]);
}

// Each set treats the cue ball and the 8 separately and gives a striped ball the colour of its
// solid partner. Set 0 and unknown sets use the standard colours.
Color set_colour(std::uint8_t n, std::uint8_t set) {
    switch (set) {
    case 1: {
        if (n == 0) return byte3(140, 236, 255);
        if (n == 8) return byte3(58, 44, 110);
        static constexpr std::array<std::array<int, 3>, 7> T = {{{255, 216, 46},
                                                                 {70, 150, 255},
                                                                 {255, 64, 72},
                                                                 {196, 100, 255},
                                                                 {255, 146, 36},
                                                                 {48, 236, 128},
                                                                 {255, 84, 132}}};
        // 0 and 8 have already returned, so 1 to 7 and 9 to 15 both land on entries 0 to 6.
        const auto& c = T[(n < 9 ? n : n - 8) - 1];
        return byte3(c[0], c[1], c[2]);
    }
    case 2: {
        if (n == 0) return standard(0);
        if (n == 8) return byte3(138, 132, 160);
        Color c = standard(n);
        // Moves each channel halfway to white: a red of 30 out of 255 becomes 142.5.
        c.r += (1 - c.r) * 0.5f;
        c.g += (1 - c.g) * 0.5f;
        c.b += (1 - c.b) * 0.5f;
        return c;
    }
    case 3: {
        if (n == 0) return byte3(236, 236, 240);
        if (n == 8) return byte3(24, 24, 28);
        Color c = standard(n);
        return {c.r * 0.88f, c.g * 0.88f, c.b * 0.88f, 1};
    }
    case 4: {
        if (n == 0) return byte3(248, 234, 186);
        if (n == 8) return byte3(96, 62, 22);
        static constexpr std::array<std::array<int, 3>, 7> T = {{{222, 168, 42},
                                                                 {238, 192, 74},
                                                                 {204, 142, 40},
                                                                 {232, 176, 60},
                                                                 {214, 150, 52},
                                                                 {240, 200, 96},
                                                                 {200, 132, 36}}};
        const auto& c = T[((n < 9 ? n : n - 8) - 1) % 7];
        return byte3(c[0], c[1], c[2]);
    }
    default: return standard(n);
    }
}

// Bilinear sample of a float block, zero outside.
float sample(const std::vector<float>& b, int w, int h, float x, float y) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const auto at = [&](int i, int j) {
        return (i < 0 || j < 0 || i >= w || j >= h) ? 0.0f : b[std::size_t(j * w + i)];
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// Leaves atlas and sphere unset, which is what sends lit() down the polygon path. The font is kept
// because that path writes the numbers as text.
BallArt flat(std::optional<pool_platform::text::Font> font, const std::string& why) {
    pool_platform::log::line("шары рисуются плоско: " + why);
    BallArt a;
    a.font = std::move(font);
    a.flat_reason = why;
    return a;
}

} // namespace

// Returns a 512 by 512 RGBA image of 4 by 4 cells, 128 pixels each, with ball n in column (n - 1)
// % 4 and row (n - 1) / 4. Ball 10 is in column 1, row 2. Coverage goes into alpha. The result is
// empty if the font lacks a digit, and create() then draws flat. The cell layout must agree with
// the one lit() computes.
std::vector<std::uint8_t> paint_atlas(const pool_platform::text::Font& font) {
    std::vector<std::uint8_t> out(512 * 512 * 4, 0);
    for (std::size_t i = 0; i < out.size(); i += 4) out[i] = out[i + 1] = out[i + 2] = 255;
    for (int n = 1; n <= 15; ++n) {
        const std::string digits = std::to_string(n);
        struct Placed {
            pool_platform::text::Bitmap bm;
            int x, y;
        };
        std::vector<Placed> placed;
        float pen = 0;
        for (char ch : digits) {
            auto bm = pool_platform::text::raster(font, char32_t(ch), 96);
            if (!bm) return {};
            const int x = int(std::lround(bm->left + pen));
            // y-down: the top of the bitmap sits `top` above the baseline.
            const int y = -bm->top;
            // Tightens the pair by 0.06 of the 96-pixel size. The advance has to be read before
            // the bitmap is moved away on the next line.
            pen += bm->advance - 5.76f;
            placed.push_back({std::move(*bm), x, y});
        }
        // Bounding box of all the digits together, started inside out so that the first bitmap
        // sets every side.
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
        for (const auto& p : placed) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x + p.bm.w);
            y1 = std::max(y1, p.y + p.bm.h);
        }
        // At least 1, since blank bitmaps would otherwise lead to a division by zero in the scales
        // below.
        const int bw = std::max(x1 - x0, 1), bh = std::max(y1 - y0, 1);
        std::vector<float> block(std::size_t(bw * bh), 0.0f);
        for (const auto& p : placed) {
            for (int j = 0; j < p.bm.h; ++j) {
                for (int i = 0; i < p.bm.w; ++i) {
                    float& v = block[std::size_t((p.y - y0 + j) * bw + (p.x - x0 + i))];
                    // The larger coverage wins where tightened digits overlap; a sum could exceed
                    // 1.
                    v = std::max(v, p.bm.cover[std::size_t(j * p.bm.w + i)] / 255.0f);
                }
            }
        }
        // Digits are 0.46 of the cell high. The width follows the same scale until it reaches 0.7
        // of the cell, and then only the width shrinks: a block 120 wide and 70 high gets sy =
        // 0.841 and sx = 0.747.
        const float sy = 58.88f / bh, sx = std::min(sy, 89.6f / bw);
        // 6 and 9 get a bar below, since a rolled ball may show either upside down. The height H
        // includes the bar, so digit and bar are centred as one.
        const bool bar = n == 6 || n == 9;
        const float H = bar ? 71.04f : 58.88f;
        const float oy = (128 - H) / 2, ox = (128 - sx * bw) / 2;
        const int cx = ((n - 1) % 4) * 128, cy = ((n - 1) / 4) * 128;
        const float bar_w = 0.6f * sx * bw, bx0 = 64 - bar_w / 2, bx1 = 64 + bar_w / 2;
        const float by0 = oy + 65.28f, by1 = oy + 71.04f;
        for (int i = 0; i < 128; ++i) {
            for (int j = 0; j < 128; ++j) {
                // Maps the centre of the cell's pixel back into the block; the half pixels convert
                // between pixel centres and array indices. Here i is the row and j the column.
                float v =
                    sample(block, bw, bh, (j + 0.5f - ox) / sx - 0.5f, (i + 0.5f - oy) / sy - 0.5f);
                if (bar) {
                    // The bar's edges fall between pixels, so each pixel takes the share of it
                    // that is covered. The bar runs from 93.76 to 99.52 down the cell, which gives
                    // row 93 a share of 0.24, rows 94 to 98 the full value and row 99 a share of
                    // 0.52.
                    const float cover_x = std::clamp(
                        std::min(float(j + 1), bx1) - std::max(float(j), bx0), 0.0f, 1.0f);
                    const float cover_y = std::clamp(
                        std::min(float(i + 1), by1) - std::max(float(i), by0), 0.0f, 1.0f);
                    v = std::max(v, cover_x * cover_y);
                }
                out[std::size_t(((cy + i) * 512 + cx + j) * 4 + 3)] =
                    std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            }
        }
    }
    return out;
}

// Each failure on the way to the sphere ends in flat(), so the caller gets a usable BallArt in
// every case.
BallArt BallArt::create(std::optional<pool_platform::text::Font> font,
                        pool_platform::Bytes number_font, bool flat_only) {
    if (flat_only) return flat(std::move(font), "так задано (flat)");
    auto nf = pool_platform::text::load(number_font, "numbers");
    if (auto* e = std::get_if<pool_platform::Error>(&nf)) {
        return flat(std::move(font), "атлас номеров: " + e->text);
    }
    const auto px = paint_atlas(std::get<pool_platform::text::Font>(nf));
    if (px.empty()) return flat(std::move(font), "атлас номеров: no digits in the font");
    BallArt a;
    a.font = std::move(font);
    // A 128-pixel cell lands on a number spot a few pixels wide: without
    // mip levels the digits alias and shimmer as the ball rolls.
    a.atlas = draw::texture_rgba(px, 512, 512, draw::Filter::Mipmap);
    auto sphere = draw::material(draw::PLAIN_VERTEX, BALL);
    if (!sphere.ok()) {
        // The font has already been moved into `a`, so it is passed on from there.
        BallArt f = flat(std::move(a.font), "шейдер: " + sphere.error());
        return f;
    }
    a.sphere = sphere;
    // Not needed for the spheres: if it fails, the reason is logged, a.shadow stays unset and the
    // rest is returned as usual.
    auto shadow = draw::material(draw::PLAIN_VERTEX, SHADOW);
    if (shadow.ok())
        a.shadow = shadow;
    else
        pool_platform::log::line("тени шаров рисуются эллипсами: " + shadow.error());
    return a;
}

// Starts from the chosen set, then lets the contrast mode override it. The look is 0 for the cue
// ball, 1 for a solid and 2 for a striped ball, and both the shader and the polygon path test it.
// Numbers above 15 are treated as 15, which keeps the colour tables in range.
Paint BallArt::paint(std::uint8_t n) const {
    n = std::min<std::uint8_t>(n, 15);
    Paint p;
    p.look = n == 0 ? 0.0f : n >= 9 ? 2.0f : 1.0f;
    p.colour = set_colour(n, set);
    p.set = set;
    if (contrast == 0) return p;
    if (n == 0) return {byte3(250, 250, 248), 0, 0};
    // The masks hold one bit per ball number, so a mask of 14 means balls 1, 2 and 3. If a ball is
    // in both masks, `own` wins.
    const bool mine = own >> n & 1, theirs = other >> n & 1;
    if (mine || theirs) {
        // Modes 1 and 2 share orange against blue and mode 3 uses yellow against purple. Above
        // that, the player's balls keep their standard colours and the others turn grey.
        const int m = contrast;
        if (mine)
            p.colour = m <= 2 ? byte3(255, 132, 16) : m == 3 ? byte3(255, 206, 0) : standard(n);
        else
            p.colour = m <= 2   ? byte3(70, 160, 255)
                       : m == 3 ? byte3(170, 104, 255)
                                : byte3(132, 138, 150);
        p.set = 0;
        // Stripes survive in mode 1, on the player's own balls in mode 4, or when the lowest flag
        // bit is set. Otherwise each ball of a group is drawn as a solid, so colour alone tells
        // the groups apart.
        const bool natural = m == 1 || (m == 4 && mine) || (flags & 1);
        if (!natural) p.look = 1;
        return p;
    }
    if (n == 8) return {byte3(20, 20, 22), 1, 0};
    return p;
}

// Expects `q` to be a unit quaternion, as the matrix below is a pure rotation only then. The
// polygon path ignores the rotation, the light direction and the squash.
void BallArt::lit(std::uint8_t n, float x, float y, float r, float opacity, const Light& light,
                  const fx::Quat& q) {
    std::array<float, 3> L{-0.4f, 0.48f, 0.78f};
    if (light.kind == Light::Lamp) {
        // The light leans away from a fixed tilt by the ball's distance from the lamp, so
        // highlights shift across the table. The sign differs for G because screen y grows
        // downwards while the light's y points up. Right under the lamp the direction is (-0.3,
        // 0.36, 1), about (-0.27, 0.33, 0.91) once normalized; a ball 110 * scale further right
        // has F = -1.3.
        const float D = 110 * light.scale;
        const float F = -0.3f - (x - light.x) / D, G = 0.36f + (y - light.y) / D;
        const float len = std::sqrt(F * F + G * G + 1);
        L = {F / len, G / len, 1 / len};
    }
    if (light.kind == Light::Dropped) {
        draw::poly(x + 0.12f * r, y + 0.2f * r, 20, r, 0, {0, 0, 0, 0.35f * opacity});
    }
    // The squash holds for one ball: it is copied and cleared before either path runs, so it
    // cannot carry over to the next ball. It has to be set again before each call that needs it.
    const std::array<float, 3> sq{squash_dir[0], squash_dir[1], squash};
    squash = 0;
    squash_dir = {0, 0};
    const Paint p = paint(n);
    if (atlas && sphere) {
        // The rotation of the conjugate quaternion: screen directions into the ball's frame.
        const float qx = -q[0], qy = -q[1], qz = -q[2], qw = q[3];
        // Each group of four numbers is a column, the order in which GLSL stores a mat4.
        const std::array<float, 16> m = {1 - 2 * (qy * qy + qz * qz),
                                         2 * (qx * qy + qz * qw),
                                         2 * (qx * qz - qy * qw),
                                         0,
                                         2 * (qx * qy - qz * qw),
                                         1 - 2 * (qx * qx + qz * qz),
                                         2 * (qy * qz + qx * qw),
                                         0,
                                         2 * (qx * qz + qy * qw),
                                         2 * (qy * qz - qx * qw),
                                         1 - 2 * (qx * qx + qy * qy),
                                         0,
                                         0,
                                         0,
                                         0,
                                         1};
        // The cue ball points at cell 0 only to stay in range, since the shader reads no digits
        // when the look is 0.
        const int cell = n == 0 ? 0 : n - 1;
        const std::array<float, 4> look{p.look, 0.25f * (cell % 4), 0.25f * (cell / 4), 0.25f};
        // The size of one screen pixel in ball radii, which sets the width of the shader's
        // smoothed edges. At r = 20 it is 0.05.
        const float px = 1 / std::max(r, 1.0f);
        draw::Material& mat = *sphere;
        draw::set_uniform(mat, "Turn", m);
        draw::set_uniform(mat, "Look", look);
        draw::set_uniform(mat, "Px", px);
        draw::set_uniform(mat, "Light", L);
        draw::set_uniform(mat, "Set", float(p.set));
        draw::set_uniform(mat, "Squash", sq);
        draw::use_material(mat);
        // Has to grow exactly as the shader's coordinates do, or the ball would change size. At r
        // = 10 the margin is 0.22 and half is 12.2; a squash of 0.2 multiplies that by 1.11. At r
        // = 5 the pixel term takes over, and half is 6.5.
        const float half = r * (1 + std::max(0.22f, 1.5f * px)) * (1 + 0.55f * sq[2]);
        Color c = p.colour;
        c.a = opacity;
        draw::texture_rect(*atlas, {x - half, y - half, 2 * half, 2 * half}, c);
        // Without this, whatever is drawn next would still go through the ball shader.
        draw::use_default();
        return;
    }
    Color c = p.colour;
    c.a *= opacity;
    // A pale disc with a coloured band across it. Points 0 to 8 of the rim follow the right arc
    // and 9 to 17 the left one, each from about -0.669 to 0.669 radians around its side. The sine
    // of that angle is 0.62, the same stripe edge as in the shader.
    if (p.look > 1.5f) {
        draw::poly(x, y, 20, r, 0, {0.97f, 0.95f, 0.88f, opacity});
        std::array<pool_platform::Vec2, 18> rim{};
        for (int k = 0; k < 9; ++k) {
            const float a = -0.6687f + k * 0.16719f;
            rim[std::size_t(k)] = {x + r * std::cos(a), y + r * std::sin(a)};
            rim[std::size_t(k + 9)] = {x + r * std::cos(a + 3.14159265f),
                                       y + r * std::sin(a + 3.14159265f)};
        }
        for (int k = 0; k < 8; ++k) {
            draw::triangle({x, y}, rim[std::size_t(k)], rim[std::size_t(k + 1)], c);
            draw::triangle({x, y}, rim[std::size_t(k + 9)], rim[std::size_t(k + 10)], c);
        }
        // These two join the ends of the arcs; without them the band would have a wedge missing
        // above and below the centre.
        draw::triangle({x, y}, rim[8], rim[9], c);
        draw::triangle({x, y}, rim[17], rim[0], c);
    } else {
        draw::poly(x, y, 20, r, 0, c);
    }
    // Below a radius of 6 the number is left out. The text is at least 7 high, so r = 6 gives 7
    // rather than 4.32, and its width is limited to r. Without a font the pale spot stays blank.
    if (n >= 1 && n <= 15 && r >= 6) {
        draw::poly(x, y, 20, 0.6f * r, 0, {0.97f, 0.95f, 0.88f, opacity});
        if (font) {
            typeset::set_line(false, *font, std::to_string(n), x, y, std::max(0.72f * r, 7.0f),
                              {0.08f, 0.08f, 0.08f, opacity}, 1, r);
        }
    }
    // The highlight, the darker rim and the outline come last so that they lie over the stripe and
    // the number.
    draw::poly(x - 0.38f * r, y - 0.38f * r, 20, 0.22f * r, 0, {1, 1, 1, 0.35f * opacity});
    draw::poly_line(x, y, 30, 0.89f * r, 0, 0.22f * r, {0, 0, 0, 0.16f * opacity});
    draw::poly_line(x, y, 30, r + 0.5f, 0, 1, {0, 0, 0, 0.45f * opacity});
}

} // namespace pool_client::balls
