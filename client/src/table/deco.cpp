#include "client/src/table/deco.h"

#include <algorithm>
#include <string>

#include "client/src/kit/assets.h"
#include "platform/src/assets.h"

namespace pool_client::deco {

namespace draw = pool_platform::draw;

std::array<LeagueSlot, LEAGUES>& league_tex() {
    thread_local std::array<LeagueSlot, LEAGUES> LEAGUE_TEX;
    return LEAGUE_TEX;
}

void league(std::size_t index, float x, float y, float height) {
    if (index >= LEAGUES) return;
    LeagueSlot& slot = league_tex()[index];
    if (std::holds_alternative<NotTried>(slot)) {
        const std::string name = "deco/league_" + std::to_string(index) + ".png";
        std::span<const std::uint8_t> bytes;
        for (const auto& a : pool_platform::assets::all())
            if (a.name == name) bytes = a.bytes;
        if (auto t = assets::png_texture(bytes, "значок лиги " + std::to_string(index)))
            slot = std::move(*t);
        else
            slot = Failed{};
    }
    const auto* t = std::get_if<draw::Texture>(&slot);
    if (!t) return;
    const float width =
        static_cast<float>(t->width()) * height / static_cast<float>(std::max(t->height(), 1));
    draw::texture_rect(*t, {x - width / 2, y - height / 2, width, height}, {1, 1, 1, 1});
}

pool_platform::Color league_colour(std::size_t index) {
    static constexpr std::array<std::array<int, 3>, LEAGUES> C = {{{214, 150, 96},
                                                                   {206, 214, 226},
                                                                   {255, 208, 84},
                                                                   {120, 222, 230},
                                                                   {110, 168, 255},
                                                                   {196, 126, 255},
                                                                   {255, 112, 92}}};
    const auto& c = C[std::min(index, LEAGUES - 1)];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f};
}

} // namespace pool_client::deco
