/*
 * Handles the PIN of the kids lock and sorts screen requests for kids mode. A PIN dialogue begins
 * at its goal's first stage and passes each entry to check, which updates the lock in place and
 * returns the outcome with the stage to use next. A change goes through Current, New and Repeat;
 * the first new entry travels inside the Repeat stage, so the stored PIN stays as it was until
 * both entries match. The request filter works apart from these steps and reads no lock state.
 */
#include "client/src/kit/kidslock.h"

#include "client/src/kit/act.h"
#include "platform/src/crypto.h"

#include <algorithm>
#include <cmath>

namespace pool_client::kidslock {

// FNV-1a over the salt's four bytes, low byte first, and then the digits, repeated 64 times with h
// carried on so that each guess costs more work. A result of 0 becomes 1, because check takes a
// stored hash of 0 to mean that no PIN is set. Changing the byte order or the pass count would
// make stored PINs stop matching.
std::uint64_t pin_hash(std::uint32_t salt, std::string_view digits) {
    constexpr std::uint64_t BASIS = 0xcbf29ce484222325ull;
    constexpr std::uint64_t PRIME = 0x100000001b3ull;
    std::uint64_t h = BASIS;
    for (int pass = 0; pass < 64; ++pass) {
        for (int i = 0; i < 4; ++i) {
            h ^= (salt >> (8 * i)) & 0xff;
            h *= PRIME;
        }
        for (char ch : digits) {
            h ^= static_cast<unsigned char>(ch);
            h *= PRIME;
        }
    }
    return h == 0 ? 1 : h;
}

KidsLock with_preview(const KidsLock& stored, std::uint8_t option) {
    // An option from the environment must not open a parent's lock.
    if (stored.engaged()) return stored;
    KidsLock k;
    k.salt = SAMPLE_SALT;
    k.hash = pin_hash(SAMPLE_SALT, SAMPLE_PIN);
    k.on = option >= 2;
    return k;
}

} // namespace pool_client::kidslock

