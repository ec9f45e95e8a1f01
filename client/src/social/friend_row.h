#pragma once
// Small friends pieces other screens share: a player row's face, the own
// friend-code chip, the QR overlay of the invite link and the pulsing plus
// button that asks a match's opponent to be friends.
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
// The own friend code as a chip that copies it (share id 1).
void id_chip(const ui::Font& font, const ui::Rect& r, std::string_view code, float u,
             const ui::Input& in);
// The invite link's QR code over the whole window; true asks the caller to close it.
bool qr_overlay(const ui::Font& font, const screens::Layout& layout, std::string_view code,
                const ui::Input& in);
// The plus button centred at (x, y); true when tapped.
bool plus(float x, float y, float radius, float hit, const ui::Input& in);
// The plus at the photo of seat `rival`'s card on a match's top bar; true when
// tapped.
bool rival_plus(const view::Layout& l, std::size_t rival, const ui::Input& in);

} // namespace pool_client::friends
