/*
 * Checks the calculations behind the shop page: the layout for a window size, what a card shows,
 * what a tap on it asks for, the start option and the preview animations. plan() takes the view by
 * reference and writes a corrected category and page back into it, so the tests read the view
 * after planning. A Wallet supplies ownership, worn gear and coins to card_state(), tap() and
 * affordable().
 */
#include "client/src/social/shop_page.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pool_client;
using namespace pool_client::shop_screen;

TEST(ShopPage, TabRowsSwitchAtTheLimit) {
    // u = H/20 = 30 at H = 600: six tabs fit when W >= 24u + 2.5u = 795.
    ShopView v;
    const Plan wide = plan(795, 600, v);
    const Plan narrow = plan(794, 600, v);
    EXPECT_EQ(wide.rows, 1u);
    EXPECT_EQ(narrow.rows, 2u);
    // The second tab row pushes the content down by exactly one row pitch, 1.45 * 30 = 43.5 px.
    EXPECT_NEAR(narrow.y0 - wide.y0, 1.45f * 30, 1e-3);
    EXPECT_FLOAT_EQ(narrow.tabs[3].y - narrow.tabs[0].y, 1.45f * 30);
}

TEST(ShopPage, GeomPrefersAreaThenMoreColumns) {
    // Square band: 4 cards make a 2x2 grid rather than a row or a column.
    const Grid g = shop_geom(4, 1000, 1000, 100);
    // At u = 100 the width cap is 1100 px, wider than the band, so area alone decides; at u = 20
    // it is 220 px and four capped cards still fit side by side.
    EXPECT_EQ(g.q, 2u);
    // With the 11u width cap, one row and two rows tie: the larger count wins.
    EXPECT_EQ(shop_geom(4, 1000, 1000, 20).q, 4u);
    EXPECT_TRUE(shop_geom(4, 1000, 1000, 20).accepted);
    EXPECT_LE(g.w, 1.6f * g.h);
    EXPECT_LE(g.h, 1.3f * g.w);
    EXPECT_FALSE(shop_geom(9, 100, 100, 20).accepted);
}

TEST(ShopPage, CuesPageOnASmallWindowAndClamp) {
    ShopView v{9, 99};
    const Plan p = plan(640, 400, v);
    // Categories run from 0 to 5, so 9 becomes 5, and page 99 becomes the last page of that
    // category.
    EXPECT_EQ(v.cat, 5u);
    EXPECT_EQ(v.page, p.pages - 1);

    ShopView cues{0, 0};
    const Plan c = plan(640, 400, cues);
    ASSERT_TRUE(c.pager);
    ASSERT_GT(c.pages, 1u);
    EXPECT_LT(c.per_page, 17u);
    EXPECT_EQ(c.cards.size(), c.per_page);
    // Cards stay in the band and off the pager row.
    for (const auto& b : c.cards) {
        EXPECT_GE(b.y, c.y0 - 1e-3);
        EXPECT_LE(b.y + b.h, c.pager_left.y);
    }
    EXPECT_EQ(step(0, c.pages, -1), c.pages - 1);
    EXPECT_EQ(step(static_cast<std::uint32_t>(c.pages - 1), c.pages, +1), 0u);

    // A window too small for one card still shows one per page.
    ShopView tiny{0, 0};
    const Plan t = plan(50, 50, tiny);
    EXPECT_EQ(t.per_page, 1u);
    EXPECT_EQ(t.pages, 17u);
}

TEST(ShopPage, LastPageCentresItsLastRow) {
    ShopView v{0, 0};
    // The first plan only tells how many pages exist; the second lays out the last one.
    Plan p = plan(640, 400, v);
    v.page = static_cast<std::uint32_t>(p.pages - 1);
    p = plan(640, 400, v);
    ASSERT_FALSE(p.cards.empty());
    const auto& last = p.cards.back();
    // Cards within 0.5 px of the last card's y form its row. Equal margins mean that left edge and
    // right edge add up to the window width, for example 200 + 440 = 640.
    float left = last.x;
    for (const auto& b : p.cards)
        if (std::abs(b.y - last.y) <= 0.5f) left = std::min(left, b.x);
    EXPECT_NEAR(left + (last.x + last.w) - 640, 0, 1e-2);
}