namespace pool_client::pin {

using kidslock::KidsLock;

std::string_view name(Goal g) {
    switch (g) {
    case Goal::Unlock: return "Unlock";
    case Goal::Set: return "Set";
    case Goal::Change: return "Change";
    case Goal::Remove: return "Remove";
    }
    return "?";
}

std::string_view name(Outcome o) {
    switch (o) {
    case Outcome::Next: return "Next";
    case Outcome::Wrong: return "Wrong";
    case Outcome::Mismatch: return "Mismatch";
    case Outcome::Paused: return "Paused";
    case Outcome::Done: return "Done";
    }
    return "?";
}

Stage first_stage(Goal g) {
    return {g == Goal::Set ? Stage::Kind::New : Stage::Kind::Current, {}};
}

// Limits a pause to 900 seconds from t: at t = 1000 an until of 5000 becomes 1900, while 1500 is
// kept.
void cap_pause(KidsLock& lock, double t) {
    const double cap = t + 900.0;
    // A NaN on either side loses to the other.
    if (std::isnan(lock.until) || lock.until > cap) lock.until = cap;
}

namespace {

std::uint32_t fresh_salt(double t) {
    std::uint8_t b[4];
    if (pool_platform::crypto::random_bytes(b, 4))
        return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
               std::uint32_t{b[3]} << 24;
    // Without a random source, the clock still gives a usable salt.
    const double us = t * 1000000.0;
    std::uint64_t u = 0;
    // Converting a double outside the integer's range is undefined, so values that are too large
    // become the maximum, and negative ones or a NaN leave u at 0.
    if (us >= 18446744073709551615.0)
        u = ~std::uint64_t{0};
    else if (us > 0)
        u = static_cast<std::uint64_t>(us);
    return static_cast<std::uint32_t>(u ^ (u >> 32));
}

} // namespace

Checked check(KidsLock& lock, Goal goal, Stage stage, std::string_view digits, double t) {
    switch (stage.kind) {
    case Stage::Kind::Current: {
        if (lock.hash != 0) {
            // Written as a negation so that a NaN in until, which fails each comparison, is
            // replaced by the full pause as well.
            if (!(lock.until <= t + 900.0)) lock.until = t + 900.0;
            if (lock.until - t > 0) return {Outcome::Paused, {}};
            if (kidslock::pin_hash(lock.salt, digits) != lock.hash) {
                if (lock.fails < 255) ++lock.fails;
                // The third wrong PIN in a row pauses for 30 seconds, then 60, 120, 240 and 480,
                // and from the eighth on for 900. The exponent stops at 16 because fails can reach
                // 255, far beyond the width of the shift.
                if (lock.fails >= 3) {
                    const int e = std::min(lock.fails - 3, 16);
                    lock.until = t + std::min(30.0 * static_cast<double>(1u << e), 900.0);
                }
                return {Outcome::Wrong, {}};
            }
            lock.fails = 0;
            lock.until = 0;
        }
        switch (goal) {
        case Goal::Set:
        case Goal::Change: return {Outcome::Next, {Stage::Kind::New, {}}};
        case Goal::Remove: lock = KidsLock{}; return {Outcome::Done, {}};
        case Goal::Unlock: lock.on = false; return {Outcome::Done, {}};
        }
        return {Outcome::Done, {}};
    }
    case Stage::Kind::New: return {Outcome::Next, {Stage::Kind::Repeat, std::string(digits)}};
    case Stage::Kind::Repeat:
        if (digits == stage.first) {
            // The new PIN is stored here with its own salt, and old failures and pauses are
            // cleared. The lock is left off, so setting a PIN does not switch it on.
            lock.salt = fresh_salt(t);
            lock.hash = kidslock::pin_hash(lock.salt, digits);
            lock.until = 0;
            lock.fails = 0;
            lock.on = false;
            return {Outcome::Done, {}};
        }
        return {Outcome::Mismatch, {Stage::Kind::New, {}}};
    }
    return {Outcome::Next, {}};
}

bool kids_table(std::uint8_t t) {
    return (t >= 60 && t <= 64) || t == 66;
}

// Requests not listed reach the default and are held, so a new kind of act stays blocked in kids
// mode until it is added here. Join and CodeEntry are marked as kids requests before they pass,
// which is why act is taken by a mutable reference.
Filtered filter(screens::Act& act, bool in_kids_hall, bool at_kids_table) {
    using A = screens::Act;
    switch (act.number()) {
    case A::tag<A::None>:
    case A::tag<A::CancelSearch>:
    case A::tag<A::SoundToggle>:
    case A::tag<A::SaveControls>:
    case A::tag<A::OpenKids>:
    case A::tag<A::OpenBracket>:
    case A::tag<A::Watch>:
    case A::tag<A::Unwatch>:
    case A::tag<A::PinEntered>:
    case A::tag<A::PinBack>:
    case A::tag<A::Rematch>:
    case A::tag<A::RematchStake>:
    case A::tag<A::RematchAnswer>: return Filtered::Pass;
    case A::tag<A::Quick>:
        return kids_table(std::get<A::Quick>(act.kind).table) ? Filtered::Pass : Filtered::Hold;
    case A::tag<A::Create>:
        return std::get<A::Create>(act.kind).table == 66 ? Filtered::Pass : Filtered::Hold;
    case A::tag<A::Join>: std::get<A::Join>(act.kind).kids = 1; return Filtered::Pass;
    case A::tag<A::CodeEntry>: std::get<A::CodeEntry>(act.kind).kind = 1; return Filtered::Pass;
    case A::tag<A::Back>: return in_kids_hall ? Filtered::Hold : Filtered::KidsBack;
    // Leaving a kids match for the kids hall stays inside the kids area.
    case A::tag<A::Resign>: return at_kids_table ? Filtered::KidsLeave : Filtered::Hold;
    default: return Filtered::Hold;
    }
}

} // namespace pool_client::pin
