#pragma once
// The diagnostic line: every module writes its diagnostics here, one line each,
// to standard error.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace pool_platform::log {

// Writes `text` and a newline in one piece, so lines of several threads never
// interleave; control characters (C0, DEL, C1, the line and paragraph
// separators and the direction marks, embeddings, overrides and isolates) are
// escaped, so one call is always one line that reads as written.
void line(std::string_view text);

// For a process ending inside a signal handler: the pieces and a newline in
// one write, unescaped (texts from the code only), taking no lock and no
// memory; async-signal-safe. At most 511 bytes; the rest is cut.
void line_now(std::initializer_list<const char*> pieces);

// The text as line() writes it, without the newline.
std::string escape(std::string_view text);

// Lines of one kind that a peer can set off at its own pace (one per server
// message, say) stay few: while a Burst lives, the lines its thread writes
// count against its kind, at most BURST_LINES a second; the rest are left out
// and one line later says how many.
inline constexpr int BURST_LINES = 5;
class Burst {
public:
    explicit Burst(std::string_view kind);
    ~Burst();
    Burst(const Burst&) = delete;
    Burst& operator=(const Burst&) = delete;

private:
    std::string kind_;
    const std::string* outer_;
};
// Writes the count of every kind whose second is over with lines left out. The
// frame loop calls it, so the count comes even when the burst stops.
void tick();
// Tests move the bursts' clock (seconds); null restores the steady clock. The
// counts still owed are written first: every kind starts afresh on the new clock.
void set_clock(double (*now)());

namespace detail {
struct Lines;
}

// For tests, which read their own lines whatever other threads write: while a
// Sink lives, the lines of the thread that made it, and of the threads started
// from there (platform/thread), collect in it instead of going to standard
// error. Made and dropped on one thread, innermost first.
class Sink {
public:
    Sink();
    ~Sink();
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    // The lines collected since the last take.
    std::string take();

private:
    std::shared_ptr<detail::Lines> lines_;
    detail::Lines* outer_;
};

namespace detail {
// The calling thread's sink, if any, for a thread it starts.
std::shared_ptr<Lines> sink();
// A started thread writes to its starter's sink while this lives. The thread's
// own pointer is a plain one: a thread-local with a destructor has every thread
// register it with the loader as it starts, which a link thread may be doing
// while the process ends.
class Adopted {
public:
    explicit Adopted(std::shared_ptr<Lines> lines);
    ~Adopted();
    Adopted(const Adopted&) = delete;
    Adopted& operator=(const Adopted&) = delete;

private:
    std::shared_ptr<Lines> lines_;
};
} // namespace detail

} // namespace pool_platform::log
