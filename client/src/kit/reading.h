#pragma once
// Widgets laid out in reading order: in the Arabic interface their parts run
// from right to left, while the caller keeps its own indices.
#include "client/src/kit/ui.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace pool_client::ui {

// The segmented control with its first segment on the reading side; the
// chosen index is the caller's.
std::optional<std::size_t> segmented_read(const Font& font, const Rect& r,
                                          std::span<const std::string_view> labels,
                                          std::size_t selected, const Input& in);

} // namespace pool_client::ui
