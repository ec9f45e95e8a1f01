/*
 * Draws the client's immediate-mode widgets and reports what the pointer did to them within the
 * same call. A caller takes one snapshot from input() and hands it to the widgets; most buttons
 * pass it to touch(), draw a body through plate() or round_face(), then place text or an icon in
 * the rectangle that comes back, which may have grown or shrunk. The shape primitives underneath
 * turn rectangles, arcs and ellipses into triangle meshes for the draw module, and layers are
 * issued from back to front. What lasts between frames is thread-local: the blocking flag, the
 * last press position, the click count and the appearance times. A slider's drag flag and a
 * control's selection belong to the caller.
 */
#include "client/src/kit/ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "core/src/ucd.h"
#include "core/src/utf8.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

namespace pool_client::ui {

namespace draw = pool_platform::draw;
using draw::Vertex;

// While this is set, touch() returns an empty result, so plates and round faces keep their resting
// look and report no click. They still draw as enabled.
thread_local bool BLOCKED = false;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAU = 2.0f * PI;

// Position of the latest press, kept between frames so that a release can be related to where it
// began. The start value lies far off any normal layout, so before the first press it falls inside
// no widget.
thread_local Vec2 PRESS_AT{-1.0e9f, -1.0e9f};
thread_local std::uint64_t CLICKS = 0;

// Replaces the alpha and does not multiply it; callers that want to keep a colour's own
// transparency pass c.a times their factor.
Color with_alpha(const Color& c, float a) {
    return {c.r, c.g, c.b, a};
}

Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Ring mesh between two closed point lists of equal length.
template <std::size_t N>
void ring_mesh(const std::array<Vec2, N>& outer, const Color& oc, const std::array<Vec2, N>& inner,
               const Color& ic) {
    // Outer points take indices 0 to N-1 and inner points N to 2N-1. Points with the same index
    // are joined, so both lists must start at the same corner and run the same way round, or the
    // band twists.
    std::array<Vertex, 2 * N> vs;
    for (std::size_t k = 0; k < N; ++k) {
        vs[k] = draw::vertex(outer[k].x, outer[k].y, oc);
        vs[N + k] = draw::vertex(inner[k].x, inner[k].y, ic);
    }
    // The indices depend on N alone, so they are built once per size. Each step k makes two
    // triangles, and the modulo closes the ring: with N = 28 and k = 27 the corners are 27, 0, 55
    // and 28.
    static const std::array<std::uint16_t, 6 * N> is = [] {
        std::array<std::uint16_t, 6 * N> out;
        for (std::size_t k = 0; k < N; ++k) {
            const auto a = static_cast<std::uint16_t>(k);
            const auto b = static_cast<std::uint16_t>((k + 1) % N);
            const auto ia = static_cast<std::uint16_t>(N + k);
            const auto ib = static_cast<std::uint16_t>(N + (k + 1) % N);
            const std::array<std::uint16_t, 6> t = {a, b, ia, b, ib, ia};
            std::copy(t.begin(), t.end(), out.begin() + static_cast<std::ptrdiff_t>(6 * k));
        }
        return out;
    }();
    draw::mesh(vs, is);
}

// Triangles (0, k, k + 1) around a centre and N rim points, closing on 1.
template <std::uint16_t N> const std::array<std::uint16_t, 3 * N>& fan_indices() {
    static const std::array<std::uint16_t, 3 * N> is = [] {
        std::array<std::uint16_t, 3 * N> out;
        for (std::uint16_t k = 1; k <= N; ++k) {
            out[3 * (k - 1)] = 0;
            out[3 * (k - 1) + 1] = k;
            // The last triangle returns to rim point 1, not 0, because 0 is the centre. For N = 28
            // it is (0, 28, 1).
            out[3 * (k - 1) + 2] = static_cast<std::uint16_t>(k == N ? 1 : k + 1);
        }
        return out;
    }();
    return is;
}

float f32(double t) {
    return static_cast<float>(t);
}

// Brightens one channel and stops at 1; used for the hover highlight.
float lift(float c, float l) {
    return std::min(c + l, 1.0f);
}

// More sides for larger circles, within limits: radius 10 gives 9 and is raised to 20, radius 61
// gives 54, and radius 200 gives 180 and is cut to 120.
int sides_for(float r) {
    return std::clamp(static_cast<int>(0.9f * r), 20, 120);
}

} // namespace

int lang() {
    return static_cast<int>(text::column());
}

// Builds the snapshot that the widgets read. Mouse coordinates are divided by the display scale so
// they share the units of the layout rectangles; clip_to() does the opposite conversion.
Input input() {
    namespace in = pool_platform::input;
    const float s = pool_platform::window::dpi_scale();
    const Vec2 m = in::mouse_position();
    Input r;
    r.pointer = {m.x / s, m.y / s};
    r.down = in::mouse_down(in::Button::Left);
    r.pressed = in::mouse_pressed(in::Button::Left);
    r.released = in::mouse_released(in::Button::Left);
    // Stored before press_at is filled in, so the frame of the press already reports its own
    // position.
    if (r.pressed) PRESS_AT = r.pointer;
    r.press_at = PRESS_AT;
    r.time = pool_platform::window::time();
    return r;
}

// One entry per tag with the first and last time it was seen. appear() searches it linearly and
// adds to it but removes nothing, so tags should come from a small fixed set.
thread_local std::vector<Shown> SHOWN;

// Tells how long a tag has been on show without a break, for timing entry animations; it has to be
// called on each frame the element is visible. With a gap of 0.5, calls at 10.0 and 10.4 return 0
// and 0.4, while the next at 11.0 returns 0 because 10.4 is older than 10.5.
double appear(std::uint32_t tag, double now, double gap) {
    for (Shown& e : SHOWN) {
        if (e.tag != tag) continue;
        // A last time later than now means the clock went back; restarting then avoids a negative
        // age.
        if (e.last > now || e.last < now - gap) e.first = now;
        e.last = now;
        return now - e.first;
    }
    SHOWN.push_back({tag, now, now});
    return 0;
}

// All four edges count as inside, so a point on the border shared by two neighbours belongs to
// both. A NaN coordinate fails the comparisons and gives false.
bool inside(const Rect& r, Vec2 p) {
    return r.x <= p.x && p.x <= r.x + r.w && r.y <= p.y && p.y <= r.y + r.h;
}

// Keeps the count and the sound together. Controls that do their own hit test, such as
// segmented(), call this directly so that their clicks are counted too.
void click_cue() {
    ++CLICKS;
    sound::emit_in(sound::Sfx::Click, 0.0);
}

std::uint64_t click_count() {
    return CLICKS;
}

Touch touch(const Rect& r, bool enabled, const Input& in) {
    Touch t;
    if (!enabled || BLOCKED || !inside(r, in.pointer)) return t;
    t.hover = true;
    t.held = in.down;
    t.clicked = in.released;
    if (t.clicked) click_cue();
    return t;
}

// --- Primitives -------------------------------------------------------------

