#pragma once
// Small friends pieces other screens share: a player row's face and the
// pulsing plus button that asks a match's opponent to be friends.
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "client/src/table/view.h"
#include "core/src/proto_lobby.h"

#include <optional>
#include <string_view>

namespace pool_client::friends {

// Photo with an optional status dot, flag, nickname, ring and the level line,
// inside `row` up to `right`, where the caller's buttons begin; in Arabic the
// face is mirrored inside the row and the buttons end at `right`. `u` is the
// lobby unit F.
void face(const ui::Font& font, const ui::Rect& row, const pool_core::proto::Friend& who,
          const std::optional<ui::Color>& dot, std::string_view status, float right, bool bright,
          float u);
// The plus button centred at (x, y); true when tapped.
bool plus(float x, float y, float radius, float hit, const ui::Input& in);
// Where the rival's plus stands: just past the end of the top bar on the side
// of the card it belongs to, left or right.
ui::Vec2 rival_plus_at(const view::Layout& l, bool left);
// The plus beside seat `rival`'s card on a match's top bar; true when tapped.
bool rival_plus(const view::Layout& l, std::size_t rival, const ui::Input& in);

} // namespace pool_client::friends
