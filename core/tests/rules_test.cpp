/*
 * Judges pool shots with hand-written event lists and compares the verdict and the game that
 * results. Small builders make typical positions, and each test bends one of them with a rule
 * switch or a moved ball. For a judged shot, run derives the rest positions from the events,
 * passes both to Game::apply and compares what comes back. Other tests ask the game directly about
 * targets, calls, cue ball placement and free spots. The last test plays simulated matches and
 * checks properties that must hold for any shot.
 */
#include "core/src/rules.h"

#include "core/src/shot.h"
#include "core/src/table.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace pool_core;
using geom::Slots;
using geom::V2;
using ladder::Bank;
using rules::Foul;
using rules::Game;
using rules::Group;
using rules::InHand;
using rules::Loss;
using rules::Mode;
using rules::PlaceError;
using rules::Target;
using rules::Verdict;
using sim::Event;

// Has to equal the ball radius of the default table exactly, since several placement rows test the
// last double that is still allowed.
constexpr double R = 4.21852725;
// Farthest x a ball centre can have: 127 - 4.21852725 = 122.78147275. The side limit is formed the
// same way from 63.5.
constexpr double LIM = 127.0 - R;
// Index is the seat, so here seat 0 plays solids and seat 1 stripes.
constexpr std::array<Group, 2> SOLIDS_STRIPES = {Group::Solids, Group::Stripes};
constexpr std::array<Group, 2> STRIPES_SOLIDS = {Group::Stripes, Group::Solids};
// Optional so that the spots can be compared through str, which also takes an empty slot.
constexpr std::optional<V2> FOOT = V2{63.5, 0.0};
constexpr std::optional<V2> HEAD = V2{-63.5, 0.0};
using LastIn = std::array<std::optional<std::uint8_t>, 2>;

// Turns a status into a plain optional error so that a table row can hold the expected answer;
// nullopt stands for success.
std::optional<PlaceError> refusal(const StatusOf<PlaceError>& s) {
    if (s) return std::nullopt;
    return s.error();
}

// The event helpers fix the members that the tests do not vary. They give each event the same
// leading 0.0, so the order of a shot comes from the position in the list alone.
Event hit(std::size_t a, std::size_t b) {
    return Event::Hit{0.0, a, b, 100.0};
}
Event rail(std::size_t ball, std::uint8_t r) {
    return Event::Cushion{0.0, ball, r, 50.0, V2{}};
}
// A cushion contact without a rail number. It satisfies the rule that something must touch a
// cushion after the first contact, but it does not count as a bank.
Event jaw(std::size_t ball) {
    return Event::Cushion{0.0, ball, std::nullopt, 50.0, V2{}};
}
Event pot(std::size_t ball, std::uint8_t pocket) {
    return Event::Pot{0.0, ball, pocket, 80.0};
}
Event lost(std::size_t ball) {
    return Event::Lost{0.0, ball, true};
}

// Seventeen significant digits tell any two different doubles apart, so equal strings mean equal
// positions, and a failure prints readable coordinates. It is stricter than == in one point: -0
// and 0 print differently. The buffer holds two numbers of up to 24 characters with the
// punctuation.
std::string str(const std::optional<V2>& p) {
    if (!p) return "none";
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%.17g, %.17g)", p->x, p->y);
    return buf;
}

// Cue ball at (-80, 0), object balls 1..top in a row at y = 40, well clear of
// the foot spot and the head string.
Slots row_of(std::size_t top) {
    Slots s{};
    s[0] = V2{-80.0, 0.0};
    // Ball 1 lands at x = -88 and ball 15 at 80. The spacing of 12 is more than two radii, about
    // 8.44, so no two balls overlap, and 40 lies inside the side limit of about 59.28.
    for (std::size_t b = 1; b <= top; ++b) s[b] = V2{-100.0 + 12.0 * static_cast<double>(b), 40.0};
    return s;
}

// Takes the game by value, edits the copy and returns it, so a shared base position can be reused
// by several rows.
template <typename F> Game with(Game g, F edit) {
    edit(g);
    return g;
}

// An open table in the middle of a game. The shot count starts at 10 so that run can see it rise
// to 11.
Game eight() {
    Game g;
    g.balls = row_of(15);
    g.mode = Mode::Eight;
    g.shots = 10;
    return g;
}

// Only balls 1 to 9 are on the table; slots 10 to 15 stay empty.
Game nine() {
    Game g = eight();
    g.balls = row_of(9);
    g.mode = Mode::Nine;
    return g;
}

Game grouped(Game g) {
    g.groups = SOLIDS_STRIPES;
    return g;
}

// Seat 0 has solids and none of them is left.
Game on_eight(Game g = eight()) {
    g.groups = SOLIDS_STRIPES;
    // The 8 and the stripes stay on the table, so seat 0 is on its last ball while seat 1 is not.
    for (std::size_t b = 1; b <= 7; ++b) g.balls[b].reset();
    return g;
}

// Nine-ball with only the 9 left.
Game on_nine(Game g = nine()) {
    // The 9 keeps the place that row_of gave it.
    for (std::size_t b = 1; b <= 8; ++b) g.balls[b].reset();
    return g;
}

// Can wrap any of the builders, so it overwrites just the fields that mark a break and leaves
// balls and rules as they are.
Game breaking(Game g) {
    g.breaking = true;
    g.in_hand = InHand::Kitchen;
    g.shots = 0;
    return g;
}

// Rest positions that agree with the events: potted and lost balls are gone.
Slots rest(const Game& g, const std::vector<Event>& events) {
    Slots s = g.balls;
    for (const Event& e : events) {
        // Only disappearances are applied; balls that were hit stay where they were. That is
        // enough here because the judgement reads contacts from the events, and the rest positions
        // matter for which slots are empty and which spots are free.
        if (const auto* p = e.as<Event::Pot>()) s[p->ball].reset();
        if (const auto* l = e.as<Event::Lost>()) s[l->ball].reset();
    }
    return s;
}

// Expected game state after the shot. Members left out of a row are still checked against their
// defaults: no ball in hand, no groups and no winner.
struct After {
    std::uint8_t turn = 0;
    InHand in_hand = InHand::No;
    std::optional<std::array<Group, 2>> groups = std::nullopt;
    std::optional<std::uint8_t> winner = std::nullopt;
};

// One judged shot. The member order matters, since rows fill it by position and stop once the
// remaining defaults fit.
struct Shot {
    const char* name = "";
    Game before{};
    std::vector<Event> events{};
    std::optional<std::uint8_t> call = std::nullopt;
    // Rows name only the members that differ from a default Verdict. The others are compared as
    // well, so leaving out winner or respotted asserts that there is none.
    Verdict want{};
    After after{};
    // Balls whose final place is checked. A nullopt place means that the slot must be empty, which
    // is different from not listing the ball.
    std::vector<std::pair<std::size_t, std::optional<V2>>> spots = {};
    // Compared only when a row gives it, unlike the other expectations.
    std::optional<LastIn> last_in = std::nullopt;
};

void run(const std::vector<Shot>& shots) {
    for (const Shot& c : shots) {
        SCOPED_TRACE(c.name);
        // Works on a copy so that the position before the shot is still there for the rest
        // positions and the shot count.
        Game g = c.before;
        const Verdict v = g.apply(rest(c.before, c.events), c.events, c.call);
        EXPECT_EQ(v.foul, c.want.foul);
        EXPECT_EQ(v.potted, c.want.potted);
        EXPECT_EQ(v.first_hit, c.want.first_hit);
        EXPECT_EQ(v.keeps_turn, c.want.keeps_turn);
        EXPECT_EQ(v.eight_respotted, c.want.eight_respotted);
        EXPECT_EQ(v.nine_respotted, c.want.nine_respotted);
        EXPECT_EQ(v.winner, c.want.winner);
        EXPECT_EQ(v.loss, c.want.loss);
        EXPECT_EQ(v.respotted, c.want.respotted);
        EXPECT_EQ(v.off, c.want.off);
        EXPECT_EQ(g.turn, c.after.turn);
        EXPECT_EQ(g.in_hand, c.after.in_hand);
        EXPECT_EQ(g.groups, c.after.groups);
        EXPECT_EQ(g.winner, c.after.winner);
        // Any judged shot ends the break, whether it was a foul, a win or a miss.
        EXPECT_FALSE(g.breaking);
        // Fouls and final shots count as shots too.
        EXPECT_EQ(g.shots, c.before.shots + 1);
        for (const auto& [ball, where] : c.spots) {
            EXPECT_EQ(str(g.balls[ball]), str(where)) << "ball " << ball;
        }
        if (c.last_in) {
            EXPECT_EQ(g.last_in, *c.last_in);
        }
    }
}