Outline outline(const Rect& rc, float radius) {
    // NaN halves drop out of the minimum; a NaN radius gives 0.
    float r = radius;
    // The radius is held to half of the shorter side, so opposite corner arcs can meet but not
    // cross. A 100 by 40 rectangle with radius 50 gets 20 and becomes a capsule. Negative sizes
    // end with radius 0.
    const float hw = rc.w / 2, hh = rc.h / 2;
    if (!std::isnan(hw)) r = std::min(r, hw);
    if (!std::isnan(hh)) r = std::min(r, hh);
    r = std::max(r, 0.0f);
    // std::max returns its first argument when that is NaN, so the limit above does not catch it
    // and this test is still needed.
    if (std::isnan(r)) r = 0;
    // Arc centres in the order top right, bottom right, bottom left, top left, which is clockwise
    // on a screen whose y axis points down. The directions below follow the same order.
    const std::array<Vec2, 4> centres = {Vec2{rc.x + rc.w - r, rc.y + r},
                                         Vec2{rc.x + rc.w - r, rc.y + rc.h - r},
                                         Vec2{rc.x + r, rc.y + rc.h - r}, Vec2{rc.x + r, rc.y + r}};
    // The 28 directions are the same for every outline.
    static const std::array<Vec2, 28> dirs = [] {
        std::array<Vec2, 28> d;
        for (int k = 0; k < 28; ++k) {
            // Seven points per corner in steps of 15 degrees, starting straight up. For k = 10 the
            // corner is 1 and the step 3, giving -90 + 90 + 45 = 45 degrees. The straight sides
            // arise from joining the end of one arc to the start of the next.
            const float deg = static_cast<float>(-90 + 90 * (k / 7) + 15 * (k % 7));
            const float a = deg * (PI / 180.0f);
            d[static_cast<std::size_t>(k)] = {std::cos(a), std::sin(a)};
        }
        return d;
    }();
    Outline out;
    for (std::size_t k = 0; k < 28; ++k) {
        out[k] = {centres[k / 7].x + dirs[k].x * r, centres[k / 7].y + dirs[k].y * r};
    }
    return out;
}

// Filled rounded rectangle with a vertical gradient, drawn as a fan around its middle; that works
// because the shape is convex.
void rrect(const Rect& r, float radius, const Color& top, const Color& bottom) {
    // Written as a negated comparison so that NaN sizes are dropped along with zero and negative
    // ones. It also protects the division by r.h in the gradient.
    if (!(r.w > 0) || !(r.h > 0)) return;
    const Outline o = outline(r, radius);
    std::array<Vertex, 29> vs;
    auto colour = [&](float vy) {
        return lerp(top, bottom, std::clamp((vy - r.y) / r.h, 0.0f, 1.0f));
    };
    const float my = r.y + r.h / 2;
    vs[0] = draw::vertex(r.x + r.w / 2, my, colour(my));
    for (std::size_t k = 0; k < 28; ++k) vs[k + 1] = draw::vertex(o[k].x, o[k].y, colour(o[k].y));
    draw::mesh(vs, fan_indices<28>());
}

// The stroke lies wholly inside r. Taking the width off the radius as well keeps both edges
// concentric at the corners. Nothing is drawn when the rectangle is too small to leave a hole.
void rrect_line(const Rect& r, float radius, float width, const Color& c) {
    if (!(r.w > 2 * width) || !(r.h > 2 * width)) return;
    const Outline outer = outline(r, radius);
    const Outline inner = outline({r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width},
                                  std::max(radius - width, 0.0f));
    ring_mesh(outer, c, inner, c);
}

// Fakes a soft shadow with four growing, faint rectangles, so the edge thins out in steps. With
// size 10 they widen by 2.5 to 10 on each side; the largest starts level with the top of r and
// reaches 20 below its bottom, which makes the light seem to come from above.
void shadow(const Rect& r, float radius, float size) {
    const Color black{0, 0, 0, 0.07f};
    for (int i = 1; i <= 4; ++i) {
        const float g = static_cast<float>(i) * size / 2;
        rrect({r.x - g / 2, r.y + 0.6f * size - 0.3f * g, r.w + g, r.h + g}, radius + g / 2, black,
              black);
    }
}

// A band around r that fades from c at the edge to clear at the given width. The inside of r is
// left untouched, so callers can draw it before or after the body.
void halo(const Rect& r, float radius, float width, const Color& c) {
    if (!(r.w > 0) || !(r.h > 0) || !(width > 0)) return;
    const float ir = std::clamp(radius, 0.0f, std::min(r.w / 2, r.h / 2));
    const Outline inner = outline(r, ir);
    // The outer radius is the inner one plus the width, so the fade is as wide round the corners
    // as along the sides.
    const Outline outer =
        outline({r.x - width, r.y - width, r.w + 2 * width, r.h + 2 * width}, ir + width);
    ring_mesh(outer, with_alpha(c, 0), inner, c);
}

