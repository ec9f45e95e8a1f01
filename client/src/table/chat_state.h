#pragma once
// The in-match chat's state: what the panel shows and what the server said
// last. The match controller owns one per match; its message handler writes
// the incoming half here, and the chat panel draws from it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
};

// Characters (Unicode scalar values) in a text.
std::size_t chars(std::string_view s);
// "Next message in 0:42" style countdown of a cooldown ending at `until`.
std::string countdown(double until, double now);

// How long a bubble shows: 5 s for a sticker, else by the length of the text.
double bubble_life(bool sticker, std::string_view text);

} // namespace pool_client::chat
