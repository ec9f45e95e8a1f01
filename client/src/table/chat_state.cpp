/*
 * Holds the match chat's state transitions: what the player may type, and how the server's answers
 * change the panel. An echo becomes a bubble for its seat, while a cooldown or a refusal sets or
 * clears a deadline and opens the panel again. Deadlines are absolute times in seconds, so callers
 * must pass `now` from one clock throughout.
 */
#include "client/src/table/chat_state.h"

#include <algorithm>
#include <cmath>

#include "client/src/kit/text.h"
#include "core/src/proto_text.h"
#include "core/src/utf8.h"

namespace pool_client::chat {

namespace {

constexpr text::Row NEXT = {"Следующее через {}",      "Next message in {}",
                            "下一条消息：{}",          "Siguiente mensaje en {}",
                            "Message suivant dans {}", "الرسالة التالية بعد {}"};

} // namespace

std::size_t chars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string countdown(double until, double now) {
    // Rounding up keeps 0:00 from showing while time is left: 61.2 s gives 62, shown as 1:02. A
    // deadline already past is clamped to 0:00.
    const auto s = static_cast<std::int64_t>(std::ceil(until - now));
    const std::int64_t m = std::max<std::int64_t>(s, 0) / 60, r = std::max<std::int64_t>(s, 0) % 60;
    std::string time = std::to_string(m);
    time.append(r < 10 ? ":0" : ":").append(std::to_string(r));
    return text::fill(text::pick(NEXT), {std::string_view(time)});
}

bool Chat::type_char(char32_t c) {
    if (!pool_core::proto::chat_char(c) || chars(typed) >= MAX_TYPED) return false;
    if (c == U' ' && (typed.empty() || typed.back() == ' ')) return false;
    typed += pool_core::utf8::encode(std::u32string_view(&c, 1));
    return true;
}

Bubble Bubble::still(std::string_view text) {
    Bubble b;
    b.text = std::string(text);
    b.until = FOREVER;
    return b;
}

Chat Chat::fresh(bool russian) {
    Chat c;
    c.latin = !russian;
    return c;
}

double bubble_life(bool sticker, std::string_view text) {
    if (sticker) return 5.0;
    // 20 characters give 4.4 s; up to 14 stay at the 4 s floor, and 86 or more reach the 9 s cap.
    return std::clamp(0.07 * static_cast<double>(chars(text)) + 3.0, 4.0, 9.0);
}

void Chat::heard(std::uint8_t seat, std::uint8_t own, std::optional<std::uint8_t> sticker,
                 std::string text, double now) {
    const std::uint8_t s = seat % 2;
    const double life = bubble_life(sticker.has_value(), text);
    Bubble b;
    b.text = std::move(text);
    b.until = now + life;
    b.sticker = sticker;
    bubbles[s] = std::move(b);
    if (s == own) {
        // The player's own echo means the line arrived, so nothing is kept to hand back later.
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
    // The last line sent returns only to an empty field, so newer typing is not overwritten. The
    // exchange also empties last_sent, so the line cannot come back twice.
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
