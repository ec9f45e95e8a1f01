/*
 * Holds the shop's logic apart from drawing: layout, ownership rules, paging and the timing of the
 * animated previews. plan() is the centre of the layout: it sizes everything from two units, asks
 * shop_geom() for the best grid and adds a pager when the cards would be too small. card_state()
 * decides how a card stands for a wallet, and tap() turns that into a request. The functions keep
 * no state; plan() alone writes to its argument, clamping the view.
 */
#include "client/src/social/shop_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace pool_client::shop_screen {

namespace shop = pool_core::shop;

float text_unit(float W, float H) {
    // One twentieth of the shorter side, within limits: 1280 by 720 gives 36.
    return std::clamp(std::min(W, H) / 20.0f, 14.0f, 60.0f);
}

float bar_unit(float W, float H) {
    const float u = text_unit(W, H);
    // Exceeds the text unit only in wide, low windows: 800 by 360 has u = 18 but a bar unit of
    // about 28.6.
    return std::max(u, std::min(W / 28.0f, 30.0f));
}

// Tries each column count from 1 to k and keeps the one with the largest card area. Rows round up,
// so 5 cards in 2 columns take 3 rows. The width is capped again after the height is known, which
// keeps cards from becoming wide strips.
Grid shop_geom(std::size_t k, float Wg, float Hb, float u) {
    const float g = 0.4f * u;
    Grid best;
    float best_area = -1;
    k = std::max<std::size_t>(k, 1);
    for (std::size_t q = 1; q <= k; ++q) {
        const std::size_t rows = (k + q - 1) / q;
        const auto qf = static_cast<float>(q);
        const auto rf = static_cast<float>(rows);
        float w = std::min((Wg - (qf - 1) * g) / qf, 11.0f * u);
        const float h = std::min((Hb - (rf - 1) * g) / rf, 1.3f * w);
        w = std::min(w, 1.6f * h);
        const float area = w * h;
        // Ties go to the larger column count.
        if (std::isnan(area)) continue;
        if (best_area < 0 || area >= best_area) {
            best_area = area;
            best = {q, w, h, false};
        }
    }
    // The best grid is returned even when its cards are too small; plan() reads this flag to
    // decide on a pager.
    best.accepted = best.h >= 4.2f * u && best.w >= 4.8f * u;
    return best;
}