// A disc that fades evenly from c in the middle to clear at the rim, by colour interpolation
// across the fan.
void glow(float cx, float cy, float radius, const Color& c) {
    std::array<Vertex, 41> vs;
    vs[0] = draw::vertex(cx, cy, c);
    const Color rim = with_alpha(c, 0);
    static const std::array<Vec2, 40> dirs = [] {
        std::array<Vec2, 40> d;
        for (int i = 0; i < 40; ++i) {
            const float a = static_cast<float>(i) / 40.0f * TAU;
            d[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
        }
        return d;
    }();
    for (std::size_t i = 0; i < 40; ++i) {
        vs[i + 1] = draw::vertex(cx + dirs[i].x * radius, cy + dirs[i].y * radius, rim);
    }
    draw::mesh(vs, fan_indices<40>());
}

// Sweeps a slanted band of light across a rounded rectangle once per period, clipped to its
// outline. The sweep takes 0.85 seconds and the rest of the period draws nothing: with a period of
// 6.5 that is a pause of 5.65 seconds.
void sheen(const Rect& r, float radius, double time, float period, float phase, float strength) {
    float u = std::fmod((f32(time) + phase) / period, 1.0f);
    // fmod keeps the sign of its first argument, so a negative time or phase has to be moved back
    // into 0 to 1.
    if (u < 0) u += 1.0f;
    const float elapsed = u * period;
    if (!(elapsed < 0.85f)) return;
    // Half the width of the band, tied to both sides so that it stays visible on narrow and on
    // flat shapes.
    const float c = std::max(0.06f * r.w, 0.45f * r.h);
    // Centre of the band at mid-height. It runs from c + h/4 left of the rectangle to the same
    // distance past the right side; the h/4 makes up for the slant, so the band enters and leaves
    // without a jump.
    const float p = r.x - c - r.h / 4 + (2 * c + r.w + r.h / 2) * elapsed / 0.85f;
    // Signed horizontal distance from the band's centre line, which leans to the right towards the
    // top. Zero is the brightest line and c the faint edge.
    auto d = [&](Vec2 q) { return (q.y - (r.y + r.h / 2)) * 0.5f + (q.x - p); };
    const Outline o = outline(r, radius);
    std::vector<Vec2> poly(o.begin(), o.end()), next;
    // The two sides of the centre line are drawn apart because brightness peaks there. A polygon
    // spanning both would have no vertices on the line, and interpolation would flatten the peak.
    for (float f : {-1.0f, 1.0f}) {
        std::vector<Vec2> cur = poly;
        // Two clipping passes against straight lines: the first keeps this side of the centre
        // line, the second keeps what lies within c of it. The outline is convex and stays so,
        // which the fan below relies on.
        for (int half = 0; half < 2; ++half) {
            auto value = [&](Vec2 q) { return half == 0 ? d(q) * f : c - d(q) * f; };
            next.clear();
            for (std::size_t i = 0; i < cur.size(); ++i) {
                const Vec2 a = cur[i], b = cur[(i + 1) % cur.size()];
                const float j = value(a), k = value(b);
                if (j >= 0) next.push_back(a);
                if ((j >= 0) != (k >= 0)) {
                    // The crossing point, by linear interpolation. The two values lie on different
                    // sides of the test, so the divisor is not zero: 3 and -1 give t = 0.75.
                    const float t = j / (j - k);
                    next.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
                }
            }
            std::swap(cur, next);
        }
        // Fewer than three points means the band does not touch the shape on this side.
        if (cur.size() <= 2) continue;
        std::vector<Vertex> vs;
        vs.reserve(cur.size());
        for (const Vec2& q : cur) {
            const float a = std::clamp(1.0f - std::abs(d(q)) / c, 0.0f, 1.0f) * strength;
            vs.push_back(draw::vertex(q.x, q.y, {1, 1, 1, a}));
        }
        std::vector<std::uint16_t> is;
        for (std::size_t m = 1; m + 1 < cur.size(); ++m) {
            is.insert(is.end(),
                      {0, static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(m + 1)});
        }
        draw::mesh(vs, is);
    }
}

// Outline of a rounded square as a path that starts at the middle of the top edge and runs
// clockwise, so a partial stroke grows from twelve o'clock. There are nine points per corner,
// 11.25 degrees apart, and 1 + 4 * 9 = 37 in all. half must not be negative, since std::clamp
// needs ordered bounds.
std::array<Vec2, 37> rsq_path(float cx, float cy, float half, float radius) {
    const float r = std::clamp(radius, 0.0f, half);
    const float s = half - r;
    std::array<Vec2, 37> out;
    out[0] = {cx, cy - half};
    const std::array<Vec2, 4> centres = {Vec2{cx + s, cy - s}, Vec2{cx + s, cy + s},
                                         Vec2{cx - s, cy + s}, Vec2{cx - s, cy - s}};
    const std::array<float, 4> starts = {-PI / 2, 0, PI / 2, PI};
    for (std::size_t c = 0; c < 4; ++c) {
        for (int k = 0; k <= 8; ++k) {
            const float a = starts[c] + static_cast<float>(k) * PI / 16;
            out[1 + 9 * c + static_cast<std::size_t>(k)] = {centres[c].x + std::cos(a) * r,
                                                            centres[c].y + std::sin(a) * r};
        }
    }
    return out;
}

// Draws the first part of the path by length, not by point count, so the progress moves at an even
// speed although corner points are much closer together than the ends of the sides.
void rsq_stroke(float cx, float cy, float half, float radius, float width, float fraction,
                const Color& c) {
    const std::array<Vec2, 37> path = rsq_path(cx, cy, half, radius);
    std::array<Vec2, 38> closed;
    std::copy(path.begin(), path.end(), closed.begin());
    // The path leaves out its return to the start; this extra point adds the last stretch, without
    // which a fraction of 1 would leave a gap at the top left.
    closed[37] = path[0];
    float total = 0;
    for (std::size_t i = 0; i + 1 < closed.size(); ++i) {
        total += std::hypot(closed[i + 1].x - closed[i].x, closed[i + 1].y - closed[i].y);
    }
    // Length still to be drawn. A fraction of 0 leaves it at zero and the loop does not start.
    float m = std::clamp(fraction, 0.0f, 1.0f) * total;
    for (std::size_t i = 0; i + 1 < closed.size() && m > 0; ++i) {
        const Vec2 a = closed[i], b = closed[i + 1];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        // The last segment is cut where the length runs out: with 3 left of a segment of 12, the
        // line stops a quarter of the way. A segment of zero length takes the first branch, so
        // nothing is divided by zero.
        const Vec2 end =
            m >= len ? b : Vec2{a.x + (b.x - a.x) * m / len, a.y + (b.y - a.y) * m / len};
        draw::line(a.x, a.y, end.x, end.y, width, c);
        // A disc as wide as the stroke fills the wedge between two segments and rounds off the
        // moving end.
        draw::poly(end.x, end.y, 20, width / 2, 0, c);
        m -= len;
    }
}

// Arc band from the inner radius outwards by thickness; angles are in degrees and grow clockwise
// on screen. sides is the count for a full circle, so 16 sides over 90 degrees make 4 segments.
void ring_arc(float cx, float cy, int sides, float inner, float thickness, float start_deg,
              float sweep_deg, const Color& c) {
    const int segs =
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(sides) * sweep_deg / 360.0f)));
    // Limits the mesh to 8002 vertices, well within the 16-bit indices used below.
    if (segs > 4000) return;
    const float outer = inner + thickness;
    std::vector<Vertex> vs;
    vs.reserve(2 * static_cast<std::size_t>(segs + 1));
    // One more pair of points than segments. The indices do not wrap, so a full circle repeats its
    // first pair at the seam.
    for (int i = 0; i <= segs; ++i) {
        const float a =
            (start_deg + sweep_deg * static_cast<float>(i) / static_cast<float>(segs)) * PI / 180;
        const float co = std::cos(a), si = std::sin(a);
        vs.push_back(draw::vertex(cx + co * outer, cy + si * outer, c));
        vs.push_back(draw::vertex(cx + co * inner, cy + si * inner, c));
    }
    std::vector<std::uint16_t> is;
    is.reserve(6 * static_cast<std::size_t>(segs));
    for (int i = 0; i < segs; ++i) {
        const auto o0 = static_cast<std::uint16_t>(2 * i), i0 = static_cast<std::uint16_t>(o0 + 1);
        const auto o1 = static_cast<std::uint16_t>(o0 + 2), i1 = static_cast<std::uint16_t>(o0 + 3);
        is.insert(is.end(), {o0, o1, i0, o1, i1, i0});
    }
    draw::mesh(vs, is);
}

void ellipse(float cx, float cy, float rx, float ry, float rotation_deg, const Color& c) {
    std::array<Vertex, 21> vs;
    vs[0] = draw::vertex(cx, cy, c);
    const float rot = rotation_deg * PI / 180;
    const float cr = std::cos(rot), sr = std::sin(rot);
    for (int i = 0; i < 20; ++i) {
        const float a = static_cast<float>(i) / 20.0f * TAU;
        // Scaled along its own axes first and rotated after; the other order would shear the
        // ellipse.
        const float x = std::cos(a) * rx, y = std::sin(a) * ry;
        vs[static_cast<std::size_t>(i + 1)] =
            draw::vertex(cx + x * cr - y * sr, cy + x * sr + y * cr, c);
    }
    draw::mesh(vs, fan_indices<20>());
}

void dot(float cx, float cy, float radius, const Color& c, int sides) {
    draw::poly(cx, cy, sides, radius, 0, c);
}

// --- Icons ------------------------------------------------------------------