TEST(ShopPage, CardStatesAndTaps) {
    Wallet in{Mode::SignedIn, 0, {}, 800, false};
    in.gear.frame = 2;
    EXPECT_EQ(card_state(in, 0, 0), Card::Equipped);
    EXPECT_EQ(card_state(in, 0, 9), Card::Owned); // price 0, no bit
    EXPECT_EQ(card_state(in, 0, 1), Card::ForSale);
    EXPECT_TRUE(affordable(in, 800));
    EXPECT_FALSE(affordable(in, 801));
    EXPECT_TRUE(tap(in, 0, 9).is<screens::Act::Equip>());
    // A tap on a reward frame still yields Buy; buy_step() is what answers it with the achievement
    // text.
    EXPECT_TRUE(tap(in, 5, 7).is<screens::Act::Buy>());  // reward frame
    EXPECT_TRUE(tap(in, 5, 2).is<screens::Act::None>()); // equipped
    in.owned = pool_core::shop::bit(0, 1);
    EXPECT_TRUE(tap(in, 0, 1).is<screens::Act::Equip>());

    Wallet anon{Mode::Anonymous, ~0ull, {5, 5, 4, 5, 5, 8}, 0, true};
    EXPECT_EQ(card_state(anon, 0, 0), Card::Equipped); // profile ignored
    EXPECT_TRUE(tap(anon, 1, 2).is<screens::Act::SignIn>());
    EXPECT_TRUE(tap(anon, 0, 7).is<screens::Act::None>());
    anon.login = false;
    EXPECT_TRUE(tap(anon, 1, 2).is<screens::Act::None>());
    EXPECT_TRUE(tap(Wallet{}, 1, 2).is<screens::Act::None>());
    EXPECT_FALSE(affordable(Wallet{}, 0));
}

TEST(ShopPage, StartOption) {
    // The two halves of "category:page" are read independently: "x:2" loses the category but keeps
    // page 2.
    struct Case {
        const char* in;
        std::uint32_t cat, page;
    } cases[] = {{"3", 3, 0},   {"+2:+4", 2, 4}, {"9:1", 5, 1},
                 {"x:2", 0, 2}, {"1:-1", 1, 0},  {"", 0, 0}};
    for (const auto& c : cases) {
        const ShopView v = parse_option(c.in);
        EXPECT_EQ(v.cat, c.cat) << c.in;
        EXPECT_EQ(v.page, c.page) << c.in;
    }
}

TEST(ShopPage, PreviewClocks) {
    EXPECT_EQ(trail_particles(0), std::vector<int>{0});
    const auto late = trail_particles(1.6999);
    ASSERT_FALSE(late.empty());
    EXPECT_EQ(late.front(), 25);
    EXPECT_EQ(late.back(), 19);

    EXPECT_EQ(pot_cycle(0).ball, 1);
    // Each of the seven balls lasts 1.25 s: 8.85 s is seven full turns, back at ball 1, while 7.6
    // s is six turns, ball 7.
    EXPECT_EQ(pot_cycle(1.25 * 7 + 0.1).ball, 1);
    EXPECT_EQ(pot_cycle(1.25 * 6 + 0.1).ball, 7);
    EXPECT_DOUBLE_EQ(pot_cycle(0.209).fade, 0.0);
    EXPECT_GT(pot_cycle(0.1).fade, 0.0);
    EXPECT_GE(pot_cycle(1.0).q, 1.0); // burst over, pocket empty

    for (const Box b : {Box{0, 0, 400, 60}, Box{0, 0, 80, 300}}) {
        const CueFit f = cue_fit(b);
        EXPECT_LE(f.tx + f.dx * 156 * f.scale, 0.96 * b.w + 1e-6);
        EXPECT_GE(f.ty + f.dy * 156 * f.scale, 0.06 * b.h - 1e-6);
    }
    EXPECT_EQ(cue_fit(Box{5, 5, 0, 0}).scale, 0.0);
}

} // namespace
