#pragma once
// Small helpers for the controller's diagnostic lines.
#include "platform/src/log.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace pool_client::diag {

inline void line(std::string_view text) {
    pool_platform::log::line(text);
}

// A number with a fixed count of decimals ("{:.N}").
inline std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

inline std::string num(std::int64_t v) {
    return std::to_string(v);
}

// "Some(n)" or "None", as debug forms print an optional number.
template <class T> std::string opt(const std::optional<T>& v) {
    return v ? "Some(" + std::to_string(*v) + ")" : "None";
}

} // namespace pool_client::diag
