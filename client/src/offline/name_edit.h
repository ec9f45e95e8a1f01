#pragma once
// The editing state behind the offline name fields (party groups and players,
// practice layouts): the text so far and the on-screen keyboard's two toggles.

#include <cstddef>
#include <string>
#include <string_view>

namespace pool_client::practice {

// Keys of the on-screen keyboard: a character, or a control key above the Unicode range.
namespace key {
inline constexpr char32_t BACK = 0x110000;
inline constexpr char32_t SHIFT = 0x110001;
inline constexpr char32_t LANG = 0x110002; // Latin / Cyrillic rows
inline constexpr char32_t SPACE = 0x110003;
inline constexpr char32_t DONE = 0x110004;
} // namespace key

struct NameEdit {
    std::string text;     // UTF-8
    std::size_t max = 20; // characters: 20 for a layout, 16 for party names
    bool latin = true;    // the keyboard shows the Latin rows
    bool shift = false;   // the next letter from the keyboard is upper case

    // Appends one typed character when names allow it; true when appended.
    bool type_char(char32_t c);
    // Applies one key of the on-screen keyboard; true only for Done.
    bool press(char32_t key);
};

// Letters, digits and the few signs names may hold.
bool allowed(char32_t c);
// Unicode scalar values in UTF-8 text (bytes that are not continuation bytes).
std::size_t chars(std::string_view text);

} // namespace pool_client::practice
