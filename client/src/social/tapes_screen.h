#pragma once
// The replay list: its scroll maths and row dates apart from drawing, and the
// archive page itself.
#include "client/src/kit/act.h"
#include "client/src/kit/header.h"
#include "client/src/kit/ui.h"
#include "client/src/social/tapes.h"
#include "core/src/tape.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pool_client::tapes_screen {

// Height of one list row in text units.
inline constexpr float ROW = 1.55f;
// A requested tape shows as loading this long.
inline constexpr double LOADING = 6.0;

// Offset after this frame's wheel, clamped to [0, rows*row - V].
float scroll_to(float scroll, float wheel, std::size_t rows, float u, float V);
float max_scroll(std::size_t rows, float u, float V);

// The scroll bar thumb: top and height; height 0 when the rows fit.
struct Thumb {
    float top = 0, h = 0;
};
Thumb thumb(float scroll, std::size_t rows, float u, float P, float V);

// A press stays a tap while the pointer moved at most 0.3u vertically.
bool still_tap(float press_y, float y, float u);

// "DD.MM" of a UTC time in milliseconds since 1970.
std::string day_month(std::int64_t ms);
// The same of Unix seconds.
std::string day_month_s(std::int64_t seconds);

// The player's result in a row: true for a win.
bool won(const pool_core::tape::TapeRow& row);
// The row's tape is loading: asked for less than LOADING seconds ago.
bool loading(const tapes::ReplaysView& v, std::int64_t id, double now);

// The page title, the Back button and Escape, shared by the list pages; true
// when Back was chosen.
bool page_top(const ui::Font& font, const screens::Layout& l, std::string_view title,
              const ui::Input& in);

} // namespace pool_client::tapes_screen

namespace pool_client::tapes {

// The archive page; its request goes to `out`. `label` names a row's table.
void screen(screens::Act& out, const ui::Font& font, const screens::Layout& l, ReplaysView& v,
            double now, bool signed_in, float wheel, const ui::Input& in);

// Seven preview rows.
std::vector<pool_core::tape::TapeRow> sample_rows();

} // namespace pool_client::tapes
