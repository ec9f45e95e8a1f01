/*
 * Checks the rule lists and locks of the lobby's table cards, then drives the duel menu frame by
 * frame and reads back what it returned and drew. The plain tests call the rule and lock functions
 * directly. The others share a fixture holding a signed-in lobby on table 3: a frame takes
 * pointer, wheel and ban, gives back the action, and leaves its records for take() or
 * drawn_text(). Gestures need several frames in order, because the menu state carries a press on
 * to its release.
 */
#include "client/src/lobby/duel.h"

#include "client/src/table/tables.h"
#include "client/tests/kit/kit_fixture.h"

#include <algorithm>
#include <cmath>

namespace {

namespace screens = pool_client::screens;
using pool_core::ladder::Rule;
using screens::Act;
using R = std::vector<Rule>;

TEST(TableCardRules, ShownRulesReplaceByKind) {
    EXPECT_EQ(screens::shown_rules(0), R{});
    EXPECT_EQ(screens::shown_rules(1), R{Rule::CallLast});
    EXPECT_EQ(screens::shown_rules(25),
              (R{Rule::BankTouch, Rule::AimHalf, Rule::Clock20, Rule::CallAll}));
    // Level 9: the 3 is removed by the aim limit 7, the 0 replaced by the 4.
    EXPECT_EQ(screens::shown_rules(9), (R{Rule::BankTouch, Rule::CallAll, Rule::Clock20,
                                          Rule::Picked, Rule::AimHalf, Rule::Narrow10}));
    // The flag lasts for the rest of one table's list, so a bounce rule that comes after an aim
    // limit fails, with the table's number in the message.
    for (std::uint8_t t = 0; t < 30; ++t) {
        bool aim = false;
        for (Rule c : screens::shown_rules(t)) {
            if (c == Rule::AimHalf || c == Rule::AimStub || c == Rule::AimOff) aim = true;
            EXPECT_FALSE(aim && (c == Rule::BounceHalf || c == Rule::BounceOff)) << int(t);
        }
    }
    EXPECT_EQ(screens::new_rules(1), R{Rule::CallLast});
    // shown_rules gives the rules in force at a table, new_rules the ones to announce there: both
    // rules of table 24 also stand in the list for 25 above.
    EXPECT_EQ(screens::new_rules(24), (R{Rule::AimHalf, Rule::Clock20}));
}

TEST(TableCardRules, Lock) {
    screens::Who who;
    who.state = screens::Who::State::SignedIn;
    who.coins = 100;
    // The ban holds while the time is below 2000, so 1000 is banned and 2000 itself is already
    // free. It locks even table 0, which the same account could otherwise play.
    const screens::Ban none, ban{2000, false};
    EXPECT_EQ(screens::lock_of(who, none, 1000, 0), screens::Lock::Playable);
    EXPECT_EQ(screens::lock_of(who, none, 1000, 1), screens::Lock::Playable);
    EXPECT_EQ(screens::lock_of(who, none, 1000, 2), screens::Lock::Short);
    EXPECT_EQ(screens::lock_of(who, ban, 1000, 0), screens::Lock::Banned);
    EXPECT_EQ(screens::lock_of(who, ban, 2000, 0), screens::Lock::Playable); // expired
    who.state = screens::Who::State::Anonymous;
    // An anonymous player is held back neither by the running ban nor by the price of a high
    // table.
    EXPECT_EQ(screens::lock_of(who, ban, 1000, 19), screens::Lock::Playable);
}

class Duel : public kit_test::Kit {
protected:
    const screens::Layout layout{852, 393, 24};
    screens::LobbyView lobby;
    screens::DuelState state;
    void SetUp() override {
        Kit::SetUp();
        lobby.acct.state = screens::Who::State::SignedIn;
        lobby.acct.coins = 1000;
        lobby.table = 3;
        lobby.sound_icon = 1;
        lobby.now = 10;
    }
    // Each call starts with an empty action, so a result can't linger from the frame before, and
    // moves the time on by about a sixtieth of a second.
    Act frame(const pool_client::ui::Input& in, float wheel = 0,
              const screens::Ban& ban = screens::Ban{}) {
        Act out;
        screens::menu(out, font(), layout, lobby, ban, state, wheel, in);
        lobby.now += 0.016;
        return out;
    }
};

TEST_F(Duel, TabsCardsAndButtons) {
    EXPECT_TRUE(frame(nowhere()).is<Act::None>());
    EXPECT_NE(drawn_text().find("PLAY"), std::string::npos);
    // The nine-ball tab before any nine-ball table was chosen: table 20.
    const float tab_y =
        std::max(2.05f * 24, 1.38f * screens::header_height(852, 393, 24) + 0.3f * 24) + 12;
    Act a = frame(at(426 + 60, tab_y, false, true));
    take();
    ASSERT_TRUE(a.is<Act::PickTable>());
    EXPECT_EQ(a.get<Act::PickTable>()->index, 20u);
    // A press and release without movement over the side card picks it.
    const float band_mid = 200;
    // The side card is 200 to the right of the middle, x 626. With table 3 chosen, that is table 4
    // in a left-to-right language.
    auto press = at(426 + 200, band_mid, true, false);
    press.pressed = true;
    EXPECT_TRUE(frame(press).is<Act::None>());
    auto up = at(426 + 200, band_mid, false, true);
    up.pressed = false;
    a = frame(up);
    ASSERT_TRUE(a.is<Act::PickTable>());
    EXPECT_EQ(a.get<Act::PickTable>()->index, 4u);
    // The wheel over the header moves nothing.
    EXPECT_TRUE(frame(at(426, 10), 1).is<Act::None>());
    EXPECT_TRUE(frame(at(426, band_mid), 1).is<Act::PickTable>());
    take();
}

// Where the chosen card's stake (table 3: 200) is drawn, or NaN.
float stake_x(const std::vector<pool_platform::draw::Record>& drawn) {
    for (const auto& r : drawn)
        if (r.shape == pool_platform::draw::Shape::Text && r.text == "200") return r.args[0];
    // A missing stake can't pass unnoticed: the resting position is checked for NaN, and a NaN
    // distance fails both comparisons in the drag case.
    return std::nanf("");
}

// The carousel moves the way its cards are drawn: in Arabic the next table
// stands on the left, so a drag to the right, the wheel turned away and the
// Left key bring it to the middle.
TEST_F(Duel, CarouselFollowsThePointerInBothDirections) {
    namespace input = pool_platform::input;
    enum How { DragRight, WheelAway, RightKey, LeftKey, ClickRightCard };
    struct Case {
        int lang;
        How how;
        std::size_t want;
    } cases[] = {
        {1, DragRight, 2},      {5, DragRight, 4},      {1, WheelAway, 2}, {5, WheelAway, 4},
        {1, RightKey, 4},       {5, RightKey, 2},       {1, LeftKey, 2},   {5, LeftKey, 4},
        {1, ClickRightCard, 4}, {5, ClickRightCard, 2},
    };
    const float mid = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lang " << c.lang << " case " << int(c.how));
        kit_test::set_lang(c.lang);
        // The picked table is never written back to the lobby, so each case starts from table 3
        // and expects 2 or 4. The fresh state drops the last gesture, and the idle frame gives the
        // stake's resting place.
        state = {};
        lobby.now += 5;
        frame(nowhere());
        const float before = stake_x(take());
        ASSERT_FALSE(std::isnan(before));
        Act a;
        if (c.how == DragRight) {
            auto press = at(300, mid, true, false);
            press.pressed = true;
            frame(press);
            // Clears the records of the press frame, so that the stake found next is the one drawn
            // after the move.
            take();
            frame(at(550, mid, true, false));
            // The middle card went with the pointer.
            const float moved = stake_x(take()) - before;
            // The pointer went from 300 to 550, so the stake must have moved by 187.5 to 312.5 in
            // the same direction.
            EXPECT_GT(moved, 0.75f * 250);
            EXPECT_LT(moved, 1.25f * 250);
            a = frame(at(550, mid, false, true));
        } else if (c.how == WheelAway) {
            a = frame(at(426, mid), 1);
        } else if (c.how == RightKey || c.how == LeftKey) {
            input::State keys;
            kit_test::press(keys, c.how == RightKey ? input::Key::Right : input::Key::Left);
            // Keys reach the menu through the shared input state, not the frame's arguments. It
            // must be emptied afterwards, or later frames would see the key again.
            input::set_state(keys);
            a = frame(nowhere());
            input::set_state({});
        } else {
            auto press = at(426 + 200, mid, true, false);
            press.pressed = true;
            frame(press);
            a = frame(at(426 + 200, mid, false, true));
        }
        take();
        ASSERT_TRUE(a.is<Act::PickTable>());
        EXPECT_EQ(a.get<Act::PickTable>()->index, c.want);
    }
}

