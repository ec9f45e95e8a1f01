#pragma once
// The layers every played table draws over its scene: the settings panel,
// the tool buttons and the table menu. The online match and the party game
// call the same pieces; each decides what Leave means.
#include "client/src/app/lib.h"
#include "client/src/table/tools.h"

#include <optional>
#include <string_view>

namespace pool_client::tabletop {

// The match's settings panel while it is open: its request for the frame
// (Back closes it; only SaveControls goes on). None while no panel is open.
std::optional<screens::Act> settings_panel(Client& c, const ui::Font& font, play::Play& p,
                                           const ui::Input& in, double now);

// The tool buttons, live while the table menu and its confirmation are shut;
// a pressed tool becomes the frame's tool request. `blocked`: something above
// the table owns the pointer.
void tool_buttons(Client& c, const ui::Font& font, const view::Layout& l, const play::Play& p,
                  bool blocked);

// The table menu with its shot-lines row offered when the match allows lines.
std::optional<tools::MenuPick> menu(const Client& c, const ui::Font& font, const view::Layout& l,
                                    play::Play& p, bool enabled, std::string_view leave_note);

// The picks every table treats alike: Settings opens the panel, Sound toggles,
// Shot lines stores its tool request. Leave is the caller's and gives none here.
screens::Act on_pick(Client& c, play::Play& p, tools::MenuPick pick);

// The played table on the screen (an online match or a party game), if any.
play::Play* played(Client& c);

} // namespace pool_client::tabletop
