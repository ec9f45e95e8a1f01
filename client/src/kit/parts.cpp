/*
 * Draws widgets shared by the screens and reports in the same call what the player did to them.
 * Shift, layout, focus and text belong to the caller and are passed in each time; between calls
 * only the key tables, built once, are kept here. Both keyboards go through keyboard_of, which
 * draws and hit-tests the rectangles laid out by key_places. Keys, arrows and released_in act when
 * the pointer is released inside their rectangle, and each such hit also sounds the click cue.
 */
#include "client/src/kit/parts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/src/kit/flags.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/typeset.h"
#include "core/src/ucd.h"
#include "core/src/utf8.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

namespace pool_client::screens {

namespace draw = pool_platform::draw;
using ui::Color;
using ui::rgb;
using Kind = Key::Kind;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// One key of width 1 for each character, in the order given.
KeyRow letters(std::u32string_view chars) {
    KeyRow row;
    for (char32_t c : chars) row.push_back({{Kind::Char, c}, 1});
    return row;
}

// Widths are in key units, and the rows need not add up to the same total because each is centred
// on its own. The widest come to 12 units: the first Cyrillic letter row and the bottom chat row
// (1.5 + 3 + 2.5 + 3 + 2). A grid unit has to be small enough for those.
KeyRows make_rows(bool latin, bool chat) {
    KeyRows rows;
    rows[0] = letters(U"1234567890");
    rows[0].push_back({{Kind::Back, 0}, 1.5f});
    rows[1] = letters(latin ? U"qwertyuiop" : U"йцукенгшщзхъ");
    rows[2] = letters(latin ? U"asdfghjkl" : U"фывапролджэ");
    rows[3] = {{{Kind::Shift, 0}, 1.5f}};
    for (const KeyCell& k : letters(latin ? U"zxcvbnm" : U"ячсмитьбюё")) rows[3].push_back(k);
    if (chat) {
        rows[4] = {{{Kind::Switch, 0}, 1.5f}, {{Kind::Char, U','}, 1},  {{Kind::Char, U'?'}, 1},
                   {{Kind::Char, U'!'}, 1},   {{Kind::Space, 0}, 2.5f}, {{Kind::Char, U'.'}, 1},
                   {{Kind::Char, U':'}, 1},   {{Kind::Char, U')'}, 1},  {{Kind::Done, 0}, 2}};
    } else {
        rows[4] = {{{Kind::Switch, 0}, 1.5f}, {{Kind::Char, U'_'}, 1}, {{Kind::Char, U'-'}, 1},
                   {{Kind::Space, 0}, 4.5f},  {{Kind::Char, U'.'}, 1}, {{Kind::Done, 0}, 2}};
    }
    return rows;
}

// Indexed by the number of the current language, so the order here must follow the order of the
// languages.
constexpr std::array<std::string_view, 6> DONE = {"Готово", "Done", "完成", "Listo", "OK", "تم"};

} // namespace

// Both layouts are built on the first call and live until the program ends, so the reference may
// be kept.
const KeyRows& key_rows(bool latin) {
    static const KeyRows cyr = make_rows(false, false), lat = make_rows(true, false);
    return latin ? lat : cyr;
}

const KeyRows& chat_rows(bool latin) {
    static const KeyRows cyr = make_rows(false, true), lat = make_rows(true, true);
    return latin ? lat : cyr;
}

std::string key_label(const Key& key, bool latin, bool shift) {
    switch (key.kind) {
    case Kind::Char:
        return shift ? pool_core::utf8::encode(ui::upper(key.ch))
                     : pool_core::utf8::encode(std::u32string(1, key.ch));
    case Kind::Back: return "⌫";
    case Kind::Shift: return "⇧";
    // Names the layout the key leads to, not the one being shown.
    case Kind::Switch: return latin ? "АБВ" : "ABC";
    case Kind::Space: return {};
    case Kind::Done: return std::string(DONE[static_cast<std::size_t>(ui::lang())]);
    }
    return {};
}

// Lays out each row centred in the width w. A key of k units also covers the k - 1 gaps it spans,
// which keeps the sum of the keys equal to the row width. With unit 40 and gap 4, ten single keys
// and one of 1.5 make 11.5 units: 460 + 42 = 502. The keys give the same: ten times 44, plus 62.
// In a width of 800 the row starts at x = 149.
std::vector<std::pair<Key, ui::Rect>> key_places(float w, const KeyGrid& g, const KeyRows& rows) {
    std::vector<std::pair<Key, ui::Rect>> out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        float units = 0;
        for (const KeyCell& k : rows[r]) units += k.width;
        const float row_w = units * g.unit + (units - 1) * g.gap;
        float x = (w - row_w) / 2;
        const float y = g.top + g.pad + static_cast<float>(r) * (g.key_h + g.gap);
        for (const KeyCell& k : rows[r]) {
            const float kw = k.width * g.unit + (k.width - 1) * g.gap;
            out.push_back({k.key, {x, y, kw, g.key_h}});
            x += kw + g.gap;
        }
    }
    return out;
}

