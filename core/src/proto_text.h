#pragma once
// Rules for text that players supply, the same as the server applies: nicknames, chat lines,
// friend codes, country codes and avatar keys. All are pure; a refusal is none or false.

#include <optional>
#include <string>
#include <string_view>

namespace pool_core::proto {

// Crockford Base32: digits and upper-case letters without I, L, O and U.
inline constexpr std::string_view FRIEND_CODE_ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

bool nick_ok(std::string_view text);
// The line with white space runs joined to single spaces; none when it is empty, longer than
// 80 characters, holds a refused character or a link.
std::optional<std::string> chat_clean(std::string_view text);
bool chat_char(char32_t c);
// The six-character code: case, separators and look-alike letters forgiven.
std::optional<std::string> friend_code_clean(std::string_view text);
// "7K3M9Q" as "7K3-M9Q"; any other text unchanged.
std::string friend_code_show(std::string_view text);
// The table's own copy of a country code, the empty code for the empty text, else none.
std::optional<std::string_view> flag_of(std::string_view text);
bool avatar_key_ok(std::string_view text);

} // namespace pool_core::proto
