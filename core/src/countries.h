#pragma once
// The country table: codes, names in the six interface languages and per-language orders.
// A country's number is its index in CODES.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pool_core::countries {

inline constexpr std::size_t COUNT = 249;
// Russian, English, Chinese, Spanish, French, Arabic.
inline constexpr std::size_t LANGUAGES = 6;

// ISO 3166-1 alpha-2 codes in lower case, ascending byte order.
extern const std::array<std::string_view, COUNT> CODES;
// NAMES[country][language].
extern const std::array<std::array<std::string_view, LANGUAGES>, COUNT> NAMES;
// ORDER[language]: the country numbers sorted by their name in that language.
extern const std::array<std::array<std::uint16_t, COUNT>, LANGUAGES> ORDER;

} // namespace pool_core::countries
