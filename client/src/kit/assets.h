#pragma once
// Embedded pictures as textures: PNG files of other modules (badges, league
// and ring pictures, cue and frame pictures) and the window icons.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/src/draw.h"
#include "platform/src/image.h"

namespace pool_client::assets {

// The PNG as an RGBA texture with linear filtering; a bad file is reported as
// "{name}: {reason}" on standard error and gives none.
std::optional<pool_platform::draw::Texture> png_texture(std::span<const std::uint8_t> png,
                                                        std::string_view name);

// The window icons, 16, 32 and 64 pixels, RGBA; empty when not embedded.
std::vector<pool_platform::image::Image> window_icons();

} // namespace pool_client::assets
