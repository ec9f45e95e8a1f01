#pragma once
// Hall backgrounds: the five embedded pictures, decoded on first use into a
// per-thread cache with the lamps of each picture, and the scene that every
// lobby screen paints first.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/src/draw.h"

namespace pool_client::skin {

inline constexpr std::size_t BACKGROUNDS = 5;
extern const std::array<std::string_view, BACKGROUNDS> KEYS;  // "bg01" ...
extern const std::array<std::string_view, BACKGROUNDS> NAMES; // "ui/bg01.jpg" ...

struct LampRow {
    float x = 0;
    float y = 0;
    float brightness = 0;
};
// The lamp table's rows for one background key, in table order.
std::vector<LampRow> lamps_of(std::string_view key);
std::vector<LampRow> lamps_of(std::string_view key, std::string_view table);

struct Lamp {
    pool_platform::Color colour; // the picture's hue around the lamp, full brightness
    float x = 0;
    float y = 0;
    float phase = 0;
};

struct Back {
    std::vector<Lamp> lamps;
    pool_platform::draw::Texture texture;
    float width = 0;
    float height = 0;
    double loaded_at = 0;
};

// Decodes a background and samples its lamps; "фон {key}: {error}" on failure.
std::optional<Back> load(std::string_view key, std::span<const std::uint8_t> jpeg, double now);

struct NotTried {};
struct Failed {};
using BackSlot = std::variant<NotTried, Failed, Back>;
// This thread's cache, one slot per background index.
std::array<BackSlot, BACKGROUNDS>& backs();

// The twelve badge pictures: the logo, the hub emblems, the gift and the
// achievement icons, each decoded once per run on first use.
inline constexpr std::size_t BADGES = 12;
using PicSlot = std::variant<NotTried, Failed, pool_platform::draw::Texture>;
std::array<PicSlot, BADGES>& pics();
// Draws badge `index` `height` high centred on (x, y); its drawn width, 0 when
// the picture is not available.
float pic(std::uint8_t index, float x, float y, float height, float opacity);

} // namespace pool_client::skin

namespace pool_client::ui {

// Paints the whole window: base colour, the drifting picture, lamp glows, the
// veil (0..1), shades and motes. `index` is 0..4; t is the frame clock.
void scene(std::size_t index, float w, float h, double t, float veil);

} // namespace pool_client::ui
