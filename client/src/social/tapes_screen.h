#pragma once
// The replay list's scroll maths and row dates, apart from drawing.
#include <cstdint>
#include <string>

namespace pool_client::tapes_screen {

// Height of one list row in text units.
inline constexpr float ROW = 1.55f;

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

} // namespace pool_client::tapes_screen
