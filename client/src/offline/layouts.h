#pragma once
// Saved ball layouts of the practice table and their file "layouts.json".

#include "core/src/geom.h"
#include "core/src/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool_client::practice {

// One saved layout. `balls` holds 16 slots for every layout this program makes; a
// file may hold other counts, which `sane` refuses.
struct Saved {
    std::string name;
    std::vector<std::optional<pool_core::geom::V2>> balls;
    friend bool operator==(const Saved&, const Saved&) = default;
};

inline constexpr std::size_t MAX_LAYOUTS = 30;
inline constexpr std::size_t MAX_LAYOUT_NAME = 20;
// The program writes at most about 25 kB; far larger files are refused unparsed.
inline constexpr std::size_t MAX_LAYOUTS_FILE = 1 << 20;
inline constexpr std::string_view LAYOUTS_FILE = "layouts.json";

// A loaded layout the table can take: a name, 16 slots, the cue ball, every ball on
// the bed.
bool sane(const Saved& s);

struct Layouts {
    std::vector<Saved> kept; // the sane ones in file order, at most 30
    std::size_t listed = 0;  // layouts in the document
};
// Strict about the document, dropping single layouts that are not sane.
pool_core::Result<Layouts> read_layouts(std::string_view text);
std::string write_layouts(const std::vector<Saved>& layouts);

// The saved layouts of the device: the sane ones, at most 30. Problems give an empty
// or shorter list with a line on standard error; a damaged file is first copied aside.
std::vector<Saved> load();
// Writes the whole list; false when it could not be stored (the store says why).
bool save_layouts(const std::vector<Saved>& layouts);

// "Layout {n}" in the interface language, without isolate marks around the number.
std::string numbered(std::uint32_t n);
// The first `numbered` name that no layout holds exactly.
std::string next_name(const std::vector<Saved>& layouts);
// "Layout saved".
std::string_view layout_saved();

// Whether the name entry may store under `text`: a name remains after trimming and
// there is room, or a layout of exactly that name will be replaced.
bool may_store(const std::vector<Saved>& layouts, std::string_view text);
// Stores the table's slots under the trimmed `text`, newest first, replacing a layout
// of exactly that name. The caller writes the list.
void store(std::vector<Saved>& layouts, std::string_view text, const pool_core::geom::Slots& balls);

} // namespace pool_client::practice
