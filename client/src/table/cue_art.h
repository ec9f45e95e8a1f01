#pragma once
// Picture cues (cue kinds 6 to 15) and the twinkle that several cues share.
// UI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

#include "platform/src/draw.h"
#include "platform/src/types.h"

namespace pool_client::cue_art {

inline constexpr std::size_t PICTURES = 10; // picture k is cue kind k + 6

struct NotTried {};
struct Failed {};
using PictureSlot = std::variant<NotTried, Failed, pool_platform::draw::Texture>;
// This thread's cue pictures, slot k.
std::array<PictureSlot, PICTURES>& picture_tex();
// Picture k, decoded at its first use; none when it failed, for good.
const pool_platform::draw::Texture* picture(std::size_t k);

// The accent colour of picture k, opaque.
pool_platform::Color accent(std::size_t k);

// A four-pointed twinkle of size s pixels at (x, y), turned by a radians.
void sparkle(float x, float y, float s, float a, const pool_platform::Color& c);

// The cue's frame: a point (s, o) lies at p + s L u + o C n.
struct Frame {
    pool_platform::Vec2 p, u, n;
    float L = 1, C = 1, alpha = 1;
};

// Draws picture cue k over the cue's frame at clock time t: aura, picture,
// tip glow, glint and the picture's particles. The caller draws the shadow.
void picture_cue(const Frame& f, const pool_platform::draw::Texture& tex, std::size_t k, float t);

} // namespace pool_client::cue_art