namespace {

// The cone is a four-sided shape cut into two triangles along a diagonal. m is half the icon's
// size, as for the other icons.
void speaker(float cx, float cy, float m, const Color& c) {
    draw::rect({cx - 0.85f * m, cy - 0.28f * m, 0.38f * m, 0.56f * m}, c);
    draw::triangle({cx - 0.47f * m, cy - 0.28f * m}, {cx + 0.05f * m, cy - 0.72f * m},
                   {cx + 0.05f * m, cy + 0.72f * m}, c);
    draw::triangle({cx - 0.47f * m, cy - 0.28f * m}, {cx + 0.05f * m, cy + 0.72f * m},
                   {cx - 0.47f * m, cy + 0.28f * m}, c);
}

// Outlines an ellipse with 20 straight lines of constant thickness, which a scaled ring could not
// give.
void ellipse_ring(float cx, float cy, float rx, float ry, float t, const Color& c) {
    Vec2 prev{cx + rx, cy};
    for (int i = 1; i <= 20; ++i) {
        const float a = static_cast<float>(i) / 20.0f * TAU;
        const Vec2 p{cx + rx * std::cos(a), cy + ry * std::sin(a)};
        draw::line(prev.x, prev.y, p.x, p.y, t, c);
        prev = p;
    }
}

} // namespace

// Draws an icon around (cx, cy), with coordinates as fractions of m, roughly half its size. The
// stroke width r follows m but stays at 1.4 or more, so that small icons do not fade away.
void icon(Icon kind, float cx, float cy, float m, const Color& c) {
    const float r = std::max(0.16f * m, 1.4f);
    switch (kind) {
    case Icon::SoundOff:
    case Icon::SoundOn:
    case Icon::Muted:
        speaker(cx, cy, m, c);
        // The enumerator's numeric value decides: odd kinds get two sound waves and even ones a
        // cross. Renumbering the enum would change these icons.
        if (static_cast<int>(kind) & 1) {
            ring_arc(cx + 0.05f * m, cy, 16, 0.38f * m, r, -45, 90, c);
            ring_arc(cx + 0.05f * m, cy, 20, 0.7f * m, r, -45, 90, c);
        } else {
            draw::line(cx + 0.32f * m, cy - 0.3f * m, cx + 0.85f * m, cy + 0.3f * m, r, c);
            draw::line(cx + 0.32f * m, cy + 0.3f * m, cx + 0.85f * m, cy - 0.3f * m, r, c);
        }
        break;
    case Icon::Play:
        draw::triangle({cx - 0.55f * m, cy - 0.75f * m}, {cx - 0.55f * m, cy + 0.75f * m},
                       {cx + 0.8f * m, cy}, c);
        break;
    case Icon::Plus:
        draw::line(cx - 0.75f * m, cy, cx + 0.75f * m, cy, 1.3f * r, c);
        draw::line(cx, cy - 0.75f * m, cx, cy + 0.75f * m, 1.3f * r, c);
        break;
    case Icon::Keyboard:
        rrect_line({cx - m, cy - 0.62f * m, 2 * m, 1.24f * m}, 0.25f * m, r, c);
        for (float k : {-0.6f, -0.2f, 0.2f, 0.6f}) dot(cx + k * m, cy - 0.18f * m, 0.75f * r, c);
        draw::line(cx - 0.45f * m, cy + 0.25f * m, cx + 0.45f * m, cy + 0.25f * m, r, c);
        break;
    case Icon::Cup:
        draw::rect({cx - 0.55f * m, cy - 0.8f * m, 1.1f * m, 0.5f * m}, c);
        draw::triangle({cx - 0.55f * m, cy - 0.31f * m}, {cx + 0.55f * m, cy - 0.31f * m},
                       {cx, cy + 0.2f * m}, c);
        ring_arc(cx - 0.62f * m, cy - 0.52f * m, 30, 0.24f * m, 0.8f * r, 0, 360, c);
        ring_arc(cx + 0.62f * m, cy - 0.52f * m, 30, 0.24f * m, 0.8f * r, 0, 360, c);
        draw::line(cx, cy + 0.1f * m, cx, cy + 0.58f * m, 1.3f * r, c);
        draw::rect({cx - 0.45f * m, cy + 0.55f * m, 0.9f * m, 0.25f * m}, c);
        break;
    case Icon::Globe: globe(cx, cy, 0.85f * m, c); break;
    case Icon::Gear: gear(cx, cy, m, c); break;
    case Icon::Check:
        draw::line(cx - 0.7f * m, cy + 0.05f * m, cx - 0.2f * m, cy + 0.55f * m, 1.6f * r, c);
        draw::line(cx - 0.2f * m, cy + 0.55f * m, cx + 0.75f * m, cy - 0.5f * m, 1.6f * r, c);
        break;
    case Icon::Replay: {
        ring_arc(cx, cy + 0.05f * m, 24, 0.62f * m, 1.3f * r, -160, 235, c);
        // The start of the arc: the factors are the cosine and sine of -160 degrees. The arrowhead
        // has its base across the arc and its tip along the tangent, against the direction of the
        // sweep. A new start angle needs all of these constants recomputed.
        const Vec2 p{cx - 0.9396926f * 0.62f * m, cy + 0.05f * m - 0.3420202f * 0.62f * m};
        draw::triangle({p.x - 0.3570832f * m, p.y - 0.1299677f * m},
                       {p.x + 0.3570832f * m, p.y + 0.1299677f * m},
                       {p.x - 0.1710101f * m, p.y + 0.4698463f * m}, c);
        break;
    }
    case Icon::Bank:
        draw::line(cx - 0.9f * m, cy - 0.82f * m, cx + 0.9f * m, cy - 0.82f * m, 1.2f * r, c);
        ring_arc(cx - 0.58f * m, cy + 0.5f * m, 30, 0.28f * m, r, 0, 360, c);
        draw::line(cx - 0.42f * m, cy + 0.3f * m, cx + 0.08f * m, cy - 0.7f * m, r, c);
        draw::line(cx + 0.08f * m, cy - 0.7f * m, cx + 0.66f * m, cy + 0.34f * m, r, c);
        dot(cx + 0.66f * m, cy + 0.34f * m, 0.95f * r, c);
        break;
    case Icon::Back: {
        // Mirrors the arrow for right-to-left layout, where going back points right.
        const float s = arabic() ? -1.0f : 1.0f;
        draw::line(cx + 0.3f * s * m, cy - 0.7f * m, cx - 0.4f * s * m, cy, 1.6f * r, c);
        draw::line(cx - 0.4f * s * m, cy, cx + 0.3f * s * m, cy + 0.7f * m, 1.6f * r, c);
        dot(cx - 0.4f * s * m, cy, 0.8f * r, c);
        break;
    }
    case Icon::Lock: {
        ring_arc(cx, cy - 0.3f * m, 20, 0.42f * m, 1.2f * r, 180, 180, c);
        // The middle of the half ring's thickness, which runs from 0.42m to 0.42m + 1.2r, so the
        // straight legs continue the curve without a step.
        const float lx = 0.42f * m + 0.6f * r;
        draw::line(cx - lx, cy - 0.3f * m, cx - lx, cy - 0.05f * m, 1.2f * r, c);
        draw::line(cx + lx, cy - 0.3f * m, cx + lx, cy - 0.05f * m, 1.2f * r, c);
        rrect_line({cx - 0.72f * m, cy - 0.05f * m, 1.44f * m, 0.9f * m}, 0.18f * m, 1.1f * r, c);
        dot(cx, cy + 0.3f * m, 0.13f * m, c);
        draw::line(cx, cy + 0.3f * m, cx, cy + 0.58f * m, r, c);
        break;
    }
    }
}