Plan plan(float W, float H, ShopView& view) {
    Plan p;
    view.cat = std::min<std::uint32_t>(view.cat, 5);
    const float u = text_unit(W, H);
    const float c = bar_unit(W, H);
    p.u = u;
    p.c = c;

    // Tabs: one row of six when each can be 4u wide, else two rows of three.
    p.per_row = 4.0f * u <= (W - u - 5.0f * 0.3f * u) / 6.0f ? 6 : 3;
    p.rows = 6 / p.per_row;
    const auto pr = static_cast<float>(p.per_row);
    const float tw = std::min((W - u - (pr - 1) * 0.3f * u) / pr, 7.0f * u);
    const float th = 1.15f * u;
    const float row_w = pr * tw + (pr - 1) * 0.3f * u;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::size_t row = i / p.per_row;
        const std::size_t col = i % p.per_row;
        p.tabs.push_back({(W - row_w) / 2 + static_cast<float>(col) * (tw + 0.3f * u),
                          4.85f * u + static_cast<float>(row) * 1.45f * u, tw, th});
    }
    const auto rf = static_cast<float>(p.rows);
    const float b = 4.85f * u + rf * 1.15f * u + (rf - 1) * 0.3f * u;

    // Card band and grid.
    p.y0 = b + 0.4f * u;
    const float Hb = std::max(H - 1.65f * c - 0.4f * u - (b + 0.4f * u), u);
    const float Wg = std::max(W - u, u);
    const float g = 0.4f * u;
    const std::size_t n = shop::count(view.cat);
    p.grid = shop_geom(n, Wg, Hb, u);
    p.band = Hb;
    p.per_page = n;
    if (!p.grid.accepted) {
        p.pager = true;
        p.band = std::max(Hb - 1.15f * u - 0.4f * u, u);
        p.per_page = 1;
        // Counts down, so the first accepted grid holds the most cards per page. If none is
        // accepted, per_page stays 1.
        for (std::size_t k = n - 1; n >= 2 && k >= 1; --k) {
            const Grid t = shop_geom(k, Wg, p.band, u);
            if (t.accepted) {
                p.per_page = k;
                break;
            }
        }
        p.grid = shop_geom(p.per_page, Wg, p.band, u);
    }
    const std::size_t k = p.per_page;
    p.pages = std::max<std::size_t>(1, (n + k - 1) / k);
    // Brings a page left over from a longer list, or given as an option, back into range before it
    // is used below.
    view.page = static_cast<std::uint32_t>(std::min<std::size_t>(view.page, p.pages - 1));

    // Positions of a full page; the page shows its first cards.
    const std::size_t q = p.grid.q;
    const float w = p.grid.w, h = p.grid.h;
    const std::size_t R = (k + q - 1) / q;
    const auto Rf = static_cast<float>(R);
    const float top = p.y0 + (p.band - (Rf * h + (Rf - 1) * g)) / 2;
    const std::size_t shown = std::min(k, n - view.page * k);
    for (std::size_t j = 0; j < shown; ++j) {
        const std::size_t row = j / q;
        // A short last row is centred by its own count: 5 cards in 3 columns give rows of 3 and 2.
        const std::size_t m = row + 1 < R ? q : k - row * q;
        const auto mf = static_cast<float>(m);
        const float x = (W - (mf * w + (mf - 1) * g)) / 2 + static_cast<float>(j % q) * (w + g);
        p.cards.push_back({x, top + static_cast<float>(row) * (h + g), w, h});
    }
    // Centre the row holding the last card shown.
    if (!p.cards.empty()) {
        const float ly = p.cards.back().y;
        float left = p.cards.back().x;
        for (const auto& cd : p.cards)
            if (std::abs(cd.y - ly) <= 0.5f) left = std::min(left, cd.x);
        const float right = p.cards.back().x + w;
        // The last page may fill only part of a row laid out for more cards, so the cards really
        // shown in it are shifted together to the middle.
        const float shift = (W - (right - left)) / 2 - left;
        for (auto& cd : p.cards)
            if (std::abs(cd.y - ly) <= 0.5f) cd.x += shift;
    }

    if (p.pager) {
        const float py = p.y0 + p.band + 0.4f * u;
        // The pager is 6.1u wide in all: two arrows of 1.15u, a label of 3u and two gaps of 0.4u.
        const float x0 = (W - (1.15f * u + 0.4f * u + 3.0f * u + 0.4f * u + 1.15f * u)) / 2;
        p.pager_left = {x0, py, 1.15f * u, 1.15f * u};
        p.pager_label = {x0 + 1.55f * u, py, 3.0f * u, 1.15f * u};
        p.pager_right = {x0 + 4.95f * u, py, 1.15f * u, 1.15f * u};
    }
    return p;
}

// Without a signed-in wallet, item 0 counts as worn in every category.
std::uint8_t worn(const Wallet& w, std::size_t cat) {
    if (w.mode != Mode::SignedIn) return 0;
    const std::uint8_t bytes[] = {w.gear.cue,   w.gear.cloth, w.gear.balls,
                                  w.gear.trail, w.gear.pot,   w.gear.frame};
    return cat < 6 ? bytes[cat] : 0;
}

Card card_state(const Wallet& w, std::size_t cat, std::size_t item) {
    // Tested before ownership, so a worn item shows as equipped even if its owned bit is not set.
    if (item == worn(w, cat)) return Card::Equipped;
    const std::uint64_t bits = (w.mode == Mode::SignedIn ? w.owned : 0) | shop::free_mask();
    return shop::owns(bits, cat, item) ? Card::Owned : Card::ForSale;
}