TEST_F(Duel, ActionButtonStates) {
    lobby.table = 9; // stake 3000
    frame(nowhere());
    // The account has 1000 coins, so 2000 are missing, yet the button names the whole stake. The
    // search stops at the first digit, before any thousands separator.
    EXPECT_NE(drawn_text().find("Need 3"), std::string::npos);
    lobby.clock = 1000;
    // An end this far beyond the clock is worded as a lock for good. The account is still short of
    // coins, and the lock must show all the same.
    frame(nowhere(), 0, screens::Ban{220'000'000'001, false});
    const std::string s = drawn_text();
    EXPECT_NE(s.find("Coin games locked for good for cheating"), std::string::npos);
    EXPECT_NE(s.find("Appeal"), std::string::npos);
    EXPECT_NE(s.find("Locked"), std::string::npos);
    lobby.acct.state = screens::Who::State::Unknown;
    frame(nowhere());
    EXPECT_NE(drawn_text().find("Connecting…"), std::string::npos);
}

TEST_F(Duel, CardsShowTheirTablesModel) {
    // Only table 3, the chosen one, has a model here, so its meshes are the only ones drawn.
    lobby.minis = [](std::uint8_t look) {
        return look == 3 ? pool_client::tables::mini(3) : nullptr;
    };
    frame(nowhere());
    const auto& model = pool_client::tables::mini(3)->meshes;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    std::size_t found = 0;
    for (const auto& r : take()) {
        if (r.shape != pool_platform::draw::Shape::Mesh) continue;
        // Drawn vertices are in screen coordinates, so a mesh is recognised by its indices and
        // vertex count instead of its positions.
        const bool ours = std::any_of(model.begin(), model.end(), [&](const auto& m) {
            return m.indices == r.indices && m.vertices.size() == r.vertices.size();
        });
        if (!ours) continue;
        ++found;
        for (const auto& v : r.vertices) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
    }
    // Stops here if the meshes weren't drawn, since the bounds would still hold their inverted
    // starting values and the checks below would mean nothing.
    ASSERT_EQ(found, model.size());
    // Centred in the middle card, wider than high like the table.
    EXPECT_NEAR((x0 + x1) / 2, 426, 1);
    EXPECT_GT(x1 - x0, 1.6f * (y1 - y0));
}

} // namespace
