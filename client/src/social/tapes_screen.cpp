/*
 * Draws the archive page of finished games and keeps its list arithmetic in small functions that
 * need no drawing. Each frame screen() draws the background, title and Back button, then either
 * the sign-in panel or the list. For the list it first turns the drag and the wheel into one
 * clamped offset, then draws the rows that touch the visible strip, and last the scroll bar. The
 * offset, the drag and the requested tape live in the caller's ReplaysView between frames, while
 * the player's choice leaves through `out`. Left and right positions in the rows pass through
 * screens::Mirror, so one layout serves both reading directions.
 */
#include "client/src/social/tapes_screen.h"

#include "client/src/kit/flags.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/social/friends.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pool_client::tapes_screen {

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;

// The offset that puts the last row at the bottom edge of a view V high, or 0 when the rows fit.
// With 50 rows, u = 20 and V = 500 the rows take 1550, so the limit is 1050.
float max_scroll(std::size_t rows, float u, float V) {
    return std::max(0.0f, static_cast<float>(rows) * (ROW * u) - V);
}

// A positive wheel step moves the list back towards its start by two rows.
float scroll_to(float scroll, float wheel, std::size_t rows, float u, float V) {
    scroll -= wheel * 2.0f * (ROW * u);
    // clamp() lets NaN through because every comparison with it is false, and the caller stores
    // the result, so a single NaN would otherwise stay in the offset for good.
    if (std::isnan(scroll)) scroll = 0;
    return std::clamp(scroll, 0.0f, max_scroll(rows, u, V));
}

// The thumb's share of the track equals the view's share of the rows, but is at least 0.8u high.
// The offset then maps onto the track left over, V - h, so the thumb touches the bottom exactly at
// the largest offset. With 50 rows, u = 20, V = 500 and an offset of 525, h is about 161 and the
// top is P + 169.
Thumb thumb(float scroll, std::size_t rows, float u, float P, float V) {
    const float top = max_scroll(rows, u, V);
    // Also keeps the division by `top` below away from zero.
    if (top <= 0) return {};
    const float total = static_cast<float>(rows) * (ROW * u);
    const float h = std::max(0.8f * u, V * V / total);
    return {P + scroll / top * (V - h), h};
}

// Compares only the press point with the current one, so a pointer that wanders off and comes back
// within the limit still counts as a tap. At u = 20 the limit is 6.
bool still_tap(float press_y, float y, float u) {
    return std::abs(y - press_y) <= 0.3f * u;
}

std::string day_month(std::int64_t ms) {
    using namespace std::chrono;
    // floor() rather than a plain cast, which would round towards zero: -1 ms has to fall on
    // 31.12, not on 01.01.
    const auto days = floor<std::chrono::days>(sys_time<milliseconds>(milliseconds(ms)));
    const year_month_day d{days};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u.%02u", static_cast<unsigned>(d.day()),
                  static_cast<unsigned>(d.month()));
    return buf;
}

std::string day_month_s(std::int64_t seconds) {
    // Far outside any real date the day is what it is; only overflow matters.
    constexpr std::int64_t LIMIT = std::numeric_limits<std::int64_t>::max() / 1000;
    // The clamp has to come before the multiplication, since signed overflow is undefined. The
    // largest allowed value times 1000 still fits in 64 bits.
    return day_month(std::clamp(seconds, -LIMIT, LIMIT) * 1000);
}

// Both sides are reduced to "is it seat 0", so any nonzero winner counts as the other seat. Seat 1
// with winner 1 compares false with false and gives a win.
bool won(const pool_core::tape::TapeRow& row) {
    return (row.seat == 0) == (row.winner == 0);
}

// `asked` holds one id and the time it was requested, so at most one tape is loading at a time.
// After exactly LOADING seconds the row stops counting as loading and can be chosen again.
bool loading(const tapes::ReplaysView& v, std::int64_t id, double now) {
    return v.asked && v.asked->first == id && now - v.asked->second < LOADING;
}

namespace {

constexpr const text::Row& BACK = text::rows::BACK;

} // namespace

