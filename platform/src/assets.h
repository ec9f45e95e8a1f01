#pragma once
// Files built into the program: named byte blocks, valid for the whole run.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pool_platform::assets {

using Bytes = std::span<const std::uint8_t>;

struct Asset {
    std::string_view name;
    Bytes bytes;
};

// The four fonts, each a block of its own.
Bytes font_main();     // Inter Regular, subset
Bytes font_heading();  // Exo 2 Regular, subset
Bytes font_fallback(); // DejaVu Sans Bold
Bytes font_cjk();      // Noto Sans SC Thin, subset

// Every embedded file by name ("fonts/inter-regular.otf", "flags.png", ...).
std::span<const Asset> all();
std::optional<Bytes> find(std::string_view name);
// Whether the bytes lie inside one embedded file, so they outlive any user
// and need no copy.
bool embedded(Bytes bytes);

} // namespace pool_platform::assets
