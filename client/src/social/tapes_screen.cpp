#include "client/src/social/tapes_screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace pool_client::tapes_screen {

float max_scroll(std::size_t rows, float u, float V) {
    return std::max(0.0f, static_cast<float>(rows) * (ROW * u) - V);
}

float scroll_to(float scroll, float wheel, std::size_t rows, float u, float V) {
    scroll -= wheel * 2.0f * (ROW * u);
    if (std::isnan(scroll)) scroll = 0;
    return std::clamp(scroll, 0.0f, max_scroll(rows, u, V));
}

Thumb thumb(float scroll, std::size_t rows, float u, float P, float V) {
    const float top = max_scroll(rows, u, V);
    if (top <= 0) return {};
    const float total = static_cast<float>(rows) * (ROW * u);
    const float h = std::max(0.8f * u, V * V / total);
    return {P + scroll / top * (V - h), h};
}

bool still_tap(float press_y, float y, float u) {
    return std::abs(y - press_y) <= 0.3f * u;
}

std::string day_month(std::int64_t ms) {
    using namespace std::chrono;
    const auto days = floor<std::chrono::days>(sys_time<milliseconds>(milliseconds(ms)));
    const year_month_day d{days};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u.%02u", static_cast<unsigned>(d.day()),
                  static_cast<unsigned>(d.month()));
    return buf;
}

} // namespace pool_client::tapes_screen
