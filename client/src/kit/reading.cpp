/*
 * Mirrors the segmented control for Arabic by reversing the labels and the selected index, then
 * maps the chosen index back to the caller's order.
 */
#include "client/src/kit/reading.h"

#include <vector>

namespace pool_client::ui {

std::optional<std::size_t> segmented_read(const Font& font, const Rect& r,
                                          std::span<const std::string_view> labels,
                                          std::size_t selected, const Input& in) {
    const std::size_t n = labels.size();
    if (!arabic() || n == 0) return segmented(font, r, labels, selected, in);
    const std::vector<std::string_view> shown(labels.rbegin(), labels.rend());
    // With three labels, 0 becomes 2; an index past the end stays past the end.
    const std::size_t flipped = selected < n ? n - 1 - selected : selected;
    const auto chosen = segmented(font, r, shown, flipped, in);
    if (!chosen) return std::nullopt;
    return n - 1 - *chosen;
}

} // namespace pool_client::ui
