/*
 * Checks the rules, step lists, rail values and stakes that the ladder functions give for table
 * ids. Rules are tested from two sides: rules_of is compared with complete expected Rules values,
 * while apply is run step by step to show how later steps act on earlier ones. The step lists from
 * steps_to and added tie the two together, since their order decides the outcome. Ids 0 to 19 and
 * 20 to 29 behave as two separate ladders, and the second starts again from default rules and a
 * low stake.
 */
#include "core/src/ladder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace pool_core::ladder;
using pool_core::table::Pockets;

// The edit starts from a default Rules, so a row names just the switches that differ. Because edit
// is a plain function pointer, the lambdas passed here cannot capture anything.
Rules with(void (*edit)(Rules&)) {
    Rules r;
    edit(r);
    return r;
}

// Steps are compared by their numeric value, so renumbering Rule breaks the expected lists below
// even when the rules themselves stay the same.
std::vector<int> codes(const std::vector<Rule>& steps) {
    std::vector<int> out;
    for (Rule s : steps) out.push_back(static_cast<int>(s));
    return out;
}

// The resulting switches of the ladder tables, written out in full.
TEST(Ladder, RulesOfLadderTables) {
    struct Row {
        std::uint8_t id;
        Rules want;
    };
    const Rules l4 = with([](Rules& r) {
        r.call_last = true;
        r.bounce = Line::Off;
        r.bank = Bank::Touch;
    });
    const Rules l19 = with([](Rules& r) {
        r.call_last = r.call_all = r.respot = r.picked = r.last_pocket = r.all_or_nothing = true;
        r.bank = Bank::Own;
        r.aim = Line::Off;
        r.bounce = Line::Off;
        r.pockets = Pockets::Tight;
        r.clock_s = 12;
    });
    // Differs from table 19 in having no respot or last_pocket, Bank::Touch instead of Bank::Own,
    // and a clock of 15 instead of 12.
    const Rules l29 = with([](Rules& r) {
        r.call_last = r.call_all = r.picked = r.all_or_nothing = true;
        r.bounce = Line::Off;
        r.bank = Bank::Touch;
        r.aim = Line::Off;
        r.clock_s = 15;
        r.pockets = Pockets::Tight;
    });
    const std::vector<Row> rows = {
        {0, Rules{}},
        {20, Rules{}},
        {1, with([](Rules& r) { r.call_last = true; })},
        {2, with([](Rules& r) {
             r.call_last = true;
             r.bounce = Line::Half;
         })},
        {4, l4},
        {11, with([](Rules& r) {
             r.call_last = r.call_all = r.picked = r.respot = true;
             r.bounce = Line::Off;
             r.bank = Bank::Touch;
             r.clock_s = 15;
             r.aim = Line::Half;
             r.pockets = Pockets::Narrow10;
         })},
        {19, l19},
        {22, with([](Rules& r) {
             r.call_last = true;
             r.bounce = Line::Off;
         })},
        {24, with([](Rules& r) {
             r.call_last = true;
             r.bounce = Line::Off;
             r.bank = Bank::Touch;
             r.aim = Line::Half;
             r.clock_s = 20;
         })},
        {29, l29},
    };
    for (const Row& row : rows) {
        // The cast makes a failure show the id as a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(row.id));
        EXPECT_EQ(rules_of(row.id), row.want);
    }
}

TEST(Ladder, RulesOfHallsKidsAndUnknownIds) {
    struct Row {
        std::uint8_t id;
        Rules want;
    };
    const Rules kids = with([](Rules& r) {
        r.pockets = Pockets::Kids;
        r.few = true;
        r.soft = true;
    });
    // Both ends of a run are listed where ids share rules, such as 30 and 34 or 60 and 64. Id 65
    // falls between two kids tables yet has default rules, and ids as high as 255 also get
    // defaults instead of an error.
    const std::vector<Row> rows = {
        {30, with([](Rules& r) { r.clock_s = 10; })},
        {34, with([](Rules& r) { r.clock_s = 10; })},
        {35, with([](Rules& r) {
             r.bank = Bank::Touch;
             r.rail_all = true;
         })},
        {40, with([](Rules& r) { r.call_last = r.call_all = r.respot = true; })},
        {45, with([](Rules& r) {
             r.pockets = Pockets::Narrow20;
             r.aim = Line::Half;
         })},
        {50, with([](Rules& r) { r.aim = r.bounce = Line::Off; })},
        {55, Rules{}},
        {59, Rules{}},
        {60, kids},
        {64, kids},
        {65, Rules{}},
        {66, kids},
        {67, Rules{}},
        {200, Rules{}},
        {255, Rules{}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.id));
        EXPECT_EQ(rules_of(row.id), row.want);
    }
}

