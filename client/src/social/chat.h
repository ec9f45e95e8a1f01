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

namespace pool_client::chat {

// Longest typed line, in characters.
inline constexpr std::size_t MAX_TYPED = 80;
// Never-ending: a bubble made for a still preview.
inline constexpr double FOREVER = 1.7976931348623157e308;

struct Bubble {
    std::string text; // empty for a sticker
    double until = 0.0;
    std::optional<std::uint8_t> sticker;

    // A bubble that never expires.
    static Bubble still(std::string_view text);
};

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
};

// How long a bubble shows: 5 s for a sticker, else by the length of the text.
double bubble_life(bool sticker, std::string_view text);

} // namespace pool_client::chat
