#pragma once
// Pool balls as lit spheres: a shader turns a square into a ball with its
// colour, stripe band and number spot, turned by the ball's orientation; a
// second shader draws every ball's soft shadow in one pass. When shaders are
// off or refused, the same calls draw flat balls from polygons and text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "client/src/table/fx.h"
#include "platform/src/draw.h"
#include "platform/src/text.h"
#include "platform/src/types.h"

namespace pool_client::balls {

struct Paint {
    pool_platform::Color colour;
    float look = 1; // 0 cue ball, 1 solid, 2 striped
    std::uint8_t set = 0;
};

// How a ball is lit.
struct Light {
    enum Kind : std::uint8_t { Default, Dropped, Lamp };
    Kind kind = Default;
    float x = 0, y = 0, scale = 1; // the lamp's screen point and the table scale
};

struct BallArt {
    std::optional<pool_platform::draw::Texture> atlas;
    std::optional<pool_platform::text::Font> font; // flat numbers
    std::optional<pool_platform::draw::Material> sphere;
    std::optional<pool_platform::draw::Material> shadow;
    std::pair<std::uint8_t, std::optional<pool_platform::draw::Texture>> cache{};
    std::array<float, 2> squash_dir{};
    float squash = 0;
    std::uint16_t own = 0;
    std::uint16_t other = 0;
    std::uint8_t contrast = 0;
    std::uint8_t flags = 0;
    std::uint8_t set = 0;
    std::string flat_reason; // why balls are flat, empty otherwise

    // `number_font` is the bold face the numbers are painted from.
    static BallArt create(std::optional<pool_platform::text::Font> font,
                          pool_platform::Bytes number_font, bool flat);
    Paint paint(std::uint8_t n) const;
    void lit(std::uint8_t n, float x, float y, float r, float opacity, const Light& light,
             const fx::Quat& q);
};

// The 512 x 512 RGBA number atlas (white, coverage in alpha); empty when the
// font cannot be read.
std::vector<std::uint8_t> paint_atlas(const pool_platform::text::Font& font);

// The programs, for tests that compile them.
extern const char* const VERTEX;
extern const char* const BALL;
extern const char* const SHADOW;

} // namespace pool_client::balls
