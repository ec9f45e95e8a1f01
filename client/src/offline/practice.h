#pragma once
// The practice table's screen state: a free table without opponent or rules,
// its saved layouts and the overlays' small states.

#include "client/src/app/settings.h"
#include "client/src/offline/layouts.h"
#include "client/src/offline/name_edit.h"
#include "client/src/table/play.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool_client::practice {

// Press-and-drag of the layouts list.
struct ListDrag {
    float start_y = 0.0f;
    float start_scroll = 0.0f;
    std::uint8_t phase = 2; // 0 pressed, 1 dragging, 2 idle
};

struct Practice {
    play::Play play;            // its practice flag is set
    std::vector<Saved> layouts; // newest first
    std::optional<NameEdit> edit;
    // One message for the player; the controller moves it into the toast slot.
    std::optional<std::pair<std::string, bool>> note;
    settings::Settings settings; // the copy the aim-settings panel edits
    std::optional<std::size_t> delete_armed;
    float scroll = 0.0f;
    ListDrag list_drag;
    std::array<bool, 2> slider_held{}; // fine aim, cue turn
    bool list_open = false;
    bool panel_open = false;
    bool panel_press = false;

    // A racked table with the cue ball behind the head string; `now` is the frame
    // clock.
    static Practice create(double now, std::vector<Saved> layouts);

    // Writes every layout. Written: the note is `ok_text` when given, else none.
    // Not written: the save-failure note. The list in memory stays either way.
    void save_list(std::optional<std::string_view> ok_text);
    // The store rule of a confirmed Save: the table's balls under the trimmed name,
    // newest first, replacing a layout of exactly that name; then written, and the
    // layouts modal and the name entry close.
    void store_layout(std::string_view text);
};

} // namespace pool_client::practice
