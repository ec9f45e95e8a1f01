/*
 * Resamples a square of a picture by averaging the source area under each output pixel.
 * crop_resize first refuses bad arguments, then has axis build one list of source indexes and
 * overlap lengths per output column and another per row. Multiplying a column weight by a row
 * weight gives the covered area, and the sum of those areas normalises each channel.
 */
#include "core/src/pic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pool_core::pic {

namespace {

struct Pair {
    std::uint32_t index;
    float weight;
};

// Casting a float outside the integer's range is undefined behaviour, so NaN becomes 0 and the
// extremes are pinned before the cast.
std::int64_t saturate(float v) {
    if (std::isnan(v)) return 0;
    constexpr float top = 9223372036854775807.0f; // 2^63, the first float past the range
    if (v >= top) return std::numeric_limits<std::int64_t>::max();
    if (v <= -top) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Output pixel i covers the source interval from a to b. With origin 0 and step 1.5, pixel 1
// covers 1.5 to 3 and gets index 1 with weight 0.5 and index 2 with weight 1. The caller must pass
// n above 0, since n - 1 is unsigned.
std::vector<std::vector<Pair>> axis(float origin, std::uint32_t n, float step, std::uint32_t out) {
    std::vector<std::vector<Pair>> table(out);
    for (std::uint32_t i = 0; i < out; ++i) {
        const float a = static_cast<float>(i) * step + origin;
        const float b = static_cast<float>(i + 1) * step + origin;
        const std::int64_t lo = saturate(std::floor(a));
        const std::int64_t hi = saturate(std::ceil(b) - 1.0f);
        // Rounding can leave hi below lo; taking the larger makes sure the loop meets its end
        // value.
        const std::int64_t last = std::max(lo, hi);
        auto& list = table[i];
        for (std::int64_t k = lo;; ++k) {
            const float w =
                std::min(b, static_cast<float>(k) + 1.0f) - std::max(a, static_cast<float>(k));
            if (w > 0) {
                // Positions outside the picture keep their own weight but point at the nearest
                // edge pixel, which is how the edge gets repeated.
                const std::uint32_t at =
                    k < 0 ? 0 : static_cast<std::uint32_t>(std::min<std::int64_t>(k, n - 1));
                list.push_back({at, w});
            }
            // Leaving before the increment keeps k from overflowing when last is the largest
            // 64-bit value.
            if (k == last) break;
        }
    }
    return table;
}

} // namespace

std::optional<std::vector<std::uint8_t>> crop_resize(std::span<const std::uint8_t> pixels,
                                                     std::size_t channels, std::uint32_t width,
                                                     std::uint32_t height, float x0, float y0,
                                                     float side, std::uint32_t out) {
    // Written as a negated comparison so that a NaN side is refused as well.
    if (!(side > 0) || channels < 1 || channels > 4 || width == 0 || height == 0 || out == 0)
        return std::nullopt;
    // Checked sizes: width x height x channels cannot wrap a 64-bit size.
    const std::uint64_t need = static_cast<std::uint64_t>(width) * height * channels;
    if (pixels.size() != need) return std::nullopt;
    // A square wider than four times the picture, or one wholly outside it,
    // is no crop of this picture: refusing it bounds the pairs per pixel.
    const float big = 4.0f * static_cast<float>(std::max(width, height));
    if (!(side <= big) || !std::isfinite(x0) || !std::isfinite(y0)) return std::nullopt;
    if (x0 + side <= 0 || y0 + side <= 0 || x0 >= static_cast<float>(width) ||
        y0 >= static_cast<float>(height))
        return std::nullopt;

    const float step = side / static_cast<float>(out);
    const auto xs = axis(x0, width, step, out);
    const auto ys = axis(y0, height, step, out);

    std::vector<std::uint8_t> result(static_cast<std::size_t>(out) * out * channels);
    std::size_t at = 0;
    for (std::uint32_t y = 0; y < out; ++y) {
        for (std::uint32_t x = 0; x < out; ++x) {
            float acc[4] = {0, 0, 0, 0};
            float sum = 0;
            for (const Pair& py : ys[y]) {
                for (const Pair& px : xs[x]) {
                    const float w = px.weight * py.weight;
                    const std::size_t base =
                        (static_cast<std::size_t>(py.index) * width + px.index) * channels;
                    for (std::size_t c = 0; c < channels; ++c)
                        acc[c] = static_cast<float>(pixels[base + c]) * w + acc[c];
                    sum += w;
                }
            }
            for (std::size_t c = 0; c < channels; ++c) {
                // If float rounding left no overlap at all, this is 0 / 0, and the NaN is stored
                // as 0 below.
                const float q = acc[c] / sum;
                float r = std::isnan(q) ? 0.0f : std::round(q);
                r = std::clamp(r, 0.0f, 255.0f);
                result[at++] = static_cast<std::uint8_t>(r);
            }
        }
    }
    return result;
}

} // namespace pool_core::pic