bool page_top(const ui::Font& font, const screens::Layout& l, std::string_view title,
              const ui::Input& in) {
    const float u = l.u;
    // The title is centred, and 11u leaves 5.5u free on each side, clear of the button, which ends
    // 4.1u from the edge.
    typeset::set_line(true, font, title, l.w / 2, 1.05f * u, 0.95f * u, ui::LIGHT, 1,
                      std::max(l.w - 11 * u, 4 * u));
    const screens::Mirror m = screens::Mirror::of(l.w);
    // Evaluated before the Escape test below, so the button is drawn on every frame whichever way
    // the player leaves.
    const bool back =
        ui::icon_button(font, m.r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u}), ui::Icon::Back,
                        text::pick(BACK), ui::Style::Glass, true, false, in);
    return back || input::key_pressed(input::Key::Escape);
}

} // namespace pool_client::tapes_screen

namespace pool_client::tapes {

namespace draw = pool_platform::draw;
namespace ts = tapes_screen;
using ui::Color;
using ui::Rect;

namespace {

using ui::GOLD;
constexpr Color LOSS = {1.0f, 0.43f, 0.43f, 1.0f};

constexpr const text::Row& TITLE = text::rows::REPLAYS;
// Every translation names the number of games first and the days second, because screen() fills
// both places from one ordered pair.
constexpr text::Row KEPT = {"Твои последние {} партий, хранятся {} дней",
                            "Your last {} games, kept {} days",
                            "你最近的 {} 局，保存 {} 天",
                            "Tus últimas {} partidas, se guardan {} días",
                            "Tes {} dernières parties, gardées {} jours",
                            "آخر {} مباراة لك، تُحفظ {} يوما"};
constexpr const text::Row& LOADING_TEXT = text::rows::LOADING;
constexpr text::Row EMPTY = {"Здесь появятся твои партии",   "Your games will appear here",
                             "你的对局会显示在这里",         "Aquí aparecerán tus partidas",
                             "Tes parties apparaîtront ici", "ستظهر مبارياتك هنا"};
constexpr text::Row WIN = {"Победа", "Win", "胜", "Victoria", "Victoire", "فوز"};
constexpr text::Row LOSS_TEXT = {"Поражение", "Loss", "负", "Derrota", "Défaite", "خسارة"};
constexpr text::Row SHOTS = {"Ударов: {}", "{} shots", "{} 杆", "{} tiros", "{} coups", "{} ضربة"};
constexpr text::Row SIGN_TEXT = {"Войди, чтобы сохранять свои партии",
                                 "Sign in to keep your games",
                                 "登录以保存你的对局",
                                 "Entra para guardar tus partidas",
                                 "Connecte-toi pour garder tes parties",
                                 "سجل الدخول لحفظ مبارياتك"};
constexpr const text::Row& SIGN_BUTTON = text::rows::SIGN_BUTTON;

// Shown in place of the list when nobody is signed in. It writes to `out` only on a click, so an
// earlier request is otherwise left alone.
void sign_in_panel(screens::Act& out, const ui::Font& font, const screens::Layout& l, double now,
                   const ui::Input& in) {
    const float u = l.u, W = l.w, H = l.h;
    const float K = std::min(22 * u, W - u);
    const float L = (W - K) / 2;
    ui::panel({L, 2.4f * u, K, std::min(7 * u, H - 3 * u)}, 0.5f * u, now);
    typeset::set_line(false, font, text::pick(SIGN_TEXT), W / 2, 4.6f * u, 0.5f * u, ui::DIM, 1,
                      K - u);
    const float bw = std::min(K - u, 9 * u), bh = 1.3f * u;
    const ui::Plate p = ui::plate({(W - bw) / 2, 6 * u, bw, bh}, ui::Style::Gold, true, in);
    // The label is placed from p.drawn, the rectangle the plate reports back, rather than from the
    // requested one, so the text stays with the plate.
    typeset::set_line(true, font, text::pick(SIGN_BUTTON), p.drawn.x + p.drawn.w / 2,
                      p.drawn.y + p.drawn.h / 2, 0.42f * p.drawn.h, p.label, 1,
                      p.drawn.w - p.drawn.h / 2);
    if (p.clicked) out = screens::Act::SignIn{};
}

void device_clip(const Rect& r) {
    const float d = pool_platform::window::dpi_scale() > 0 ? pool_platform::window::dpi_scale() : 1;
    draw::clip(
        Rect{std::floor(r.x * d), std::floor(r.y * d), std::ceil(r.w * d), std::ceil(r.h * d)});
}

} // namespace

// `out` is written at most for one choice that counts: a tapped row sets OpenTape, and Back,
// checked last, replaces it if both happen in the same frame.
void screen(screens::Act& out, const ui::Font& font, const screens::Layout& l, ReplaysView& v,
            double now, bool signed_in, float wheel, const ui::Input& in) {
    const float u = l.u, W = l.w, H = l.h, M = W / 2;
    const float K = std::min(22 * u, W - u);
    const float L = (W - K) / 2;
    ui::scene(0, W, H, now, 0.3f);
    const bool back = ts::page_top(font, l, text::pick(TITLE), in);
    if (!signed_in) {
        sign_in_panel(out, font, l, now, in);
        if (back) out = screens::Act::Back{};
        return;
    }
    typeset::set_line(false, font, text::fill(text::pick(KEPT), {"50", "90"}), M, 2.15f * u,
                      0.38f * u, ui::DIM, 1, K);
    const float ph = std::max(4 * u, H - 2.75f * u - 0.5f * u);
    ui::panel({L, 2.75f * u, K, ph}, 0.5f * u, now);
    // P and V are the top and height of the visible strip, inset by 0.2u from the panel at both
    // ends.
    const float P = 2.95f * u, V = ph - 0.4f * u;
    const float S = P + (V - 0.4f * u) / 2;
    // Absent rows mean the list has not arrived yet, while a present but empty list means there
    // are no games.
    if (!v.rows) {
        screens::spinner(M, S - 0.4f * u, 0.4f * u, now);
        typeset::set_line(false, font, text::pick(LOADING_TEXT), M, S + u, 0.45f * u, ui::DIM, 1,
                          K - u);
    } else if (v.rows->empty()) {
        typeset::set_line(false, font, text::pick(EMPTY), M, S, 0.46f * u, ui::DIM, 1,
                          K - 1.5f * u);
    }
    // With n = 0 the largest offset is 0, so the scroll position returns to the top while there
    // are no rows.
    const std::size_t n = v.rows ? v.rows->size() : 0;

    // Scrolling: a press in the list starts a drag; a moved press is no tap.
    const Rect area{L, P, K, V};
    if (in.pressed && ui::inside(area, in.pointer)) v.drag = {in.pointer.y, v.scroll, true};
    // Measured from the offset at the press, not from last frame's, so clamping does not build up
    // an error. A press at y = 300 with offset 100, moved to 260, gives 140.
    if (v.drag.on && in.down) v.scroll = v.drag.scroll - (in.pointer.y - v.drag.y);
    // Has to be read before the next line ends the drag: on the frame of release the press
    // position is still needed to tell a tap from a drag.
    const bool tap = !v.drag.on || ts::still_tap(v.drag.y, in.pointer.y, u);
    if (!in.down) v.drag.on = false;
    // Runs even without a wheel step, because it is also what clamps the dragged offset and adapts
    // it to a changed row count or window size.
    v.scroll = ts::scroll_to(v.scroll, wheel, n, u, V);

    // One loading row blocks opening of all the others until it finishes or its time runs out.
    bool busy = false;
    if (v.rows)
        for (const auto& row : *v.rows) busy = busy || ts::loading(v, row.id, now);

    if (n > 0) {
        // Rows read from the right in Arabic: the list is centred, so the
        // page's mirror turns each row about the list's centre line.
        const screens::Mirror m = screens::Mirror::of(W);
        device_clip(area);
        const float pitch = ts::ROW * u;
        for (std::size_t i = 0; i < n; ++i) {
            const float y = P + static_cast<float>(i) * pitch - v.scroll;
            // Skips rows wholly outside the strip. Those cut by its edge are still drawn and
            // trimmed by the clip.
            if (y + pitch < P || y > P + V) continue;
            const auto& row = (*v.rows)[i];
            const Rect card{L + 0.3f * u, y + 0.06f * u, K - 0.6f * u, pitch - 0.12f * u};
            // The second test is needed for rows cut by the edge: the hidden part of their card
            // must not react to the pointer.
            const bool hover = ui::inside(card, in.pointer) && ui::inside(area, in.pointer);
            const float c = y + pitch / 2;
            ui::rrect(card, 0.3f * u, {1, 1, 1, hover ? 0.1f : 0.06f},
                      {1, 1, 1, hover ? 0.1f : 0.06f});
            ui::rrect_line(card, 0.3f * u, 1, {0.6f, 0.75f, 1.0f, 0.14f});
            typeset::set_line(false, font, ts::day_month_s(row.at), m.x(card.x + 0.35f * u), c,
                              0.4f * u, ui::DIM, m.left(), 1.6f * u);
            const std::size_t other = row.seat == 0 ? 1 : 0;
            const bool flag = !row.flags[other].empty();
            if (flag)
                flags::draw(row.flags[other],
                            m.r({card.x + 2 * u, c - 0.25f * u - 0.25f * u, 0.75f * u, 0.5f * u}),
                            1);
            // Columns are measured from both ends of the card. The name starts after the flag, or
            // in its place when there is none. From the right come the play circle, 0.42u in
            // radius, then the result, up to 3u wide, and the name gets what remains after a 0.2u
            // gap, but at least u.
            const float nx = card.x + (flag ? 3 * u : 2 * u);
            const float dx = card.x + card.w - 0.35f * u - 0.42f * u;
            const float rx = dx - 0.3f * u - 0.42f * u;
            const float tw = std::max(rx - 3.2f * u - nx, u);
            typeset::set_line(false, font, row.names[other], m.x(nx), c - 0.22f * u, 0.44f * u,
                              ui::LIGHT, m.left(), tw);
            typeset::set_line(false, font, friends::table_label(row.table), m.x(nx), c + 0.3f * u,
                              0.32f * u, ui::DIM, m.left(), tw);
            if (ts::loading(v, row.id, now)) {
                screens::spinner(m.x(dx), c, 0.32f * u, now);
            } else {
                ui::dot(m.x(dx), c, 0.42f * u, {1, 1, 1, hover ? 0.22f : 0.12f});
                // The play sign keeps pointing right, as media controls do.
                ui::icon(ui::Icon::Play, m.x(dx), c, 0.22f * u, ui::LIGHT);
            }
            const bool w = ts::won(row);
            typeset::set_line(false, font, text::pick(w ? WIN : LOSS_TEXT), m.x(rx), c - 0.22f * u,
                              0.4f * u, w ? GOLD : LOSS, m.right(), 3 * u);
            typeset::set_line(false, font,
                              text::fill(text::pick(SHOTS), {std::to_string(row.shots)}), m.x(rx),
                              c + 0.3f * u, 0.32f * u, ui::DIM, m.right(), 3 * u);
            if (in.released && hover) {
                ui::click_cue();
                if (tap && !busy) out = screens::Act::OpenTape{row.id};
            }
        }
        // Lifted before the scroll bar, and needed in any case so that later drawing is not cut to
        // the list.
        draw::clip(std::nullopt);
        const ts::Thumb th = ts::thumb(v.scroll, n, u, P, V);
        if (th.h > 0)
            ui::rrect(m.r({L + K - 0.2f * u - 0.1f * u, th.top, 0.1f * u, th.h}), 0.05f * u,
                      {1, 1, 1, 0.18f}, {1, 1, 1, 0.18f});
    }
    if (back) out = screens::Act::Back{};
}

// Newest first, 40000 seconds apart, so some neighbours share a date. Seat and winner follow
// different cycles to show both results: rows 0, 1, 2 and 6 are wins, and 3, 4 and 5 are losses.
std::vector<pool_core::tape::TapeRow> sample_rows() {
    static constexpr std::array<std::string_view, 7> RIVALS = {
        "Marta_K", "Ilya", "Sun Wei", "Pablo", "Chloé", "Omar", "Ada"};
    static constexpr std::array<std::string_view, 7> FLAGS = {"es", "ua", "cn", "ar",
                                                              "fr", "eg", "gb"};
    static constexpr std::array<std::uint8_t, 7> TABLES = {3, 0, 5, 1, 3, 2, 4};
    std::vector<pool_core::tape::TapeRow> rows;
    for (std::size_t i = 0; i < 7; ++i) {
        pool_core::tape::TapeRow r;
        r.id = 100 - static_cast<std::int64_t>(i);
        r.at = 1794960000 - 40000 * static_cast<std::int64_t>(i);
        r.shots = static_cast<std::uint32_t>(7 * i + 12);
        r.seat = static_cast<std::uint8_t>(i % 2);
        r.winner = i % 3 == 1 ? 1 : 0;
        r.table = TABLES[i];
        r.names[r.seat] = "Lena_Star";
        r.names[1 - r.seat] = std::string(RIVALS[i]);
        r.flags[r.seat] = "de";
        r.flags[1 - r.seat] = std::string(FLAGS[i]);
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace pool_client::tapes
