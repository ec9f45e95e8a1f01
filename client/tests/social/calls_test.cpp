// Calls to a table: the table choice and label, the call messages and
// requests on a fake clock, the time-outs, and what a new account resets.
#include "client/src/kit/text.h"
#include "client/src/kit/ui.h"
#include "client/src/social/friends.h"
#include "client/tests/social/wire.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

namespace pool_client {
namespace {

namespace proto = pool_core::proto;
using A = screens::Act;
using V = std::vector<std::string>;

// The list opens with the street table 65, which costs nothing, and goes on with the coin tables
// the purse covers. Table 0 asks 50 coins, so 60 coins give two entries and 10 coins leave only
// 65.
TEST(CallTables, ChoiceFollowsTheCoins) {
    EXPECT_EQ(friends::tables(60), (std::vector<std::uint8_t>{65, 0}));
    EXPECT_EQ(friends::tables(10), (std::vector<std::uint8_t>{65}));
    EXPECT_EQ(friends::tables(100).back(), 20); // nine-ball 100 after eight-ball 50 and 80
    struct Row {
        std::optional<std::uint8_t> pick;
        std::int64_t coins;
        std::int8_t dir;
        std::uint8_t table, stepped;
    };
    // A step starts from the table the pick resolves to, not from the stored pick. With 19999
    // coins pick 13 falls back to table 0, and one step left of that is 65. With 10 coins the list
    // has one entry, so a step either way stays on 65.
    const Row rows[] = {
        {std::nullopt, 60, -1, 0, 65}, // default: the first coin table
        {65, 60, +1, 65, 0},
        {0, 60, +1, 0, 0}, // held at the end
        {std::nullopt, 10, +1, 65, 65},
        {13, 19999, -1, 0, 65},  // a pick the coins no longer cover: the default
        {13, 20000, +1, 13, 20}, // id order: nine-ball 20 follows eight-ball 13
    };
    for (const Row& r : rows) {
        // The cast keeps an id from printing as a character, and 255 in a failure message means
        // that no pick was set.
        EXPECT_EQ(friends::table(r.pick, r.coins), r.table) << int(r.pick.value_or(255));
        EXPECT_EQ(friends::step(r.pick, r.coins, r.dir), r.stepped) << int(r.pick.value_or(255));
    }
}

// Labels read the global language, so it is set before the first one is built.
TEST(CallTables, Labels) {
    text::LANG = text::Lang::En;
    EXPECT_EQ(friends::table_label(65), "Asphalt · free");
    EXPECT_EQ(friends::table_label(70), "Asphalt · free");
    EXPECT_EQ(friends::table_label(0), std::string(text::TOURS[0]()) + " · " + ui::coins_text(50));
    EXPECT_EQ(friends::table_label(29),
              std::string(text::TOURS[29]()) + " · " + ui::coins_text(100000));
    // Every id above the coin tables reads as the street table, hall and kids
    // tables included.
    for (const std::uint8_t id : {30, 35, 64, 66})
        EXPECT_EQ(friends::table_label(id), "Asphalt · free") << int(id);
    // A label is no sign that a table can be called to: 30 and 66 read like the street table above
    // and are still refused here. Only coin ids up to 29 and the street table pass these checks.
    EXPECT_EQ(friends::callable(29), true);
    EXPECT_EQ(friends::callable(30), false);
    EXPECT_EQ(friends::callable(65), true);
    EXPECT_EQ(friends::callable(66), false);
}

// Rows come in pairs around a limit, and a call exactly at its limit is kept. Unanswered calls
// count from 100: 32 s incoming, 34 s outgoing. Later stages count from 110: 14 s for an accepted
// incoming call, 12 s for a ready outgoing one, and 25 s once the caller has confirmed.
TEST(CallTimeOuts, EachCallLapsesOnItsOwnClock) {
    struct Row {
        bool outgoing;
        std::uint8_t state;
        bool confirmed;
        double now;
        bool kept;
    };
    // Calls begin at 100; the accepted or ready ones at 110.
    const Row rows[] = {
        {false, 0, false, 132.0, true}, {false, 0, false, 132.01, false},
        {false, 1, false, 124.0, true}, {false, 1, false, 124.01, false},
        {true, 0, false, 134.0, true},  {true, 0, false, 134.01, false},
        {true, 1, false, 122.0, true},  {true, 1, false, 122.01, false},
        {true, 1, true, 135.0, true},   {true, 1, true, 135.01, false},
    };
    for (const Row& r : rows) {
        // Each row gets a fresh state with one slot filled, so a call left by an earlier row can't
        // be mistaken for this one.
        friends::Friends f;
        friends::Call call{r.state, "Ann", 7, 100, 110, r.confirmed, 0};
        (r.outgoing ? f.outgoing : f.incoming) = call;
        friends::call_timeouts(f, r.now);
        EXPECT_EQ((r.outgoing ? f.outgoing : f.incoming).has_value(), r.kept)
            << r.outgoing << int(r.state) << r.confirmed << " at " << r.now;
    }
}

TEST(CallEnds, Notices) {
    text::LANG = text::Lang::En;
    struct Row {
        const char* why;
        bool outgoing;
        std::uint8_t state;
        std::optional<std::string> note;
    };
    // A time-out reads differently by side and stage. The caller hears of it while the call is
    // unanswered, the called player only after accepting; the other two cases end without a note.
    // A reason with no wording of its own falls back to the general error text.
    const Row rows[] = {
        {"friend_timeout", true, 0, "Ann didn't answer"},
        {"friend_timeout", true, 1, std::nullopt},
        {"friend_timeout", false, 0, std::nullopt},
        {"friend_timeout", false, 1, "Ann didn't start the game"},
        {"friend_busy", true, 0, "Ann is in a game right now"},
        {"friend_offline", false, 0, "Ann is offline"},
        {"friend_cancelled", false, 0, "Ann cancelled the invite"},
        {"friend_gone", true, 1, "The invite is no longer valid"},
        {"who_knows", true, 0, text::error("who_knows")},
    };
    for (const Row& r : rows)
        EXPECT_EQ(
            friends::end_note(r.why, friends::Call{r.state, "Ann", 7, 0, 0, false, 0}, r.outgoing),
            r.note)
            << r.why;
}

struct Calls : ::testing::Test {
    // The wire has to be declared before the reference below, because members are built in this
    // order and f binds to the state inside w.c.
    pool_test::Wire w;
    friends::Friends& f = w.c.friends;
    void SetUp() override {
        text::LANG = text::Lang::En;
        // Sixty coins cover table 0 but no dearer one, so with no pick made the calls go to table
        // 0.
        w.sign_in(60);
    }
    static proto::Friend pal(std::int64_t id, std::string nick) {
        proto::Friend x;
        x.id = id;
        x.nick = std::move(nick);
        return x;
    }
    // Feeds the client a server Start for an undecided eight-ball match against Ann, the same way
    // a real one would arrive. Whether the match is friendly isn't in the message; the client
    // works it out from the call it was holding.
    void start_match(double now) {
        proto::Start s;
        s.names = {"Me", "Ann"};
        s.game = pool_core::rules::Game::start(pool_core::rules::Mode::Eight, 1, 0, {});
        s.table = 0;
        s.stake = 50;
        w.hear(s, now);
    }
};

TEST_F(Calls, IncomingCallsReplaceDeclineAndRefuse) {
    w.hear(proto::FriendCalled{7, "Ann", 3}, 1);
    ASSERT_TRUE(f.incoming);
    // A first call only waits for the player, so nothing is sent yet. Each check of the sent
    // messages in this test covers what went out since the previous check.
    EXPECT_EQ(w.sent(), V{});
    w.hear(proto::FriendCalled{8, "Bob", 65}, 2); // the first one is declined
    EXPECT_EQ(w.sent(), V{"friend_call_reply"});
    // The reply carries 7, the id of the displaced call, while 8 takes the slot.
    EXPECT_EQ(std::get<proto::ToServer::FriendCallReply>(w.last.back().kind).id, 7);
    EXPECT_EQ(f.incoming->id, 8);

    // A hall table cannot be called to: refused unseen, and the earlier call goes too.
    w.hear(proto::FriendCalled{9, "Cy", 40}, 3);
    // Two replies go out for one message: one refuses call 9 and one declines Bob's, which was
    // still waiting.
    EXPECT_EQ(w.sent(), (V{"friend_call_reply", "friend_call_reply"}));
    EXPECT_FALSE(f.incoming);

    // During an undecided match: refused without a card.
    start_match(4);
    // Table 0 can be called to, so here the match alone causes the refusal.
    w.hear(proto::FriendCalled{7, "Ann", 0}, 5);
    EXPECT_EQ(w.sent(), V{"friend_call_reply"});
    EXPECT_FALSE(f.incoming);
}

TEST_F(Calls, OutgoingCallToAFriendsMatch) {
    // The call is made by id only; the nickname in the log line and in the stored call comes from
    // this list.
    f.list = std::vector{pal(7, "Ann")};
    w.c.act(A::CallTable{-1}, 0); // from table 0 to the street table
    EXPECT_EQ(f.pick, 65);
    pool_platform::log::Sink sink;
    w.c.act(A::CallFriend{7}, 1);
    const std::string err = sink.take();
    EXPECT_NE(err.find("друзья: зову Ann за стол 65\n"), std::string::npos) << err;
    EXPECT_EQ(w.sent(), V{"friend_call"});
    EXPECT_EQ(std::get<proto::ToServer::FriendCall>(w.last.back().kind).table, 65);
    ASSERT_TRUE(f.outgoing);
    EXPECT_EQ(f.outgoing->nick, "Ann");

    // A ready message counts only if its id matches the outgoing call, so Bob's leaves the state
    // at 0.
    w.hear(proto::FriendReady{8, "Bob"}, 2); // another call
    EXPECT_EQ(f.outgoing->state, 0);
    w.hear(proto::FriendReady{7, "Ann"}, 3);
    EXPECT_EQ(f.outgoing->state, 1);
    // Confirming lengthens the wait. Ann was ready at 3, so without this the call would lapse
    // after 15; with it the limit is 28, and a call exactly at the limit stays.
    w.c.act(A::FriendGo{true}, 4);
    EXPECT_EQ(w.sent(), V{"friend_go"});
    EXPECT_TRUE(f.outgoing->confirmed);
    // Still there at 3 + 25 s.
    friends::call_timeouts(f, 28);
    ASSERT_TRUE(f.outgoing);

    // The start of the match uses up the call: the slot empties, the match is marked friendly and
    // the friend's id moves to rival_id, where the rival offer later looks for it.
    start_match(5);
    const play::Play* p = w.c.match();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->friendly);
    EXPECT_FALSE(f.outgoing);
    EXPECT_EQ(f.rival_id, 7);
}

TEST_F(Calls, AcceptedIncomingCallAndItsEnd) {
    w.hear(proto::FriendCalled{7, "Ann", 0}, 0);
    w.c.act(A::CallAnswer{true}, 1);
    EXPECT_EQ(w.sent(), V{"friend_call_reply"});
    EXPECT_TRUE(std::get<proto::ToServer::FriendCallReply>(w.last.back().kind).yes);
    EXPECT_EQ(f.incoming->state, 1);
    w.hear(proto::FriendCallEnd{8, "friend_timeout"}, 2); // not this call
    EXPECT_TRUE(f.incoming);
    w.hear(proto::FriendCallEnd{7, "friend_timeout"}, 3);
    EXPECT_FALSE(f.incoming);
    ASSERT_TRUE(w.c.toast);
    // The call had been accepted, state 1, so the time-out has a note for the called side. In
    // state 0 it would end silently.
    EXPECT_EQ(w.c.toast->text, "Ann didn't start the game");

    // Id 0 ends the outgoing call whatever its id.
    w.c.act(A::CallFriend{12}, 4);
    // Clears the first call's toast, so that the one checked below can only come from the second
    // end.
    w.c.toast.reset();
    w.hear(proto::FriendCallEnd{0, "friend_declined"}, 5);
    EXPECT_FALSE(f.outgoing);
    ASSERT_TRUE(w.c.toast);
    EXPECT_EQ(w.c.toast->text, " declined"); // not on the list: no nickname known
}

TEST_F(Calls, LinkLossEndsBothCalls) {
    w.hear(proto::FriendCalled{7, "Ann", 0}, 0);
    w.c.act(A::CallFriend{8}, 0);
    // Both slots can be filled at once, and losing the link empties both without waiting for their
    // time-outs.
    w.c.on_down("gone", 1);
    EXPECT_FALSE(f.incoming);
    EXPECT_FALSE(f.outgoing);
}

TEST_F(Calls, EveryChangeOfAccountEmptiesTheFriendsState) {
    // Puts something in each field that has to be emptied, before every one of the three routes:
    // signing out, an Anon message, and a Me with a new token.
    const auto fill = [&] {
        f.want_recent();
        f.search("AAAAAA", 0);
        f.ask_code("BBBBBB", 0);
        f.sent = {"CCCCCC"};
        f.asks = {pal(3, "Cy")};
        f.invite = "QQQQQQ";
    };
    const auto emptied = [&](const char* what) {
        EXPECT_TRUE(f.outbox.empty()) << what;
        EXPECT_FALSE(f.find) << what;
        EXPECT_FALSE(f.asked) << what;
        EXPECT_TRUE(f.sent.empty()) << what;
        EXPECT_TRUE(f.asks.empty()) << what;
        // The invite is the exception: it outlives the account change.
        EXPECT_EQ(f.invite, "QQQQQQ") << what;
    };
    fill();
    w.c.act(A::SignOut{}, 1);
    emptied("sign-out");

    w.sign_in();
    fill();
    w.hear(proto::Anon{true}, 2);
    emptied("anon");

    w.sign_in();
    fill();
    // These belong to the account outside the friends state. Filling them shows that a new token
    // alone, with no sign-out before it, also resets the cup run, the cup view and the street
    // count.
    w.c.run = CupRun{500, 47, 1, 1};
    w.c.cup = proto::CupView{};
    w.c.street_left = 2;
    proto::Me me;
    me.nick = "Other";
    me.token = "new-token";
    w.hear(me, 3);
    emptied("new token");
    EXPECT_EQ(w.c.run.phase, 255);
    EXPECT_FALSE(w.c.cup);
    EXPECT_FALSE(w.c.street_left);
}

TEST_F(Calls, RivalOfferComparesIdsWhenKnown) {
    // The nickname settles the matter only while rival_id is unset. Once it is known the id wins
    // both ways: 9 may be asked although an Ann is on the list, and 7 may not.
    auto p = play::Play::create(0, {"Me", "Ann"}, pool_core::rules::Game{}, 0, 60000);
    f.list = std::vector{pal(7, "Ann")};
    EXPECT_FALSE(friends::can_ask_rival(f, true, false, p)); // the nick is on the list
    f.rival_id = 9;                                          // another Ann
    EXPECT_TRUE(friends::can_ask_rival(f, true, false, p));
    f.rival_id = 7;
    EXPECT_FALSE(friends::can_ask_rival(f, true, false, p));
    // Without a loaded list nothing marks the rival as a friend, so the offer stands even with
    // rival_id 7. The refusals below therefore come from the flags and the table alone.
    f.list.reset();
    EXPECT_TRUE(friends::can_ask_rival(f, true, false, p));
    EXPECT_FALSE(friends::can_ask_rival(f, false, false, p));
    EXPECT_FALSE(friends::can_ask_rival(f, true, true, p));
    p.table = 66;
    EXPECT_FALSE(friends::can_ask_rival(f, true, false, p));
}

} // namespace
} // namespace pool_client
