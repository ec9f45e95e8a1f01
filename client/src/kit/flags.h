#pragma once
// Country flags cut out of the one embedded atlas: 16 x 16 cells of 48 x 38
// pixels, cell i holding the flag of country number i at (2, 2), 44 x 33.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/src/result.h"
#include "platform/src/types.h"

namespace pool_client::flags {

inline constexpr float CELL_W = 48, CELL_H = 38, FLAG_W = 44, FLAG_H = 33, INSET = 2;

// Checks the atlas and takes it for this thread, once; it is decoded when
// a flag is first drawn.
pool_core::Status init();
bool ready();
// Lets the decoded atlas go with the window it was made for: its texture keeps
// no pixels for a later window. The next flag drawn decodes it again.
void forget_texture();
// The country number of an exact two-letter code.
std::optional<std::uint8_t> index(std::string_view code);
// The flag's part of the atlas, in atlas pixels.
pool_platform::Rect source(std::uint8_t number);
// Draws the flag with a dark one-pixel edge; nothing for an unknown code.
void draw(std::string_view code, pool_platform::Rect r, float alpha);

} // namespace pool_client::flags
