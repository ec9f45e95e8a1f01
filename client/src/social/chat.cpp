#include "client/src/social/chat.h"

#include <algorithm>

namespace pool_client::chat {

namespace {

// Unicode scalar values; a stray continuation byte does not count.
std::size_t scalars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

Bubble Bubble::still(std::string_view text) {
    return Bubble{std::string(text), FOREVER, {}};
}

Chat Chat::fresh(bool russian) {
    Chat c;
    c.latin = !russian;
    return c;
}

double bubble_life(bool sticker, std::string_view text) {
    if (sticker) return 5.0;
    return std::clamp(0.07 * static_cast<double>(scalars(text)) + 3.0, 4.0, 9.0);
}

void Chat::heard(std::uint8_t seat, std::uint8_t own, std::optional<std::uint8_t> sticker,
                 std::string text, double now) {
    const std::uint8_t s = seat % 2;
    const double life = bubble_life(sticker.has_value(), text);
    bubbles[s] = Bubble{std::move(text), now + life, sticker};
    if (s == own) {
        last_sent.clear();
    } else if (!open) {
        unread = true;
    }
}

void Chat::wait(bool text, std::uint64_t ms, double now) {
    const double until = now + static_cast<double>(ms) / 1000.0;
    if (!text) {
        sticker_until = until;
        return;
    }
    say_until = until;
    if (typed.empty()) typed = std::exchange(last_sent, std::string());
    open = true;
    typing = false;
}

void Chat::refused_line(std::string text, double now, bool kids) {
    say_until = 0.0;
    if (typed.empty()) typed = std::exchange(last_sent, std::string());
    notice = std::pair{std::move(text), now + 6.0};
    open = true;
    typing = !kids;
}

} // namespace pool_client::chat
