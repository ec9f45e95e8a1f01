/*
 * Derives the practice bar's measures from the layout's font unit and spreads the balls that are
 * off the table over its free stretch, mirroring positions where needed; nothing is stored between
 * calls.
 */
#include "client/src/table/tray.h"

#include <algorithm>

#include "client/src/table/play.h"

namespace pool_client::tray {

Bar bar_of(const view::Layout& l) {
    const float u = l.font;
    const float B = 2.2f * u;
    Bar b{u, B, std::min(1.3f * u, B - 0.3f * u), l.size.x, std::min(5.6f * u, 0.24f * l.size.x)};
    b.m = screens::Mirror::of(l.size.x);
    return b;
}

float bar_height(const view::Layout& l) {
    return bar_of(l).B;
}

std::vector<Ball> balls(const view::Layout& l, const play::Play& p) {
    const Bar b = bar_of(l);
    const auto& slots = p.game.balls;
    std::vector<Ball> out;
    if (slots.size() <= 1) return out;
    const float x0 = b.free_x(), e = b.free_w();
    if (e <= 0) return out;
    std::vector<std::size_t> balls;
    for (std::size_t n = 1; n < slots.size() && n < 16; ++n) {
        if (slots[n]) continue;
        if (p.tray_drag && p.tray_drag->first == n) continue;
        balls.push_back(n);
    }
    if (balls.empty()) return out;
    const float n = float(balls.size());
    const float r = std::min(0.62f * b.u, e / (2.3f * n));
    // Centres lie 2.3 r apart and the row spans 2.3 r n, so the cap e / (2.3 n) above keeps it
    // within e.
    for (std::size_t k = 0; k < balls.size(); ++k)
        out.push_back(
            {balls[k], b.x(x0 + e / 2 - 1.15f * r * (n - 1) + 2.3f * r * float(k)), b.B / 2, r});
    return out;
}

} // namespace pool_client::tray