// ---- queries ----

TEST(RulesStart, EightBallBreak) {
    // Both call rules are switched on to show that the opening shot still asks for no call.
    ladder::Rules calls;
    calls.call_last = true;
    calls.call_all = true;
    const Game g = Game::start(Mode::Eight, 42, 1, calls);
    EXPECT_EQ(g.turn, 1);
    // In eight-ball the break has its own target, because no ball has to be struck first by number
    // or group.
    EXPECT_TRUE(g.target(1).as<Target::Break>());
    EXPECT_EQ(g.in_hand, InHand::Kitchen);
    EXPECT_TRUE(g.breaking);
    EXPECT_EQ(str(g.balls[0]), str(HEAD));
    EXPECT_FALSE(g.needs_call(1));
    EXPECT_FALSE(g.calls(1));
    EXPECT_FALSE(g.groups);
    EXPECT_FALSE(g.winner);
    EXPECT_EQ(g.shots, 0u);
    EXPECT_EQ(g.rules, calls);
    EXPECT_EQ(g.last_in, LastIn{});
    // The same seed must give the same rack. Slot 0 is skipped in the comparison because the cue
    // ball was already checked against the head spot.
    const Slots rack = table::rack(42);
    for (std::size_t b = 1; b < 16; ++b) EXPECT_EQ(str(g.balls[b]), str(rack[b])) << b;
}

// The few switch selects the small rack in eight-ball only; nine-ball ignores it and keeps its own
// rack. Nine-ball also has no Break target: its first shot already has to meet ball 1.
TEST(RulesStart, RackFollowsModeAndFew) {
    ladder::Rules few;
    few.few = true;
    const Game small = Game::start(Mode::Eight, 7, 0, few);
    const Game nine_few = Game::start(Mode::Nine, 7, 0, few);
    const Slots want_small = table::rack_few(7);
    const Slots want_nine = table::rack9(7);
    for (std::size_t b = 1; b < 16; ++b) {
        EXPECT_EQ(str(small.balls[b]), str(want_small[b])) << b;
        EXPECT_EQ(str(nine_few.balls[b]), str(want_nine[b])) << b;
    }
    EXPECT_EQ(str(nine_few.balls[0]), str(HEAD));
    const Target first = nine_few.target(0);
    const auto* ball = first.as<Target::Ball>();
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->ball, 1u);
}

TEST(RulesQueries, TargetAndLastBall) {
    const Game open = eight();
    EXPECT_TRUE(open.target(0).as<Target::Open>());
    const Game mid = grouped(eight());
    ASSERT_TRUE(mid.target(1).as<Target::Group>());
    EXPECT_EQ(mid.target(1).as<Target::Group>()->group, Group::Stripes);
    EXPECT_FALSE(mid.on_last(0));

    // Seat 0 has no solids left, so its target is the 8, while seat 1 still has stripes. Being on
    // the last ball does not demand a call by itself; the call_last switch does. Once there is a
    // winner, no call is asked for any more.
    Game g = on_eight();
    EXPECT_TRUE(g.target(0).as<Target::Eight>());
    EXPECT_TRUE(g.on_last(0));
    EXPECT_FALSE(g.on_last(1));
    EXPECT_FALSE(g.needs_call(0));
    g.rules.call_last = true;
    EXPECT_TRUE(g.needs_call(0));
    EXPECT_TRUE(g.calls(0));
    EXPECT_FALSE(g.needs_call(1));
    EXPECT_FALSE(g.calls(1));
    g.winner = 1;
    EXPECT_FALSE(g.needs_call(0));
    EXPECT_FALSE(g.calls(0));

    Game all = eight();
    // calls covers both call rules, needs_call only the one for the last ball. That is why the
    // first is true and the second false on an open table.
    all.rules.call_all = true;
    EXPECT_TRUE(all.calls(0));
    EXPECT_FALSE(all.needs_call(0));

    const Game n = on_nine();
    EXPECT_EQ(n.lowest(), 9u);
    ASSERT_TRUE(n.target(0).as<Target::Ball>());
    EXPECT_EQ(n.target(0).as<Target::Ball>()->ball, 9u);
    EXPECT_TRUE(n.on_last(1));
    // The 9's own slot plays no part in `lowest`.
    Game bare = n;
    bare.balls[9].reset();
    EXPECT_EQ(bare.lowest(), 9u);
    Game low = n;
    // Any ball from 1 to 8 on the table takes precedence, so returning the 8 moves the seat off
    // its last ball.
    low.balls[8] = V2{0.0, 0.0};
    EXPECT_EQ(low.lowest(), 8u);
    EXPECT_FALSE(low.on_last(0));
}

TEST(RulesQueries, ForcedCallAndRequiredRails) {
    Game g = on_eight();
    g.rules.last_pocket = true;
    // Index is the group, solids first, so seat 0 with solids reads pocket 4. Pocket 1 belongs to
    // the stripes, and seat 1 gets no forced call because it has stripes left.
    g.last_in = {4, 1};
    EXPECT_EQ(g.forced_call(0), 4);
    EXPECT_EQ(g.forced_call(1), std::nullopt); // seat 1 is not on the 8
    EXPECT_EQ(g.required_rails(0, std::nullopt), std::nullopt);
    g.rules.picked = true;
    // In a rail mask bit n stands for rail n, so 0x03 means rails 0 and 1, the answer for pocket
    // 4.
    EXPECT_EQ(g.required_rails(0, std::nullopt), 0x03);
    // Pocket 0 alone would give 0x38; the answer stays 0x03 because the forced pocket replaces the
    // call.
    EXPECT_EQ(g.required_rails(0, 0), 0x03); // the forced pocket wins over the call

    struct Row {
        const char* name;
        Game game;
        std::optional<std::uint8_t> call;
        std::optional<std::uint8_t> want;
    };
    // Takes the base by value and sets the three switches that decide whether rails are required,
    // so that a row reads as a line of a truth table.
    const auto switches = [](Game base, Bank bank, bool picked, bool rail_all) {
        base.rules.bank = bank;
        base.rules.picked = picked;
        base.rules.rail_all = rail_all;
        return base;
    };
    // Masks by pocket: 0 gives 0x38, rails 3, 4 and 5; 1 gives 0x18, rails 3 and 4; 2 gives 0x1C,
    // rails 2, 3 and 4; 3 gives 0x23, rails 0, 1 and 5; 4 gives 0x03; 5 gives 0x07. A number above
    // 5 is treated like 5 and does not index past a table. A mask needs a known pocket, a seat on
    // its last ball and either a bank rule or picked; rail_all removes it unless picked is set.
    const std::vector<Row> rows = {
        {"not on the last ball", switches(grouped(eight()), Bank::Own, true, false), 0,
         std::nullopt},
        {"no call", switches(on_eight(), Bank::Own, false, false), std::nullopt, std::nullopt},
        {"free bank", switches(on_eight(), Bank::Free, false, false), 0, std::nullopt},
        {"picked with free bank", switches(on_eight(), Bank::Free, true, false), 0, 0x38},
        {"rail_all drops the mask", switches(on_eight(), Bank::Touch, false, true), 0,
         std::nullopt},
        {"picked keeps it under rail_all", switches(on_eight(), Bank::Own, true, true), 1, 0x18},
        {"touch, pocket 2", switches(on_eight(), Bank::Touch, false, false), 2, 0x1C},
        {"own, pocket 3", switches(on_eight(), Bank::Own, false, false), 3, 0x23},
        {"pocket 5", switches(on_eight(), Bank::Own, false, false), 5, 0x07},
        {"higher pocket numbers", switches(on_eight(), Bank::Own, false, false), 9, 0x07},
        {"nine-ball on the 9", switches(on_nine(), Bank::Touch, false, false), 4, 0x03},
        {"nine-ball on a lower ball", switches(nine(), Bank::Touch, true, false), 4, std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.game.required_rails(0, r.call), r.want) << r.name;
    }
}

