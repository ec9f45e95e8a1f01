/*
 * Checks the coach from pure choice to stored state. choose() turns a game, a seat and a mask of
 * lessons already shown into ordered steps, and the first tests feed it hand-built tables. The
 * Upkeep tests then drive upkeep() through a sequence of times on one Play, where each call
 * depends on the state left in play.coach and the mask by the calls before it. The last test
 * covers reading a mask from text.
 */
#include "client/src/table/coach.h"

#include "client/src/kit/text.h"
#include "client/src/table/play.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace pool_client::coach {
namespace {

namespace rules = pool_core::rules;
namespace ladder = pool_core::ladder;

// Compares field by field, and the ball lists must match in order too.
bool same(const Step& a, const Step& b) {
    return a.lesson == b.lesson && a.balls == b.balls && a.pocket == b.pocket &&
           a.rails == b.rails && a.danger == b.danger;
}

// Keeps the order of the steps, so the expectations also pin which lesson comes first.
std::vector<Lesson> lessons(const std::vector<Step>& steps) {
    std::vector<Lesson> out;
    for (const Step& s : steps) out.push_back(s.lesson);
    return out;
}

// Clears the break because it suppresses some lessons, as the MissLoses check below shows.
rules::Game game(rules::Mode mode, ladder::Rules r) {
    rules::Game g = rules::Game::start(mode, 1, 0, r);
    g.breaking = false;
    return g;
}

TEST(Lessons, NineBallOnTheLastBall) {
    ladder::Rules r;
    r.all_or_nothing = true;
    rules::Game g = game(rules::Mode::Nine, r);
    EXPECT_EQ(lessons(choose(g, 0, 0)), std::vector<Lesson>{Lesson::LowestFirst});
    EXPECT_EQ(choose(g, 0, 0)[0].balls, std::vector<std::uint8_t>{1});
    // Leaves the 9 as the last object ball.
    for (int b = 1; b <= 8; ++b) g.balls[b].reset();
    std::vector<Step> steps = choose(g, 0, 0);
    EXPECT_EQ(lessons(steps), (std::vector<Lesson>{Lesson::NineOn, Lesson::MissLoses}));
    EXPECT_TRUE(same(steps[1], Step{Lesson::MissLoses, {9}, {}, false, true}));
    // A lesson whose bit is in the mask is left out, and the others still come.
    EXPECT_EQ(lessons(choose(g, 0, bit(Lesson::NineOn))), std::vector<Lesson>{Lesson::MissLoses});
    // On the break the miss warning is dropped even though all_or_nothing is still set.
    g.breaking = true;
    EXPECT_EQ(lessons(choose(g, 0, 0)), std::vector<Lesson>{Lesson::NineOn});

    r = {};
    r.picked = true;
    g = game(rules::Mode::Nine, r);
    for (int b = 1; b <= 8; ++b) g.balls[b].reset();
    EXPECT_TRUE(same(choose(g, 0, 0)[1], Step{Lesson::RailFirst, {9}, {}, false, false}));
}

TEST(Lessons, EightBall) {
    rules::Game plain = game(rules::Mode::Eight, {});
    plain.groups = {{rules::Group::Solids, rules::Group::Stripes}};
    EXPECT_TRUE(choose(plain, 0, 0).empty());
    // Even with the 8 on, a table without special rules gives no lessons.
    for (int b = 1; b <= 7; ++b) plain.balls[b].reset();
    EXPECT_TRUE(choose(plain, 0, 0).empty());

    ladder::Rules r;
    r.last_pocket = true;
    r.bank = ladder::Bank::Own;
    rules::Game g = game(rules::Mode::Eight, r);
    g.groups = {{rules::Group::Stripes, rules::Group::Solids}};
    // With the 10 down, the OwnGroup step must list only the six stripes left.
    g.balls[10].reset();
    std::vector<Step> steps = choose(g, 0, 0);
    ASSERT_EQ(lessons(steps), std::vector<Lesson>{Lesson::OwnGroup});
    EXPECT_EQ(steps[0].balls, (std::vector<std::uint8_t>{9, 11, 12, 13, 14, 15}));
    EXPECT_TRUE(choose(g, 0, bit(Lesson::OwnGroup)).empty());

    for (int b = 9; b <= 15; ++b) g.balls[b].reset();
    // last_in is indexed by group, and this pocket must come back as the GoldPocket step's pocket.
    g.last_in[static_cast<std::size_t>(rules::Group::Stripes)] = 4;
    steps = choose(g, 0, 0);
    ASSERT_EQ(lessons(steps),
              (std::vector<Lesson>{Lesson::EightOn, Lesson::GoldPocket, Lesson::RailFirst}));
    EXPECT_EQ(steps[1].pocket, std::optional<std::uint8_t>{4});
    EXPECT_TRUE(same(steps[2], Step{Lesson::RailFirst, {8}, {}, true, false}));
}

// The turn's upkeep against a data folder of the test's own.
class Upkeep : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at once out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("coach-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ::setenv("POOL_HOME", dir.c_str(), 1);
        // One ball left under all_or_nothing makes exactly two lessons due, NineOn and MissLoses.
        pool_core::ladder::Rules r;
        r.all_or_nothing = true;
        rules::Game g = game(rules::Mode::Nine, r);
        for (int b = 1; b <= 8; ++b) g.balls[b].reset();
        play = play::Play::create(0, {"Me", "You"}, g, 0.0, 0);
    }
    void TearDown() override {
        ::unsetenv("POOL_HOME");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    play::Play play;
};

TEST_F(Upkeep, ChoosesOncePerShotAndRemembers) {
    text::LANG = 1;
    std::uint32_t mask = 0;
    // shot_mark must stay unset while upkeep is held back, or this shot's lessons would be lost
    // once the card closes.
    upkeep(play, mask, 10.0, true, true); // the intro card is still up
    EXPECT_TRUE(play.coach.steps.empty());
    EXPECT_FALSE(play.coach.shot_mark);

    upkeep(play, mask, 10.0, false, false); // no server link: nothing chosen yet
    EXPECT_FALSE(play.coach.shot_mark);

    // Steps start at 10.0 and last 2.4 s each, so the second begins at 12.4 and both are over at
    // 14.8.
    upkeep(play, mask, 10.0, false, true);
    EXPECT_EQ(lessons(play.coach.steps), (std::vector<Lesson>{Lesson::NineOn, Lesson::MissLoses}));
    EXPECT_EQ(mask, bit(Lesson::NineOn) | bit(Lesson::MissLoses));
    // The mask was also written to the data folder, not just to the caller's variable.
    EXPECT_EQ(load(), mask);
    EXPECT_EQ(play.coach.caption(12.39), "Now the 9-ball");
    EXPECT_EQ(play.coach.caption(12.4), "Miss it and you lose"); // exactly 2.4 s: the second
    upkeep(play, mask, 14.8, false, true); // all shown: emptied, and not chosen again
    EXPECT_TRUE(play.coach.steps.empty());
    EXPECT_EQ(play.coach.caption(14.8), std::nullopt);

    mask = 0; // even a fresh mask chooses nothing twice for one shot count
    upkeep(play, mask, 15.0, false, true);
    EXPECT_TRUE(play.coach.steps.empty());
    // A new shot count allows another choice. Both lessons return only because the mask was zeroed
    // above.
    play.game.shots = 1;
    upkeep(play, mask, 16.0, false, true);
    EXPECT_EQ(play.coach.steps.size(), 2u);
    // The steps go at once, well before their time would run out at 20.8.
    play.game.turn = 1; // the turn passed
    upkeep(play, mask, 16.1, false, true);
    EXPECT_TRUE(play.coach.steps.empty());
}

TEST_F(Upkeep, PracticeAndPlainTablesStayQuiet) {
    std::uint32_t mask = 0;
    // The same position gives two lessons outside practice, so the flag alone silences it.
    play.practice = true;
    upkeep(play, mask, 1.0, false, true);
    EXPECT_TRUE(play.coach.steps.empty());
    play = play::Play::create(0, {"Me", "You"}, game(rules::Mode::Eight, {}), 0.0, 0);
    upkeep(play, mask, 1.0, false, true);
    EXPECT_TRUE(play.coach.steps.empty());
    EXPECT_EQ(mask, 0u);
}

// The whole text must be a decimal number that fits 32 unsigned bits: 4294967295 is the largest
// accepted, one more is refused. A leading plus is allowed, but not a space, a minus or trailing
// characters.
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
    for (const Case& c : cases) {
        // Fresh for each case, since a reason must be given exactly when parsing fails.
        std::string why;
        EXPECT_EQ(parse_mask(c.text, &why), c.mask) << c.text;
        EXPECT_EQ(why.empty(), c.mask.has_value()) << c.text;
    }
}

} // namespace
} // namespace pool_client::coach
