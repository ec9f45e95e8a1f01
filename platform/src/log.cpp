/*
 * Escapes diagnostic lines, limits their rate by kind and writes them to standard error or to a
 * collecting sink. line takes a text through escape, then under LINE_LOCK through the burst count
 * to put, which picks the destination. Which kind and which sink apply is held in thread-local
 * pointers that Burst, Sink and Adopted set and reset, while the counts, the clock and the
 * collected text are shared under the lock. line_now goes past all of this and writes straight
 * out.
 */
#include "platform/src/log.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#if !defined(_WIN32)
#include <cerrno>
#include <unistd.h>
#endif

namespace pool_platform::log {

namespace detail {
// Shared ownership lets a started thread keep the text buffer valid after the Sink is gone;
// enable_shared_from_this lets sink() get an owner from the plain thread-local pointer.
struct Lines : std::enable_shared_from_this<Lines> {
    std::string text; // under LINE_LOCK
    bool open = true; // under LINE_LOCK
};
} // namespace detail

namespace {

// Not recursive: code that runs while it is held, a clock given to set_clock included, must not
// call line, tick or Sink::take.
std::mutex LINE_LOCK;

void hex(std::string& out, unsigned v) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    out += "\\x";
    out += DIGITS[(v >> 4) & 0xF];
    out += DIGITS[v & 0xF];
}

// U+200E, U+200F, U+2028 to U+202E and U+2066 to U+2069: invisible, yet they
// break a line or turn the rest of it around in some viewers. Their UTF-8 form
// starts E2 80 or E2 81; the third byte is returned for a match.
int format_mark(std::string_view text, std::size_t i) {
    // All three bytes must be present, so a sequence cut off at the end of the text is no match.
    if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xE2) return -1;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if (b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xA8 && b2 <= 0xAE))) return b2;
    if (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) return b2;
    return -1;
}

// ---- bursts ----

thread_local const std::string* KIND = nullptr;

// One kind's current second: when it began, how many lines went out and how many were held back.
struct Count {
    double start = 0;
    int written = 0;
    std::uint64_t left_out = 0;
};
// Kinds are names from the code (message kinds, areas): a few dozen at most.
std::map<std::string, Count, std::less<>> COUNTS; // under LINE_LOCK
double (*CLOCK)() = nullptr;                      // under LINE_LOCK

