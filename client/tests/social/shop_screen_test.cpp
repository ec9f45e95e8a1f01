/*
 * Follows a purchase from the tap to wearing the item. buy_step() and equip_step() only decide,
 * returning a Step that sends, says something or does nothing; Client::act() carries a purchase
 * out and records it as pending. watch() then compares the pending purchase with the account on
 * each call, announces the item once it is owned and marks it to be equipped half a second later.
 * Time is passed in as seconds, so the tests choose the exact limits.
 */
#include "client/src/social/shop_screen.h"

#include "client/src/app/lib.h"
#include "client/src/app/shop_ctl.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/tests/social/wire.h"
#include "core/src/shop.h"

#include <gtest/gtest.h>

namespace pool_client {
namespace {

namespace ss = shop_screen;

Profile rich(std::int64_t coins) {
    Profile p;
    p.nick = "Ann";
    p.coins = coins;
    return p;
}

// Flattens a Step to a string so that one table can compare all outcomes; whatever is neither Say
// nor Send reads as "ignore".
std::string said(const ss::Step& s) {
    if (const auto* t = std::get_if<ss::Say>(&s)) return t->text;
    return std::holds_alternative<ss::Send>(s) ? "send" : "ignore";
}

TEST(Shop, BuyRulesInOrder) {
    // The language is global and the expected texts are English, so a test that compares texts
    // sets it itself.
    text::LANG = text::Lang::En;
    Profile p = rich(800); // cue 1 costs 800
    Profile bought = rich(10000);
    bought.owned = static_cast<std::int64_t>(pool_core::shop::bit(1, 2));
    // With no coins at all, an earned frame must still be ignored silently, which shows that
    // ownership is tested before both the price and the reward text.
    Profile earned = rich(0);
    earned.owned = static_cast<std::int64_t>(pool_core::shop::bit(5, 7));
    struct Row {
        const char* name;
        const Profile* p;
        bool pending;
        double ready_at;
        std::uint8_t cat, idx;
        std::string want;
    };
    // The clock stands at 10.0 for all rows. A lock until 10.1 blocks the purchase, while one
    // ending at exactly 10 no longer does; likewise 800 coins are enough for a price of 800.
    const Row rows[] = {
        {"signed out", nullptr, false, 0, 0, 1, "ignore"},
        {"category past 5", &p, false, 0, 6, 0, "ignore"},
        {"item past the catalogue", &p, false, 0, 2, 5, "ignore"},
        {"free item", &p, false, 0, 0, 0, "ignore"},
        {"owned by bit", &bought, false, 0, 1, 2, "ignore"},
        {"another purchase pending", &p, true, 0, 1, 1, "ignore"},
        {"inside the lock", &p, false, 10.1, 0, 1, "ignore"},
        {"coins exactly the price", &p, false, 10, 0, 1, "send"},
        {"coins below the price", &p, false, 0, 0, 2, "Not enough coins"},
        {"reward frame", &p, false, 0, 5, 6,
         "Reward for the achievement \xE2\x80\x9C"
         "Five in a row\xE2\x80\x9D: 5 wins in a row"},
        {"earned reward frame reads as owned", &earned, false, 0, 5, 7, "ignore"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(said(ss::buy_step(r.p, r.pending, r.ready_at, r.cat, r.idx, 10.0)), r.want)
            << r.name;
}

TEST(Shop, EquipRules) {
    Profile p = rich(0);
    p.owned = static_cast<std::int64_t>(pool_core::shop::bit(5, 7)); // an earned frame
    struct Row {
        bool pending;
        double ready_at;
        std::uint8_t cat, idx;
        bool send;
    };
    // Item 0/0 passes without an ownership bit because it is free, while 0/1 fails for lack of
    // one. Category 0 has 17 items, so index 17 is the first one outside it.
    const Row rows[] = {
        {false, 0, 5, 7, true},
        {false, 0, 0, 0, true},
        {false, 0, 0, 1, false},
        {false, 0, 6, 0, false},
        {true, 0, 0, 0, false},
        {false, 10.5, 0, 0, false},
        // Outside the catalogue nothing is asked for, just past the last item too.
        {false, 0, 0, 17, false},
        {false, 0, 5, 9, false},
        {false, 0, 0, 200, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(std::holds_alternative<ss::Send>(
                      ss::equip_step(&p, r.pending, r.ready_at, r.cat, r.idx, 10.0)),
                  r.send)
            << int(r.cat) << "/" << int(r.idx);
    // A null profile means signed out; 0/0 would be sent for a signed-in player, so only the
    // missing profile can refuse it.
    EXPECT_FALSE(std::holds_alternative<ss::Send>(ss::equip_step(nullptr, false, 0, 0, 0, 10)));
}

struct Watch : ::testing::Test {
    Client c;
    // Starts with item 0/1 bought at 10.0 and not yet confirmed. The sound queue outlives a test,
    // so it is emptied first; otherwise leftover cues would upset the counts below.
    void SetUp() override {
        text::LANG = text::Lang::En;
        (void)sound::take_events();
        c.acct.state = rich(5000);
        c.purchase = Client::Purchase{0, 1, 10.0};
    }
    // Stands in for the server's confirmation by setting the ownership bit. It needs the signed-in
    // profile from SetUp().
    void own() { c.acct.profile()->owned |= static_cast<std::int64_t>(pool_core::shop::bit(0, 1)); }
};

TEST_F(Watch, ConfirmedJustInTime) {
    own();
    // 4.9 s after the purchase is still inside the 5 s wait; the equip mark is then set for 14.9 +
    // 0.5 = 15.4.
    ss::watch(c, 14.9);
    EXPECT_FALSE(c.purchase);
    ASSERT_TRUE(c.equip_due);
    EXPECT_DOUBLE_EQ(c.equip_due->at, 15.4);
    ASSERT_TRUE(c.toast);
    EXPECT_TRUE(c.toast->good);
    EXPECT_EQ(c.toast->text.rfind("Purchased \xE2\x80\x94 ", 0), 0u);
    const auto cues = sound::take_events();
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].first, sound::Sfx::Coins);
    ss::watch(c, 15.3);
    EXPECT_TRUE(c.equip_due);
    ss::watch(c, 15.4); // due; no link, so nothing is sent and the mark goes
    EXPECT_FALSE(c.equip_due);
}

TEST_F(Watch, LateAnswerIsSilent) {
    ss::watch(c, 15.0);
    EXPECT_TRUE(c.purchase); // exactly 5 s is still waiting
    ss::watch(c, 15.1);
    EXPECT_FALSE(c.purchase);
    // The item does arrive, but the purchase was given up at 15.1, so nothing is left to announce
    // or put on.
    own();
    ss::watch(c, 15.2);
    EXPECT_FALSE(c.toast);
    EXPECT_FALSE(c.equip_due);
    EXPECT_TRUE(sound::take_events().empty());
}

TEST_F(Watch, SignOutDropsEverything) {
    // At 10.5 this mark is not yet due and the purchase has not timed out, so only the sign-out
    // can clear them.
    c.equip_due = Client::EquipDue{11, 0, 1};
    c.acct.state = Anonymous{};
    ss::watch(c, 10.5);
    EXPECT_FALSE(c.purchase);
    EXPECT_FALSE(c.equip_due);
    EXPECT_FALSE(c.toast);
}

// A lost link leaves the purchase waiting: the account after the reconnection
// shows the item, which is then announced and worn.
TEST(ShopLink, LinkLossKeepsThePurchase) {
    text::LANG = text::Lang::En;
    pool_test::Wire w;
    w.sign_in(5000);
    w.c.act(screens::Act::Buy{0, 1}, 10.0);
    EXPECT_EQ(w.sent(), (std::vector<std::string>{"buy"}));
    w.c.on_down("gone", 10.2);
    ASSERT_TRUE(w.c.purchase);
    w.plug();
    pool_core::proto::Me me;
    me.nick = "Me";
    me.coins = 4200;
    me.owned = static_cast<std::int64_t>(pool_core::shop::bit(0, 1));
    w.hear(me, 11.0);
    ss::watch(w.c, 11.0);
    EXPECT_FALSE(w.c.purchase);
    ASSERT_TRUE(w.c.toast);
    EXPECT_EQ(w.c.toast->text.rfind("Purchased \xE2\x80\x94 ", 0), 0u);
    // Half a second after the confirmation the mark is due, and with a link in place the equip
    // request really goes out. The list holds no second "buy", so reconnecting does not repeat the
    // purchase.
    ss::watch(w.c, 11.5);
    EXPECT_EQ(w.sent(), (std::vector<std::string>{"equip"}));
}

// The price decides on the controller's path: one coin short shows the toast
// and sends nothing; exactly the price or more sends "buy".
TEST(ShopLink, CoinsAgainstThePrice) {
    text::LANG = text::Lang::En;
    const struct {
        std::int64_t coins;
        bool sent;
    } cases[] = {{2499, false}, {2500, true}, {2501, true}}; // cue 3 costs 2500
    for (const auto& r : cases) {
        // A fresh client for each case, since a purchase left pending by the 2500 case would block
        // the 2501 one.
        pool_test::Wire w;
        w.sign_in(r.coins);
        w.c.act(screens::Act::Buy{0, 3}, 10.0);
        const auto kinds = w.sent();
        EXPECT_EQ(w.c.purchase.has_value(), r.sent) << r.coins;
        if (!r.sent) {
            EXPECT_TRUE(kinds.empty()) << r.coins;
            ASSERT_TRUE(w.c.toast) << r.coins;
            EXPECT_EQ(w.c.toast->text, "Not enough coins");
            continue;
        }
        ASSERT_EQ(kinds, (std::vector<std::string>{"buy"})) << r.coins;
        EXPECT_EQ(std::get<pool_core::proto::ToServer::Buy>(w.last.back().kind),
                  (pool_core::proto::ToServer::Buy{0, 3}));
        EXPECT_FALSE(w.c.toast) << r.coins;
    }
}

} // namespace
} // namespace pool_client
