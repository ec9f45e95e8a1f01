/*
 * Drives the friends state and its controller directly, with times passed in as plain numbers, and
 * checks what the player would see and what is queued for the server. Calls such as search and
 * ask_code change the state and append messages to outbox; answers come in through on_msg, and
 * upkeep applies time limits, sign-out and invitations. The plain tests need only a Friends value,
 * while the Scripted ones need a Client with a signed-in profile, since the controller works on
 * the whole client.
 */
#include "client/src/app/friends_ctl.h"
#include "client/src/social/friends.h"

#include "client/src/app/lib.h"
#include "client/src/kit/text.h"

#include <gtest/gtest.h>

namespace pool_client {
namespace {

namespace proto = pool_core::proto;
using proto::ToServer;

proto::Friend who(std::int64_t id, std::string nick, std::string code) {
    proto::Friend f;
    f.id = id;
    f.nick = std::move(nick);
    f.code = std::move(code);
    return f;
}

// Lists the names of the queued messages in outbox order, so a test checks what is sent and in
// which order at once.
std::vector<std::string> kinds(const friends::Friends& f) {
    std::vector<std::string> out;
    for (const ToServer& m : f.outbox) out.emplace_back(pool_core::proto::kind_name(m));
    return out;
}

TEST(Friends, SearchKeepsOneFindAndOneRecent) {
    friends::Friends f;
    f.want_recent();
    f.search("AAAAAA", 1);
    f.ask_code("BBBBBB", 1);
    f.ask_code("BBBBBB", 1.1); // requests are never merged
    f.want_recent();
    f.search("CCCCCC", 2);
    // The first friend_recent keeps its place and the second is not added. The find for AAAAAA is
    // gone, and the one for CCCCCC stands at the end.
    EXPECT_EQ(kinds(f), (std::vector<std::string>{"friend_recent", "friend_ask", "friend_ask",
                                                  "friend_find"}));
    EXPECT_EQ(std::get<ToServer::FriendFind>(f.outbox.back().kind).code, "CCCCCC");
    EXPECT_EQ(f.find->code, "CCCCCC");
}

TEST(Friends, AskTakesTheNickFromSearchOrRecent) {
    friends::Friends f;
    f.recent = std::vector{who(1, "Rec", "BBBBBB")};
    f.search("AAAAAA", 0);
    f.find->who = who(2, "Found", "AAAAAA");
    f.ask_code("AAAAAA", 0);
    EXPECT_EQ(f.asked->nick, "Found");
    f.ask_code("BBBBBB", 0);
    EXPECT_EQ(f.asked->nick, "Rec");
    // CCCCCC is neither the found player nor in the recent list, so the request carries no nick.
    f.ask_code("CCCCCC", 0);
    EXPECT_FALSE(f.asked->nick);
    f.search("DDDDDD", 0);
    f.refused();
    EXPECT_FALSE(f.asked);
    EXPECT_FALSE(f.find); // still searching, so dropped
}

TEST(Friends, AddStates) {
    friends::Friends f;
    f.list = std::vector{who(7, "Pal", "PALPAL")};
    f.sent = {"SENTSS"};
    f.asked = friends::Asked{"ASKING", std::nullopt, 0};
    // The states are tried in turn: 0 own code, 1 friend, 2 request sent, 3 request under way, 4
    // free to ask.
    EXPECT_EQ(f.add_state(who(1, "", "MYCODE"), "MYCODE"), 0);
    EXPECT_EQ(f.add_state(who(7, "", "PALPAL"), "MYCODE"), 1);
    EXPECT_EQ(f.add_state(who(3, "", "SENTSS"), "MYCODE"), 2);
    EXPECT_EQ(f.add_state(who(4, "", "ASKING"), "MYCODE"), 3);
    EXPECT_EQ(f.add_state(who(5, "", "OTHERS"), ""), 4);
}

TEST(Friends, SaidNotes) {
    text::LANG = text::Lang::En;
    struct Row {
        const char* code;
        const char* nick;
        const char* note;
        bool good;
    };
    const Row rows[] = {
        {"friend_added", "Ann", "Ann is now your friend", true},
        {"friend_asked", "Ann", "Friend request sent to Ann", true},
        {"friend_already", "Ann", "Ann is already your friend", false},
        {"friend_full", "", "Your friends list is full: 100", false},
        {"friend_their_full", "Ann", "Ann's friends list is full", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(friends::said_note(r.code, r.nick), std::make_pair(std::string(r.note), r.good))
            << r.code;
}

struct Scripted : ::testing::Test {
    Client c;
    void SetUp() override {
        text::LANG = text::Lang::En;
        Profile p;
        p.code = "MYCODE";
        c.acct.state = p;
    }
    void hear(proto::ToClient m, double now) { friends::on_msg(c, m, now); }
};

TEST_F(Scripted, AnswersSettleRequests) {
    auto& f = c.friends;
    f.asked = friends::Asked{"BBBBBB", std::string("Bob"), 0};
    // Bob is being asked, so an answer naming Zed must leave the request open.
    hear(proto::FriendSaid{"friend_asked", "Zed"}, 1); // about another request
    EXPECT_TRUE(f.asked);
    // An answer without a nick does settle it, and the code moves from asked to sent, which
    // add_state then reports as 2.
    hear(proto::FriendSaid{"friend_already", ""}, 2);
    EXPECT_FALSE(f.asked);
    EXPECT_EQ(f.sent, std::vector<std::string>{"BBBBBB"});
    EXPECT_EQ(f.add_state(who(9, "Bob", "BBBBBB"), "MYCODE"), 2);
    ASSERT_TRUE(c.toast);
    EXPECT_FALSE(c.toast->good);

    f.search("CCCCCC", 3);
    // This answers some other code, so the search for CCCCCC goes on. The next answer matches
    // although its code is lower case and hyphenated.
    hear(proto::FriendFound{"aaa-aaa", who(1, "A", "AAAAAA")}, 3.5);
    EXPECT_TRUE(std::holds_alternative<friends::Find::Searching>(f.find->who));
    hear(proto::FriendFound{"ccc-ccc", std::nullopt}, 4);
    EXPECT_TRUE(std::holds_alternative<friends::Find::NoSuch>(f.find->who));
}

TEST_F(Scripted, TimeOutsAndReset) {
    auto& f = c.friends;
    f.search("CCCCCC", 0);
    f.asked = friends::Asked{"CCCCCC", std::nullopt, 0};
    // Both started at 0 and the limit is exclusive: 8.0 keeps them, 8.01 drops them.
    friends::upkeep(c, 8.0);
    EXPECT_TRUE(f.find);
    EXPECT_TRUE(f.asked);
    friends::upkeep(c, 8.01);
    EXPECT_FALSE(f.find);
    EXPECT_FALSE(f.asked);

    // No link: the queue waits.
    f.want_recent();
    friends::upkeep(c, 9);
    // The search has timed out on screen, yet its message is still in the queue, ahead of the new
    // one.
    EXPECT_EQ(kinds(f), (std::vector<std::string>{"friend_find", "friend_recent"}));

    // Signing out drops everything of the account, the queue included, but
    // keeps the invitation.
    f.list = std::vector{who(1, "A", "AAAAAA")};
    f.sent = {"AAAAAA"};
    f.invite = "QQQQQQ";
    c.acct.state = Anonymous{};
    friends::upkeep(c, 10);
    EXPECT_FALSE(f.list);
    EXPECT_TRUE(f.outbox.empty());
    EXPECT_TRUE(f.sent.empty());
    EXPECT_EQ(f.invite, "QQQQQQ");
}

TEST_F(Scripted, InvitationWaitsForTheHub) {
    auto& f = c.friends;
    f.invite = "MYCODE";
    // An invitation is held while the player is on another screen and used up by the first upkeep
    // on the hub.
    c.screen = Screen::Practice{};
    friends::upkeep(c, 1);
    EXPECT_TRUE(f.invite);
    c.screen = Screen::Hub{};
    friends::upkeep(c, 2);
    EXPECT_FALSE(f.invite);
    ASSERT_TRUE(c.screen.is<Screen::Friends>());
    EXPECT_EQ(c.screen.get<Screen::Friends>()->view->code, "MYCODE");
    // The player's own code is searched, not asked for.
    EXPECT_EQ(kinds(f), (std::vector<std::string>{"friend_find", "friend_recent"}));
    EXPECT_FALSE(f.asked);
    EXPECT_TRUE(f.stale);
}

} // namespace
} // namespace pool_client
