#pragma once
// Player photos by avatar key: a per-thread registry of textures fed by the
// server's "avatar" answers, the JPEG decoder the backgrounds and the photo
// editor share, the photo disc and the editor's crop square.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/src/result.h"
#include "platform/src/draw.h"
#include "platform/src/text.h"

namespace pool_client::photos {

using Texture = pool_platform::draw::Texture;

inline constexpr std::uint32_t MAX_SIDE = 2048;
inline constexpr std::size_t MAX_HAVE = 48;
inline constexpr std::size_t MAX_BASE64 = 1 << 20; // longer "avatar" data is refused
inline constexpr double ASK_AGAIN = 8.0;
inline constexpr std::uint8_t MAX_TRIES = 3;

// RGB, 3 bytes per pixel, rows top to bottom, packed.
struct Picture {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// JPEG only; the size is checked on the header, before any pixel memory.
pool_core::Result<Picture> decode(std::span<const std::uint8_t> bytes);
// RGBA8 with alpha 255, linear filtering.
Texture texture_of(const Picture& p);

// The registry's states of one key.
struct Have {
    Texture texture;
    double used = 0; // frame time when last drawn or stored
};
struct Wanted {
    std::uint8_t tries = 0;
};
struct Asked {
    double at = 0;
    std::uint8_t tries = 1;
};
struct Gone {}; // final for the run

struct Slot {
    using Have = photos::Have;
    using Wanted = photos::Wanted;
    using Asked = photos::Asked;
    using Gone = photos::Gone;
    std::variant<Wanted, Asked, Have, Gone> state;
};

struct Reg {
    std::unordered_map<std::string, Slot> map;

    std::optional<Texture> texture(std::string_view key, double now);
    std::vector<std::string> to_fetch(double now);
    void on_avatar(std::string_view key, std::string_view data, double now);
    std::size_t have_count() const;
};

// The UI thread's registry.
Reg& reg();
std::vector<std::string> to_fetch(double now);
void on_avatar(std::string_view key, std::string_view data, double now);

// The texture as a disc; `source` (texture coordinates 0..1) is the rectangle
// whose inscribed ellipse lands on the disc.
void disc(const Texture& t, float cx, float cy, float r, pool_platform::Rect source,
          pool_platform::Color rim, float alpha);

// A player's photo, or the initials disc until it is there (and for good
// when there is none); registers the key as wanted on first sight.
void avatar(const pool_platform::text::Font& font, std::string_view key, float cx, float cy,
            float r, std::string_view name, pool_platform::Color rim, float alpha);

// The photo editor's crop: the square of side min(w, h) / zoom around (cx, cy).
struct Crop {
    float w = 0;
    float h = 0;
    float zoom = 1;
    float cx = 0;
    float cy = 0;
    // Brings the square back inside the picture.
    void fit();
};

} // namespace pool_client::photos
