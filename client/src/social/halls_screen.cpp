#include "client/src/social/halls_screen.h"

#include <algorithm>
#include <cmath>

namespace pool_client::halls_screen {

HallGeom hall_geom(const HallIn& in) {
    HallGeom o;
    const float W = in.W, H = in.H, u = in.u;
    const float s = std::max(u, std::min(W / 28, 30.0f));
    const float q = 1.15f * s;
    const float g = 0.4f * u;
    const float right = W - std::max(0.5f * u, std::min(W / 22, 36.0f));
    const float sq_top = H - 0.5f * s - q;
    const float c = H - 0.5f * s - q / 2;
    for (int i = 0; i < 3; ++i)
        o.squares[i] = {right - 3 * q - 0.6f * s + static_cast<float>(i) * (q + 0.3f * s), sq_top,
                        q, q};
    const float sq_left = o.squares[0].x;
    o.back = {0.5f * u, c - 0.575f * u, std::min(0.3f * W, 5 * u), 1.15f * u};

    const float pw = in.kids ? std::min(9 * u, 0.4f * W) : std::min(9 * u, W - u);
    float cw = in.kids ? std::clamp(in.create_w, 4 * u, 8.6f * u) : 0;
    float jw = in.kids ? std::clamp(in.join_w, 4 * u, 8.6f * u) : 0;
    float group = in.kids ? cw + g + pw + g + jw : pw;
    const float back_r = o.back.x + o.back.w;
    float x, P;
    if (back_r + 0.4f * u + group + 0.4f * u <= sq_left) {
        x = std::clamp((W - group) / 2, back_r + 0.4f * u, sq_left - 0.4f * u - group);
        P = c - 0.725f * u;
    } else {
        if (in.kids && cw + jw > 0) {
            const float k = std::min(1.0f, (W - u - pw - 0.8f * u) / (cw + jw));
            cw *= k;
            jw *= k;
            group = cw + g + pw + g + jw;
        }
        x = (W - group) / 2;
        P = sq_top - 0.35f * u - 1.45f * u;
    }
    const float side_y = P + (1.45f * u - 1.15f * u) / 2;
    if (in.kids) {
        o.create = {x, side_y, cw, 1.15f * u};
        o.play = {x + cw + g, P, pw, 1.45f * u};
        o.join = {x + cw + g + pw + g, side_y, jw, 1.15f * u};
    } else {
        o.play = {x, P, pw, 1.45f * u};
    }

    o.prize = {0.5f * u, P - 0.8f * u, W - u, 0.6f * u};
    const float fw = std::min((W - u - 4 * 0.3f * u) / 5, 6.2f * u);
    const float fx = (W - (5 * fw + 4 * 0.3f * u)) / 2;
    for (int i = 0; i < 5; ++i)
        o.fees[i] = {fx + static_cast<float>(i) * (fw + 0.3f * u), P - 2.15f * u, fw, 1.2f * u};

    const float k = std::max(std::min(W / 21, std::max(0.075f * H, 1.3f * s)), 0.95f * s);
    const float hh = std::max(3 * u, 1.38f * k + 0.925f * u);
    const float tx = std::min(W / 2 - u, 4.8f * u);
    o.title = {tx, hh + 0.75f * u, W - 2 * tx, 1.8f * u};
    const float tb = o.title.y + o.title.h;
    o.banner = {0.5f * u, tb + 0.15f * u, W - u, 1.15f * u};

    const std::size_t n = std::max<std::size_t>(in.n, 1);
    const float top = in.banner ? o.banner.y + o.banner.h + 0.3f * u : tb + 0.3f * u;
    const float bottom = in.fees ? P - 2.95f * u : P - 0.95f * u;
    const float ah = std::max(u, bottom - top);
    const float aw = n < 3 ? std::max(u, std::min(W - u, 0.86f * W)) : std::max(u, W - u);
    o.area = {(W - aw) / 2, top, aw, ah};

    const float wcap = n == 1 ? 24 * u : n == 2 ? 21 * u : 14 * u;
    const float hcap = n == 1 ? 12 * u : n == 2 ? 8.1f * u : 5.4f * u;
    float best = -1, bw = 0, bh = 0;
    for (std::size_t cc = 1; cc <= n; ++cc) {
        const auto cf = static_cast<float>(cc);
        const auto rf = static_cast<float>((n + cc - 1) / cc);
        const float cell = std::min((aw - (cf - 1) * g) / cf, wcap);
        const float h = std::min({(ah - (rf - 1) * g) / rf, cell / 1.5f, hcap});
        const float w = std::min(cell, 2.2f * h);
        const float a = w * h;
        if (std::isnan(a)) continue;
        if (best < 0 || a >= best) {
            best = a;
            bw = w;
            bh = h;
            o.columns = cc;
        }
    }
    const std::size_t cols = o.columns;
    const std::size_t rows = (n + cols - 1) / cols;
    const auto rf = static_cast<float>(rows);
    const float gy = top + (ah - (rf * bh + (rf - 1) * g)) / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = i / cols;
        const std::size_t m = std::min(cols, n - r * cols);
        const auto mf = static_cast<float>(m);
        const float x0 = (W - (mf * bw + (mf - 1) * g)) / 2;
        o.cards.push_back({x0 + static_cast<float>(i % cols) * (bw + g),
                           gy + static_cast<float>(r) * (bh + g), bw, bh});
    }
    return o;
}

} // namespace pool_client::halls_screen
