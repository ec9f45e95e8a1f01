// Start-up previews without a window: which screen each option opens, the
// snapshot it schedules, and that nothing reaches the data folder.
#include "client/src/app/lib.h"
#include "client/src/app/previews.h"
#include "client/src/kit/account.h"
#include "client/src/social/shop_page.h"
#include "client/tests/app/home.h"
#include "core/src/ladder.h"
#include "core/src/shop.h"
#include "platform/src/log.h"
#include "platform/src/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using pool_client::Cli;
using pool_client::Client;
using pool_client::Screen;

struct Preview {
    pool_test::Home home;
    std::unique_ptr<Client> c;

    explicit Preview(void (*set)(Cli&)) {
        // Its frames read the process's input: nothing pressed, whatever ran before.
        pool_platform::input::set_state({});
        Cli cli;
        cli.server = "ws://127.0.0.1:1/ws";
        cli.name = "Aliya";
        cli.mute = true;
        cli.snap_dir = (home.dir / "snaps").string();
        set(cli);
        pool_client::Host host;
        host.wall = [] { return 1.7e9; };
        c = pool_client::start(std::move(cli), std::move(host), 10.0);
    }
    // The in-memory store is process-wide; later tests use the folder.
    ~Preview() {
        pool_client::account::store::keep_in_memory(false);
        pool_platform::input::set_state({});
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& [due, label] : c->snaps.pending) out.push_back(label);
        return out;
    }
    bool has_label(const std::string& l) const {
        const auto v = labels();
        return std::find(v.begin(), v.end(), l) != v.end();
    }
    // Files in the data folder other than the snapshot folder.
    std::vector<std::string> written() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(home.dir))
            if (e.path().filename() != "snaps") out.push_back(e.path().filename().string());
        return out;
    }
};

TEST(Previews, HallWinsOverShop) {
    Preview r([](Cli& o) {
        o.hall_screen = "kids";
        o.shop_screen = "2:1";
    });
    ASSERT_TRUE(r.c->screen.is<Screen::Hall>());
    EXPECT_EQ(r.c->screen.get<Screen::Hall>()->view->kind, 1);
    EXPECT_TRUE(r.has_label("hall-kids"));
    for (const std::string& l : r.labels()) EXPECT_FALSE(l.starts_with("shop-")) << l;
    ASSERT_TRUE(r.c->acct.signed_in());
    EXPECT_EQ(r.c->acct.profile()->coins, 1250);
    EXPECT_EQ(r.c->acct.profile()->code, "K7Q2MX");
}

