#pragma once
// The in-match chat: what the panel shows and what the server said last.
// The match controller owns one per match; its message handler writes the
// incoming half here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/src/kit/parts.h"
#include "core/src/proto_out.h"
#include "platform/src/text.h"
#include "platform/src/types.h"

namespace pool_client::view {
struct Layout;
}

namespace pool_client::chat {

// Longest typed line, in characters.
inline constexpr std::size_t MAX_TYPED = 80;
// Never-ending: a bubble made for a still preview.
inline constexpr double FOREVER = 1.7976931348623157e308;

struct Bubble {
    std::string text; // empty for a sticker
    double until = 0.0;
    std::optional<std::uint8_t> sticker;
    // The text's lines, wrapped once for the width and size they were made at.
    std::vector<std::string> lines;
    float widest = 0;
    float wrapped_width = -1;
    std::uint16_t wrapped_px = 0;

    // A bubble that never expires.
    static Bubble still(std::string_view text);
};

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

// The five quick phrases, sent as they stand in every language.
inline constexpr std::array<std::string_view, 5> PHRASES = {"SIX SEVEEEN", "Let him cook", "W shot",
                                                            "Locked in", "I'm cooked"};
// Local cooldowns after a sticker and after a line.
inline constexpr double STICKER_WAIT_S = 3.0;
inline constexpr double SAY_WAIT_S = 60.0;

struct Chat {
    std::string typed;
    std::array<std::optional<Bubble>, 2> bubbles{};
    std::string last_sent;
    std::optional<std::pair<std::string, double>> notice; // text, shown until
    double sticker_until = 0.0;
    double say_until = 0.0;
    bool open = false;
    bool typing = false;
    bool muted = false;
    bool reported = false;
    bool unread = false;
    bool latin = true;
    bool shift = true;
    bool armed = false;
    bool stickers_only = false;

    // A fresh chat; the on-screen keyboard starts in Cyrillic for Russian.
    static Chat fresh(bool russian);

    // The echo of a line or sticker: the bubble of `seat` for a while.
    void heard(std::uint8_t seat, std::uint8_t own, std::optional<std::uint8_t> sticker,
               std::string text, double now);
    // The server's cooldown: for typed lines, the unsent line comes back.
    void wait(bool text, std::uint64_t ms, double now);
    // The server refused a typed line.
    void refused_line(std::string notice, double now, bool kids);

    // Appends one typed character when the chat's rules allow it.
    bool type_char(char32_t c);
    // One frame of the chat over the table: bubbles, button, panel or typing
    // view. `live` while the match is undecided; `pots` while the potted list
    // shows. Returns the messages the player's actions produced.
    std::vector<pool_core::proto::ToServer> frame(const pool_platform::text::Font& font,
                                                  const view::Layout& l, std::uint8_t seat,
                                                  bool live, bool pots, double now);
};

// The chat button beside the table menu button.
Rect button_rect(const view::Layout& l);
PanelGeo panel_geo(const view::Layout& l, bool stickers_only);
// The typing view's keyboard along the bottom, twelve keys across, five rows.
screens::KeyGrid key_grid(const view::Layout& l);
// The six-seven effect: a turning rainbow around the cushion noses while
// now < `until`.
void egg(const view::Layout& l, double until, double now);
// Characters (Unicode scalar values) in a text.
std::size_t chars(std::string_view s);
// "Next message in 0:42" style countdown of a cooldown ending at `until`.
std::string countdown(double until, double now);

// How long a bubble shows: 5 s for a sticker, else by the length of the text.
double bubble_life(bool sticker, std::string_view text);

} // namespace pool_client::chat
