#pragma once
// The party screen's state and what the controller does with it: the groups of
// the device, which page is shown, the open entry, sheet and confirmation, and on
// the game page the running match. Only "crews.json" outlives the view.

#include "client/src/kit/act.h"
#include "client/src/kit/ui.h"
#include "client/src/offline/crew.h"
#include "client/src/offline/name_edit.h"
#include "client/src/offline/party.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool_client::party {

enum class PartyPage : std::uint8_t { List, Group, History, Game };

// What a name entry names; `old` is the player's name for `RenamePlayer`.
struct NameTarget {
    enum class Kind : std::uint8_t { NewGroup, RenameGroup, AddPlayer, RenamePlayer };
    Kind kind = Kind::NewGroup;
    std::string old;
};

struct Naming {
    practice::NameEdit edit;
    std::optional<std::string> error; // the refusal shown under the field
    NameTarget target;
};

struct Confirm {
    enum class Kind : std::uint8_t { DeleteGroup, RemovePlayer };
    Kind kind = Kind::DeleteGroup;
    std::string player; // for `RemovePlayer`
};

struct PartyView {
    PartyPage page = PartyPage::List;
    std::unique_ptr<Match> match; // held only on the game page
    std::vector<Crew> crews;      // the most recently created or played first
    std::vector<std::string> picked;
    std::optional<Naming> naming;
    std::optional<std::string> sheet;
    std::optional<std::pair<std::string, bool>> note; // the next toast
    std::optional<Confirm> confirm;
    std::size_t selected = 0;
    bool dragging = false;
    float press_y = 0;
    float press_scroll = 0;
    float scroll = 0;
    bool preview = false; // a preview's groups live in memory only

    // A fresh view over the device's groups, on the list page.
    static PartyView open();
    // The running match's table, while one is played.
    play::Play* running() { return match ? &match->play : nullptr; }

    // A game of the selected group, `a` breaking; `Act::PartyStart`, or `Act::None`
    // when no group is selected. Any running match is dropped unrecorded.
    screens::Act start(std::string a, std::string b, double now);
    // As `start`, with the game's seed given.
    screens::Act start_seeded(std::string a, std::string b, double now, std::uint64_t seed);
    // Drops the running match unrecorded and goes back to the group page.
    void quit_game();
    // Opens the name entry (replacing any open one).
    void begin_naming(NameTarget target, std::string_view text);
    // Records a decided game once its last shot has come to rest; every frame.
    void settle();
    // As `settle`, stamping the game with `at` (Unix seconds).
    void settle_at(std::int64_t at);
    // Writes every group; a failure leaves a note for the toast.
    void save();

private:
    void reset_scroll();
};

// Scrolls the one list of the current page by press-and-drag and the wheel
// (`wheel` in notches, positive towards the first row); true while the press has
// moved far enough to be a drag, so releasing it must not tap a row.
bool drag_list(PartyView& v, const ui::Rect& list, std::size_t rows, float row_h, float wheel,
               bool active, float unit, const ui::Input& in);

// "DD.MM" of a game's time as a UTC calendar date, the same in every language.
std::string day_month(std::int64_t at);

// The wall clock in Unix milliseconds, never before 1970.
std::int64_t unix_ms();

} // namespace pool_client::party
