#pragma once
// The in-match chat panel: bubbles, the chat button, the panel with stickers
// and quick phrases, and the typing view, drawn over the table from the
// match's chat state.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/src/kit/parts.h"
#include "client/src/table/chat_state.h"
#include "core/src/proto_out.h"
#include "platform/src/text.h"
#include "platform/src/types.h"

namespace pool_client::view {
struct Layout;
}

namespace pool_client::chat {

using Rect = pool_platform::Rect;

// The panel's rectangles (x, y, width, height), built each frame it is open.
struct PanelGeo {
    std::array<Rect, 8> stickers{};
    std::vector<Rect> phrases; // none in stickers-only mode
    Rect panel;
    Rect close;
    std::optional<Rect> write; // none in stickers-only mode
    Rect mute;
    Rect report;
};

// One frame of the chat over the table: bubbles, button, panel or typing
// view. `live` while the match is undecided; `pots` while the potted list
// shows. Returns the messages the player's actions produced.
std::vector<pool_core::proto::ToServer> frame(Chat& c, const pool_platform::text::Font& font,
                                              const view::Layout& l, std::uint8_t seat, bool live,
                                              bool pots, double now);

// The chat button beside the table menu button.
Rect button_rect(const view::Layout& l);
PanelGeo panel_geo(const view::Layout& l, bool stickers_only);
// The typing view's keyboard along the bottom, twelve keys across, five rows.
screens::KeyGrid key_grid(const view::Layout& l);
} // namespace pool_client::chat