TEST(RulesQueries, ForcedCallNeedsEveryCondition) {
    Game g = on_eight();
    g.rules.last_pocket = true;
    // Starts from a game where the forced call works; each line below takes away one condition and
    // expects it to vanish.
    g.last_in = {2, std::nullopt};
    EXPECT_EQ(g.forced_call(0), 2);
    EXPECT_EQ(with(g, [](Game& x) { x.rules.last_pocket = false; }).forced_call(0), std::nullopt);
    EXPECT_EQ(with(g, [](Game& x) { x.last_in = {}; }).forced_call(0), std::nullopt);
    // Ball 3 is a solid, so putting it back means that seat 0 is no longer on the 8.
    EXPECT_EQ(with(g, [](Game& x) { x.balls[3] = V2{}; }).forced_call(0), std::nullopt);
    EXPECT_EQ(with(g, [](Game& x) { x.mode = Mode::Nine; }).forced_call(0), std::nullopt);
}

TEST(RulesQueries, CanPlace) {
    // Ball 1 sits behind the head string at (-90, 20), which gives the kitchen rows something to
    // overlap with.
    const Game kitchen = with(eight(), [](Game& g) {
        g.in_hand = InHand::Kitchen;
        g.balls[1] = V2{-90.0, 20.0};
    });
    const Game anywhere = with(kitchen, [](Game& g) { g.in_hand = InHand::Anywhere; });
    const Game none = with(kitchen, [](Game& g) { g.in_hand = InHand::No; });
    // Moves ball 1 to x = 0 so that the distance along x is exact and the touching case can be
    // tested to the last bit.
    const Game centre = with(anywhere, [](Game& g) { g.balls[1] = V2{0.0, 20.0}; });
    // Comparisons with NaN are false, so a check written as "outside the limit" would let it
    // through. The rows below require it to be refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        const Game& game;
        V2 at;
        std::optional<PlaceError> want;
    };
    // Limits are inclusive: -63.5 is still behind the head string, LIM is still on the table, and
    // two balls may touch at exactly 2R. One representable step further is refused. The order of
    // the answers is fixed as well: NotInHand comes first, even for a position off the table, and
    // OffTable comes before PastHeadString. The cue ball's present place is no obstacle to itself.
    const std::vector<Row> rows = {
        {"on the head string", kitchen, {-63.5, 0.0}, std::nullopt},
        {"past the head string", kitchen, {-63.49, 0.0}, PlaceError::PastHeadString},
        {"anywhere past it", anywhere, {-63.49, 0.0}, std::nullopt},
        {"on the end limit", anywhere, {LIM, 0.0}, std::nullopt},
        {"beyond the end limit", anywhere, {std::nextafter(LIM, 200.0), 0.0}, PlaceError::OffTable},
        {"on the side limit", kitchen, {-100.0, -(63.5 - R)}, std::nullopt},
        {"beyond the side limit", kitchen, {-100.0, 63.5 - R + 1e-9}, PlaceError::OffTable},
        {"off the table outranks the kitchen", kitchen, {200.0, 0.0}, PlaceError::OffTable},
        {"not a number", anywhere, {nan, 0.0}, PlaceError::OffTable},
        {"infinite", anywhere, {0.0, -inf}, PlaceError::OffTable},
        {"not in hand", none, {-70.0, 0.0}, PlaceError::NotInHand},
        {"not in hand, off the table", none, {nan, 500.0}, PlaceError::NotInHand},
        {"touching at 2R", centre, {R + R, 20.0}, std::nullopt},
        {"a hair closer", centre, {std::nextafter(R + R, 0.0), 20.0}, PlaceError::Overlap},
        {"overlapping", kitchen, {-90.0 - 8.4, 20.0}, PlaceError::Overlap},
        {"the cue ball's own spot", kitchen, {-80.0, 0.0}, std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(refusal(r.game.can_place(r.at)), r.want) << r.name;
    }

    // The kids' table has larger balls, so its limits are tighter.
    const Game kids = with(anywhere, [](Game& g) { g.rules.pockets = table::Pockets::Kids; });
    // The limit follows the ball size of the table: 127 - 6.08076 is about 120.92, so LIM, at
    // about 122.78, is already off this table.
    EXPECT_EQ(refusal(kids.can_place({127.0 - 6.080760000000001, 0.0})), std::nullopt);
    EXPECT_EQ(refusal(kids.can_place({LIM, 0.0})), PlaceError::OffTable);
}

// A refused place leaves the cue ball where it was. A successful one keeps the ball in hand, so
// the player can move it again before shooting.
TEST(RulesQueries, PlaceMovesOnlyOnSuccess) {
    Game g = with(eight(), [](Game& x) { x.in_hand = InHand::Kitchen; });
    EXPECT_EQ(refusal(g.place({-10.0, 0.0})), PlaceError::PastHeadString);
    EXPECT_EQ(str(g.balls[0]), str(V2{-80.0, 0.0}));
    EXPECT_EQ(refusal(g.place({-100.0, 5.0})), std::nullopt);
    EXPECT_EQ(str(g.balls[0]), str(V2{-100.0, 5.0}));
    EXPECT_EQ(g.in_hand, InHand::Kitchen);
    EXPECT_EQ(refusal(g.place({-110.0, -5.0})), std::nullopt);
    EXPECT_EQ(str(g.balls[0]), str(V2{-110.0, -5.0}));
}

// Only contacts before the pot of the given ball count; if it was not potted, the whole list is
// searched. Touch accepts a rail by that ball or by the cue ball, Own just by the ball itself.
TEST(RulesQueries, BankTouch) {
    Game touch = eight();
    touch.rules.bank = Bank::Touch;
    Game own = eight();
    own.rules.bank = Bank::Own;
    struct Row {
        const char* name;
        const Game& game;
        std::vector<Event> events;
        // When false, any numbered rail will do and the mask is ignored, which is why those rows
        // pass 0.
        bool restrict;
        std::uint8_t mask;
        bool want;
    };
    // The last row shows that one fitting rail is enough: rail 1 is not in 0x18, but the cue
    // ball's next rail, 4, is. A search that stopped at the first rail would miss it.
    const std::vector<Row> rows = {
        {"no events", touch, {}, false, 0, false},
        {"the pot comes first", touch, {pot(8, 0), rail(8, 3)}, false, 0, false},
        {"only jaws before the pot",
         touch,
         {hit(0, 8), jaw(8), jaw(0), pot(8, 0)},
         false,
         0,
         false},
        {"own rail", own, {hit(0, 8), rail(8, 3), pot(8, 0)}, false, 0, true},
        {"cue rail under touch", touch, {rail(0, 1), hit(0, 8), pot(8, 0)}, false, 0, true},
        {"cue rail under own", own, {rail(0, 1), hit(0, 8), pot(8, 0)}, false, 0, false},
        {"another ball's rail", touch, {hit(0, 3), rail(3, 1), pot(8, 0)}, false, 0, false},
        {"rail after the pot", touch, {hit(0, 8), pot(8, 0), rail(0, 1)}, false, 0, false},
        {"no pot: whole list", own, {hit(0, 8), rail(8, 2)}, false, 0, true},
        {"restricted, rail in mask", own, {hit(0, 8), rail(8, 5), pot(8, 0)}, true, 0x38, true},
        {"restricted, rail outside", own, {hit(0, 8), rail(8, 1), pot(8, 0)}, true, 0x38, false},
        {"restricted, a later rail fits",
         touch,
         {rail(0, 1), rail(0, 4), hit(0, 8), pot(8, 0)},
         true,
         0x18,
         true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.game.bank_touch(r.events, 8, r.restrict, r.mask), r.want) << r.name;
    }
}

// Seats beyond 0 and 1 are not part of the contract; they act as seat 1 and never index out.
TEST(RulesQueries, OutOfRangeSeatsActAsSeatOne) {
    const Game g = with(on_eight(), [](Game& x) { x.rules.call_last = true; });
    EXPECT_TRUE(g.target(7) == g.target(1));
    EXPECT_EQ(g.needs_call(200), g.needs_call(1));
    EXPECT_EQ(Game::start(Mode::Eight, 1, 9, {}).turn, 1);
    Game bad = g;
    // Shows that apply brings a bad turn back into range. The shot is legal for seat 1, which has
    // stripes, so the turn is kept, yet the stored value changes from 5 to 1.
    bad.turn = 5;
    const std::vector<Event> events = {hit(0, 9), pot(9, 2)};
    const Verdict v = bad.apply(rest(bad, events), events, 2);
    EXPECT_TRUE(v.keeps_turn);
    EXPECT_EQ(bad.turn, 1);
}

// ---- free spots ----