void gear(float cx, float cy, float g, const Color& c) {
    // Cosine and sine of 22.5 degrees. The eight teeth therefore sit between the axes, 45 degrees
    // apart.
    constexpr float A = 0.9238795f, B = 0.3826834f;
    const std::array<Vec2, 8> dirs = {Vec2{A, B},   Vec2{B, A},   Vec2{-B, A}, Vec2{-A, B},
                                      Vec2{-A, -B}, Vec2{-B, -A}, Vec2{B, -A}, Vec2{A, -B}};
    for (const Vec2& d : dirs) {
        draw::line(cx + d.x * 0.6f * g, cy + d.y * 0.6f * g, cx + d.x * g, cy + d.y * g, 0.4f * g,
                   c);
    }
    // The ring covers radii 0.34g to 0.72g and the teeth begin at 0.6g, so they overlap and no gap
    // shows at their roots.
    ring_arc(cx, cy, 30, 0.34f * g, 0.38f * g, 0, 360, c);
}

void globe(float cx, float cy, float g, const Color& c) {
    const float t = std::max(0.13f * g, 1.2f);
    ring_arc(cx, cy, 30, g, t, 0, 360, c);
    ellipse_ring(cx, cy, 0.45f * g, g, t, c);
    draw::line(cx, cy - g, cx, cy + g, t, c);
    draw::line(cx - g, cy, cx + g, cy, t, c);
    // Half the length of the chord at half the radius, so the two parallels end on the circle: for
    // g = 10 it is about 8.66.
    const float w = std::sqrt(g * g - (0.5f * g) * (0.5f * g));
    draw::line(cx - w, cy - 0.5f * g, cx + w, cy - 0.5f * g, t, c);
    draw::line(cx - w, cy + 0.5f * g, cx + w, cy + 0.5f * g, t, c);
}

// squash narrows the coin to suggest turning; its sign is ignored, so a cosine can be passed
// directly. The width stays at 8% or more of the radius, which leaves a thin edge visible side-on.
// The alpha a scales each layer, so the coin fades as a whole.
void coin(float cx, float cy, float r, float squash, float a) {
    const float rx = std::max(std::abs(squash) * r, 0.08f * r);
    ellipse(cx + 0.06f * r, cy + 0.1f * r, rx, r, 0, {0, 0, 0, 0.3f * a});
    ellipse(cx, cy, rx, r, 0, rgb(170, 108, 14, a));
    ellipse(cx, cy - 0.04f * r, 0.88f * rx, 0.88f * r, 0, rgb(255, 204, 64, a));
    ellipse_ring(cx, cy - 0.04f * r, 0.62f * rx, 0.62f * r, std::max(0.09f * r, 1.0f),
                 rgb(214, 146, 20, a));
    ellipse(cx, cy - 0.04f * r, 0.22f * rx, 0.22f * r, 0, rgb(226, 160, 30, a));
    ellipse(cx - 0.32f * rx, cy - 0.4f * r, 0.22f * rx, 0.14f * r, -30, {1, 1, 0.9f, 0.55f * a});
}

// --- Buttons and surfaces ---------------------------------------------------

namespace {

// Colours of one button style. halo_factor scales the opacity of the surrounding glow, and gloss
// is the opacity of the highlight on the upper part.
struct Look {
    Color top, bottom, rim, label, halo;
    float halo_factor, gloss;
};

Look look_of(Style s) {
    switch (s) {
    case Style::Glass:
        return {rgb(28, 46, 110, 0.92f),
                rgb(10, 16, 50, 0.95f),
                with_alpha(BLUE, 0.9f),
                LIGHT,
                {0.03f, 0.48f, 1.0f, 1},
                0.45f,
                0.1f};
    case Style::Green:
        return {rgb(70, 240, 146),
                rgb(10, 156, 78),
                rgb(210, 255, 226, 0.9f),
                {1, 1, 1, 1},
                {0.125f, 0.91f, 0.475f, 1},
                0.7f,
                0.38f};
    case Style::Red:
        return {rgb(255, 100, 112),
                rgb(186, 28, 50),
                rgb(255, 214, 218, 0.85f),
                {1, 1, 1, 1},
                {1.0f, 0.36f, 0.42f, 1},
                0.7f,
                0.38f};
    case Style::Gold:
    // Gold shares the default branch, so a value outside the enumeration also gets a usable look.
    default: return {GOLD_TOP, GOLD_BOTTOM, GOLD_RIM, DARK, GOLD_HALO, 0.7f, 0.38f};
    }
}

// Scales about the centre: 200 by 50 at 1.02 becomes 204 by 51, moved 2 left and 0.5 up.
Rect scaled(const Rect& r, float s) {
    const float ws = r.w * s, hs = r.h * s;
    return {r.x + (r.w - ws) / 2, r.y + (r.h - hs) / 2, ws, hs};
}

} // namespace

// Shared body of the rectangular buttons. It handles the pointer, draws the layers, and returns
// the rectangle actually drawn with the label colour, so that text follows the hover and press
// scaling.
Plate plate(const Rect& r, Style style, bool enabled, const Input& in) {
    // The test uses r, not the scaled rectangle. Otherwise the size change would move the edge
    // under the pointer and the state could flip from frame to frame.
    const Touch t = touch(r, enabled, in);
    const float s = t.held ? 0.97f : t.hover ? 1.02f : 1.0f;
    const float l = !t.held && t.hover ? 0.07f : 0.0f;
    const Rect d = scaled(r, s);
    const float rad = 0.42f * d.h;
    const float now = f32(in.time);
    shadow(d, rad, std::max(0.12f * d.h, 2.0f));
    const Look look = look_of(style);
    Look body = look;
    // A disabled plate takes flat, dim colours and skips halo, gloss and sheen. touch() has
    // already returned nothing for it, so it is not scaled either.
    if (!enabled) {
        body.top = rgb(40, 46, 74, 0.9f);
        body.bottom = rgb(22, 26, 46, 0.92f);
        body.rim = {1, 1, 1, 0.14f};
        body.label = DIM;
    }
    if (enabled) {
        // A pulse from 0 to 1 every three seconds. The share of r.x shifts its phase, so buttons
        // side by side do not glow in step.
        const float p = 0.5f + 0.5f * std::sin(now / 3 * TAU + 0.01f * r.x);
        halo(d, rad, (0.22f + 0.08f * p + (t.hover ? 0.08f : 0.0f)) * d.h,
             with_alpha(look.halo, (0.75f + 0.25f * p) * look.halo_factor));
    }
    rrect(d, rad, {lift(body.top.r, l), lift(body.top.g, l), lift(body.top.b, l), body.top.a},
          {lift(body.bottom.r, l), lift(body.bottom.g, l), lift(body.bottom.b, l), body.bottom.a});
    if (enabled) {
        rrect({d.x + 0.45f * rad, d.y + 0.07f * d.h, d.w - 0.9f * rad, 0.4f * d.h}, 0.2f * d.h,
              {1, 1, 1, look.gloss}, {1, 1, 1, 0});
    }
    rrect_line(d, rad, 1.5f, body.rim);
    if (enabled && style == Style::Gold) sheen(d, rad, in.time, 6.5f, 0.003f * r.x, 0.45f);
    return {d, body.label, t.clicked};
}

