#pragma once
// Square crop of an 8-bit picture resampled by area averaging, for the
// profile photo. Pure: no state, no drawing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pool_core::pic {

// `pixels` are interleaved, row-major, top row first, `channels` (1 to 4)
// bytes per pixel. The square (x0, y0, side) may reach outside the picture:
// outside samples repeat the nearest edge. Returns `out` x `out` pixels with
// the same channels, or none for bad arguments (no pixel is read then).
std::optional<std::vector<std::uint8_t>> crop_resize(std::span<const std::uint8_t> pixels,
                                                     std::size_t channels, std::uint32_t width,
                                                     std::uint32_t height, float x0, float y0,
                                                     float side, std::uint32_t out);

} // namespace pool_core::pic