TEST(RulesFreeSpot, Searches) {
    struct Row {
        const char* name;
        std::vector<V2> balls;
        double x0;
        bool forward;
        bool kids;
        std::optional<V2> want;
    };
    // Balls from 63.5 to 119.5 in steps of 8. The gaps are less than two ball diameters and the
    // end limit lies at about 122.78, so no place towards the foot cushion is free.
    std::vector<V2> forward_wall;
    for (double x = 63.5; x < 120.0; x += 8.0) forward_wall.push_back({x, 0.0});
    // The mirror image, which blocks the way to the head cushion.
    std::vector<V2> head_wall;
    for (double x = -63.5; x > -120.0; x -= 8.0) head_wall.push_back({x, 0.0});
    // Sixteen balls just above the long axis block the rows at y = 0, +-1, +-2 and +3.
    std::vector<V2> row_wall;
    // At y = 0 the nearest ball is 8 away along x and 0.5 across, about 8.02 in all, which is less
    // than 2R = 8.44. At y = -2 the distance is about 8.38, still blocked. At y = -3 it is about
    // 8.73, so that row is the first with room.
    for (int k = 0; k < 16; ++k) row_wall.push_back({-LIM + 8.0 + 16.0 * k, 0.5});
    // Places on the axis fit steps of 0.5 from the start: beside a ball at 63.5 the next centre
    // must reach 71.94, which gives 72.0. A ball 3 off the axis needs only about 7.89, hence 71.5,
    // and the larger kids' balls give 76.0. A search that finds nothing in its direction turns
    // back, and when the axis fails altogether a grid is walked from the head end. The grid does
    // not use half steps, since it answers 9.0 where 8.5 would already be clear.
    const std::vector<Row> rows = {
        {"empty foot spot", {}, 63.5, true, false, FOOT},
        {"foot spot taken", {{63.5, 0.0}}, 63.5, true, false, V2{72.0, 0.0}},
        {"near miss off the axis", {{63.5, 3.0}}, 63.5, true, false, V2{71.5, 0.0}},
        {"kids' balls", {{63.5, 0.0}}, 63.5, true, true, V2{76.0, 0.0}},
        {"blocked to the end turns back", forward_wall, 63.5, true, false, V2{55.0, 0.0}},
        {"cue ball towards the head cushion", {{-63.5, 0.0}}, -63.5, false, false, V2{-72.0, 0.0}},
        {"cue ball turns back", head_wall, -63.5, false, false, V2{-55.0, 0.0}},
        {"start beyond the limit: grid", {}, 130.0, true, false, V2{-LIM, 0.0}},
        {"grid walks along the row", {{-LIM, 0.0}}, -200.0, true, false, V2{-LIM + 9.0, 0.0}},
        {"axis blocked: grid, lower row first free", row_wall, 63.5, true, false, V2{-LIM, -3.0}},
    };
    for (const Row& r : rows) {
        Game g;
        if (r.kids) g.rules.pockets = table::Pockets::Kids;
        // Filling starts at slot 0, so the cue ball's slot counts as an obstacle like the others.
        // The wall of sixteen balls needs every slot.
        for (std::size_t i = 0; i < r.balls.size(); ++i) g.balls[i] = r.balls[i];
        EXPECT_EQ(str(g.free_spot(r.x0, r.forward)), str(r.want)) << r.name;
    }
}

// ---- shot judgement ----

TEST(RulesApply, Fouls) {
    // A foul passes the turn with the ball in hand anywhere. When several faults meet, one is
    // reported: a missing first hit comes before a ball off the table, and a wrong first hit is
    // reported even though a ball was potted. A rail before the first contact does not help, so
    // both rows with only an early rail end in NoRail. The break is exempt from that rule, but not
    // from a ball leaving the table.
    run({
        {"scratch",
         eight(),
         {hit(0, 1), pot(0, 3)},
         std::nullopt,
         Verdict{.foul = Foul::Scratch, .potted = {0}, .first_hit = 1},
         {1, InHand::Anywhere},
         {{0, HEAD}}},
        {"scratch on the break returns the cue ball towards the head cushion",
         with(breaking(eight()),
              [](Game& g) {
                  // Sits 3 off the axis beside the head spot. The cue ball then needs about 7.89
                  // along x, which in half steps gives -71.5.
                  g.balls[1] = V2{-63.5, 3.0};
              }),
         {hit(0, 2), pot(0, 0)},
         std::nullopt,
         Verdict{.foul = Foul::Scratch, .potted = {0}, .first_hit = 2},
         {1, InHand::Anywhere},
         {{0, V2{-71.5, 0.0}}}},
        {"cue ball off",
         eight(),
         {hit(0, 1), lost(0)},
         std::nullopt,
         Verdict{.foul = Foul::CueOff, .first_hit = 1, .off = {0}},
         {1, InHand::Anywhere},
         {{0, HEAD}}},
        {"no hit",
         eight(),
         {rail(0, 2)},
         std::nullopt,
         Verdict{.foul = Foul::NoHit},
         {1, InHand::Anywhere}},
        {"no hit outranks a ball off",
         eight(),
         {lost(3)},
         std::nullopt,
         Verdict{.foul = Foul::NoHit, .off = {3}},
         {1, InHand::Anywhere}},
        {"the 8 first on an open table",
         eight(),
         {hit(0, 8), hit(8, 1), pot(1, 2)},
         std::nullopt,
         Verdict{.foul = Foul::WrongFirst, .potted = {1}, .first_hit = 8},
         {1, InHand::Anywhere}},
        {"opponent's ball first",
         grouped(eight()),
         {hit(0, 9), pot(1, 0)},
         std::nullopt,
         Verdict{.foul = Foul::WrongFirst, .potted = {1}, .first_hit = 9},
         {1, InHand::Anywhere, SOLIDS_STRIPES}},
        {"first contact is the cue ball's first hit",
         eight(),
         {rail(0, 1), hit(1, 2), hit(0, 2)},
         std::nullopt,
         Verdict{.foul = Foul::NoRail, .first_hit = 2},
         {1, InHand::Anywhere}},
        {"object ball off",
         eight(),
         {hit(0, 1), lost(1)},
         std::nullopt,
         Verdict{.foul = Foul::OffTable, .first_hit = 1, .off = {1}},
         {1, InHand::Anywhere},
         {{1, std::nullopt}}},
        {"first contact is the last event",
         eight(),
         {rail(0, 5), hit(0, 1)},
         std::nullopt,
         Verdict{.foul = Foul::NoRail, .first_hit = 1},
         {1, InHand::Anywhere}},
        {"a jaw after the contact counts as a rail",
         eight(),
         {hit(0, 1), jaw(1)},
         std::nullopt,
         Verdict{.first_hit = 1},
         {1, InHand::No}},
        {"no no-rail on the break",
         breaking(eight()),
         {hit(0, 1)},
         std::nullopt,
         Verdict{.first_hit = 1},
         {1, InHand::No}},
        {"ball off on the break",
         breaking(eight()),
         {hit(0, 1), lost(3)},
         std::nullopt,
         Verdict{.foul = Foul::OffTable, .first_hit = 1, .off = {3}},
         {1, InHand::Anywhere},
         {{3, std::nullopt}}},
    });
}