bool button(const Font& font, std::string_view label, const Rect& r, Style style, bool enabled,
            const Input& in) {
    const Plate p = plate(r, style, enabled, in);
    const Rect& d = p.drawn;
    typeset::set_line(false, font, label, d.x + d.w / 2, d.y + d.h / 2, 0.42f * d.h, p.label, 1,
                      d.w - 0.5f * d.h);
    return p.clicked;
}

// Like button(), but the text size comes from whole_size() for the available room before the line
// is set.
bool button_whole(const Font& font, std::string_view label, const Rect& r, Style style,
                  bool enabled, const Input& in) {
    const Plate p = plate(r, style, enabled, in);
    const Rect& d = p.drawn;
    const float room = d.w - 0.5f * d.h;
    typeset::set_line(false, font, label, d.x + d.w / 2, d.y + d.h / 2,
                      typeset::whole_size(false, font, label, 0.42f * d.h, room), p.label, 1, room);
    return p.clicked;
}

// Centres icon and label as one group: an icon slot of 0.4 of the height, a gap of 0.22 and the
// text. With height 50, width 200 from x = 0 and a text width of 89, the group is 120 wide; it
// starts at 40, with the icon's centre at 50 and the label at 71.
bool icon_button(const Font& font, const Rect& r, Icon kind, std::string_view label, Style style,
                 bool enabled, bool heading, const Input& in) {
    const Plate p = plate(r, style, enabled, in);
    const Rect& d = p.drawn;
    const float hs = d.h;
    const float g = heading ? 0.5f * hs : 0.4f * hs;
    const typeset::Shown shown = typeset::visual(label);
    float v = typeset::measure(heading, font, shown.view(), typeset::pixel_size(g)).width;
    const float room = std::max(d.w - 0.6f * hs - 0.4f * hs - 0.22f * hs, 1.0f);
    // The text is counted with no more than the room it is given below; a longer label would
    // otherwise push the icon out of the plate.
    v = std::min(v, room);
    const float left = d.x + d.w / 2 - (0.22f * hs + 0.4f * hs + v) / 2;
    float icon_x = left + 0.2f * hs, label_x = left + 0.62f * hs;
    // Right-to-left order puts the label first and the icon after it. label_x is still the left
    // edge of the text, since set_line() is called with alignment 0.
    if (arabic()) {
        label_x = left;
        icon_x = left + v + 0.42f * hs;
    }
    icon(kind, icon_x, d.y + hs / 2, 0.2f * hs, p.label);
    typeset::set_line(heading, font, label, label_x, d.y + hs / 2, g, p.label, 0, room);
    return p.clicked;
}

float icon_button_width(const Font& font, std::string_view label, float h, float smallest,
                        float largest) {
    const typeset::Shown shown = typeset::visual(label);
    const float w =
        typeset::measure(false, font, shown.view(), typeset::pixel_size(0.4f * h)).width + 1.5f * h;
    return std::max(std::min(w, largest), smallest);
}

// Body of a round button; it is enabled unless BLOCKED is set. The hit area is the whole rectangle
// r, corners included. A round result needs a square r, since the radius comes from the width.
Face round_face(const Rect& r, const Input& in) {
    const Touch t = touch(r, true, in);
    const float s = t.held ? 0.94f : t.hover ? 1.05f : 1.0f;
    const float k = t.hover ? 1.0f : 0.75f;
    const Rect d = scaled(r, s);
    const float f = d.w / 2;
    draw::poly(d.x + f, d.y + d.h / 2 + 0.12f * f, sides_for(f), 1.04f * f, 0, {0, 0, 0, 0.35f});
    // Slow pulse between 0 and 0.1, added to both the width and the resting opacity of the halo.
    const float e = (0.5f + 0.5f * std::sin(f32(in.time) / 3.6f * TAU + 0.017f * r.x)) * 0.1f;
    halo(d, f, (0.3f + e) * f, {0.03f, 0.48f, 1.0f, t.hover ? 0.5f : 0.25f + e});
    rrect(d, f, rgb(30, 48, 112, 0.95f), rgb(10, 16, 48, 0.97f));
    rrect({d.x + 0.3f * f, d.y + 0.12f * f, d.w - 0.6f * f, 0.8f * f}, 0.4f * f, {1, 1, 1, 0.12f},
          {1, 1, 1, 0});
    rrect_line(d, f, 1.5f, with_alpha(BLUE, k));
    return {d, t.clicked};
}

bool icon_square(const Rect& r, Icon kind, const Input& in) {
    const Face f = round_face(r, in);
    icon(kind, f.drawn.x + f.drawn.w / 2, f.drawn.y + f.drawn.h / 2, 0.27f * f.drawn.h, LIGHT);
    return f.clicked;
}

void panel(const Rect& r, float radius, double time) {
    shadow(r, radius, 0.5f * radius);
    rrect(r, radius, rgb(22, 34, 82, 0.9f), rgb(9, 13, 40, 0.94f));
    // The highlight is limited to four radii, so on a tall panel it stays near the top instead of
    // stretching over the full height.
    rrect({r.x, r.y, r.w, std::min(r.h, 4 * radius)}, radius, {1, 1, 1, 0.06f}, {1, 1, 1, 0});
    const float e = 0.5f + 0.5f * std::sin(f32(time) / 3.4f * TAU + 0.013f * r.x + 0.007f * r.y);
    const float f = 0.5f + 0.2f * e;
    // The width is 5% of the shorter side, held between 4 and 16 before the pulse: a 600 by 400
    // panel gives 20, is cut to 16 and then swings between 12.8 and 17.6.
    halo(r, radius, std::clamp(0.05f * std::min(r.w, r.h), 4.0f, 16.0f) * (0.8f + 0.3f * e),
         with_alpha(BLUE, 0.42f * f));
    rrect_line(r, radius, 1.5f, with_alpha(BLUE, f));
}

// Unlike panel(), this draws no rim line; the accent halo marks the edge. It is steady and faint
// by default, and wider, stronger and pulsing when highlighted.
void card(const Rect& r, float radius, const Color& accent, bool highlighted, double time) {
    shadow(r, radius, 0.6f * radius);
    float af = 0.26f, wf = 0.04f;
    if (highlighted) {
        const float g = 0.5f + 0.5f * std::sin(0.01f * r.x + f32(time) / 3 * TAU);
        af = 0.5f + 0.2f * g;
        wf = 0.07f + 0.02f * g;
    }
    halo(r, radius, std::min(r.w, r.h) * wf, with_alpha(accent, accent.a * af));
    rrect(r, radius, rgb(24, 38, 92, 0.94f), rgb(9, 13, 40, 0.97f));
    rrect({r.x, r.y, r.w, 0.3f * r.h}, radius, {1, 1, 1, 0.07f}, {1, 1, 1, 0});
}

