/*
 * Draws the ring pictures and the level bar, and times the card for newly earned rings. A picture
 * is loaded the first time its ring is drawn, and the result, good or failed, stays in a
 * per-thread slot so that it is not tried again. The award queue is a small state machine: pushing
 * adds rings, a step per frame decides when the front one starts, and dismissing it brings up the
 * next without a new wait.
 */
#include "client/src/kit/honors.h"
#include "client/src/kit/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "client/src/kit/assets.h"
#include "client/src/kit/ui.h"
#include "core/src/xp.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"

namespace pool_client::honors {

namespace draw = pool_platform::draw;
using pool_platform::Color;

namespace {

// Linear search by exact name. An unknown name gives an empty span, which png_texture refuses as
// too short, so a missing picture ends up as Failed just like a broken one.
std::span<const std::uint8_t> asset_bytes(std::string_view name) {
    for (const auto& a : pool_platform::assets::all())
        if (a.name == name) return a.bytes;
    return {};
}

const draw::Texture* ring_texture(std::size_t id) {
    Slot& slot = tex()[id];
    if (std::holds_alternative<NotTried>(slot)) {
        const std::string name = "rings/ring_" + std::to_string(id) + ".png";
        const std::string label = "кольцо " + std::to_string(id);
        if (auto t = assets::png_texture(asset_bytes(name), label))
            slot = std::move(*t);
        else
            slot = Failed{};
    }
    return std::get_if<draw::Texture>(&slot);
}

} // namespace

std::array<Slot, RINGS>& tex() {
    thread_local std::array<Slot, RINGS> slots;
    return slots;
}

void Award::push(std::span<const std::uint8_t> ids) {
    for (std::uint8_t id : ids)
        if (id < RINGS) queue.push_back(id);
}

bool Award::step(double now, bool free) {
    if (queue.empty()) {
        shown.reset();
        since.reset();
        return false;
    }
    if (shown) return false;
    if (!free) {
        since.reset();
        return false;
    }
    // The first free frame starts the wait. With the delay of 1.2, a free frame at 10.0 sets
    // since, 11.1 is still too early and 11.3 starts the card; a frame that is not free in between
    // clears since, and the wait begins again.
    if (!since) since = now;
    if (now < *since + AWARD_DELAY) return false;
    shown = now;
    since.reset();
    return true;
}

bool Award::dismiss(double now) {
    if (!queue.empty()) queue.pop_front();
    if (queue.empty()) {
        shown.reset();
        return false;
    }
    shown = now;
    return true;
}

void ring(std::size_t id, float cx, float cy, float size, float scale, float rotation,
          const Color& colour) {
    id = std::min<std::size_t>(id, RINGS - 1);
    const draw::Texture* t = ring_texture(id);
    if (!t) {
        ui::ring_arc(cx, cy, 30, 0.3f * size, 0.06f * size, 0.0f, 360.0f, colour);
        return;
    }
    // The width stays at 0.02 of the size or more, so a ring turned edge-on remains a thin line:
    // size 100 with scale 0 gives 2. The sign goes into the matrix, which keeps the rectangle's
    // own width positive.
    const float w = std::max(std::fabs(scale), 0.02f) * size;
    const bool mirrored = scale < 0;
    draw::push_matrix(draw::translate(cx, cy) * draw::rotate(rotation) *
                      draw::scale(mirrored ? -1.0f : 1.0f, 1.0f));
    draw::texture_rect(*t, {-w / 2, -size / 2, w, size}, colour);
    draw::pop_matrix();
}

void xp_bar(float x, float y, float w, float h, float fraction, const Color& colour) {
    const float r = h / 2;
    const pool_platform::Rect all{x, y, w, h};
    const Color track{10.0f / 255, 14.0f / 255, 40.0f / 255, 0.9f};
    ui::rrect(all, r, track, track);
    if (fraction > 0) {
        const float f = std::clamp(fraction, 0.0f, 1.0f);
        const Color bottom{colour.r * 0.7f, colour.g * 0.7f, colour.b * 0.7f,
                           colour.a + (1 - colour.a) * 0.3f};
        // The filled part is at least h wide, as anything narrower has no room for two ends of
        // radius h / 2: with w = 200 and h = 10, a fraction of 0.01 gives 10, not 2.
        ui::rrect({x, y, std::max(f * w, h), h}, r, colour, bottom);
    }
    ui::rrect_line(all, r, 1.0f, {colour.r, colour.g, colour.b, colour.a * 0.5f});
}

Color band_colour(std::uint32_t level) {
    static constexpr std::array<std::array<int, 3>, 10> BANDS = {{{176, 196, 222},
                                                                  {120, 220, 150},
                                                                  {90, 200, 255},
                                                                  {120, 140, 255},
                                                                  {190, 120, 255},
                                                                  {255, 120, 210},
                                                                  {255, 140, 90},
                                                                  {255, 200, 70},
                                                                  {255, 90, 90},
                                                                  {255, 236, 160}}};
    // The table has ten rows and the index is used as it comes, so xp::band has to stay within 0
    // to 9; another band there needs another row here.
    const auto& b = BANDS[pool_core::xp::band(level)];
    return {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, 1.0f};
}

std::string_view ring_name(std::size_t id) {
    static constexpr text::Row FIRST_WIN = {"Первая победа",    "First Win",         "首胜",
                                            "Primera victoria", "Première victoire", "الفوز الأول"};
    if (id == 0) return text::pick(FIRST_WIN);
    // Ring 1 takes entry 0 and ring 20 entry 19; ids above 30 all share entry 29.
    return text::TOURS[std::min<std::size_t>(id - 1, 29)]();
}

} // namespace pool_client::honors