TEST(RulesApply, GroupAssignment) {
    // Under call_all only a ball in the called pocket counts, both for keeping the turn and for
    // choosing a group.
    const Game call_all = with(eight(), [](Game& g) { g.rules.call_all = true; });
    // The first counted ball decides the groups: after the 10 and then the 3, seat 0 gets stripes.
    // last_in is indexed by group, solids first, so the same shot gives {5, 2}: the solid 3 fell
    // in pocket 5, the stripe 10 in pocket 2. It is also recorded for balls that do not count, as
    // the uncalled 4 shows. Neither a foul nor the break assigns groups, although a potted ball on
    // a clean break keeps the turn.
    run({
        {"stripe then solid",
         eight(),
         {hit(0, 10), pot(10, 2), pot(3, 5)},
         std::nullopt,
         Verdict{.potted = {10, 3}, .first_hit = 10, .keeps_turn = true},
         {0, InHand::No, STRIPES_SOLIDS},
         {},
         LastIn{5, 2}},
        {"seat 1 takes solids",
         with(eight(), [](Game& g) { g.turn = 1; }),
         {hit(0, 4), pot(4, 1)},
         std::nullopt,
         Verdict{.potted = {4}, .first_hit = 4, .keeps_turn = true},
         {1, InHand::No, STRIPES_SOLIDS}},
        {"a foul leaves the table open",
         eight(),
         {hit(0, 4), pot(4, 1), pot(0, 2)},
         std::nullopt,
         Verdict{.foul = Foul::Scratch, .potted = {4, 0}, .first_hit = 4},
         {1, InHand::Anywhere}},
        {"the break never assigns",
         breaking(eight()),
         {hit(0, 1), pot(2, 0), pot(9, 3)},
         std::nullopt,
         Verdict{.potted = {2, 9}, .first_hit = 1, .keeps_turn = true},
         {0, InHand::No}},
        {"uncalled ball does not count",
         call_all,
         {hit(0, 4), pot(4, 1)},
         5,
         Verdict{.potted = {4}, .first_hit = 4},
         {1, InHand::No},
         {{4, std::nullopt}},
         LastIn{1, std::nullopt}},
        {"no call, nothing counts",
         call_all,
         {hit(0, 4), pot(4, 1)},
         std::nullopt,
         Verdict{.potted = {4}, .first_hit = 4},
         {1, InHand::No}},
        {"called ball assigns",
         call_all,
         {hit(0, 4), pot(4, 1)},
         1,
         Verdict{.potted = {4}, .first_hit = 4, .keeps_turn = true},
         {0, InHand::No, SOLIDS_STRIPES}},
        {"uncounted stripe passed over",
         call_all,
         {hit(0, 10), pot(10, 3), pot(4, 1)},
         1,
         Verdict{.potted = {10, 4}, .first_hit = 10, .keeps_turn = true},
         {0, InHand::No, SOLIDS_STRIPES}},
        {"opponent's ball only",
         grouped(eight()),
         {hit(0, 1), pot(9, 0)},
         std::nullopt,
         Verdict{.potted = {9}, .first_hit = 1},
         {1, InHand::No, SOLIDS_STRIPES},
         {},
         LastIn{std::nullopt, 0}},
        {"own ball keeps the turn",
         grouped(eight()),
         {hit(0, 1), pot(9, 0), pot(2, 4)},
         std::nullopt,
         Verdict{.potted = {9, 2}, .first_hit = 1, .keeps_turn = true},
         {0, InHand::No, SOLIDS_STRIPES},
         {},
         LastIn{4, 0}},
    });
}

TEST(RulesApply, TheEight) {
    // Shared by the rows where the pocket of the 8 has to be named; the other rows need no call.
    const Game call_last = with(on_eight(), [](Game& g) { g.rules.call_last = true; });
    // On the break the 8 goes back to the foot spot and, potted alone, does not keep the turn.
    // Later it decides the game. Potting it too soon is reported as EarlyEight even when a scratch
    // comes with it; on time but with a foul it is EightOnFoul, and off the table it is EightOff.
    // A missing call loses just like a wrong one. After a decision the turn stays with the shooter
    // and no ball is in hand.
    run({
        {"break pots the 8 and a solid",
         breaking(eight()),
         {hit(0, 1), pot(8, 0), pot(2, 3)},
         std::nullopt,
         Verdict{.potted = {8, 2}, .first_hit = 1, .keeps_turn = true, .eight_respotted = true},
         {0, InHand::No},
         {{8, FOOT}}},
        {"break pots only the 8",
         breaking(eight()),
         {hit(0, 1), pot(8, 0)},
         std::nullopt,
         Verdict{.potted = {8}, .first_hit = 1, .eight_respotted = true},
         {1, InHand::No},
         {{8, FOOT}}},
        {"break drives the 8 off",
         breaking(eight()),
         {hit(0, 1), lost(8)},
         std::nullopt,
         Verdict{.foul = Foul::OffTable, .first_hit = 1, .eight_respotted = true, .off = {8}},
         {1, InHand::Anywhere},
         {{8, FOOT}}},
        {"early 8",
         eight(),
         {hit(0, 1), pot(8, 2)},
         std::nullopt,
         Verdict{.potted = {8}, .first_hit = 1, .winner = 1, .loss = Loss::EarlyEight},
         {0, InHand::No, std::nullopt, 1}},
        {"early 8 with a scratch",
         grouped(eight()),
         {hit(0, 1), pot(8, 2), pot(0, 0)},
         std::nullopt,
         Verdict{.foul = Foul::Scratch,
                 .potted = {8, 0},
                 .first_hit = 1,
                 .winner = 1,
                 .loss = Loss::EarlyEight},
         {0, InHand::No, SOLIDS_STRIPES, 1}},
        {"8 on a legal shot",
         on_eight(),
         {hit(0, 8), pot(8, 2)},
         std::nullopt,
         Verdict{.potted = {8}, .first_hit = 8, .winner = 0},
         {0, InHand::No, SOLIDS_STRIPES, 0}},
        {"8 with a scratch",
         on_eight(),
         {hit(0, 8), pot(8, 2), pot(0, 4)},
         std::nullopt,
         Verdict{.foul = Foul::Scratch,
                 .potted = {8, 0},
                 .first_hit = 8,
                 .winner = 1,
                 .loss = Loss::EightOnFoul},
         {0, InHand::No, SOLIDS_STRIPES, 1}},
        {"8 off while on it",
         on_eight(),
         {hit(0, 8), lost(8)},
         std::nullopt,
         Verdict{.foul = Foul::OffTable,
                 .first_hit = 8,
                 .winner = 1,
                 .loss = Loss::EightOff,
                 .off = {8}},
         {0, InHand::No, SOLIDS_STRIPES, 1}},
        {"8 off on an open table",
         eight(),
         {hit(0, 1), pot(2, 1), lost(8)},
         std::nullopt,
         Verdict{.foul = Foul::OffTable,
                 .potted = {2},
                 .first_hit = 1,
                 .winner = 1,
                 .loss = Loss::EightOff,
                 .off = {8}},
         {0, InHand::No, std::nullopt, 1}},
        {"called pocket",
         call_last,
         {hit(0, 8), pot(8, 2)},
         2,
         Verdict{.potted = {8}, .first_hit = 8, .winner = 0},
         {0, InHand::No, SOLIDS_STRIPES, 0}},
        {"another pocket",
         call_last,
         {hit(0, 8), pot(8, 2)},
         5,
         Verdict{.potted = {8}, .first_hit = 8, .winner = 1, .loss = Loss::WrongPocket},
         {0, InHand::No, SOLIDS_STRIPES, 1}},
        {"no call",
         call_last,
         {hit(0, 8), pot(8, 2)},
         std::nullopt,
         Verdict{.potted = {8}, .first_hit = 8, .winner = 1, .loss = Loss::WrongPocket},
         {0, InHand::No, SOLIDS_STRIPES, 1}},
        {"called pocket with a scratch",
         call_last,
         {hit(0, 8), pot(8, 2), pot(0, 1)},
         2,
         Verdict{.foul = Foul::Scratch,
                 .potted = {8, 0},
                 .first_hit = 8,
                 .winner = 1,
                 .loss = Loss::EightOnFoul},
         {0, InHand::No, SOLIDS_STRIPES, 1}},
    });
}