// k is the emphasis from 0 to 1: it strengthens the fill and the rim, and brings in a halo above
// 0. The accent's own alpha scales halo and rim.
void capsule(const Rect& r, const Color& accent, float k) {
    const float rho = r.h / 2;
    shadow(r, rho, std::max(0.1f * r.h, 2.0f));
    rrect(r, rho, rgb(20, 30, 74, 0.9f + 0.06f * k), rgb(8, 12, 38, 0.94f));
    if (k > 0) halo(r, rho, 0.3f * r.h, with_alpha(accent, 0.35f * k * accent.a));
    rrect_line(r, rho, 1.5f, with_alpha(accent, (0.45f + 0.45f * k) * accent.a));
}

void chip(const Rect& r, bool selected, bool lit, double time) {
    // An unselected chip is a plain capsule, and lit merely raises its emphasis. A selected one
    // ignores lit and uses the gold look with a pulse.
    if (!selected) {
        capsule(r, BLUE, lit ? 0.6f : 0.0f);
        return;
    }
    const float rho = r.h / 2;
    const float g = std::sin(f32(time) / 3 * TAU + 0.01f * r.x);
    shadow(r, rho, std::max(0.1f * r.h, 2.0f));
    halo(r, rho, ((0.5f + 0.5f * g) * 0.06f + 0.22f) * r.h, with_alpha(GOLD_HALO, 0.55f));
    rrect(r, rho, GOLD_TOP, GOLD_BOTTOM);
    rrect({r.x + 0.45f * rho, r.y + 0.07f * r.h, r.w - 0.9f * rho, 0.4f * r.h}, 0.2f * r.h,
          {1, 1, 1, 0.35f}, {1, 1, 1, 0});
    rrect_line(r, rho, 1.5f, GOLD_RIM);
}

void count_badge(const Font& font, float cx, float cy, std::uint64_t count, float r) {
    glow(cx, cy, 1.9f * r, {1.0f, 0.36f, 0.42f, 0.45f});
    const int n = sides_for(r);
    draw::poly(cx, cy, n, r, 0, rgb(214, 30, 62));
    draw::poly(cx - 0.35f * r, cy - 0.45f * r, n, 0.3f * r, 0, {1, 1, 1, 0.16f});
    ring_arc(cx, cy, 30, r, 2, 0, 360, {1, 1, 1, 1});
    // Counts over 99 are shown as 99, so there are at most two digits to fit in the circle.
    const std::string shown = std::to_string(std::min<std::uint64_t>(count, 99));
    typeset::set_line(true, font, shown, cx, cy, 1.3f * r, {1, 1, 1, 1}, 1, 1.7f * r);
}

std::string coins_text(std::int64_t amount) {
    // The magnitude is taken in unsigned arithmetic because the lowest 64-bit value has no
    // positive counterpart and negating it as signed would overflow.
    const std::uint64_t mag = amount < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(amount)
                                         : static_cast<std::uint64_t>(amount);
    const std::string digits = std::to_string(mag);
    std::string out;
    if (amount < 0) out = "\u2212";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A narrow no-break space goes in where the digits left are a multiple of three. 1234567
        // has seven digits, so it falls before positions 1 and 4: 1 234 567. The test i > 0
        // prevents a leading one for lengths such as 3 or 6.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u202F";
        out += digits[i];
    }
    return out;
}

// Gives a name the same colour each time through a small hash, reduced to 0 to 5; avatar() uses it
// as an index, so the palette needs at least six entries. For "A" it is 7 * 31 + 65 = 282, and 282
// % 6 = 0.
int avatar_colour(std::string_view name) {
    if (name.empty()) return 1;
    std::uint32_t h = 7;
    // Read as unsigned bytes, so names beyond ASCII hash alike whether or not plain char is
    // signed. The hash wraps on overflow by design of unsigned arithmetic.
    for (unsigned char b : name) h = h * 31u + b;
    return static_cast<int>(h % 6u);
}

// Returns a string because upper case can need several characters: in Unicode's full mapping the
// German sharp s becomes SS.
std::u32string upper(char32_t c) {
    std::u32string out;
    pool_core::ucd::append_upper(out, c);
    return out;
}

// Decodes first, since the leading letter may take several bytes in UTF-8. An empty name gives an
// empty string.
std::string initial(std::string_view name) {
    const std::u32string chars = pool_core::utf8::decode(name);
    if (chars.empty()) return {};
    return pool_core::utf8::encode(upper(chars[0]));
}

// The alpha a fades the whole avatar: it replaces the palette colour's alpha but multiplies that
// of the rim, which may be translucent already. The rim starts at radius r and grows outwards, so
// the avatar is slightly wider than 2r.
void avatar(const Font& font, std::string_view name, float cx, float cy, float r, float a,
            const Color& rim) {
    const int n = sides_for(r);
    draw::poly(cx, cy + 0.08f * r, n, 1.04f * r, 0, {0, 0, 0, 0.3f * a});
    const Color base = AVATAR_PALETTE[static_cast<std::size_t>(avatar_colour(name))];
    draw::poly(cx, cy, n, r, 0, with_alpha(base, a));
    draw::poly(cx - 0.25f * r, cy - 0.3f * r, n, 0.55f * r, 0, {1, 1, 1, 0.12f * a});
    ring_arc(cx, cy, n, r, std::max(0.09f * r, 1.5f), 0, 360, with_alpha(rim, rim.a * a));
    typeset::set_line(false, font, initial(name), cx, cy, r, {1, 1, 1, a}, 1, 1.6f * r);
}

// --- Segmented control, slider, title block ---------------------------------

std::optional<std::size_t> segmented(const Font& font, const Rect& r,
                                     std::span<const std::string_view> labels, std::size_t selected,
                                     const Input& in) {
    // Reports a newly chosen segment and leaves storing it to the caller; this frame is still
    // drawn with the old selection. A selected index beyond the labels highlights none.
    const float rho = r.h / 2;
    shadow(r, rho, std::max(0.1f * r.h, 2.0f));
    rrect(r, rho, rgb(16, 26, 66, 0.9f), rgb(8, 12, 38, 0.94f));
    halo(r, rho, 0.18f * r.h, with_alpha(BLUE, 0.231f));
    rrect_line(r, rho, 1.2f, with_alpha(BLUE, 0.55f));
    // The empty track is already drawn; leaving here avoids dividing the width by zero.
    if (labels.empty()) return std::nullopt;
    const float p = 0.09f * r.h, a = r.h - 2 * p;
    // Equal widths inside the padding: 300 by 40 with three labels gives a padding of 3.6 and
    // segments of 97.6.
    const float sw = (r.w - 2 * p) / static_cast<float>(labels.size());
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Rect seg{r.x + p + static_cast<float>(i) * sw, r.y + p, sw, a};
        const bool over = inside(seg, in.pointer);
        Color label = over ? LIGHT : DIM;
        if (i == selected) {
            halo(seg, a / 2, 0.25f * a, with_alpha(GOLD_HALO, 0.45f));
            rrect(seg, a / 2, GOLD_TOP, GOLD_BOTTOM);
            rrect({seg.x + 0.3f * a, r.y + p + 0.08f * a, sw - 0.6f * a, 0.4f * a}, 0.2f * a,
                  {1, 1, 1, 0.35f}, {1, 1, 1, 0});
            label = DARK;
        }
        typeset::set_line(true, font, labels[i], seg.x + sw / 2, r.y + p + a / 2, 0.56f * a, label,
                          1, sw - 0.6f * a);
        // Clicking the segment that is already selected does nothing, not even a sound.
        if (i != selected && over && in.released) {
            click_cue();
            chosen = i;
        }
    }
    return chosen;
}

