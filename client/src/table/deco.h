#pragma once
// League badges and league colours. UI thread only.
#include <array>
#include <cstddef>
#include <variant>

#include "platform/src/draw.h"

namespace pool_client::deco {

inline constexpr std::size_t LEAGUES = 7; // Bronze to Legend

struct NotTried {};
struct Failed {};
using LeagueSlot = std::variant<NotTried, Failed, pool_platform::draw::Texture>;
std::array<LeagueSlot, LEAGUES>& league_tex();

// The league's badge `height` high centred on (x, y); nothing when its picture
// failed to decode.
void league(std::size_t index, float x, float y, float height);

// League colours for names and the league line, opaque.
pool_platform::Color league_colour(std::size_t index);

} // namespace pool_client::deco