TEST(RulesApply, TheNine) {
    // Only the 9 is left here, so the call rule for the last ball applies to the shot.
    const Game call_last = with(on_nine(), [](Game& g) { g.rules.call_last = true; });
    // The 9 wins at any time, even on the break or by combination, provided the lowest ball was
    // met first and no foul was made. Where it may not count, because of a foul, a wrong pocket or
    // a missing bank, it returns to the foot spot and the game goes on. When the cue ball has to
    // return as well, each goes to its own spot, the 9 to the foot and the cue ball to the head.
    run({
        {"combination on the 9",
         nine(),
         {hit(0, 1), hit(1, 9), pot(9, 2)},
         std::nullopt,
         Verdict{.potted = {9}, .first_hit = 1, .winner = 0},
         {0, InHand::No, std::nullopt, 0}},
        {"combination with a scratch",
         nine(),
         {hit(0, 1), hit(1, 9), pot(9, 2), pot(0, 4)},
         std::nullopt,
         Verdict{.foul = Foul::Scratch, .potted = {9, 0}, .first_hit = 1, .nine_respotted = true},
         {1, InHand::Anywhere},
         {{9, FOOT}, {0, HEAD}}},
        {"lowest ball not hit first",
         nine(),
         {hit(0, 2), pot(9, 2)},
         std::nullopt,
         Verdict{.foul = Foul::WrongFirst, .potted = {9}, .first_hit = 2, .nine_respotted = true},
         {1, InHand::Anywhere},
         {{9, FOOT}}},
        {"9 off comes back, others stay off",
         nine(),
         {hit(0, 1), lost(9), lost(3)},
         std::nullopt,
         Verdict{.foul = Foul::OffTable, .first_hit = 1, .nine_respotted = true, .off = {9, 3}},
         {1, InHand::Anywhere},
         {{9, FOOT}, {3, std::nullopt}}},
        {"9 on the break",
         breaking(nine()),
         {hit(0, 1), pot(9, 0)},
         std::nullopt,
         Verdict{.potted = {9}, .first_hit = 1, .winner = 0},
         {0, InHand::No, std::nullopt, 0}},
        {"9 on the break under call_last",
         with(breaking(nine()), [](Game& g) { g.rules.call_last = true; }),
         {hit(0, 1), pot(9, 0)},
         0,
         Verdict{.potted = {9}, .first_hit = 1, .nine_respotted = true},
         {1, InHand::No},
         {{9, FOOT}}},
        {"break must hit the 1",
         breaking(nine()),
         {hit(0, 2), pot(9, 0)},
         std::nullopt,
         Verdict{.foul = Foul::WrongFirst, .potted = {9}, .first_hit = 2, .nine_respotted = true},
         {1, InHand::Anywhere}},
        {"called pocket",
         call_last,
         {hit(0, 9), pot(9, 0)},
         0,
         Verdict{.potted = {9}, .first_hit = 9, .winner = 0},
         {0, InHand::No, std::nullopt, 0}},
        {"another pocket only brings it back",
         call_last,
         {hit(0, 9), pot(9, 0)},
         3,
         Verdict{.potted = {9}, .first_hit = 9, .nine_respotted = true},
         {1, InHand::No},
         {{9, FOOT}}},
        {"a lower ball keeps the turn",
         nine(),
         {hit(0, 1), pot(1, 0)},
         std::nullopt,
         Verdict{.potted = {1}, .first_hit = 1, .keeps_turn = true},
         {0, InHand::No}},
        {"the 9 with another ball still wins",
         nine(),
         {hit(0, 1), pot(9, 0), pot(4, 1)},
         std::nullopt,
         Verdict{.potted = {9, 4}, .first_hit = 1, .winner = 0},
         {0, InHand::No, std::nullopt, 0}},
        {"bank rule refuses the 9",
         with(nine(), [](Game& g) { g.rules.bank = Bank::Own; }),
         {hit(0, 1), hit(1, 9), pot(9, 2)},
         std::nullopt,
         Verdict{.potted = {9}, .first_hit = 1, .nine_respotted = true},
         {1, InHand::No},
         {{9, FOOT}}},
        {"calls and rails do not count on the break",
         with(breaking(nine()),
              [](Game& g) {
                  // No call is passed and no rail is touched, so either switch would void the pot
                  // on an ordinary shot. On the break the 3 still counts and keeps the turn.
                  g.rules.call_all = true;
                  g.rules.rail_all = true;
              }),
         {hit(0, 1), pot(3, 2)},
         std::nullopt,
         Verdict{.potted = {3}, .first_hit = 1, .keeps_turn = true},
         {0, InHand::No},
         {{3, std::nullopt}}},
        {"the 8 is an ordinary ball",
         nine(),
         {hit(0, 1), pot(8, 2)},
         std::nullopt,
         Verdict{.potted = {8}, .first_hit = 1, .keeps_turn = true},
         {0, InHand::No},
         {{8, std::nullopt}}},
    });
}

TEST(RulesApply, BanksAndCalls) {
    // Each bank row starts with seat 0 on the 8. The bank rule is the part that varies most, so it
    // is a parameter, and further switches come in through edit.
    const auto on8 = [](Bank bank, auto edit) {
        Game g = on_eight();
        g.rules.bank = bank;
        edit(g);
        return g;
    };
    const auto plain = [](Game&) {};
    const auto picked = [](Game& g) { g.rules.picked = true; };
    // The last solid fell in pocket 2, so that pocket is forced for seat 0 whatever is called.
    const auto forced = [](Game& g) {
        g.rules.last_pocket = true;
        g.last_in = {2, std::nullopt};
    };
    // Adds call_last, which makes the pocket itself decide the game and not only the rails that go
    // with it.
    const auto forced_call = [](Game& g) {
        g.rules.call_last = true;
        g.rules.last_pocket = true;
        g.last_in = {2, std::nullopt};
    };
    const auto rail_all = [](Game& g) { g.rules.rail_all = true; };
    const auto picked_rail_all = [](Game& g) {
        g.rules.rail_all = true;
        g.rules.picked = true;
    };
    // These expectations cover the rows that share an ending. A lost bank differs only in its
    // potted list, so it comes from a function.
    const Verdict win{.potted = {8}, .first_hit = 8, .winner = 0};
    const After won{0, InHand::No, SOLIDS_STRIPES, 0};
    const After lost_it{0, InHand::No, SOLIDS_STRIPES, 1};
    // A legal pot of the 8 without the required rail: no foul is reported, yet the opponent wins
    // with NoBank as the reason.
    const auto no_bank = [](std::vector<std::size_t> potted) {
        return Verdict{
            .potted = std::move(potted), .first_hit = 8, .winner = 1, .loss = Loss::NoBank};
    };
    // Pocket 0 asks for rails 3, 4 or 5, so rail 4 wins and rail 1 loses. Without a call there is
    // no mask and any numbered rail will do, but a jaw still does not. With pocket 2 forced, its
    // mask holds rails 2, 3 and 4: rail 0 fails although it fits the called pocket 5, and rail 3
    // succeeds. Picked demands the mask under a free bank too and accepts the cue ball's rail
    // there.
    run({
        {"own: the 8 banks off a rail of the called pocket",
         on8(Bank::Own, plain),
         {hit(0, 8), rail(8, 4), pot(8, 0)},
         0,
         win,
         won},
        {"own: the cue ball's rail does not count",
         on8(Bank::Own, plain),
         {rail(0, 4), hit(0, 8), pot(8, 0)},
         0,
         no_bank({8}),
         lost_it},
        {"own: a rail outside the mask",
         on8(Bank::Own, plain),
         {hit(0, 8), rail(8, 1), pot(8, 0)},
         0,
         no_bank({8}),
         lost_it},
        {"touch: the cue ball on a rail of the mask",
         on8(Bank::Touch, plain),
         {rail(0, 5), hit(0, 8), pot(8, 0)},
         0,
         win,
         won},
        {"touch: the cue ball on another rail",
         on8(Bank::Touch, plain),
         {rail(0, 2), hit(0, 8), pot(8, 0)},
         0,
         no_bank({8}),
         lost_it},
        {"own without a call: any rail of the 8",
         on8(Bank::Own, plain),
         {hit(0, 8), rail(8, 1), pot(8, 2)},
         std::nullopt,
         win,
         won},
        {"own without a call: jaws only",
         on8(Bank::Own, plain),
         {hit(0, 8), jaw(8), pot(8, 2)},
         std::nullopt,
         no_bank({8}),
         lost_it},
        {"touch without a call: a cue-ball rail",
         on8(Bank::Touch, plain),
         {rail(0, 2), hit(0, 8), pot(8, 2)},
         std::nullopt,
         win,
         won},
        {"picked asks for rails under a free bank",
         on8(Bank::Free, picked),
         {hit(0, 8), pot(8, 4)},
         4,
         no_bank({8}),
         lost_it},
        {"picked: a cue-ball rail of the mask",
         on8(Bank::Free, picked),
         {rail(0, 1), hit(0, 8), pot(8, 4)},
         4,
         win,
         won},
        {"last pocket forces the pocket",
         on8(Bank::Free, forced_call),
         {hit(0, 8), pot(8, 2)},
         5,
         win,
         won},
        {"last pocket: the called pocket loses",
         on8(Bank::Free, forced_call),
         {hit(0, 8), pot(8, 5)},
         5,
         Verdict{.potted = {8}, .first_hit = 8, .winner = 1, .loss = Loss::WrongPocket},
         lost_it},
        {"last pocket: rails of the called pocket do not help",
         on8(Bank::Own, forced),
         {hit(0, 8), rail(8, 0), pot(8, 2)},
         5,
         no_bank({8}),
         lost_it},
        {"last pocket: rails of the forced pocket",
         on8(Bank::Own, forced),
         {hit(0, 8), rail(8, 3), pot(8, 2)},
         5,
         win,
         won},
        {"rail_all drops the mask",
         on8(Bank::Touch, rail_all),
         {hit(0, 8), rail(8, 1), pot(8, 0)},
         0,
         win,
         won},
        {"picked keeps the mask under rail_all",
         on8(Bank::Touch, picked_rail_all),
         {hit(0, 8), rail(8, 1), pot(8, 0)},
         0,
         no_bank({8}),
         lost_it},
    });
}

