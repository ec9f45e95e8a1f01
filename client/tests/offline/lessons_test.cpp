/*
 * Checks the offline coach's decisions on hand-built positions: which lessons `choose` gives for a
 * game, a seat and a mask, which of them `shown` has on screen at a given time, and which strings
 * `parse_mask` accepts. Each rules test starts a game, takes balls off the table and compares the
 * resulting steps in order. The steps carry their own balls, pocket and flags, so some checks
 * compare a whole `Step` and not only its lesson.
 */
#include "client/src/offline/lessons.h"

#include "client/src/kit/text.h"

#include <gtest/gtest.h>

namespace pool_client::coach {
namespace {

namespace rules = pool_core::rules;
namespace ladder = pool_core::ladder;

std::vector<Lesson> lessons(const std::vector<Step>& steps) {
    std::vector<Lesson> out;
    for (const Step& s : steps) out.push_back(s.lesson);
    return out;
}

rules::Game game(rules::Mode mode, ladder::Rules r) {
    rules::Game g = rules::Game::start(mode, 1, 0, r);
    // A started game is cleared of its break here because the break changes the answer: the
    // nine-ball test sets `breaking` again and MissLoses disappears from the list.
    g.breaking = false;
    return g;
}

TEST(Lessons, NineBallOnTheLastBall) {
    ladder::Rules r;
    r.all_or_nothing = true;
    rules::Game g = game(rules::Mode::Nine, r);
    EXPECT_EQ(lessons(choose(g, 0, 0)), std::vector<Lesson>{Lesson::Lowest});
    EXPECT_EQ(choose(g, 0, 0)[0].balls, std::vector<std::uint8_t>{1});
    // With 1 to 8 gone the 9 is the lowest ball left, so the lesson changes from Lowest to Nine.
    for (int b = 1; b <= 8; ++b) g.balls[b].reset();
    std::vector<Step> steps = choose(g, 0, 0);
    EXPECT_EQ(lessons(steps), (std::vector<Lesson>{Lesson::Nine, Lesson::MissLoses}));
    EXPECT_EQ(steps[1], (Step{Lesson::MissLoses, {9}, {}, false, true}));
    // The last argument is a bit mask, and a lesson whose bit is set is left out while the others
    // stay.
    EXPECT_EQ(lessons(choose(g, 0, bit(Lesson::Nine))), std::vector<Lesson>{Lesson::MissLoses});
    g.breaking = true;
    EXPECT_EQ(lessons(choose(g, 0, 0)), std::vector<Lesson>{Lesson::Nine});

    r = {};
    r.picked = true;
    g = game(rules::Mode::Nine, r);
    for (int b = 1; b <= 8; ++b) g.balls[b].reset();
    EXPECT_EQ(choose(g, 0, 0)[1], (Step{Lesson::RailFirst, {9}, {}, false, false}));
}

TEST(Lessons, EightBall) {
    rules::Game plain = game(rules::Mode::Eight, {});
    plain.groups = {{rules::Group::Solids, rules::Group::Stripes}};
    EXPECT_TRUE(choose(plain, 0, 0).empty());
    // Seat 0 has solids, so this clears its whole group. Without a special rule there is still
    // nothing to teach.
    for (int b = 1; b <= 7; ++b) plain.balls[b].reset();
    EXPECT_TRUE(choose(plain, 0, 0).empty());

    ladder::Rules r;
    r.last_pocket = true;
    r.bank = ladder::Bank::Own;
    rules::Game g = game(rules::Mode::Eight, r);
    g.groups = {{rules::Group::Stripes, rules::Group::Solids}};
    // One stripe is taken away so that the step must list the balls still on the table, 9 and 11
    // to 15, and not the whole group.
    g.balls[10].reset();
    std::vector<Step> steps = choose(g, 0, 0);
    ASSERT_EQ(lessons(steps), std::vector<Lesson>{Lesson::OwnGroup});
    EXPECT_EQ(steps[0].balls, (std::vector<std::uint8_t>{9, 11, 12, 13, 14, 15}));
    EXPECT_TRUE(choose(g, 0, bit(Lesson::OwnGroup)).empty());

    for (int b = 9; b <= 15; ++b) g.balls[b].reset();
    // `last_in` is indexed by group. Seat 0 plays stripes, so its pocket 4 is the one the
    // GoldPocket step must carry.
    g.last_in[static_cast<std::size_t>(rules::Group::Stripes)] = 4;
    steps = choose(g, 0, 0);
    ASSERT_EQ(lessons(steps),
              (std::vector<Lesson>{Lesson::Eight, Lesson::GoldPocket, Lesson::RailFirst}));
    EXPECT_EQ(steps[1].pocket, std::optional<std::uint8_t>{4});
    EXPECT_EQ(steps[2], (Step{Lesson::RailFirst, {8}, {}, true, false}));
}

TEST(Lessons, StepTiming) {
    // Two steps start at 10.0. Nothing shows before that, the second is up 2.4 seconds later, and
    // after 4.8 seconds both are over.
    EXPECT_EQ(shown(2, 10.0, 9.99), std::nullopt);
    EXPECT_EQ(shown(2, 10.0, 10.0), 0u);
    EXPECT_EQ(shown(2, 10.0, 12.4), 1u);
    EXPECT_EQ(shown(2, 10.0, 14.8), std::nullopt);
    EXPECT_EQ(shown(0, 10.0, 10.0), std::nullopt);
    text::LANG = 1;
    EXPECT_EQ(caption(Lesson::MissLoses), "Miss it and you lose");
}

TEST(Lessons, MaskText) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> mask;
    } cases[] = {
        {"5", 5u},
        {"+7", 7u},
        {"2147483651", 2147483651u},
        {"4294967295", 4294967295u},
        {"4294967296", {}},
        {"-1", {}},
        {"5x", {}},
        {"", {}},
        {"+", {}},
        {" 5", {}},
        {"0x10", {}},
        {"99999999999999999999", {}},
    };
    // The reason must be filled exactly when no mask comes back. 4294967295 is the largest 32-bit
    // value, so the next number up is refused and not wrapped to 0.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(parse_mask(c.text, &why), c.mask) << c.text;
        EXPECT_EQ(why.empty(), c.mask.has_value()) << c.text;
    }
}

} // namespace
} // namespace pool_client::coach
