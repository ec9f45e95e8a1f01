// Controller details around the screens: diagnostic lines that print a value
// in its debug form, the consent refusal's toast and the pointer flag at the
// end of a frame.
#include "client/src/app/friends_ctl.h"
#include "client/src/lobby/board.h"
#include "client/tests/kit/kit_fixture.h"
#include "client/tests/social/wire.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pool_client {
namespace {

namespace proto = pool_core::proto;

struct ControllerLines : kit_test::Kit {
    pool_test::Wire w;
};

TEST_F(ControllerLines, LeaderboardScopeAndSentFriendsRequestInDebugForm) {
    w.sign_in();
    w.c.screen = Screen::Leaders{};
    auto& view = w.c.screen.get<Screen::Leaders>()->view;
    screens::reset(view, proto::Scope{proto::Scope::League{2}});
    proto::Board b;
    b.scope = proto::Scope{proto::Scope::League{2}};
    b.total = 1;
    b.top.push_back(proto::Leader{"Ana", 1800, 1, 1, ""});
    pool_platform::log::Sink sink;
    w.hear(b, 1);
    std::string log = sink.take();
    EXPECT_NE(log.find("таблица лидеров League(2): 1 строк из 1, своё место None"),
              std::string::npos)
        << log;

    w.c.friends.search("CCCCCC", 2);
    friends::upkeep(w.c, 10);
    log = sink.take();
    EXPECT_EQ(w.sent(), std::vector<std::string>{"friend_find"});
    EXPECT_NE(log.find("друзья: FriendFind { code: \"CCCCCC\" }"), std::string::npos) << log;
}

TEST_F(ControllerLines, RefusedConsentSaysStatisticsAreOff) {
    for (int lang = 0; lang < 6; ++lang) {
        kit_test::set_lang(lang);
        w.c.toast.reset();
        w.c.act(screens::Act::Consent{false}, 1);
        ASSERT_TRUE(w.c.toast) << lang;
        EXPECT_EQ(w.c.toast->text, text::stats_off()) << lang;
    }
}

TEST_F(ControllerLines, PointerFlagEndsTheFrameCleared) {
    w.c.main_font = font();
    w.c.host.size = [] { return std::pair<float, float>{852, 393}; };
    w.c.host.wall = [] { return 1.7e9; };
    w.sign_in();
    w.c.screen = Screen::Hub{};
    // A ringing call: its card on the top layer takes the pointer from the hub.
    w.hear(proto::FriendCalled{7, "Ann", 0}, 1);
    ASSERT_TRUE(w.c.friends.incoming);
    w.c.frame(1.5, 0.016);
    EXPECT_FALSE(ui::BLOCKED);
}

} // namespace
} // namespace pool_client
