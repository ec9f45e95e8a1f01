#pragma once
// The practice table's screen state: a free table without opponent or rules,
// its saved layouts and the overlays' small states.

#include "client/src/kit/act.h"
#include "client/src/kit/settings.h"
#include "client/src/kit/ui.h"
#include "client/src/offline/layouts.h"
#include "client/src/offline/name_edit.h"
#include "client/src/offline/tutor.h"
#include "client/src/table/play.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool_client::balls {
struct BallArt;
}
namespace pool_client::view {
struct Layout;
}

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
    std::optional<tutor::Tutor> tutor;
    std::optional<std::size_t> delete_armed;
    float scroll = 0.0f;
    ListDrag list_drag;
    std::array<bool, 2> slider_held{}; // fine aim, cue turn
    bool list_open = false;
    bool panel_open = false;
    bool panel_press = false;
    bool preview = false; // a preview's layouts live in memory only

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
    // Whether the press now held (or just released) began on the aim-settings panel.
    bool on_aim_panel(const view::Layout& l, const ui::Input& in);
    // Takes the last shot back; a note when there is none.
    void undo();
};

// The top bar, tray, held ball, aim-settings panel, layouts modal and name entry.
// `dragged`: a ball is carried by hand and has moved. `art` may be absent (no window).
screens::Act overlay(const ui::Font& font, balls::BallArt* art, const view::Layout& l, Practice& p,
                     bool dragged, float wheel, double now, const ui::Input& in);

// A preview scene for screenshots.
void sample(Practice& p, std::string_view scene);

} // namespace pool_client::practice