TEST(Previews, ShopCategoryIsClamped) {
    Preview r([](Cli& o) { o.shop_screen = "9:3"; });
    ASSERT_TRUE(r.c->screen.is<Screen::Shop>());
    EXPECT_EQ(r.c->screen.get<Screen::Shop>()->category, 5);
    EXPECT_TRUE(r.has_label("shop-5-3"));
    const auto choice = [](std::string_view v) {
        const auto o = pool_client::shop_screen::parse_option(v);
        return std::pair<std::uint32_t, std::uint32_t>{o.cat, o.page};
    };
    EXPECT_EQ(choice("x"), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
    EXPECT_EQ(choice("3"), (std::pair<std::uint32_t, std::uint32_t>{3, 0}));
    EXPECT_EQ(choice("1:y"), (std::pair<std::uint32_t, std::uint32_t>{1, 0}));
}

TEST(Previews, SkyWinsAndCoins) {
    {
        // A player past the tutorial stays on the hub.
        Preview r([](Cli& o) {
            o.sample_coins = 777;
            o.sample_sky = 7;
            o.lessons = 1;
        });
        ASSERT_TRUE(r.c->board);
        EXPECT_TRUE(r.c->board->sky_ready());
        EXPECT_TRUE(r.c->screen.is<Screen::Hub>());
        EXPECT_EQ(r.c->acct.profile()->coins, 777);
        EXPECT_TRUE(r.has_label("sky-7"));
    }
    {
        Preview r([](Cli& o) {
            o.sample_coins = 5;
            o.sample_sky = 8;
        });
        ASSERT_TRUE(r.c->board);
        EXPECT_FALSE(r.c->board->sky_ready());
    }
}

TEST(Previews, PracticeFromThePlayOptionHasNoPlaySnapshot) {
    Preview r([](Cli& o) { o.play_screen = "practice"; });
    EXPECT_TRUE(r.c->screen.is<Screen::Practice>());
    for (const std::string& l : r.labels()) EXPECT_FALSE(l.starts_with("play-")) << l;
}

TEST(Previews, FriendsScenes) {
    Preview r([](Cli& o) { o.sample_friends = "menu"; });
    EXPECT_TRUE(r.c->screen.is<Screen::Hub>());
    EXPECT_TRUE(r.has_label("friends-menu"));
    EXPECT_TRUE(r.c->friends.list);
    // Over a decided match: only "friendly" marks it, only "sent" shows the request as sent.
    const std::pair<const char*, void (*)(Cli&)> runs[] = {
        {"friendly",
         [](Cli& o) {
             o.play_screen = "won";
             o.sample_friends = "friendly";
         }},
        {"sent",
         [](Cli& o) {
             o.play_screen = "won";
             o.sample_friends = "sent";
         }},
    };
    for (const auto& [v, set] : runs) {
        Preview m(set);
        const pool_client::play::Play* p = m.c->match();
        ASSERT_TRUE(p) << v;
        EXPECT_EQ(p->friendly, std::string_view(v) == "friendly") << v;
        std::string sub;
        bool bracket = false;
        const auto rec = pool_client::result_record(*m.c, *p, 11.0, sub, bracket);
        EXPECT_EQ(rec.friend_button, std::string_view(v) == "sent" ? 2 : 1) << v;
    }
}

TEST(Previews, IntroPotIsTheTablesStake) {
    {
        Preview r([](Cli& o) { o.intro_screen = 5; });
        ASSERT_TRUE(r.c->intro);
        const std::int64_t stake = pool_core::ladder::stake_of(5).value_or(-1);
        EXPECT_EQ(r.c->intro->stake, stake);
        EXPECT_EQ(r.c->intro->prize, 2 * stake);
        EXPECT_TRUE(r.c->screen.is<Screen::Play>());
        EXPECT_TRUE(r.has_label("intro-5"));
    }
    {
        Preview r([](Cli& o) { o.intro_screen = 65; });
        ASSERT_TRUE(r.c->intro);
        EXPECT_EQ(r.c->intro->stake, 0);
        EXPECT_EQ(r.c->intro->prize, 0);
    }
}

// The previewed card stays however late the first frame comes, friendly or not.
TEST(Previews, IntroCardOutlivesASlowFirstFrame) {
    Preview coin([](Cli& o) { o.intro_screen = 5; });
    Preview street([](Cli& o) { o.intro_screen = 65; });
    for (Preview* r : {&coin, &street}) {
        r->c->frame(20.0, 1.0 / 60);
        r->c->frame(20.5, 1.0 / 60);
        ASSERT_TRUE(r->c->intro);
        EXPECT_GT(r->c->intro->end(), 20.5 + 0.35); // still fully shown
    }
}

TEST(Previews, AwardPiecesThatDoNotReadAreSkipped) {
    Preview r([](Cli& o) { o.sample_award = "3, x ,25"; });
    EXPECT_EQ(std::vector<std::uint8_t>(r.c->award.queue.begin(), r.c->award.queue.end()),
              std::vector<std::uint8_t>{3});
    EXPECT_TRUE(r.has_label("award"));
}

TEST(Previews, DeletionScenes) {
    Preview r([](Cli& o) { o.delete_screen = "deleted"; });
    ASSERT_TRUE(r.c->screen.is<Screen::Deleted>());
    EXPECT_EQ(r.c->screen.get<Screen::Deleted>()->at, 1700000000 + 2592000);
    Preview s([](Cli& o) { o.delete_screen = "deleting"; });
    EXPECT_TRUE(s.c->screen.is<Screen::Hub>());
    EXPECT_EQ(s.c->acct.profile()->deleting, 1700000000 + 2592000);
}

// The search fills only a shown profile editor, and takes no snapshot of its own.
TEST(Previews, ProfileQueryFillsTheShownEditor) {
    Preview r([](Cli& o) {
        o.photo_screen = "profile";
        o.profile_query = "ka";
    });
    ASSERT_TRUE(r.c->screen.is<Screen::Profile>());
    const auto& e = r.c->screen.get<Screen::Profile>()->edit;
    EXPECT_EQ(e.search, "ka");
    EXPECT_EQ(e.focus, 1);
    EXPECT_TRUE(r.has_label("profile-photo"));
    for (const std::string& l : r.labels()) EXPECT_TRUE(l == "menu" || l == "profile-photo") << l;
    Preview s([](Cli& o) {
        o.rewards_screen = "daily";
        o.profile_query = "ka";
    });
    EXPECT_TRUE(s.c->screen.is<Screen::Rewards>());
}

// The "hand" match keeps its cue ball carried through the frames: the table
// input leaves the placing gesture alone while nothing is pressed.
TEST(Previews, HandKeepsTheCueBallCarried) {
    Preview r([](Cli& o) { o.play_screen = "hand"; });
    ASSERT_TRUE(r.c->screen.is<Screen::Play>());
    r.c->frame(10.1, 0.1);
    r.c->frame(10.2, 0.1);
    const auto& p = *r.c->screen.get<Screen::Play>()->p;
    EXPECT_EQ(p.gesture, pool_client::play::Play::Place);
    ASSERT_TRUE(p.drag_cue);
    EXPECT_EQ(p.balls()[0], p.drag_cue);
    EXPECT_FALSE(p.shot_sent);
}

TEST(Previews, TheaterPlaysTheSampleReplay) {
    Preview r([](Cli& o) { o.sample_tapes = "theater"; });
    EXPECT_TRUE(r.c->screen.is<Screen::Replays>());
    ASSERT_TRUE(r.c->theater);
    r.c->frame(10.1, 0.1);
    EXPECT_TRUE(r.c->theater);
    EXPECT_TRUE(r.has_label("tapes-theater"));
}

// Whatever the previews do, the data folder stays as it was and no link opens;
// labels from outside text become bare file names inside the snapshot folder.
TEST(Previews, WriteNothingAndStayOffline) {
    Preview r([](Cli& o) {
        o.pin_screen = "../../etc/passwd x";
        o.party_screen = "result";
        o.sample_coins = 10;
    });
    r.c->store_settings(0);
    r.c->frame(10.1, 0.1);
    EXPECT_FALSE(r.c->link);
    EXPECT_EQ(r.written(), std::vector<std::string>{});
    EXPECT_TRUE(r.has_label("pin-../../etc/passwd x"));
    EXPECT_EQ(pool_client::Snaps::file_name(1, "pin-../../etc/passwd x"),
              "01-pin-______etc_passwd_x.png");
}

// Sample data alone does not make a preview: a remembered seat is still
// resumed and a first-time player still gets the tutorial under the draw.
TEST(Previews, SampleDataKeepsThePlainStart) {
    {
        pool_test::Home home;
        home.put("seat", "G7 tok");
        Cli cli;
        cli.server = "ws://127.0.0.1:1/ws";
        cli.mute = true;
        cli.sample_coins = 900;
        cli.profile_query = "ka";
        auto c = pool_client::start(std::move(cli), pool_client::Host{}, 10.0);
        pool_client::account::store::keep_in_memory(false);
        ASSERT_TRUE(c->screen.is<Screen::Wait>());
        EXPECT_EQ(c->screen.get<Screen::Wait>()->kind, Screen::Wait::Returning);
        ASSERT_TRUE(c->seat);
        EXPECT_EQ(c->seat->first, "G7");
    }
    Preview r([](Cli& o) { o.rps_screen = "pick"; });
    ASSERT_TRUE(r.c->screen.is<Screen::Practice>());
    EXPECT_TRUE(r.c->screen.get<Screen::Practice>()->view->tutor);
    EXPECT_TRUE(r.c->rps);
}

// A preview never reads the remembered seat, so a bad entry says nothing there;
// a plain start reports it once.
TEST(Previews, SeatIsReadOnlyOnAPlainStart) {
    for (const bool preview : {true, false}) {
        pool_test::Home home;
        home.put("seat", "no-token-here");
        Cli cli;
        cli.server = "ws://127.0.0.1:1/ws";
        cli.mute = true;
        cli.lessons = 7;
        if (preview) cli.shop_screen = "0:1";
        pool_platform::log::Sink sink;
        auto c = pool_client::start(std::move(cli), pool_client::Host{}, 10.0);
        const std::string log = sink.take();
        pool_client::account::store::keep_in_memory(false);
        EXPECT_FALSE(c->seat);
        EXPECT_EQ(log.find("запомненное место не разобрано") == std::string::npos, preview) << log;
    }
}

// The live cup match of the bracket preview is watched as a spectator sees it,
// on the first hall's own look.
TEST(Previews, BracketWatchIsASpectatorOnTheHallLook) {
    Preview r([](Cli& o) { o.bracket_screen = "watch"; });
    ASSERT_TRUE(r.c->screen.is<Screen::Bracket>());
    const auto& b = *r.c->screen.get<Screen::Bracket>()->view;
    ASSERT_TRUE(b.watched);
    EXPECT_TRUE(b.watched->spectator);
    EXPECT_FALSE(b.watched->may_act());
    EXPECT_EQ(b.watched->flags, (std::array<std::string, 2>{"ru", "cn"}));
    ASSERT_TRUE(r.c->table_meshes);
    EXPECT_EQ(r.c->table_meshes->look, 30);
    EXPECT_EQ(r.c->table_meshes->cloth, 0);
    Preview s([](Cli& o) { o.bracket_screen = "result_first"; });
    ASSERT_TRUE(s.c->match());
    EXPECT_EQ(s.c->match()->flags, (std::array<std::string, 2>{"ru", "cn"}));
}

// The sample account owns what it wears, beside its free set.
TEST(Previews, SampleAccountOwnsItsGear) {
    Preview r([](Cli& o) {
        o.shop_screen = "0";
        o.sample_gear = {16, 5, 4, 5, 5, 8};
    });
    ASSERT_TRUE(r.c->acct.profile());
    const auto owned = static_cast<std::uint64_t>(r.c->acct.profile()->owned);
    const std::array<std::uint8_t, 6> worn{16, 5, 4, 5, 5, 8};
    for (std::size_t cat = 0; cat < 6; ++cat)
        EXPECT_TRUE(pool_core::shop::owns(owned, cat, worn[cat])) << cat;
    EXPECT_TRUE(pool_core::shop::owns(owned, 0, 1));
    EXPECT_TRUE(pool_core::shop::owns(owned, 2, 1));
    EXPECT_FALSE(pool_core::shop::owns(owned, 0, 2));
    EXPECT_FALSE(pool_core::shop::owns(owned, 5, 7));
}

// Start-up builds the table of the `table` option; the match and intro
// previews dress it as their rows say.
TEST(Previews, TableLooks) {
    Preview plain([](Cli& o) { o.table = 7; });
    ASSERT_TRUE(plain.c->table_meshes);
    EXPECT_EQ(plain.c->table_meshes->look, 7);
    Preview play([](Cli& o) {
        o.table = 7;
        o.play_screen = "rack";
        o.sample_gear = {0, 3, 0, 0, 0, 0};
    });
    EXPECT_EQ(play.c->table_meshes->look, 7);
    EXPECT_EQ(play.c->table_meshes->cloth, 3);
    Preview intro([](Cli& o) { o.intro_screen = 65; });
    EXPECT_EQ(intro.c->table_meshes->look, 36);
}

TEST(Previews, EmptyAnalyticsIdentifiersAreSaidAtStart) {
    pool_platform::log::Sink sink;
    {
        Preview r([](Cli&) {});
    }
    const std::string err = sink.take();
    EXPECT_NE(err.find("аналитика выключена"), std::string::npos) << err;
}

} // namespace