// Returns the key released in this call, or none. The latin flag only picks the label of the
// switch key here, so it must agree with the rows passed in.
std::optional<Key> keyboard_of(const ui::Font& font, float w, float h, const KeyGrid& grid,
                               const KeyRows& rows, bool latin, bool shift, const ui::Input& in) {
    draw::rect({0, grid.top, w, h - grid.top}, rgb(8, 11, 16, 0.97f));
    draw::line(0, grid.top, w, grid.top, 1, {1, 1, 1, 0.12f});
    std::optional<Key> out;
    for (const auto& [key, place] : key_places(w, grid, rows)) {
        const bool hover = ui::inside(place, in.pointer);
        const bool pressed = hover && in.down;
        Color top = rgb(66, 74, 92), bottom = rgb(44, 50, 64), label = ui::LIGHT;
        // Done is tested first and therefore keeps its gold colours even while pressed. The
        // lighter grey marks a held key and also Shift for as long as it is on.
        if (key.kind == Kind::Done) {
            top = rgb(255, 224, 128);
            bottom = rgb(228, 158, 28);
            label = {0.17f, 0.09f, 0.0f, 1};
        } else if (pressed || (key.kind == Kind::Shift && shift)) {
            top = rgb(122, 134, 158);
            bottom = rgb(86, 96, 116);
        }
        ui::Rect body = place;
        if (pressed) {
            // A pressed key sinks by 2 to where its shadow would be, and the shadow is left out.
            // Hit tests use the unmoved place, so the key cannot slip from under the pointer.
            body.y += 2;
        } else {
            draw::rect({place.x, place.y + 2, place.w, place.h}, {0, 0, 0, 0.45f});
        }
        const float rad = 0.2f * grid.key_h;
        ui::rrect(body, rad, top, bottom);
        ui::rrect_line(body, rad, 1, {1, 1, 1, 0.1f});
        const std::string text = key_label(key, latin, shift);
        // One baseline for every key, or "_" and "." would float up to the dash.
        typeset::set_line_boxed(false, font, text, body.x + body.w / 2, body.y + body.h / 2,
                                0.46f * grid.key_h, label, 1, 0.86f * body.w);
        // Only the release is looked at; where the press began is not checked here.
        if (hover && in.released) {
            ui::click_cue();
            out = key;
        }
    }
    return out;
}

std::optional<Key> keyboard(const ui::Font& font, float w, float h, const KeyGrid& grid, bool latin,
                            bool shift, const ui::Input& in) {
    return keyboard_of(font, w, h, grid, key_rows(latin), latin, shift, in);
}

std::optional<Key> keyboard_chat(const ui::Font& font, float w, float h, const KeyGrid& grid,
                                 bool latin, bool shift, const ui::Input& in) {
    return keyboard_of(font, w, h, grid, chat_rows(latin), latin, shift, in);
}

// The caret blinks 1.6 times a second: each cycle lasts 0.625 s and shows it for the first 55
// percent, about 0.34 s. At time 0.5 the fraction is 0.8, so it is hidden.
bool caret_on(double time) {
    const double v = 1.6 * time;
    return v - std::floor(v) < 0.55;
}

void text_field(const ui::Font& font, const ui::Rect& r, std::string_view text,
                std::string_view placeholder, bool focused, float pad_left, float pad_right,
                double time) {
    const float rad = 0.28f * r.h;
    ui::rrect(r, rad, rgb(12, 15, 22), rgb(24, 28, 38));
    if (focused) {
        ui::rrect_line(r, rad, 2, ui::CARET);
    } else {
        ui::rrect_line(r, rad, 1.5f, {1, 1, 1, 0.16f});
    }
    const float tx = r.x + pad_left, mw = r.w - pad_left - pad_right, cy = r.y + 0.5f * r.h;
    if (!text.empty()) {
        typeset::set_line(false, font, text, tx, cy, 0.42f * r.h, ui::LIGHT, 0, mw);
    } else {
        typeset::set_line(false, font, placeholder, tx, cy, 0.42f * r.h * 0.92f, ui::DIM, 0, mw);
    }
    if (!focused || !caret_on(time)) return;
    // With no text the caret stays at the left edge, in front of the placeholder.
    float cx = tx + 2;
    if (!text.empty()) {
        // Measures the visual form of the text at the same size as the line drawn above, so the
        // caret follows what is seen. The limit mw keeps it inside the field when the text is
        // wider than its room.
        const typeset::Shown v = typeset::visual(text);
        cx += std::min(
            mw, typeset::measure(false, font, v.view(), typeset::pixel_size(0.42f * r.h)).width);
    }
    draw::line(cx, r.y + 0.24f * r.h, cx, r.y + 0.76f * r.h, 2, ui::CARET);
}