TEST(RulesApply, Respots) {
    // respot decides what happens to a ball that does not count, and call_all is what makes a ball
    // not count, so the rows need both.
    const auto respot = [](Game g) {
        g.rules.call_all = true;
        g.rules.respot = true;
        return g;
    };
    const auto rail_all = [](Game g) {
        g.rules.rail_all = true;
        return g;
    };
    // The contrast case: an uncalled ball does not count but stays in its pocket.
    const Game call_only = with(grouped(eight()), [](Game& g) { g.rules.call_all = true; });
    // Scratch on a soft nine-ball table under rail_all: every kind of placement at once.
    const Game order = with(nine(), [](Game& g) {
        // Under soft the ball that left the table comes back as well, which adds a second kind of
        // return to the one shot.
        g.rules.soft = true;
        // Ball 2 goes down without touching a rail, so this switch sends it back.
        g.rules.rail_all = true;
        // Occupies the head spot, so the returning cue ball has to move on to -72.0.
        g.balls[5] = V2{-63.5, 0.0};
    });
    // Returned balls are placed in order of number, not of potting: 3 then 2 come back as 2 on the
    // foot spot and 3 at 72.0. A ball that comes back leaves no entry in last_in. In the final row
    // the ball from off the table is placed first at 63.5, then the 2 at 72.0 and the 9 at 80.5,
    // each beside the one before; another order would swap these places.
    run({
        {"own ball in an uncalled pocket comes back",
         respot(grouped(eight())),
         {hit(0, 1), pot(1, 5)},
         3,
         Verdict{.potted = {1}, .first_hit = 1, .respotted = {1}},
         {1, InHand::No, SOLIDS_STRIPES},
         {{1, FOOT}},
         LastIn{}},
        {"without respot it stays down",
         call_only,
         {hit(0, 1), pot(1, 5)},
         3,
         Verdict{.potted = {1}, .first_hit = 1},
         {1, InHand::No, SOLIDS_STRIPES},
         {{1, std::nullopt}},
         LastIn{5, std::nullopt}},
        {"no call: all come back by number",
         respot(grouped(eight())),
         {hit(0, 1), pot(3, 5), pot(2, 0)},
         std::nullopt,
         Verdict{.potted = {3, 2}, .first_hit = 1, .respotted = {2, 3}},
         {1, InHand::No, SOLIDS_STRIPES},
         {{2, FOOT}, {3, V2{72.0, 0.0}}}},
        {"called ball counts, uncalled comes back",
         respot(grouped(eight())),
         {hit(0, 1), pot(1, 0), pot(2, 5)},
         0,
         Verdict{.potted = {1, 2}, .first_hit = 1, .keeps_turn = true, .respotted = {2}},
         {0, InHand::No, SOLIDS_STRIPES},
         {{1, std::nullopt}, {2, FOOT}},
         LastIn{0, std::nullopt}},
        {"respotted balls do not assign groups",
         respot(eight()),
         {hit(0, 1), pot(1, 5)},
         0,
         Verdict{.potted = {1}, .first_hit = 1, .respotted = {1}},
         {1, InHand::No}},
        {"not on the break",
         respot(breaking(eight())),
         {hit(0, 1), pot(1, 0)},
         std::nullopt,
         Verdict{.potted = {1}, .first_hit = 1, .keeps_turn = true},
         {0, InHand::No}},
        {"rail_all: no rail, back it comes",
         rail_all(grouped(eight())),
         {hit(0, 1), pot(1, 0)},
         std::nullopt,
         Verdict{.potted = {1}, .first_hit = 1, .respotted = {1}},
         {1, InHand::No, SOLIDS_STRIPES},
         {{1, FOOT}}},
        {"rail_all: a cue-ball rail first",
         rail_all(grouped(eight())),
         {rail(0, 2), hit(0, 1), pot(1, 0)},
         std::nullopt,
         Verdict{.potted = {1}, .first_hit = 1, .keeps_turn = true},
         {0, InHand::No, SOLIDS_STRIPES}},
        {"rail_all: its own rail",
         rail_all(grouped(eight())),
         {hit(0, 1), rail(1, 2), pot(1, 0)},
         std::nullopt,
         Verdict{.potted = {1}, .first_hit = 1, .keeps_turn = true},
         {0, InHand::No, SOLIDS_STRIPES}},
        {"rail_all: a jaw does not qualify",
         rail_all(grouped(eight())),
         {hit(0, 1), jaw(1), pot(1, 0)},
         std::nullopt,
         Verdict{.potted = {1}, .first_hit = 1, .respotted = {1}},
         {1, InHand::No, SOLIDS_STRIPES}},
        {"rail_all: another ball's rail",
         rail_all(grouped(eight())),
         {hit(0, 1), rail(2, 0), pot(1, 0)},
         std::nullopt,
         Verdict{.potted = {1}, .first_hit = 1, .respotted = {1}},
         {1, InHand::No, SOLIDS_STRIPES}},
        {"rail_all: the game ball answers to the bank rule only",
         rail_all(on_eight()),
         {hit(0, 8), pot(8, 2)},
         std::nullopt,
         Verdict{.potted = {8}, .first_hit = 8, .winner = 0},
         {0, InHand::No, SOLIDS_STRIPES, 0}},
        {"placement order: off, by rule, the 9, the cue ball",
         order,
         {hit(0, 1), lost(4), pot(2, 0), pot(9, 1), pot(0, 3)},
         std::nullopt,
         Verdict{.foul = Foul::Scratch,
                 .potted = {2, 9, 0},
                 .first_hit = 1,
                 .nine_respotted = true,
                 .respotted = {4, 2},
                 .off = {4}},
         {1, InHand::Anywhere},
         {{4, FOOT}, {2, V2{72.0, 0.0}}, {9, V2{80.5, 0.0}}, {0, V2{-72.0, 0.0}}}},
    });
}

TEST(RulesApply, AllOrNothing) {
    // The switch concerns only the last ball, so it is applied to positions both on and off it.
    const auto aon = [](Game g) {
        g.rules.all_or_nothing = true;
        return g;
    };
    // A seat on its last ball loses with Missed if the shot does not win, whether it missed
    // cleanly, fouled or used the wrong pocket. The foul is still reported next to the loss. The 9
    // from the wrong pocket is put back on its spot although the game is over. Earlier balls and
    // the break are exempt.
    run({
        {"the 8 misses",
         aon(on_eight()),
         {hit(0, 8), rail(8, 1)},
         std::nullopt,
         Verdict{.first_hit = 8, .winner = 1, .loss = Loss::Missed},
         {0, InHand::No, SOLIDS_STRIPES, 1}},
        {"a foul on the 8",
         aon(on_eight()),
         {hit(0, 9), rail(9, 1)},
         std::nullopt,
         Verdict{.foul = Foul::WrongFirst, .first_hit = 9, .winner = 1, .loss = Loss::Missed},
         {0, InHand::No, SOLIDS_STRIPES, 1}},
        {"the 8 goes down",
         aon(on_eight()),
         {hit(0, 8), pot(8, 1)},
         std::nullopt,
         Verdict{.potted = {8}, .first_hit = 8, .winner = 0},
         {0, InHand::No, SOLIDS_STRIPES, 0}},
        {"not on the last ball",
         aon(grouped(eight())),
         {hit(0, 1), rail(1, 0)},
         std::nullopt,
         Verdict{.first_hit = 1},
         {1, InHand::No, SOLIDS_STRIPES}},
        {"the 9 misses",
         aon(on_nine()),
         {hit(0, 9), rail(9, 2)},
         std::nullopt,
         Verdict{.first_hit = 9, .winner = 1, .loss = Loss::Missed},
         {0, InHand::No, std::nullopt, 1}},
        {"the 9 in the wrong pocket stays on its spot",
         with(aon(on_nine()), [](Game& g) { g.rules.call_last = true; }),
         {hit(0, 9), pot(9, 3)},
         0,
         Verdict{.potted = {9},
                 .first_hit = 9,
                 .nine_respotted = true,
                 .winner = 1,
                 .loss = Loss::Missed},
         {0, InHand::No, std::nullopt, 1},
         {{9, FOOT}}},
        {"never on the break",
         aon(breaking(on_nine())),
         {hit(0, 9), rail(9, 2)},
         std::nullopt,
         Verdict{.first_hit = 9},
         {1, InHand::No}},
        {"nine-ball, not on the 9",
         aon(nine()),
         {hit(0, 1), rail(1, 2)},
         std::nullopt,
         Verdict{.first_hit = 1},
         {1, InHand::No}},
    });
}

