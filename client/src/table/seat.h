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

// The account a seat is taken under, in an entry of its own beside the seat:
// its friend code, or "-" for a guest.
inline constexpr std::string_view OWNER = "seat-owner";
// `code`: the account's friend code, "" for a guest. None, or a code that is
// not 1 to 64 ASCII letters or digits, removes the entry: the seat then reads
// as one that does not say.
bool save_owner(std::optional<std::string_view> code);
// The friend code the seat was taken under, "" for a guest; none when the
// entry is missing or malformed (a seat kept before owners were).
std::optional<std::string> load_owner();

// Removes the seat and its owner.
void remove();

} // namespace pool_client::seat