// Gives -1 for each left and 1 for each right press, in the order typed, so several presses
// between two calls all count. Strokes that carry a character are skipped.
std::vector<int> arrow_presses() {
    namespace input = pool_platform::input;
    std::vector<int> out;
    for (const input::Stroke& s : input::strokes()) {
        if (s.ch != 0) continue;
        if (s.key == input::Key::Left) out.push_back(-1);
        if (s.key == input::Key::Right) out.push_back(1);
    }
    return out;
}

// Turns the steps round for Arabic, where reading runs to the left: a press of Left then gives 1,
// a step forward.
std::vector<int> reading_arrows() {
    std::vector<int> out = arrow_presses();
    if (ui::arabic())
        for (int& step : out) step = -step;
    return out;
}

// The cue sounds as part of the test, so ask only where a hit will be acted on, and once per hit.
bool released_in(const ui::Rect& r, const ui::Input& in) {
    if (!in.released || !ui::inside(r, in.pointer)) return false;
    ui::click_cue();
    return true;
}

// Eight discs stand 45 degrees apart on a ring that turns 2.2 radians a second, a full turn in
// about 2.9 s. Nothing is stored; the picture follows from the time alone.
void spinner(float cx, float cy, float radius, double time) {
    static constexpr std::array<Color, 8> COLOURS = {
        rgb(255, 216, 46), rgb(70, 150, 255), rgb(255, 64, 72),  rgb(196, 100, 255),
        rgb(255, 146, 36), rgb(48, 236, 128), rgb(255, 84, 132), rgb(236, 232, 255)};
    const auto t = static_cast<float>(time);
    for (int i = 0; i < 8; ++i) {
        const float fi = static_cast<float>(i);
        const float a = 2.2f * t + fi * PI / 4;
        const float x = cx + std::cos(a) * radius, y = cy + std::sin(a) * radius;
        // The size swings between 0.16 and 0.21 of the ring radius, for example 16 to 21 at radius
        // 100. Adding the index to the phase makes the swelling travel round the ring.
        const float s = (0.16f + 0.05f * (0.5f + 0.5f * std::sin(4 * t + fi))) * radius;
        const Color& c = COLOURS[static_cast<std::size_t>(i)];
        ui::glow(x, y, 2.6f * s, {c.r, c.g, c.b, 0.35f});
        draw::poly(x, y, 20, s, 0, c);
        draw::poly(x - 0.3f * s, y - 0.35f * s, 20, 0.35f * s, 0, {1, 1, 1, 0.5f});
    }
}

// The tip lies on the side of dir: 1 points right, -1 points left. The whole rectangle takes the
// click, including the corners outside the round disc.
bool arrow(const ui::Rect& r, int dir, const ui::Input& in) {
    const float rad = r.w / 2, cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    const bool over = ui::inside(r, in.pointer);
    draw::poly(cx, cy, 20, rad, 0, {1, 1, 1, over ? 0.2f : 0.1f});
    draw::poly_line(cx, cy, 30, rad, 0, 1, {1, 1, 1, 0.25f});
    const float d = static_cast<float>(dir);
    const float t = std::max(0.14f * rad, 1.5f);
    draw::line(cx + d * 0.16f * rad, cy, cx - d * 0.16f * rad, cy - 0.32f * rad, t, ui::LIGHT);
    draw::line(cx + d * 0.16f * rad, cy, cx - d * 0.16f * rad, cy + 0.32f * rad, t, ui::LIGHT);
    if (!over || !in.released) return false;
    ui::click_cue();
    return true;
}