// "At least" steps never lower a switch; the others overwrite.
TEST(Ladder, StepOrder) {
    // One Rules value is carried through the whole test, so each apply acts on what the earlier
    // ones left.
    Rules r;
    apply(r, Rule::BounceOff);
    apply(r, Rule::BounceHalf);
    EXPECT_EQ(r.bounce, Line::Off);
    apply(r, Rule::AimStub);
    apply(r, Rule::AimHalf);
    EXPECT_EQ(r.aim, Line::Stub);
    apply(r, Rule::BankOwn);
    apply(r, Rule::BankTouch);
    EXPECT_EQ(r.bank, Bank::Own);
    // The clock follows the latest step in both directions: 20, then 15, then 20 again. The order
    // of clock steps in a list therefore matters.
    apply(r, Rule::Clock20);
    apply(r, Rule::Clock15);
    EXPECT_EQ(r.clock_s, 15);
    apply(r, Rule::Clock20);
    EXPECT_EQ(r.clock_s, 20);
    apply(r, Rule::Tight);
    apply(r, Rule::Narrow10);
    EXPECT_EQ(r.pockets, Pockets::Narrow10);
}

TEST(Ladder, StepLists) {
    // The lists are in order of application, not sorted: 3 comes before 2. Table 24 ends with 7
    // and 5, exactly what added(24) reports below, and the list for 29 begins with the whole list
    // for 24.
    EXPECT_EQ(codes(steps_to(24)), (std::vector<int>{0, 3, 2, 7, 5}));
    EXPECT_EQ(codes(steps_to(29)), (std::vector<int>{0, 3, 2, 7, 5, 4, 8, 10, 6, 14, 12, 17, 18}));
    EXPECT_TRUE(steps_to(0).empty());
    EXPECT_TRUE(steps_to(20).empty());
    EXPECT_TRUE(steps_to(30).empty());
    EXPECT_TRUE(steps_to(255).empty());
    std::vector<int> all;
    for (int c = 0; c < 19; ++c) all.push_back(c);
    EXPECT_EQ(codes(steps_to(19)), all);

    const auto a24 = added(24);
    EXPECT_EQ(codes(std::vector<Rule>(a24.begin(), a24.end())), (std::vector<int>{7, 5}));
    const auto a7 = added(7);
    EXPECT_EQ(codes(std::vector<Rule>(a7.begin(), a7.end())), (std::vector<int>{6}));
    EXPECT_TRUE(added(0).empty());
    EXPECT_TRUE(added(20).empty());
    EXPECT_TRUE(added(30).empty());
}

TEST(Ladder, RailPairs) {
    // Neighbouring rails can share a value: 0 and 1 both give 3, 3 and 4 both give 24. Numbers
    // above 7 wrap by eight, so 13 gives the value of 5, which is 32, and 255 that of 7, which is
    // 128.
    const std::vector<std::pair<int, int>> rows = {
        {0, 3},  {1, 3},   {2, 4}, {3, 24},  {4, 24},    {5, 32},
        {6, 64}, {7, 128}, {8, 3}, {13, 32}, {255, 128},
    };
    for (auto [rail, want] : rows) {
        EXPECT_EQ(rail_of(static_cast<std::uint8_t>(rail)), want) << rail;
    }
}

TEST(Ladder, Stakes) {
    EXPECT_EQ(stake_of(0), 50);
    EXPECT_EQ(stake_of(19), 250000);
    EXPECT_EQ(stake_of(20), 100);
    EXPECT_EQ(stake_of(29), 100000);
    EXPECT_EQ(stake_of(30), std::nullopt);
    EXPECT_EQ(stake_of(65), std::nullopt);
    // Each family's stakes rise strictly with the id.
    for (std::size_t id = 1; id < STAKES.size(); ++id) {
        // Id 20 opens the second family, where the stake drops from 250000 to 100, so it is not
        // compared with its predecessor.
        if (id != 20) {
            EXPECT_LT(STAKES[id - 1], STAKES[id]) << id;
        }
    }
}

} // namespace