TEST(RulesApply, Soft) {
    // Wraps any position, which lets the same switch be tried on open tables, on the 8 and in
    // nine-ball.
    const auto soft = [](Game g) {
        g.rules.soft = true;
        return g;
    };
    // Only faults of the cue ball itself, a scratch or leaving the table, remain fouls. Object
    // balls that leave the table come back, so such a ball appears in both off and respotted. An
    // early 8 returns and merely costs the turn, but potting it together with a scratch while on
    // it still loses. In eight-ball the returned 8 sets eight_respotted; in nine-ball it is an
    // ordinary entry in the respotted list.
    run({
        {"wrong first and a ball off are no fouls",
         soft(eight()),
         {hit(0, 8), lost(3)},
         std::nullopt,
         Verdict{.first_hit = 8, .respotted = {3}, .off = {3}},
         {1, InHand::No},
         {{3, FOOT}}},
        {"no hit is no foul",
         soft(eight()),
         {rail(0, 1)},
         std::nullopt,
         Verdict{},
         {1, InHand::No}},
        {"a scratch still is",
         soft(eight()),
         {hit(0, 1), pot(0, 1)},
         std::nullopt,
         Verdict{.foul = Foul::Scratch, .potted = {0}, .first_hit = 1},
         {1, InHand::Anywhere},
         {{0, HEAD}}},
        {"so is the cue ball off",
         soft(eight()),
         {hit(0, 1), lost(0)},
         std::nullopt,
         Verdict{.foul = Foul::CueOff, .first_hit = 1, .off = {0}},
         {1, InHand::Anywhere},
         {{0, HEAD}}},
        {"an early 8 comes back",
         soft(eight()),
         {hit(0, 1), pot(8, 2)},
         std::nullopt,
         Verdict{.potted = {8}, .first_hit = 1, .eight_respotted = true},
         {1, InHand::No},
         {{8, FOOT}}},
        {"the 8 off comes back",
         soft(on_eight()),
         {hit(0, 8), lost(8)},
         std::nullopt,
         Verdict{.first_hit = 8, .eight_respotted = true, .off = {8}},
         {1, InHand::No, SOLIDS_STRIPES},
         {{8, FOOT}}},
        {"the 8 on a scratch while on it",
         soft(on_eight()),
         {hit(0, 8), pot(8, 2), pot(0, 1)},
         std::nullopt,
         Verdict{.foul = Foul::Scratch,
                 .potted = {8, 0},
                 .first_hit = 8,
                 .winner = 1,
                 .loss = Loss::EightOnFoul},
         {0, InHand::No, SOLIDS_STRIPES, 1}},
        {"nine-ball: the 8 off is listed",
         soft(nine()),
         {hit(0, 1), lost(8)},
         std::nullopt,
         Verdict{.first_hit = 1, .respotted = {8}, .off = {8}},
         {1, InHand::No},
         {{8, FOOT}}},
    });
}

// Whole simulated matches: every ball the rules put back (and a returned cue ball)
// lies clear of every other ball, and the verdict's lists follow the events.
TEST(RulesSimulated, PlacementsStayClear) {
    const auto soft = [] {
        ladder::Rules r = ladder::rules_of(66);
        return r;
    }();
    ladder::Rules respot = ladder::rules_of(40);
    ladder::Rules rail = ladder::rules_of(35);
    // Each rule set is paired with a mode, and the plain rules run in both modes as a baseline.
    const std::vector<std::pair<Mode, ladder::Rules>> tables = {
        {Mode::Eight, {}},     {Mode::Nine, {}},
        {Mode::Eight, respot}, {Mode::Eight, rail},
        {Mode::Nine, rail},    {Mode::Eight, soft},
        {Mode::Nine, soft},    {Mode::Eight, ladder::rules_of(19)},
    };
    int judged = 0;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        // The seed depends on the table number, so each match has its own rack and yet repeats
        // exactly from run to run.
        Game g = Game::start(tables[t].first, 1000 + t, 0, tables[t].second);
        // Taken from the table in play, because the spacing check below must use the larger radius
        // where the pockets are the kids' ones.
        const double r = table::ball_radius(g.rules.pockets);
        // The cap ends a match that finds no winner, which can happen since the aim is crude.
        for (int shot = 0; shot < 80 && !g.winner; ++shot) {
            SCOPED_TRACE(testing::Message() << "table " << t << " shot " << shot);
            if (g.in_hand != InHand::No) {
                // These places all lie behind the head string at -63.5, so they suit both the
                // kitchen and a free ball in hand. The first one accepted is used; if each is
                // refused, the cue ball stays where the rules put it. Over five shots y takes the
                // values -14, -7, 0, 7 and 14.
                for (double x = -100.0; x <= -70.0; x += 5.0) {
                    if (g.place({x, 7.0 * (shot % 5) - 14.0})) break;
                }
            }
            // Aim at the lowest ball on the table, with a little offset so play varies.
            std::size_t aim = 0;
            // The extra condition ends the search at the first ball found. Slot 0 is the cue ball,
            // so 0 can mean that none was found.
            for (std::size_t b = 1; b < 16 && aim == 0; ++b) {
                if (g.balls[b]) aim = b;
            }
            ASSERT_NE(aim, 0u);
            // The cue ball must be on the table here. That relies on apply returning it after a
            // scratch, since the loop stops once there is a winner.
            const V2 cue = *g.balls[0];
            const V2 to{g.balls[aim]->x - cue.x, g.balls[aim]->y - cue.y};
            // The offset runs from -0.03 to 0.03 radians in seven steps. The power below has six
            // steps from 0.35 to 0.85, so the pairs of offset and power repeat only after 42
            // shots.
            const double angle = to.angle() + 0.01 * (shot % 7 - 3);
            const auto spec = shot::ShotSpec::from_input_on(angle, 0.35 + 0.1 * (shot % 6), 0.0,
                                                            0.0, g.balls, g.breaking);
            ASSERT_TRUE(spec);
            const sim::World w = shot::simulate_on(g.rules.pockets, g.balls, *spec);
            // A pocket is named only when the rules ask for one; shot % 6 stays within the pocket
            // numbers 0 to 5.
            const std::optional<std::uint8_t> call =
                g.calls(g.turn) ? std::optional<std::uint8_t>(shot % 6) : std::nullopt;
            const Verdict v = g.apply(w.positions(), w.events, call);
            ++judged;

            // Rebuilt from the simulation in event order, because the verdict has to list potted
            // balls in the order they fell.
            std::vector<std::size_t> pots;
            for (const Event& e : w.events) {
                if (const auto* p = e.as<Event::Pot>()) pots.push_back(p->ball);
            }
            EXPECT_EQ(v.potted, pots);
            // Gathers what the rules say they moved. The 8 and the 9 can be reported by their own
            // flags and are added from there.
            std::vector<std::size_t> placed = v.respotted;
            if (v.eight_respotted) placed.push_back(8);
            if (v.nine_respotted) placed.push_back(9);
            // The verdict does not list the cue ball, so its return is recognised by its empty
            // slot in the simulated rest positions. A finished game is left out because the cue
            // ball need not come back then.
            if (!g.winner && !w.positions()[0]) placed.push_back(0);
            for (std::size_t b : placed) {
                ASSERT_TRUE(g.balls[b]) << "ball " << b;
                for (std::size_t o = 0; o < 16; ++o) {
                    // Skips the ball itself, whose distance is zero, and empty slots, which have
                    // no position to read.
                    if (o == b || !g.balls[o]) continue;
                    const double dx = g.balls[o]->x - g.balls[b]->x;
                    const double dy = g.balls[o]->y - g.balls[b]->y;
                    // No tolerance is given, so a chosen spot must keep a full two radii as
                    // computed in doubles; touching is allowed.
                    EXPECT_GE(std::sqrt(dx * dx + dy * dy), r + r) << b << " near " << o;
                }
            }
        }
    }
    // Guards against a hollow pass: matches that ended after a few shots would leave the checks
    // above with little to look at.
    EXPECT_GT(judged, 100);
}

} // namespace