// The height is the sum of the lines at 1.9 times their size, 2.3 u for a person, and 3.4 u for
// the top margin and buttons. Two lines of size 1 need 3.8 + 3.4 = 7.2 u, or 9.5 u with a person.
// Both sides are limited by the screen. The spacing must match the steps notice takes while
// drawing.
ui::Rect notice_card(const Layout& l, const std::array<NoticeLine, 6>& lines, std::size_t n,
                     bool person) {
    float t = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 6); ++i) t += lines[i].size * 1.9f * l.u;
    const float p = person ? 2.3f * l.u : 0;
    const float w = std::min(22 * l.u, l.w - 1.6f * l.u);
    const float h = std::min(t + p + 3.4f * l.u, l.h - 0.8f * l.u);
    return {(l.w - w) / 2, (l.h - h) / 2, w, h};
}

NoticeClicks notice(const ui::Font& font, const Layout& l,
                    const std::optional<NoticePerson>& person,
                    const std::array<NoticeLine, 6>& lines, std::size_t n,
                    const NoticeButton& first, const NoticeButton& second, const ui::Input& in) {
    const float u = l.u;
    // The array holds six lines, so a larger n would read past its end.
    n = std::min<std::size_t>(n, 6);
    ui::scene(0, l.w, l.h, in.time, 0.5f);
    const ui::Rect c = notice_card(l, lines, n, person.has_value());
    ui::panel(c, 0.5f * u, in.time);
    float cursor = c.y + 0.8f * u;
    const float cx = c.x + c.w / 2;
    if (person) {
        const float dy = cursor + 0.9f * u;
        ui::avatar(font, person->name, cx, dy, 0.9f * u, 1, ui::CARET);
        const float fw = 0.99f * u, fh = fw * 33 / 44;
        // Puts the flag's centre 0.648 u to the right of and below the avatar's centre, over its
        // lower right part.
        const float fx = cx + 0.72f * 0.9f * u, fy = dy + 0.72f * 0.9f * u;
        flags::draw(person->country, {fx - fw / 2, fy - fh / 2, fw, fh}, 1);
        // The same 2.3 u that notice_card reserves for a person; change both together.
        cursor += 2.3f * u;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const NoticeLine& line = lines[i];
        const float lh = line.size * 1.9f * u;
        typeset::set_line(false, font, line.text, cx, cursor + lh / 2, line.size * u, line.colour,
                          1, c.w - 1.2f * u);
        cursor += lh;
    }
    // Each button gets at most half of the card less 1.6 u. With the 0.4 u gap between them this
    // leaves 0.6 u at either side. On a card 22 u wide that would be 10.2 u, so the limit of 7.5 u
    // applies.
    const float bw = std::min((c.w - 1.6f * u) / 2, 7.5f * u), bh = 1.2f * u;
    const float by = c.y + c.h - 1.9f * u;
    NoticeClicks out;
    const std::array<std::pair<const NoticeButton*, ui::Rect>, 2> buttons = {
        std::pair{&first, ui::Rect{cx - 0.2f * u - bw, by, bw, bh}},
        std::pair{&second, ui::Rect{cx + 0.2f * u, by, bw, bh}}};
    for (std::size_t i = 0; i < 2; ++i) {
        const NoticeButton& b = *buttons[i].first;
        const ui::Plate p = ui::plate(buttons[i].second, b.style, b.enabled, in);
        // The label follows the rectangle the plate really drew, not the one asked for.
        const ui::Rect& d = p.drawn;
        typeset::set_line(false, font, b.label, d.x + d.w / 2, d.y + d.h / 2, 0.42f * d.h, p.label,
                          1, d.w - 0.5f * d.h);
        (i == 0 ? out.first : out.second) = p.clicked;
    }
    return out;
}

NoticeClicks notice_read(const ui::Font& font, const Layout& layout,
                         const std::optional<NoticePerson>& person,
                         const std::array<NoticeLine, 6>& lines, std::size_t n,
                         const NoticeButton& first, const NoticeButton& second,
                         const ui::Input& in) {
    if (!ui::arabic()) return notice(font, layout, person, lines, n, first, second, in);
    // In Arabic the first button belongs on the right, so the two are swapped for drawing and the
    // clicks are swapped back. The caller's first therefore stays first in either direction.
    const NoticeClicks c = notice(font, layout, person, lines, n, second, first, in);
    return {c.second, c.first};
}

// Measures as text_field does for its caret, on the visual form and at the rounded pixel size, so
// that widths agree with the drawn text.
float text_width(bool heading, const ui::Font& font, std::string_view text, float size) {
    const typeset::Shown shown = typeset::visual(text);
    return typeset::measure(heading, font, shown.view(), typeset::pixel_size(size)).width;
}

} // namespace pool_client::screens