bool affordable(const Wallet& w, std::int64_t price) {
    return w.mode == Mode::SignedIn && price >= 0 && w.coins >= price;
}

// Anonymous players get a sign-in request only for items they lack, and only when login is set.
// The price plays no part here.
screens::Act tap(const Wallet& w, std::size_t cat, std::size_t item) {
    const Card s = card_state(w, cat, item);
    if (s == Card::Equipped) return {};
    const auto c8 = static_cast<std::uint8_t>(cat);
    const auto i8 = static_cast<std::uint8_t>(item);
    switch (w.mode) {
    case Mode::SignedIn:
        if (s == Card::Owned) return screens::Act::Equip{c8, i8};
        return screens::Act::Buy{c8, i8};
    case Mode::Anonymous:
        if (s == Card::ForSale && w.login) return screens::Act::SignIn{};
        return {};
    case Mode::Unknown: return {};
    }
    return {};
}

std::uint32_t step(std::uint32_t page, std::size_t pages, int dir) {
    pages = std::max<std::size_t>(pages, 1);
    const std::size_t p = std::min<std::size_t>(page, pages - 1);
    // Wraps at both ends: back from page 0 of 3 gives (0 + 2) % 3 = 2. Adding pages - 1 avoids
    // going below zero in unsigned arithmetic.
    return static_cast<std::uint32_t>(dir < 0 ? (p + pages - 1) % pages : (p + 1) % pages);
}

namespace {
std::uint32_t number(std::string_view s) {
    // from_chars does not accept a leading plus, so it is removed here. Empty, overflowing or
    // partly numeric text gives 0.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return 0;
    return v;
}
} // namespace

// "2:1" means category 2, page 1. A missing page keeps the default, and plan() later limits one
// that is too high.
ShopView parse_option(std::string_view value) {
    ShopView v;
    const auto colon = value.find(':');
    v.cat = std::min<std::uint32_t>(number(value.substr(0, colon)), 5);
    if (colon != std::string_view::npos) v.page = number(value.substr(colon + 1));
    return v;
}

std::vector<int> trail_particles(double t) {
    std::vector<int> out;
    const double tau = std::fmod(t, 1.7);
    // Goes from the oldest particle to the newest, so newer ones are drawn on top. At 0.1 seconds
    // into the loop only 4 down to 0 have started.
    for (int j = 25; j >= 0; --j) {
        const double tj = tau - 0.55 * j / 26.0;
        if (tj >= 0 && tj <= 1.3) out.push_back(j);
    }
    return out;
}

PotCycle pot_cycle(double t) {
    PotCycle c;
    c.ball = static_cast<int>(static_cast<long long>(std::floor(t / 1.25)) % 7) + 1;
    c.q = std::fmod(t, 1.25) / 0.95;
    c.fade = std::clamp(1.0 - c.q / 0.22, 0.0, 1.0);
    return c;
}

CueFit cue_fit(const Box& b) {
    const double pw = b.w, ph = b.h;
    const double r = 0.11 * ph;
    const double bx = b.x + 0.08 * pw + r, by = b.y + 0.8 * ph;
    double dx = 0.8 * pw, dy = -0.5 * ph;
    const double len = std::sqrt(dx * dx + dy * dy);
    // A zero-size panel has no direction and no room: draw nothing.
    if (!(len > 0)) return {bx, by, 1, 0, 0};
    dx = dx / len;
    dy = dy / len;
    const double tx = bx + 1.15 * r * dx, ty = by + 1.15 * r * dy;
    // Takes the smaller of the scales that fit the height and the width. A panel of 200 by 100
    // allows about 1.51 and 1.03, so the width decides.
    const double s = std::min((ty - (b.y + 0.06 * ph)) / (std::abs(dy) * 156),
                              (b.x + 0.96 * pw - tx) / (std::abs(dx) * 156));
    return {tx, ty, dx, dy, std::max(s, 0.0)};
}

} // namespace pool_client::shop_screen
