#pragma once
// Plain value types shared by the platform modules.
#include <cstdint>
#include <span>
#include <string>

namespace pool_platform {

using Bytes = std::span<const std::uint8_t>;

// Logical pixels, origin top left, y down.
struct Vec2 {
    float x = 0;
    float y = 0;
};

struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// Components 0..1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
};

// A failure with the library's own description.
struct Error {
    std::string text;
};

} // namespace pool_platform
