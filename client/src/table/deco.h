#pragma once
// League badges and colours, avatar frame pictures and their hole table.
// UI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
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

inline constexpr std::size_t FRAMES = 8; // frame kinds 1 to 8
using FrameSlot = std::variant<NotTried, Failed, pool_platform::draw::Texture>;
// This thread's frame textures, slot kind - 1.
std::array<FrameSlot, FRAMES>& frame_tex();

// Where a frame picture's ring leaves its hole, in fractions of the side.
struct Hole {
    float cx = 0;
    float cy = 0;
    float r = 0;
};

// The embedded hole table.
std::string_view hole_table();
// The first row of `table` for `kind`; rows that do not read are skipped.
std::optional<Hole> hole_of(std::string_view table, std::uint8_t kind);

// The picture of frame `kind` (1 to 8), decoded at its first use; none when it
// failed, for good.
const pool_platform::draw::Texture* frame_picture(std::uint8_t kind);

} // namespace pool_client::deco
