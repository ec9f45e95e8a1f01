/*
 * Draws the top buttons of a table screen, the drop-down menu under one of them and a two-button
 * confirmation, redrawing them on each call and returning what was clicked in that call. The
 * caller owns the menu state: table_menu changes it through the open and confirm references, and
 * choosing the leave row only raises confirm, so leaving is reported after the dialog's
 * destructive button. The one value kept here between calls is a per-thread flag that swallow sets
 * and held clears, which lets a press that closed the menu be ignored elsewhere until it ends.
 * Sizes are multiples of the layout unit.
 */
#include "client/src/table/tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "core/src/utf8.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

namespace pool_client::tools {

namespace {

namespace pd = pool_platform::draw;
using pool_platform::Color;
using pool_platform::Rect;
using Key = pool_platform::input::Key;

constexpr const text::Row& SETTINGS = text::rows::SETTINGS;
// The entries run Russian, English, Chinese, Spanish, French, Arabic; a new row must keep this
// order, since nothing but position ties a string to its language.
constexpr text::Row SOUND = {"Звук", "Sound", "声音", "Sonido", "Son", "الصوت"};
constexpr text::Row LINES = {"Линии удара",    "Shot lines",    "轨迹线",
                             "Líneas de tiro", "Lignes de tir", "خطوط الضربة"};
constexpr text::Row LEAVE_MATCH = {"Покинуть партию",   "Leave match",       "退出对局",
                                   "Abandonar partida", "Quitter la partie", "مغادرة المباراة"};
constexpr text::Row ON = {"Вкл", "On", "开", "Sí", "Oui", "تشغيل"};
constexpr text::Row OFF = {"Выкл", "Off", "关", "No", "Non", "إيقاف"};
constexpr const text::Row& LEAVE_ASK = text::rows::LEAVE_ASK;
constexpr const text::Row& STAY = text::rows::STAY;
constexpr const text::Row& LEAVE = text::rows::LEAVE;

constexpr Color CARD = {0.0824f, 0.1059f, 0.2392f, 1};
constexpr Color LEAVE_RED = {1.0f, 0.541f, 0.502f, 1};

thread_local bool HOLD = false;

// Measures the visual form of the string, so callers pass text in its logical order and must not
// convert it first.
float width_of(const ui::Font& font, std::string_view s, std::uint16_t px) {
    return typeset::measure(false, font, typeset::visual(s).view(), px).width;
}

// The last line of a block cut at its end until it fits with "…".
std::string ellipsis(const ui::Font& font, std::string line, float max_w, std::uint16_t px) {
    // A line that already fits comes back unchanged, without the ellipsis.
    if (width_of(font, line, px) <= max_w) return line;
    // Cutting is done on code points, because dropping single bytes could split a multi-byte UTF-8
    // character.
    std::u32string chars = pool_core::utf8::decode(line);
    while (!chars.empty()) {
        // Spaces exposed by the cut go too, so the ellipsis sits directly after a word.
        chars.pop_back();
        while (!chars.empty() && chars.back() == U' ') chars.pop_back();
        std::string cand = pool_core::utf8::encode(chars) + "…";
        if (width_of(font, cand, px) <= max_w) return cand;
    }
    // Reached when not even one character fits beside the ellipsis; this result is not checked
    // against max_w.
    return "…";
}

bool pressed_escape() {
    return pool_platform::input::key_pressed(Key::Escape);
}

} // namespace

void swallow() {
    HOLD = true;
}

// Returns true up to and including the call that sees the release, so that release cannot count as
// a click. The flag is cleared in that same call, so a second call in the same frame would already
// return false; ask once per frame and share the answer. The test for a pointer that is no longer
// down frees the flag when the release itself was missed.
bool held(const ui::Input& in) {
    if (!HOLD) return false;
    if (in.released || !in.down) HOLD = false;
    return true;
}

// Shrinks the text until its block fits a height of 27u. Two lines at the starting 12u take 1.15 *
// 12 + 12 = 25.8u and pass at once; three would take 39.6u, so the size falls by 8% a step until
// it stops at 8u, where they take 26.4u. Four lines need 35.6u even there and are cut.
Wrapped confirm_lines(const ui::Font& font, float u, std::string_view text) {
    const float box = 27 * u + 0.01f;
    float size = 12 * u;
    std::vector<std::string> lines;
    for (;;) {
        // Wrapping is repeated at each size because smaller glyphs may need fewer lines.
        lines = typeset::wrap(text, 200 * u, false, font, typeset::pixel_size(size));
        const float n = float(lines.size());
        if ((n - 1) * 1.15f * size + size <= box || size <= 8 * u) break;
        // Clamping to exactly 8u is what lets the size test above end the loop.
        size = std::max(size * 0.92f, 8 * u);
    }
    const float n = float(lines.size());
    if ((n - 1) * 1.15f * size + size > box) {
        // Inverts the height formula: at 8u this is floor(19 / 9.2) + 1 = 3 lines. The clamp to
        // zero keeps at least one line.
        const auto keep =
            std::size_t(std::max(std::floor((box - size) / (1.15f * size)), 0.0f)) + 1;
        if (lines.size() > keep) {
            // The last kept line takes all the remaining words before it is cut, so it is filled
            // to the full width instead of ending at its old wrap point.
            std::string last = lines[keep - 1];
            for (std::size_t i = keep; i < lines.size(); ++i) last += " " + lines[i];
            lines.resize(keep);
            lines.back() = ellipsis(font, std::move(last), 200 * u, typeset::pixel_size(size));
        }
    }
    return {std::move(lines), size};
}

// The first button and Escape both give SAFE, and they are tested before the second button, so the
// harmless answer wins if several arrive in one frame. UNDECIDED means the caller should show the
// dialog again next frame.
std::uint8_t confirm_modal(const ui::Font& font, float u, std::string_view title,
                           std::string_view text, std::string_view first, std::string_view second) {
    const ui::Input in = ui::input();
    const pool_platform::Vec2 win = pd::screen_size();
    pd::rect({0, 0, win.x, win.y}, {0.0196f, 0.0314f, 0.098f, 0.72f});
    const Rect card{(win.x - 240 * u) / 2, (win.y - 196 * u) / 2, 240 * u, 196 * u};
    ui::rrect(card, 20 * u, CARD, CARD);
    const float mid = card.x + card.w / 2;
    typeset::set_line(true, font, title, mid, card.y + 31 * u, 17 * u, {1, 1, 1, 1}, 1, 200 * u);
    const Wrapped w = confirm_lines(font, u, text);
    const float n = float(w.lines.size());
    for (std::size_t i = 0; i < w.lines.size(); ++i) {
        // Centres the block on 56.5u: two lines at 12u land 6.9u above and below it, and a single
        // line lands on it.
        const float y = card.y + 56.5f * u + (float(i) - (n - 1) / 2) * 1.15f * w.size;
        typeset::set_line(false, font, w.lines[i], mid, y, w.size, {1, 1, 1, 0.6f}, 1, 201 * u);
    }
    const Rect b1{card.x + 20 * u, card.y + 78 * u, 200 * u, 44 * u};
    const Rect b2{card.x + 20 * u, card.y + 132 * u, 200 * u, 44 * u};
    const ui::Touch t1 = ui::touch(b1, true, in), t2 = ui::touch(b2, true, in);
    const Color gold = t1.hover ? Color{1.0f, 0.82f, 0.40f, 1} : Color{0.961f, 0.761f, 0.290f, 1};
    ui::rrect(b1, 12 * u, gold, gold);
    const Color glass{1, 1, 1, t2.hover ? 0.12f : 0.07f};
    ui::rrect(b2, 12 * u, glass, glass);
    typeset::set_line(false, font, first, mid, b1.y + b1.h / 2, 14 * u, {0.102f, 0.075f, 0.024f, 1},
                      1, 190 * u);
    typeset::set_line(false, font, second, mid, b2.y + b2.h / 2, 14 * u, LEAVE_RED, 1, 190 * u);
    if (t1.clicked) return SAFE;
    if (!ui::BLOCKED && pressed_escape()) return SAFE;
    if (t2.clicked) return DESTRUCTIVE;
    return UNDECIDED;
}

std::optional<MenuPick> table_menu(const ui::Font& font, const view::Layout& l, bool& open,
                                   bool& confirm, bool sound_on, std::optional<bool> lines,
                                   bool enabled, std::string_view confirm_text) {
    const float d = l.unit;
    const ui::Input in = ui::input();
    const Rect& b = l.top_buttons[2];
    // The button is dead while the dialog is up, so the menu cannot be opened beneath it.
    const ui::Touch bt = ui::touch(b, enabled && !confirm, in);
    const float shade = open ? 0.0196f : bt.hover ? 0.12f : 0.06f;
    ui::rrect(b, 14 * d, {1, 1, 1, shade}, {1, 1, 1, shade});
    const float mx = b.x + b.w / 2, my = b.y + b.h / 2;
    for (const float top : {-7.0f, -1.0f, 5.0f}) {
        ui::rrect({mx - 9 * d, my + top * d, 18 * d, 2 * d}, d, {1, 1, 1, 0.85f}, {1, 1, 1, 0.85f});
    }
    if (bt.clicked) open = !open;

    std::optional<MenuPick> pick;
    if (open) {
        struct Row {
            MenuPick pick;
            const text::Row* label;
            std::optional<bool> value;
        };
        // Without a value for lines only three slots are filled and the fourth keeps a null label,
        // so loops must stop at n.
        std::array<Row, 4> rows{};
        std::size_t n = 0;
        rows[n++] = {MenuPick::Settings, &SETTINGS, std::nullopt};
        rows[n++] = {MenuPick::Sound, &SOUND, sound_on};
        if (lines) rows[n++] = {MenuPick::Lines, &LINES, *lines};
        rows[n++] = {MenuPick::Leave, &LEAVE_MATCH, std::nullopt};
        // Rows are 37 units apart and 35 high, with a margin of 6 at each end: four rows give 37 *
        // 4 + 10 = 158.
        const Rect panel{b.x, b.y + 51 * d, 200 * d, (37 * float(n) + 10) * d};
        const bool live = !ui::BLOCKED;
        // A press on the menu button is not treated as outside, because the button's own click
        // already toggles the menu; closing here as well would let that click open it again.
        if (live && ((in.pressed && !ui::inside(panel, in.pointer) && !ui::inside(b, in.pointer)) ||
                     pressed_escape())) {
            open = false;
            // Only a pointer press needs swallowing; Escape leaves no release to wait for.
            if (in.pressed) swallow();
        } else {
            ui::shadow(panel, 14 * d, 12 * d);
            ui::rrect(panel, 14 * d, CARD, CARD);
            // Once a row has closed the menu, the rows after it are still drawn this frame but no
            // longer take input.
            bool done = false;
            const bool rtl = ui::arabic();
            for (std::size_t i = 0; i < n; ++i) {
                const Rect row{panel.x + 6 * d, panel.y + 6 * d + 37 * d * float(i), 188 * d,
                               35 * d};
                const ui::Touch t = ui::touch(row, !done, in);
                if (t.hover) ui::rrect(row, 9 * d, {1, 1, 1, 0.08f}, {1, 1, 1, 0.08f});
                const bool leave = rows[i].pick == MenuPick::Leave;
                // In Arabic the label is on the right and the value on the left.
                const float near = row.x + 12 * d, far = row.x + row.w - 12 * d;
                typeset::set_line(false, font, text::pick(*rows[i].label), rtl ? far : near,
                                  row.y + row.h / 2, 13 * d, leave ? LEAVE_RED : Color{1, 1, 1, 1},
                                  rtl ? 2 : 0, 164 * d);
                if (rows[i].value) {
                    const bool on = *rows[i].value;
                    typeset::set_line(false, font, text::pick(on ? ON : OFF), rtl ? near : far,
                                      row.y + row.h / 2, 13 * d,
                                      on ? Color{0.310f, 0.820f, 0.545f, 1} : Color{1, 1, 1, 0.45f},
                                      rtl ? 0 : 2, 94 * d);
                }
                if (!t.clicked) continue;
                if (rows[i].pick == MenuPick::Settings) {
                    open = false;
                    pick = MenuPick::Settings;
                    done = true;
                } else if (leave) {
                    open = false;
                    confirm = true;
                    done = true;
                } else {
                    // Sound and Lines report the pick and leave the menu open, so they can be
                    // switched repeatedly.
                    pick = rows[i].pick;
                }
            }
        }
    }
    // Runs in the same frame that the leave row raised confirm, but not when another pick is
    // already waiting to be returned.
    if (confirm && !pick) {
        const std::uint8_t a = confirm_modal(font, d, text::pick(LEAVE_ASK), confirm_text,
                                             text::pick(STAY), text::pick(LEAVE));
        if (a == SAFE) confirm = false;
        if (a == DESTRUCTIVE) {
            confirm = false;
            pick = MenuPick::Leave;
        }
    }
    return pick;
}

// A second of 2 moves the wheel to the middle slot and drops the rewatch button; 1 makes rewatch
// clickable, and other values draw it faint and inactive. If both were clicked, REWATCH overwrites
// WHEEL.
std::uint8_t frame(const ui::Font& font, const view::Layout& l, bool contrast_on,
                   std::uint8_t second, bool enabled) {
    const float d = l.unit;
    const ui::Input in = ui::input();
    std::uint8_t out = NOTHING;
    const Rect& wr = l.top_buttons[second == 2 ? 1 : 0];
    const ui::Touch wt = ui::touch(wr, enabled, in);
    const Color back = contrast_on ? Color{1.0f, 0.827f, 0.302f, 0.0484f}
                                   : Color{1, 1, 1, wt.hover ? 0.12f : 0.06f};
    ui::rrect(wr, 14 * d, back, back);
    const float cx = wr.x + wr.w / 2, cy = wr.y + wr.h / 2, r = 10 * d;
    ui::dot(cx, cy + 1, r, {0, 0, 0, 0.3f});
    static constexpr std::array<Color, 4> FOUR = {ui::rgb(242, 193, 46), ui::rgb(39, 83, 201),
                                                  ui::rgb(214, 51, 43), ui::rgb(31, 138, 76)};
    static constexpr std::array<Color, 2> TWO = {ui::rgb(58, 141, 222), ui::rgb(242, 182, 50)};
    const int sectors = contrast_on ? 2 : 4;
    const float tau = 2 * std::numbers::pi_v<float>;
    for (int k = 0; k < 48; ++k) {
        const float a0 = tau * float(k) / 48, a1 = tau * float(k + 1) / 48;
        // Sampling the middle of each slice keeps the index off the sector borders and below the
        // array size: with four sectors, slice 11 gives 0.96 and colour 0, slice 12 gives 1.04 and
        // colour 1, and slice 47 gives 3.96 and colour 3.
        const auto sector = std::size_t((float(k) + 0.5f) / 48 * float(sectors));
        const Color c = contrast_on ? TWO[sector] : FOUR[sector];
        // Sine for x and negated cosine for y start the wheel at the top and run it clockwise, as
        // y grows downwards on screen.
        pd::triangle({cx, cy}, {cx + r * std::sin(a0), cy - r * std::cos(a0)},
                     {cx + r * std::sin(a1), cy - r * std::cos(a1)}, c);
    }
    if (wt.clicked) out = WHEEL;
    if (second != 2) {
        const Rect& rr = l.top_buttons[1];
        const bool available = second == 1;
        const ui::Touch rt = ui::touch(rr, enabled && available, in);
        const float a = available ? (rt.hover ? 0.12f : 0.06f) : 0.021f;
        ui::rrect(rr, 14 * d, {1, 1, 1, a}, {1, 1, 1, a});
        typeset::set_line(false, font, "↺", rr.x + rr.w / 2, rr.y + rr.h / 2 - d, 22 * d,
                          {1, 1, 1, available ? 0.88f : 0.308f}, 1, rr.w);
        if (rt.clicked) out = REWATCH;
    }
    return out;
}

} // namespace pool_client::tools
