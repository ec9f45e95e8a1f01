#pragma once
// Party groups: named circles of up to 12 players who take turns on one device,
// their rotation queue, pairing formats, history and standings, and the file
// "crews.json" that keeps them.

#include "client/src/offline/party.h"
#include "core/src/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool_client::party {

// "8-Ball", "9-Ball", "Kids table" in the interface language.
std::string_view name(Kind kind);
// How the next pair is chosen: winner stays on, round robin, or the players pick.
enum class Format : std::uint8_t { King, Round, Pick };
// Why a name was refused, in the order the checks run.
enum class Refuse : std::uint8_t { Empty, Taken, Full };

inline constexpr std::size_t MAX_CREWS = 20;
inline constexpr std::size_t MAX_PLAYERS = 12;
inline constexpr std::size_t MAX_HISTORY = 300;
inline constexpr std::size_t MAX_NAME = 16;
// A full file is under 1 MB; anything far larger is refused before parsing, so a
// hostile file cannot make the reader hold gigabytes of parsed values.
inline constexpr std::size_t MAX_FILE = 4 << 20;

// One finished game; `won` is 0 when `a` won, 1 when `b` won.
struct Rec {
    std::int64_t at = 0; // Unix seconds
    std::string a;       // seat 0, the breaker
    std::string b;
    std::uint8_t won = 0;
    Kind kind = Kind::Eight;
    friend bool operator==(const Rec&, const Rec&) = default;
};

struct Standing {
    std::string name;
    std::uint32_t wins = 0;
    std::uint32_t losses = 0;
    friend bool operator==(const Standing&, const Standing&) = default;
};

using Pair = std::pair<std::string, std::string>;

struct Crew {
    std::string name;
    std::vector<std::string> players; // in the order they joined
    Kind kind = Kind::Eight;
    Format format = Format::King;
    std::vector<std::string> queue; // every player exactly once
    std::int64_t round_at = 0;      // games at or after it belong to the current round
    std::vector<Rec> history;       // oldest first

    std::optional<Refuse> add(std::string_view name);
    // Every name exactly equal to `old` becomes `to`, history included; the caller
    // has checked `to`.
    void rename(std::string_view old, std::string_view to);
    // Takes a player out; their games stay in the history.
    void remove(std::string_view name);
    void sync_queue();
    void record(std::string_view a, std::string_view b, std::uint8_t won, Kind kind,
                std::int64_t at);
    std::uint32_t pair_games(std::string_view a, std::string_view b) const;
    // (wins of a, wins of b) over the given games between a and b.
    static std::pair<std::uint32_t, std::uint32_t> h2h(std::span<const Rec> games,
                                                       std::string_view a, std::string_view b);
    // Every pair (i, j) of players with i < j, in order.
    std::vector<Pair> pairs() const;
    // The first of the pair breaks.
    std::optional<Pair> next_pair() const;
    std::vector<Standing> standings() const;

    friend bool operator==(const Crew&, const Crew&) = default;
};

bool name_ok(std::string_view name);
// Equal after full lower-casing.
bool same(std::string_view a, std::string_view b);
// A new group at the front of the list.
std::optional<Refuse> create(std::vector<Crew>& crews, std::string_view name);

// The file. `read` is strict about the document and drops single bad groups and
// games; `write` writes the list as held.
struct Read {
    std::vector<Crew> crews; // the groups kept, at most 20
    std::size_t listed = 0;  // groups in the document
    bool dropped = false;    // groups or games were left out
};
pool_core::Result<Read> read(std::string_view text);
std::string write(const std::vector<Crew>& crews);

inline constexpr std::string_view FILE_NAME = "crews.json";

// The groups of the device; problems give an empty or shortened list, with a line on
// standard error, and a damaged file is first copied aside.
std::vector<Crew> load();
// Writes the whole list; false when it could not be stored (the store says why).
bool save(const std::vector<Crew>& crews);

} // namespace pool_client::party