// The caller keeps both the value and the drag flag between frames. It has to store the returned
// value whenever changed is set, because after release the slider shows the value passed in.
Slid slider(const Rect& r, float value, float mark, bool& dragging, const Input& in) {
    Slid out;
    // A drag starts only with a press inside r but goes on outside it until the button is up, so
    // the pointer may slip off a thin slider.
    if (in.pressed && inside(r, in.pointer)) dragging = true;
    if (in.down) {
        if (dragging) {
            // The knob's centre travels from half a height inside the left edge to the same
            // distance inside the right one. At x = 0, 220 wide and 20 high, a pointer at 60 gives
            // (60 - 10) / 200 = 0.25. The lower bound of 1 avoids dividing by zero when r is no
            // wider than it is high.
            out.value =
                std::clamp((in.pointer.x - r.x - r.h / 2) / std::max(r.w - r.h, 1.0f), 0.0f, 1.0f);
            out.changed = true;
        } else {
            out.value = std::clamp(value, 0.0f, 1.0f);
        }
    } else {
        dragging = false;
        out.value = std::clamp(value, 0.0f, 1.0f);
    }
    const float c = r.h / 2;
    const float x0 = r.x + c, x1 = r.x + r.w - c, cy = r.y + c;
    const float len = x1 - x0;
    const float k = std::max(0.2f * r.h, 3.0f);
    const Rect track{x0 - k / 2, cy - k / 2, len + k, k};
    rrect(track, k / 2, rgb(8, 12, 38, 0.9f), rgb(20, 30, 74, 0.9f));
    rrect_line(track, k / 2, 1, with_alpha(BLUE, 0.4f));
    const float kx = x0 + out.value * len;
    const Rect fill{x0 - k / 2, cy - k / 2, kx - (x0 - k / 2), k};
    // The fill is skipped until it is longer than it is thick; below that it could not keep its
    // rounded ends, and the knob covers the spot.
    if (fill.w > k) {
        halo(fill, k / 2, 0.8f * k, with_alpha(GOLD_HALO, 0.4f));
        rrect(fill, k / 2, GOLD_TOP, GOLD_BOTTOM);
    }
    const float mx = x0 + std::clamp(mark, 0.0f, 1.0f) * len;
    draw::line(mx, cy - 0.32f * r.h, mx, cy + 0.32f * r.h, std::max(0.06f * r.h, 1.5f),
               {1, 1, 1, 0.45f});
    const float kr = 0.36f * r.h;
    if (dragging) glow(kx, cy, 2.2f * kr, {1.0f, 0.77f, 0.24f, 0.35f});
    draw::poly(kx + 0.08f * kr, cy + 0.14f * kr, 20, kr, 0, {0, 0, 0, 0.3f});
    draw::poly(kx, cy, 20, kr, 0, rgb(250, 246, 236));
    ring_arc(kx, cy, 30, kr, std::max(0.12f * kr, 1.2f), 0, 360, rgb(228, 158, 28));
    return out;
}

// Draws a title with up to two lines of description on a dark backing sized to the text. The card
// has to be measured and drawn first, so wrapping and widths are settled before any text is set. u
// is the unit that the sizes and spacings scale with.
void title_block(const Font& font, std::string_view title, float ty, float tm, const Rect& box,
                 std::string_view description, const Color& colour, float u, bool centred) {
    float s = 0.38f * u;
    std::vector<std::string> lines =
        typeset::wrap(description, box.w, false, font, typeset::pixel_size(s));
    // Shrinks the text by 8% at a time until it fits in two lines, for at most five rounds: 0.38u
    // ends near 0.25u, just under the threshold. Lines still left over are dropped.
    while (lines.size() > 2 && s > 0.26f * u) {
        s *= 0.92f;
        lines = typeset::wrap(description, box.w, false, font, typeset::pixel_size(s));
    }
    if (lines.size() > 2) lines.resize(2);
    const typeset::Shown t = typeset::visual(title);
    float cw =
        std::min(typeset::measure(true, font, t.view(), typeset::pixel_size(0.75f * u)).width, tm);
    for (const std::string& line : lines) {
        const typeset::Shown v = typeset::visual(line);
        cw = std::max(cw, typeset::measure(false, font, v.view(), typeset::pixel_size(s)).width);
    }
    // Width of the widest line, title included, held to the box so the card stays as narrow as its
    // text.
    cw = std::min(cw, box.w);
    // Alignment 0 puts tx at the left edge of the text, 1 at its centre and 2 at its right edge.
    // bx is the card's left side before its margin and has to match.
    std::uint8_t align = 0;
    float tx = box.x, bx = box.x;
    if (centred) {
        align = 1;
        tx = box.x + box.w / 2;
        bx = box.x + box.w / 2 - cw / 2;
    } else if (arabic()) {
        align = 2;
        tx = box.x + box.w;
        bx = box.x + box.w - cw;
    }
    const float last = lines.size() > 1 ? static_cast<float>(lines.size() - 1) : 0.0f;
    const float top = ty - 0.55f * u;
    // The height runs from above the title to 0.35u below the last description line. With two
    // lines the bottom is box.y + 1.2u; with one or none it is box.y + 0.65u.
    const Rect card_r{bx - 0.25f * u, top, cw + 0.5f * u,
                      box.y + (0.3f + 0.55f * last) * u + 0.35f * u - top};
    const float rad = 0.3f * std::min(card_r.w, card_r.h);
    const Color shade{0.03f, 0.035f, 0.12f, 0.55f};
    halo(card_r, rad, 0.45f * card_r.h, shade);
    rrect(card_r, rad, shade, shade);
    typeset::set_line(true, font, title, tx, ty, 0.75f * u, LIGHT, align, tm);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        typeset::set_line(false, font, lines[i], tx,
                          box.y + (0.3f + 0.55f * static_cast<float>(i)) * u, s, colour, align,
                          box.w);
    }
}

// --- Clipping ------------------------------------------------------------------

void clip_to(const Rect& r) {
    const float d = pool_platform::window::dpi_scale();
    // A scale of zero or less would collapse the clip area, so 1 is used instead.
    const float s = d > 0 ? d : 1.0f;
    // Layout units become whole pixels, with the corner rounded down and the size up: at scale
    // 1.5, x = 3 and width 5 turn into 4 and 8.
    draw::clip(
        Rect{std::floor(r.x * s), std::floor(r.y * s), std::ceil(r.w * s), std::ceil(r.h * s)});
}

} // namespace pool_client::ui
