#pragma once
// Unicode scalar values of UTF-8 text and the few character properties the text rules need.

#include "core/src/utf8.h"

#include <string>
#include <string_view>

namespace pool_core::ucd {

inline constexpr char32_t REPLACEMENT = utf8::REPLACEMENT;

// Whether the bytes are well-formed UTF-8.
bool valid(std::string_view text);
// The text without leading and trailing White_Space characters; a malformed
// sequence counts as text, never as space.
std::string_view trim(std::string_view text);

// The White_Space property.
bool is_white_space(char32_t c);
// Alphabetic, or a numeric general category (Nd, Nl, No).
bool is_alphanumeric(char32_t c);
// Appends the full, context-free lower-case mapping of c (U+0130 gives two characters).
void append_lower(std::u32string& out, char32_t c);
// Appends the full, context-free upper-case mapping of c (U+00DF gives "SS").
void append_upper(std::u32string& out, char32_t c);

} // namespace pool_core::ucd
