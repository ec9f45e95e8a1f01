#pragma once
// The remembered seat: the game code and seat token of a running match, kept
// in the data folder so that a restarted client can return to its table.
// The token is a credential: it is never logged.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pool_client::seat {

// The entry's name in the data folder.
inline constexpr std::string_view ENTRY = "seat";
// Read limit: two parts of at most 64 characters and a space, with room for blanks.
inline constexpr std::size_t MAX_ENTRY = 256;

// (code, token) from the entry's text; none unless both parts are 1 to 64
// ASCII letters or digits separated by one space.
std::optional<std::pair<std::string, std::string>> parse(std::string_view text);

bool save(std::string_view code, std::string_view token);
std::optional<std::pair<std::string, std::string>> load();
void remove();

} // namespace pool_client::seat
