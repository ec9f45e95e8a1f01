#pragma once
// The kids lock: the stored record, its PIN hash, the PIN check with its
// growing pause, and the request filter while the lock is armed.
#include "core/src/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool_client::screens {
struct Act;
}

namespace pool_client::kidslock {

struct KidsLock {
    std::uint32_t salt = 0;
    std::uint64_t hash = 0; // 0: no PIN
    bool on = false;
    std::uint8_t fails = 0;
    double until = 0.0; // Unix seconds; the pad is paused before this

    // Only an armed lock restricts anything.
    bool engaged() const { return hash != 0 && on; }
    friend bool operator==(const KidsLock&, const KidsLock&) = default;
};

// 64 passes of FNV-1a 64 over one running state, each over the salt's four
// little-endian bytes and then the digits; never 0.
std::uint64_t pin_hash(std::uint32_t salt, std::string_view digits);

// The sample lock of the preview option: a fixed PIN under a fixed salt,
// armed for 2 and more. A real armed lock is kept as it is.
inline constexpr std::string_view SAMPLE_PIN = "2580";
inline constexpr std::uint32_t SAMPLE_SALT = 0x5EED1234;
KidsLock with_preview(const KidsLock& stored, std::uint8_t option);

} // namespace pool_client::kidslock

template <>
inline constexpr auto pool_core::json::form<pool_client::kidslock::KidsLock> =
    pool_core::json::record<pool_client::kidslock::KidsLock>(
        "KidsLock", json::def("salt", &pool_client::kidslock::KidsLock::salt),
        json::def("hash", &pool_client::kidslock::KidsLock::hash),
        json::def("on", &pool_client::kidslock::KidsLock::on),
        json::def("fails", &pool_client::kidslock::KidsLock::fails),
        json::def("until", &pool_client::kidslock::KidsLock::until));

namespace pool_client::pin {

enum class Goal : std::uint8_t { Unlock = 0, Set = 1, Change = 2, Remove = 3 };
enum class Outcome : std::uint8_t { Next = 0, Wrong = 1, Mismatch = 2, Paused = 3, Done = 4 };
std::string_view name(Goal g);
std::string_view name(Outcome o);

// What the next entry is: the current PIN, a new one, or the new one again.
struct Stage {
    enum class Kind : std::uint8_t { Current, New, Repeat };
    Kind kind = Kind::Current;
    std::string first; // the first entry, for Repeat
    friend bool operator==(const Stage&, const Stage&) = default;
};

// The pad's first stage for a goal.
Stage first_stage(Goal g);

struct Checked {
    Outcome outcome = Outcome::Next;
    Stage stage; // the next stage
};

// One entry on the pad at wall-clock time `t` (Unix seconds). Changes the lock;
// the caller stores the settings after every entry.
Checked check(kidslock::KidsLock& lock, Goal goal, Stage stage, std::string_view digits, double t);

// Keeps a pause at most 900 s ahead of `t` (a clock set back, a NaN on disk).
void cap_pause(kidslock::KidsLock& lock, double t);

// The tables of the kids area: the kids hall's cup tables and the kids table.
bool kids_table(std::uint8_t table);

// The filter while the lock is armed.
enum class Filtered : std::uint8_t {
    Pass,      // carry the request out (possibly with a kids payload forced)
    Hold,      // open the pad with the request held
    KidsBack,  // Back outside the kids hall: return to the kids hall
    KidsLeave, // Leave at a kids table: resign, then return as KidsBack does
};
// `at_kids_table`: a match at a kids table is on the screen.
Filtered filter(screens::Act& act, bool in_kids_hall, bool at_kids_table);

} // namespace pool_client::pin
