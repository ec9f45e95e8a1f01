/*
 * Exercises the PIN rules with no screen and no waiting: the lock is a plain value and the time is
 * a number passed in. Each entry goes through pin::check with a goal and a stage; check updates
 * the lock and returns an outcome with the stage to use next. When a PIN is being set, that
 * returned stage must go into the following call, because it carries the first entry to be
 * compared. The remaining tests cover the hash, the filter on acts while the lock is armed, and
 * the preview lock.
 */
#include "client/src/kit/act.h"
#include "client/src/kit/kidslock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using pool_client::kidslock::KidsLock;
using pool_client::screens::Act;
namespace kidslock = pool_client::kidslock;
namespace pin = pool_client::pin;
using pin::Goal;
using pin::Outcome;
using Kind = pin::Stage::Kind;

namespace {

// The published FNV-1a 64 over one byte string.
std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Read as unsigned char, a byte above 0x7F is not sign-extended, which would flip the high
    // bits of h in the xor.
    for (unsigned char c : bytes) {
        // Xor before multiply is what makes this the 1a variant. The product wraps modulo 2^64, as
        // the hash requires.
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// An armed lock built field by field, so the tests that start from it don't depend on the Set goal
// working.
KidsLock with_pin(const char* digits) {
    KidsLock k;
    k.salt = 0x01020304;
    k.hash = kidslock::pin_hash(k.salt, digits);
    k.on = true;
    return k;
}

} // namespace

TEST(KidsLock, PinHashIsSixtyFourPassesOfOneRunningFnv) {
    EXPECT_EQ(fnv1a("a"), 0xaf63dc4c8601ec8cull); // the published test vector
    // One state over 64 passes equals one FNV-1a over the 64 passes joined.
    std::string once = std::string("\x04\x03\x02\x01", 4) + "1234", all;
    // One pass is the salt's four bytes, lowest first (0x01020304 gives 04 03 02 01), then the
    // digits: 8 bytes, so 512 after 64 passes. The digits are a separate literal because "\x01"
    // followed directly by 1234 would be read as one longer hex escape.
    for (int i = 0; i < 64; ++i) all += once;
    EXPECT_EQ(kidslock::pin_hash(0x01020304, "1234"), fnv1a(all));
    // A salt one higher and two digits swapped must each change the hash, so both the salt and the
    // order of digits count.
    EXPECT_NE(kidslock::pin_hash(0x01020304, "1234"), kidslock::pin_hash(0x01020305, "1234"));
    EXPECT_NE(kidslock::pin_hash(0x01020304, "1234"), kidslock::pin_hash(0x01020304, "1243"));
}

TEST(KidsLock, SetPinWithMismatchThenDone) {
    KidsLock k;
    pin::Stage st = pin::first_stage(Goal::Set);
    EXPECT_EQ(st.kind, Kind::New);
    auto r = pin::check(k, Goal::Set, st, "1111", 1000);
    EXPECT_EQ(r.outcome, Outcome::Next);
    r = pin::check(k, Goal::Set, r.stage, "2222", 1000);
    EXPECT_EQ(r.outcome, Outcome::Mismatch);
    // A mismatch goes back to the first entry, not to the repeat, and leaves the lock untouched.
    // That is why 3333 is entered twice below.
    EXPECT_EQ(r.stage.kind, Kind::New);
    EXPECT_EQ(k.hash, 0u);
    r = pin::check(k, Goal::Set, r.stage, "3333", 1000);
    r = pin::check(k, Goal::Set, r.stage, "3333", 1000);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_NE(k.hash, 0u);
    EXPECT_FALSE(k.on); // armed only when the kids hall opens
    EXPECT_EQ(k.hash, kidslock::pin_hash(k.salt, "3333"));
    // Salts come from the random source: two settings of one PIN differ.
    KidsLock k2;
    // A Repeat stage made by hand, holding the digits of the first entry, stands in for the first
    // call.
    auto r2 = pin::check(k2, Goal::Set, {Kind::Repeat, "3333"}, "3333", 1000);
    EXPECT_EQ(r2.outcome, Outcome::Done);
    EXPECT_NE(k2.salt, k.salt);
}

TEST(KidsLock, ChangeUnlockAndRemove) {
    KidsLock k = with_pin("1234");
    auto r = pin::check(k, Goal::Change, pin::first_stage(Goal::Change), "1234", 50);
    EXPECT_EQ(r.outcome, Outcome::Next);
    EXPECT_EQ(r.stage.kind, Kind::New);

    // Unlocking only disarms: the hash stays, so the same PIN still serves the next time.
    // Removing, further down, resets the whole lock to its defaults, salt included.
    r = pin::check(k, Goal::Unlock, {}, "1234", 50);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_FALSE(k.on);
    EXPECT_NE(k.hash, 0u);

    r = pin::check(k, Goal::Remove, {}, "1234", 50);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(k, KidsLock{});
    // No PIN at all: any digits remove.
    r = pin::check(k, Goal::Remove, {}, "0000", 50);
    EXPECT_EQ(r.outcome, Outcome::Done);
}

TEST(KidsLock, WrongEntriesPauseForGrowingTimes) {
    KidsLock k = with_pin("1234");
    // Two wrong entries are free, the third costs 30, and each further one doubles that up to the
    // limit of 900, which replaces 2 * 480 = 960.
    const double pauses[] = {0, 0, 30, 60, 120, 240, 480, 900, 900};
    double t = 1000;
    for (double pause : pauses) {
        auto r = pin::check(k, Goal::Unlock, {}, "9999", t);
        EXPECT_EQ(r.outcome, Outcome::Wrong);
        EXPECT_EQ(k.until, pause == 0 ? 0 : t + pause) << int(k.fails);
        // During the pause even the right PIN is refused, and nothing grows.
        if (pause > 0) {
            // The whole lock is compared, so an entry refused during a pause may neither count as
            // a failure nor extend the time.
            const KidsLock before = k;
            EXPECT_EQ(pin::check(k, Goal::Unlock, {}, "1234", t + 1).outcome, Outcome::Paused);
            EXPECT_EQ(k, before);
        }
        // Steps one past the end of the pause, so that the next entry is judged and not refused:
        // the third one, at 1002, pauses until 1032 and the fourth comes at 1033.
        t += pause + 1;
    }
    // A right entry after the pause clears the count.
    EXPECT_EQ(pin::check(k, Goal::Unlock, {}, "1234", t).outcome, Outcome::Done);
    EXPECT_EQ(k.fails, 0);
    EXPECT_EQ(k.until, 0);

    k = with_pin("1234");
    // The count must stop at 255; wrapping to 0 would bring back the free entries. The pause is
    // the longest one, 10 + 900 = 910.
    k.fails = 255;
    EXPECT_EQ(pin::check(k, Goal::Unlock, {}, "0000", 10).outcome, Outcome::Wrong);
    EXPECT_EQ(k.fails, 255);
    EXPECT_EQ(k.until, 910);
}

TEST(KidsLock, PauseFarAheadOrNotANumberIsCut) {
    for (double until : {1e12, std::numeric_limits<double>::quiet_NaN()}) {
        KidsLock k = with_pin("1234");
        // No pause may end later than 900 from now, here 100 + 900 = 1000. NaN needs its own case
        // because it compares false with any limit, so a plain "greater than" test would let it
        // through.
        k.until = until;
        EXPECT_EQ(pin::check(k, Goal::Unlock, {}, "1234", 100).outcome, Outcome::Paused);
        EXPECT_EQ(k.until, 1000);
        k.until = until;
        pin::cap_pause(k, 100);
        EXPECT_EQ(k.until, 1000);
    }
}

// The same number can get different answers: Quick 61 passes and Create 61 is held. Back and
// Resign also depend on where the player is, which the two flags tell.
TEST(KidsLock, FilterWhileArmed) {
    struct Case {
        Act act;
        bool in_hall;
        pin::Filtered want;
        bool at_kids_table = false;
    } cases[] = {
        {Act::Quick{61}, false, pin::Filtered::Pass},
        {Act::Quick{66}, false, pin::Filtered::Pass},
        {Act::Quick{12}, false, pin::Filtered::Hold},
        {Act::Quick{65}, false, pin::Filtered::Hold},
        {Act::Create{66}, false, pin::Filtered::Pass},
        {Act::Create{61}, false, pin::Filtered::Hold},
        {Act::OpenShop{}, false, pin::Filtered::Hold},
        {Act::Consent{true}, false, pin::Filtered::Hold},
        {Act::SaveControls{}, false, pin::Filtered::Pass},
        {Act::RematchAnswer{true}, false, pin::Filtered::Pass},
        {Act::OpenPin{3}, false, pin::Filtered::Hold},
        {Act::Back{}, false, pin::Filtered::KidsBack},
        {Act::Back{}, true, pin::Filtered::Hold},
        // Leaving a kids match for the kids hall stays inside the kids area.
        {Act::Resign{}, false, pin::Filtered::KidsLeave, true},
        {Act::Resign{}, false, pin::Filtered::Hold},
        {Act::ReplayGame{}, false, pin::Filtered::Hold, true},
    };
    // Not const, since filter takes the act by reference and may rewrite it, as the two checks
    // below show.
    for (Case& c : cases)
        EXPECT_EQ(pin::filter(c.act, c.in_hall, c.at_kids_table), c.want) << c.act.number();
    // Passing is only half the result for these two: filter also sets kids to 1 in the Join and
    // kind to 1 in the CodeEntry, so they go through as kids' acts.
    Act join = Act::Join{0, "ABC"};
    EXPECT_EQ(pin::filter(join, false, false), pin::Filtered::Pass);
    EXPECT_EQ(join.get<Act::Join>()->kids, 1);
    Act code = Act::CodeEntry{0};
    EXPECT_EQ(pin::filter(code, false, false), pin::Filtered::Pass);
    EXPECT_EQ(code.get<Act::CodeEntry>()->kind, 1);
}

TEST(KidsLock, PreviewNeverOpensARealLock) {
    const KidsLock real = with_pin("4321");
    // Preview 0 hands the real lock back unchanged. Preview 2 engages a lock with the sample salt
    // and PIN even though the real one is off, and preview 1 of an empty lock stays off.
    EXPECT_EQ(kidslock::with_preview(real, 0), real);
    KidsLock off = real;
    off.on = false;
    const KidsLock sample = kidslock::with_preview(off, 2);
    EXPECT_TRUE(sample.engaged());
    EXPECT_EQ(sample.hash, kidslock::pin_hash(kidslock::SAMPLE_SALT, kidslock::SAMPLE_PIN));
    EXPECT_FALSE(kidslock::with_preview(KidsLock{}, 1).on);
}