// The caller must hold LINE_LOCK, since CLOCK may be changed by set_clock.
double clock_now() {
    if (CLOCK) return CLOCK();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The result goes directly to put, so the kind is escaped here and the notice itself does not
// count against the burst.
std::string left_out_line(std::string_view kind, std::uint64_t n) {
    std::string out = "журнал: строк «";
    out += escape(kind);
    out += "» за секунду сверх ";
    out += std::to_string(BURST_LINES);
    out += ", пропущено: ";
    out += std::to_string(n);
    out += '\n';
    return out;
}

thread_local detail::Lines* SINK = nullptr; // owned by a Sink or an Adopted

// Under LINE_LOCK; whether the text went to standard error.
bool put(const std::string& out) {
    // A thread can outlive the Sink it adopted; once that is closed, its lines fall through to
    // standard error.
    if (SINK && SINK->open) {
        SINK->text += out;
        return false;
    }
    std::fwrite(out.data(), 1, out.size(), stderr);
    return true;
}

} // namespace

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            hex(out, c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // C1 controls (U+0080..U+009F) steer terminals just as well.
            hex(out, static_cast<unsigned char>(text[++i]));
        } else if (const int b = format_mark(text, i); b >= 0) {
            static constexpr char DIGITS[] = "0123456789abcdef";
            // Rebuilds the code point from the UTF-8 bytes. E2 80 AE gives 0x2000 | 0x2E = U+202E,
            // and E2 81 A6 gives 0x2000 | 0x40 | 0x26 = U+2066.
            const unsigned cp = 0x2000u |
                                (static_cast<unsigned char>(text[i + 1]) == 0x81 ? 0x40u : 0u) |
                                (static_cast<unsigned>(b) & 0x3Fu);
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += DIGITS[(cp >> shift) & 0xF];
            // Together with the loop's own step this passes all three bytes.
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void line(std::string_view text) {
    // Done before locking, so other threads do not wait for the escaping.
    std::string out = escape(text);
    out += '\n';
    std::lock_guard lock(LINE_LOCK);
    if (KIND) {
        const double now = clock_now();
        auto it = COUNTS.find(*KIND);
        if (it == COUNTS.end()) it = COUNTS.emplace(*KIND, Count{now, 0, 0}).first;
        Count& n = it->second;
        // A clock that has gone backwards also starts a new second; otherwise the kind could stay
        // muted until the clock caught up.
        if (!(now - n.start < 1.0) || now < n.start) {
            // The old count is written before the reset wipes it, and so stands ahead of the new
            // line.
            if (n.left_out > 0) put(left_out_line(it->first, n.left_out));
            n = Count{now, 0, 0};
        }
        // Of eight lines within a second, five are written and three only counted; the next line
        // of this kind after that second, or tick, reports the three.
        if (n.written >= BURST_LINES) {
            ++n.left_out;
            return;
        }
        ++n.written;
    }
    if (put(out)) std::fflush(stderr);
}

void line_now(std::initializer_list<const char*> pieces) {
    char buf[512];
    std::size_t n = 0;
    // Null pieces are skipped. The bound keeps the last byte of the buffer free for the newline.
    for (const char* p : pieces)
        for (; p && *p && n + 1 < sizeof buf; ++p) buf[n++] = *p;
    buf[n++] = '\n';
#if !defined(_WIN32)
    // write may take only part of the buffer, so the rest is offered again; any error but an
    // interrupt gives up, as there is nowhere left to report it.
    for (std::size_t at = 0; at < n;) {
        const ssize_t w = ::write(2, buf + at, n - at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        at += static_cast<std::size_t>(w);
    }
#else
    std::fwrite(buf, 1, n, stderr);
#endif
}

Burst::Burst(std::string_view kind) : kind_(kind), outer_(KIND) {
    // KIND points into this object, so a Burst must end on the thread that made it, innermost
    // first. A nested one counts lines against its own kind only.
    KIND = &kind_;
}

Burst::~Burst() {
    KIND = outer_;
}

void tick() {
    std::lock_guard lock(LINE_LOCK);
    if (COUNTS.empty()) return;
    const double now = clock_now();
    bool wrote = false;
    for (auto& [kind, n] : COUNTS) {
        // The same test of the second as in line, so both agree on when it is over.
        if (n.left_out == 0 || (now - n.start < 1.0 && now >= n.start)) continue;
        wrote |= put(left_out_line(kind, n.left_out));
        // Clearing the count keeps line from reporting it again.
        n = Count{now, 0, 0};
    }
    if (wrote) std::fflush(stderr);
}

void set_clock(double (*now)()) {
    std::lock_guard lock(LINE_LOCK);
    // A second begun on one clock means nothing on another.
    bool wrote = false;
    for (const auto& [kind, n] : COUNTS)
        if (n.left_out > 0) wrote |= put(left_out_line(kind, n.left_out));
    if (wrote) std::fflush(stderr);
    COUNTS.clear();
    CLOCK = now;
}

Sink::Sink() : lines_(std::make_shared<detail::Lines>()), outer_(SINK) {
    SINK = lines_.get();
}

Sink::~Sink() {
    // Waits for any thread that is just adding to this text, so that none appends once the sink is
    // closed.
    std::lock_guard lock(LINE_LOCK);
    lines_->open = false; // threads started meanwhile write to standard error again
    SINK = outer_;
}

std::string Sink::take() {
    std::lock_guard lock(LINE_LOCK);
    // Leaves the buffer empty, so each line is handed out once.
    return std::exchange(lines_->text, {});
}

namespace detail {

// Must run on the starting thread, because SINK in the new thread is still null.
std::shared_ptr<Lines> sink() {
    return SINK ? SINK->shared_from_this() : nullptr;
}

// A null pointer is fine here: the thread then writes to standard error.
Adopted::Adopted(std::shared_ptr<Lines> lines) : lines_(std::move(lines)) {
    SINK = lines_.get();
}

Adopted::~Adopted() {
    // Cleared before lines_ gives up its share, so SINK is not left pointing at freed memory.
    SINK = nullptr;
}

} // namespace detail

} // namespace pool_platform::log
