#pragma once
// The game-code pad: four digits from the keyboard or the on-screen keypad to
// join a friend's private game.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/screens.h"

#include <string_view>

namespace pool_client::screens {

// `typed` is the text typed since the last frame, in order.
void code_screen(Act& out, const ui::Font& font, const Layout& layout, CodeView& view, double now,
                 const ui::Input& in, std::u32string_view typed);

} // namespace pool_client::screens
