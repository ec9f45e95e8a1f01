#pragma once
// The chat's eight stickers, drawn from plain shapes: no picture assets.
#include <cstdint>

namespace pool_client::stickers {

inline constexpr std::uint8_t COUNT = 8;

// Sticker `id` centred at (cx, cy) with outer radius r, every colour's opacity
// times a. Ids of 8 and above draw nothing.
void draw(std::uint8_t id, float cx, float cy, float r, float a);

} // namespace pool_client::stickers
