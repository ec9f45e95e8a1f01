#pragma once
// Arabic shaping to presentation forms and the Unicode Bidirectional
// Algorithm, turning logical text into the left-to-right display order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pool_platform::bidi {

enum class Base : std::uint8_t {
    Auto, // first strong letter decides, left-to-right without one
    Ltr,
    Rtl,
};

// One paragraph laid out as one line.
struct Resolved {
    std::uint8_t paragraph_level = 0;
    std::vector<std::uint8_t> levels; // per character, logical order
    std::vector<std::uint32_t> order; // logical index shown at each visual position
};

Resolved resolve(std::u32string_view paragraph, Base base);

// Joined presentation forms, lam-alef ligatures, harakat dropped.
std::u32string shape_arabic(std::u32string_view text);

// Shapes, then reorders paragraph by paragraph: runs at odd levels reversed
// with their brackets and guillemets mirrored, direction controls removed.
std::u32string display(std::u32string_view logical, Base base);
std::string display(std::string_view logical_utf8, Base base);

bool is_direction_control(char32_t c);

} // namespace pool_platform::bidi
