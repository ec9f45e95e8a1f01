#include "client/src/lobby/rematch.h"

#include "client/tests/kit/kit_fixture.h"

#include <optional>
#include <vector>

namespace {

using pool_client::rematch::step;
using pool_client::rematch::table;
using pool_client::rematch::tables;
using pool_client::screens::Act;
using pool_client::screens::RematchView;
using V = std::vector<std::uint8_t>;

TEST(Rematch, TablesAreTheFamilyTheCoinsCover) {
    EXPECT_EQ(tables(5, 1000), (V{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(tables(25, 50), V{});
    EXPECT_EQ(tables(25, 1000), (V{20, 21, 22, 23}));
    EXPECT_EQ(tables(30, 1'000'000), V{});
    EXPECT_EQ(tables(65, 1'000'000), V{});
    EXPECT_EQ(tables(0, 49), V{});
}

TEST(Rematch, OfferedTableFallsBack) {
    struct Case {
        std::uint8_t current;
        std::optional<std::uint8_t> wanted;
        std::int64_t coins;
        std::optional<std::uint8_t> offered;
    } cases[] = {
        {5, 3, 1000, 3},                          // wanted and allowed
        {5, 9, 1000, 5},                          // wanted too dear: the current table
        {8, 9, 1000, 6},                          // neither: the dearest allowed
        {5, 25, 1000, 5},                         // wanted from the other family
        {5, 3, 10, std::nullopt},                 // nothing affordable
        {30, std::nullopt, 100000, std::nullopt}, // no family
    };
    for (const Case& c : cases)
        EXPECT_EQ(table(c.current, c.wanted, c.coins), c.offered) << int(c.current);
}

TEST(Rematch, StepClampsToTheList) {
    EXPECT_EQ(step(5, std::nullopt, 1000, 1), 6);
    EXPECT_EQ(step(5, 6, 1000, 1), 6);  // last stays last
    EXPECT_EQ(step(5, 0, 1000, -1), 0); // first stays first
    EXPECT_EQ(step(5, 2, 1000, -1), 1);
    EXPECT_EQ(step(9, std::nullopt, 1000, -1), 5); // from the dearest allowed
    EXPECT_EQ(step(5, 2, 10, 1), std::nullopt);
}

class RematchButtons : public kit_test::Kit {};

TEST_F(RematchButtons, ClicksGiveTheirRequests) {
    const pool_client::ui::Rect r{100, 100, 400, 40};
    RematchView offer{1, 7, true, true, true, 1200};
    Act out;
    pool_client::screens::rematch_buttons(out, font(), r, offer, pool_client::ui::Style::Gold, 32,
                                          at(300, 120, false, true));
    ASSERT_TRUE(out.is<Act::Rematch>());
    EXPECT_EQ(out.get<Act::Rematch>()->table, 7);
    EXPECT_NE(drawn_text().find("Rematch · 1"), std::string::npos);

    out = {};
    pool_client::screens::rematch_buttons(out, font(), r, offer, pool_client::ui::Style::Gold, 32,
                                          at(120, 120, false, true));
    ASSERT_TRUE(out.is<Act::RematchStake>());
    EXPECT_EQ(out.get<Act::RematchStake>()->dir, -1);

    // Before the settlement the plate does not react and no arrows are drawn.
    offer.enabled = false;
    out = {};
    pool_client::screens::rematch_buttons(out, font(), r, offer, pool_client::ui::Style::Gold, 32,
                                          at(120, 120, false, true));
    pool_client::screens::rematch_buttons(out, font(), r, offer, pool_client::ui::Style::Gold, 32,
                                          at(300, 120, false, true));
    EXPECT_TRUE(out.is<Act::None>());

    const RematchView asked{3, 7, false, false, false, 0};
    out = {};
    pool_client::screens::rematch_buttons(out, font(), r, asked, pool_client::ui::Style::Gold, 32,
                                          at(450, 120, false, true));
    ASSERT_TRUE(out.is<Act::RematchAnswer>());
    EXPECT_FALSE(out.get<Act::RematchAnswer>()->yes);
    take();
}

// In Arabic the controls read from the right as the card's rows do: Accept at
// the right and Decline at the left; the cheaper-stake arrow stands on the
// reading side, at the right pointing outward, as the duel lobby's and the
// call-table bar's do. Each answers where it is drawn and not at its English
// place.
TEST_F(RematchButtons, ArabicReadsFromTheRight) {
    const pool_client::ui::Rect r{100, 100, 400, 40};
    kit_test::set_lang(5);
    const auto click = [&](const RematchView& v, float x) {
        Act out;
        take();
        pool_client::screens::rematch_buttons(out, font(), r, v, pool_client::ui::Style::Gold, 32,
                                              at(x, 120, false, true));
        return out;
    };
    const RematchView asked{3, 7, true, false, false, 50};
    Act out = click(asked, 450);
    ASSERT_TRUE(out.is<Act::RematchAnswer>());
    EXPECT_TRUE(out.get<Act::RematchAnswer>()->yes);
    out = click(asked, 150);
    ASSERT_TRUE(out.is<Act::RematchAnswer>());
    EXPECT_FALSE(out.get<Act::RematchAnswer>()->yes);
    pool_client::screens::rematch_buttons(out, font(), r, asked, pool_client::ui::Style::Gold, 32,
                                          nowhere());
    bool staked = false;
    for (const auto& t : texts())
        if (t.text.find("50") != std::string::npos) {
            staked = true;
            EXPECT_GT(t.args[0], r.x + r.w / 2); // "Accept · 50" at the right
        }
    EXPECT_TRUE(staked);

    RematchView offer{1, 7, true, true, true, 1200};
    out = click(offer, 480);
    ASSERT_TRUE(out.is<Act::RematchStake>());
    EXPECT_EQ(out.get<Act::RematchStake>()->dir, -1);
    out = click(offer, 120);
    ASSERT_TRUE(out.is<Act::RematchStake>());
    EXPECT_EQ(out.get<Act::RematchStake>()->dir, 1);
    // Each chevron points away from the plate: its tip is on the outer side.
    take();
    pool_client::screens::rematch_buttons(out, font(), r, offer, pool_client::ui::Style::Gold, 32,
                                          nowhere());
    int chevrons = 0;
    for (const auto& rec : take()) {
        if (rec.shape != pool_platform::draw::Shape::Line) continue;
        const bool right = rec.args[0] > r.x + r.w / 2;
        EXPECT_EQ(rec.args[0] > rec.args[2], right);
        ++chevrons;
    }
    EXPECT_EQ(chevrons, 4);
    // No cheaper table: the right arrow is gone and the left one still raises.
    offer.can_lower = false;
    EXPECT_TRUE(click(offer, 480).is<Act::None>());
    out = click(offer, 120);
    ASSERT_TRUE(out.is<Act::RematchStake>());
    EXPECT_EQ(out.get<Act::RematchStake>()->dir, 1);
    take();
}

} // namespace
