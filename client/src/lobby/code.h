#pragma once
// The game-code pad: four digits from the keyboard or the on-screen keypad to
// join a friend's private game.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/screens.h"
#include "platform/src/window.h"

#include <span>

namespace pool_client::screens {

// `keys` are the frame's key presses and typed characters, in order.
void code_screen(Act& out, const ui::Font& font, const Layout& layout, CodeView& view, double now,
                 const ui::Input& in, std::span<const pool_platform::input::Stroke> keys);

} // namespace pool_client::screens
