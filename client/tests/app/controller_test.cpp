// The controller on a fake clock: back-off, rejoin limits, exit codes,
// snapshot names and refusals. No window; links go to a closed local port.
#include "client/src/app/lib.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/offline/party.h"
#include "client/src/offline/party_pages.h"
#include "client/src/offline/practice.h"
#include "client/src/table/coach.h"
#include "client/src/table/tables.h"
#include "client/tests/app/home.h"
#include "client/tests/social/wire.h"
#include "core/src/funnel.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

namespace pool_client {
std::unique_ptr<Client> start(Cli cli, Host host, double start_time);
}

namespace {

using pool_client::Client;
using pool_client::Screen;
namespace proto = pool_core::proto;
namespace play = pool_client::play;

// Texts are checked in English; the language before the test comes back after it.
struct English {
    std::uint8_t was = pool_client::text::LANG.exchange(1);
    ~English() { pool_client::text::LANG.store(was); }
};

// Nothing listens here: every connection ends with a Down.
constexpr const char* DEAD = "ws://127.0.0.1:1/ws";

struct Fixture {
    pool_test::Home home;
    std::unique_ptr<Client> c = std::make_unique<Client>();
    std::optional<int> exit_code;
    std::vector<std::string> shots;

    Fixture() {
        c->cli.server = DEAD;
        c->path.off = true;
        c->host.exit = [this](int code) { exit_code = code; };
        c->host.capture = [this](const std::string& path) { shots.push_back(path); };
        c->host.wall = [] { return 1.7e9; };
    }

    play::Play& start_match(std::int64_t stake, std::uint8_t table) {
        auto p = std::make_unique<play::Play>(
            play::Play::create(0, {"A", "B"}, pool_core::rules::Game{}, 0.0, 60000));
        p->stake = stake;
        p->table = table;
        play::Play& ref = *p;
        c->screen = Screen::Play{std::move(p)};
        return ref;
    }
};

TEST(Controller, BackOffDoublesToThirtyAndAMessageResetsIt) {
    Fixture f;
    std::vector<double> waits;
    double now = 100;
    for (int i = 0; i < 5; ++i) {
        f.c->on_down("refused", now);
        waits.push_back(f.c->next_connect - now);
    }
    EXPECT_EQ(waits, (std::vector<double>{5, 10, 20, 30, 30}));
    f.c->on_event(pool_client::net::Msg{std::make_unique<proto::ToClient>(proto::Anon{false})},
                  now);
    EXPECT_EQ(f.c->retry_delay, 5);
}

TEST(Controller, LinkLossInAMatchArmsTheRejoinOrFails) {
    {
        Fixture f;
        play::Play& p = f.start_match(50, 0);
        f.c->seat = std::pair{std::string("G1"), std::string("tok")};
        f.c->on_down("gone", 10);
        EXPECT_TRUE(p.link_down);
        ASSERT_TRUE(f.c->rejoin);
        EXPECT_EQ(f.c->rejoin->second, 10.5);
        EXPECT_TRUE(f.c->screen.is<Screen::Play>());
    }
    {
        Fixture f;
        f.start_match(50, 0);
        f.c->on_down("gone", 10);
        EXPECT_TRUE(f.c->screen.is<Screen::Fail>());
    }
}

// A server that takes the connection but never answers "resume" cannot hold
// the match: at 70 s it ends as a lost seat, link or no link.
TEST(Controller, RejoinGivesUpAfterSeventySecondsEvenWithALinkUp) {
    Fixture f;
    play::Play& p = f.start_match(50, 0);
    f.c->seat = std::pair{std::string("G1"), std::string("tok")};
    p.link_down = true;
    f.c->rejoin = std::pair{0.0, 0.5};
    f.c->rejoin_step(p, 0.6); // the first resume goes out on a new link
    ASSERT_TRUE(f.c->link);
    EXPECT_EQ(f.c->rejoin->second, 2.6);
    f.c->rejoin_step(p, 69.0);
    EXPECT_EQ(p.end, play::END_NONE);
    f.c->rejoin_step(p, 70.1);
    EXPECT_EQ(p.end, play::END_LOST);
    EXPECT_FALSE(p.link_down);
    EXPECT_FALSE(f.c->rejoin);
}

TEST(Controller, SeatReturnWithoutAnswerGoesBackToTheHub) {
    Fixture f;
    f.c->seat = std::pair{std::string("G1"), std::string("tok")};
    f.c->rejoin = std::pair{0.0, 0.0};
    f.c->screen = Screen::Wait{Screen::Wait::Returning, {}, 0};
    f.c->seat_step(0.0);
    EXPECT_TRUE(f.c->link);
    f.c->seat_step(70.5);
    EXPECT_TRUE(f.c->screen.is<Screen::Hub>());
    EXPECT_FALSE(f.c->seat);
    ASSERT_TRUE(f.c->toast);
    EXPECT_FALSE(f.c->toast->good);
    EXPECT_EQ(f.c->toast->text, pool_client::text::error("bad_token"));
}

// A remembered seat and no server: the start-up's return sends "resume" every
// 2 s of the frame clock, however fast each failed connection comes back.
TEST(Controller, SeatReturnTriesEveryTwoSeconds) {
    pool_test::Home home;
    home.put("seat", "G1 tok9");
    pool_client::Cli cli;
    cli.server = DEAD;
    cli.mute = true;
    pool_client::Host host;
    host.wall = [] { return 1.7e9; };
    pool_platform::log::Sink sink;
    auto c = pool_client::start(cli, std::move(host), 0);
    ASSERT_TRUE(c->screen.is<Screen::Wait>());
    std::vector<double> tries;
    double t = 0;
    for (int i = 0; i < 600; ++i) {
        t += 1.0 / 60;
        // An attempt is seen by the next attempt's time moving, not by a link
        // left after the frame: a refusal can reach the same frame's event step.
        ASSERT_TRUE(c->rejoin);
        const double next = c->rejoin->second;
        c->frame(t, 1.0 / 60);
        ASSERT_TRUE(c->rejoin);
        if (c->rejoin->second != next) tries.push_back(t);
        // Each attempt ends (nothing listens) before the clock moves on.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (c->link && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            c->events_step(t);
        }
        ASSERT_FALSE(c->link) << "a connection to a closed port did not end";
    }
    const std::string log = sink.take();
    ASSERT_EQ(tries.size(), 5u) << log;
    for (std::size_t i = 1; i < tries.size(); ++i) EXPECT_GE(tries[i] - tries[i - 1], 2.0);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = log.find("отправляю жетон места", at)) != std::string::npos;
         ++at)
        ++lines;
    EXPECT_EQ(lines, 5u) << log;
    EXPECT_TRUE(c->screen.is<Screen::Wait>());
}

TEST(Controller, ExitCodesOfAutomaticRuns) {
    struct Case {
        const char* name;
        std::uint32_t mismatches;
        std::int64_t stake;
        bool settled;
        std::optional<std::uint32_t> exit_after;
        int want;
    };
    const Case cases[] = {
        {"clean", 0, 50, true, std::nullopt, 0},
        {"mismatch", 1, 50, true, std::nullopt, 3},
        {"unsettled", 0, 50, false, std::nullopt, 4},
        {"unsettled but counted", 0, 50, false, 1u, 0},
        {"no stake", 0, 0, false, std::nullopt, 0},
    };
    for (const Case& k : cases) {
        Fixture f;
        f.c->cli.autoplay = true;
        f.c->cli.exit_after = k.exit_after;
        play::Play& p = f.start_match(k.stake, 3);
        p.game.winner = 0;
        p.shots_done = 1;
        p.mismatches = k.mismatches;
        if (k.settled) f.c->settled = pool_client::Settlement{};
        f.c->exit_at = 1.0;
        f.c->run_end_step(1.0);
        EXPECT_EQ(f.exit_code, k.want) << k.name;
    }
    Fixture f;
    f.c->cli.autoplay = true;
    f.c->screen = Screen::Fail{"x"};
    f.c->run_end_step(5.0);
    EXPECT_FALSE(f.exit_code);
    f.c->run_end_step(5.5);
    EXPECT_EQ(f.exit_code, 2);
}

// A run that takes snapshots ends with 0 right after its last one, however
// late the frames come; an automatic run keeps its own end.
TEST(Controller, SnapshotRunEndsAfterItsLastSnapshot) {
    Fixture f;
    f.c->snaps.dir = (f.home.dir / "snaps").string();
    f.c->snaps.at(1.0, "a");
    f.c->snaps.at(2.5, "b");
    for (double now : {0.5, 1.0}) {
        f.c->snapshot_step(now);
        f.c->run_end_step(now);
    }
    EXPECT_EQ(f.shots.size(), 1u);
    EXPECT_FALSE(f.exit_code);
    f.c->snapshot_step(40.0); // one very slow frame
    f.c->run_end_step(40.0);
    EXPECT_EQ(f.shots.size(), 2u);
    EXPECT_EQ(f.exit_code, 0);

    Fixture g;
    g.c->cli.autoplay = true;
    g.c->snaps.dir = (g.home.dir / "snaps").string();
    g.c->snaps.at(1.0, "a");
    g.start_match(50, 3);
    g.c->snapshot_step(2.0);
    g.c->run_end_step(2.0);
    EXPECT_EQ(g.shots.size(), 1u);
    EXPECT_FALSE(g.exit_code);
}

TEST(Controller, UnsettledStakeWaitsThreeSecondsBeforeArming) {
    Fixture f;
    f.c->cli.autoplay = true;
    play::Play& p = f.start_match(50, 3);
    p.game.winner = 1;
    f.c->exit_arming(p, 10.0);
    EXPECT_FALSE(f.c->exit_at);
    f.c->exit_arming(p, 13.1);
    EXPECT_EQ(f.c->exit_at, 13.1);
}

TEST(Controller, SnapshotNamesStayInsideTheFolder) {
    using pool_client::Snaps;
    EXPECT_EQ(Snaps::file_name(1, "menu"), "01-menu.png");
    EXPECT_EQ(Snaps::file_name(12, "../../etc/x"), "12-______etc_x.png");
    EXPECT_EQ(Snaps::file_name(3, std::string(60, 'a')), "03-" + std::string(40, 'a') + ".png");
    Snaps s;
    s.dir = "/tmp/snaps";
    for (int i = 0; i < 30; ++i) s.at(0, "x");
    EXPECT_EQ(s.pending.size(), 24u);
    Snaps none;
    none.at(0, "x");
    EXPECT_TRUE(none.pending.empty());
}

TEST(Controller, RefusalInAnAutomaticRunShowsTheErrorScreen) {
    Fixture f;
    f.c->cli.autoplay = true;
    f.c->screen = Screen::Wait{};
    f.c->on_lobby(proto::ToClient{proto::Error{"bad_table"}}, 1.0);
    EXPECT_TRUE(f.c->screen.is<Screen::Fail>());

    Fixture g;
    g.c->screen = Screen::Wait{};
    g.c->on_lobby(proto::ToClient{proto::Error{"bad_table"}}, 1.0);
    EXPECT_TRUE(g.c->screen.is<Screen::Duel>());
    ASSERT_TRUE(g.c->toast);
}

TEST(Controller, StakeIsTakenOnceBetweenQueuedAndStart) {
    Fixture f;
    pool_client::Profile me;
    me.coins = 1000;
    f.c->acct.state = me;
    f.c->last_quick = 3; // a 200-coin table
    f.c->screen = Screen::Wait{};
    f.c->on_lobby(proto::ToClient{proto::Queued{}}, 1.0);
    proto::Start s;
    s.table = 3;
    s.stake = 200;
    s.code = "G1";
    s.token = "t";
    f.c->on_lobby(proto::ToClient{s}, 2.0);
    EXPECT_EQ(f.c->acct.profile()->coins, 800);
    EXPECT_TRUE(f.c->screen.is<Screen::Play>());
    EXPECT_TRUE(f.c->seat_stored);
}

// The account message between "queued" and "start" brings the server's coins,
// which do not yet hold the stake: the start takes it again.
TEST(Controller, AccountMessageWhileQueuedLetsTheStartTakeTheStake) {
    Fixture f;
    pool_client::Profile me;
    me.coins = 1000;
    f.c->acct.state = me;
    f.c->last_quick = 3; // a 200-coin table
    f.c->screen = Screen::Wait{};
    f.c->on_lobby(proto::ToClient{proto::Queued{}}, 1.0);
    ASSERT_EQ(f.c->acct.profile()->coins, 800);
    proto::Me m;
    m.nick = "A";
    m.coins = 1000;
    f.c->on_event(pool_client::net::Msg{std::make_unique<proto::ToClient>(m)}, 1.5);
    EXPECT_FALSE(f.c->fee_taken);
    proto::Start s;
    s.table = 3;
    s.stake = 200;
    s.code = "G1";
    s.token = "t";
    f.c->on_lobby(proto::ToClient{s}, 2.0);
    EXPECT_EQ(f.c->acct.profile()->coins, 800);
    EXPECT_EQ(f.c->coin_counter.tween.to, 800);
}

// With the link down no lesson is chosen, but the captions shown still go
// when their time is up.
TEST(Controller, CoachCaptionsLeaveWhileTheLinkIsDown) {
    Fixture f;
    play::Play& p = f.start_match(0, 66);
    p.coach.steps = {pool_client::coach::Step{}};
    p.coach.start = 1.0;
    ASSERT_FALSE(f.c->link);
    f.c->table_step(2.0, 1.0 / 60);
    EXPECT_EQ(p.coach.steps.size(), 1u);
    f.c->table_step(3.5, 1.0 / 60);
    EXPECT_TRUE(p.coach.steps.empty());
    EXPECT_FALSE(p.coach.shot_mark); // nothing chosen without the server
}

// A ring earned in a match waits for its end: the card comes 1.2 s after the
// first frame without a match going on, with the fanfare.
TEST(Controller, AwardShowsAfterTheMatchWithItsFanfare) {
    namespace sound = pool_client::sound;
    Fixture f;
    (void)sound::take_events();
    sound::Mixer quiet; // clips never load; the player still counts each cue
    quiet.load = [](std::string_view, std::span<const std::uint8_t>) {
        return std::function<std::optional<sound::Loaded>()>([] { return std::nullopt; });
    };
    f.c->sound = sound::Player::create(true, 1, quiet);
    const std::size_t fanfare = sound::cue_group(sound::Sfx::Fanfare);
    play::Play& p = f.start_match(0, 66);
    const std::uint8_t ring[] = {2};
    f.c->award.push(ring);
    double t = 1.0;
    const auto frames_until = [&](double end) {
        for (; t < end; t += 1.0 / 60) f.c->frame(t, 1.0 / 60);
    };
    frames_until(4.0);
    EXPECT_FALSE(f.c->award.shown); // the match is on
    p.game.winner = 0;
    const double over = t;
    frames_until(over + 1.15);
    EXPECT_FALSE(f.c->award.shown);
    EXPECT_EQ(f.c->sound->starts[fanfare], 0u);
    frames_until(over + 1.25);
    ASSERT_TRUE(f.c->award.shown);
    EXPECT_GE(*f.c->award.shown - over, 1.2);
    EXPECT_EQ(f.c->sound->starts[fanfare], 1u);
}

// A ring earned at the practice table waits there too, and comes 1.2 s after
// the player has left it.
TEST(Controller, AwardWaitsForThePracticeTableToBeLeft) {
    Fixture f;
    f.c->screen = Screen::Practice{std::make_unique<pool_client::practice::Practice>(
        pool_client::practice::Practice::create(0.0, {}))};
    const std::uint8_t ring[] = {2};
    f.c->award.push(ring);
    double t = 1.0;
    for (; t < 4.0; t += 1.0 / 60) f.c->frame(t, 1.0 / 60);
    EXPECT_FALSE(f.c->award.shown);
    f.c->screen = Screen::Hub{};
    const double left = t;
    (void)pool_client::sound::take_events();
    for (; !f.c->award.shown && t < left + 3; t += 1.0 / 60) f.c->frame(t, 1.0 / 60);
    ASSERT_TRUE(f.c->award.shown);
    EXPECT_GE(*f.c->award.shown - left, 1.2);
    EXPECT_LT(*f.c->award.shown - left, 1.2 + 2.0 / 60);
}

// "settled" counts the match in the account: a win, a loss or neither by the
// sign of the coin change; a rating makes it a rated game.
TEST(Controller, SettlementCountsTheMatchInTheAccount) {
    struct Case {
        proto::Settled s;
        std::int32_t wins, losses, rating, rated;
    };
    const Case cases[] = {
        {{1500, 500, 1612, 12}, 4, 2, 1612, 8},
        {{500, -500, 1588, -12}, 3, 3, 1588, 8},
        {{1000, 0, 0, 0}, 3, 2, 1600, 7},
    };
    for (const Case& k : cases) {
        Fixture f;
        pool_client::Profile me;
        me.coins = 1000;
        me.wins = 3;
        me.losses = 2;
        me.rating = 1600;
        me.rated = 7;
        f.c->acct.state = me;
        f.c->on_event(pool_client::net::Msg{std::make_unique<proto::ToClient>(k.s)}, 1.0);
        const pool_client::Profile* p = f.c->acct.profile();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->coins, k.s.coins) << k.s.delta;
        EXPECT_EQ(std::tuple(p->wins, p->losses, p->rating, p->rated),
                  std::tuple(k.wins, k.losses, k.rating, k.rated))
            << k.s.delta;
    }
}

// A match left for another screen is reported as left, the tutorial's table
// included; only the waiting screen and the free practice table keep it open.
TEST(Controller, MatchLeftForAnyScreenButTheWaitAndFreePractice) {
    namespace practice = pool_client::practice;
    const auto table = [](bool tutorial) {
        auto v = std::make_unique<practice::Practice>(practice::Practice::create(0.0, {}));
        if (tutorial) v->tutor = pool_client::tutor::Tutor{};
        return Screen{Screen::Practice{std::move(v)}};
    };
    std::vector<std::tuple<const char*, Screen, bool>> cases;
    cases.emplace_back("wait", Screen::Wait{}, false);
    cases.emplace_back("practice", table(false), false);
    cases.emplace_back("tutorial", table(true), true);
    cases.emplace_back("hub", Screen::Hub{}, true);
    const auto& steps = pool_core::funnel::STEPS;
    const auto left = static_cast<std::uint8_t>(
        std::find(steps.begin(), steps.end(), "match_left") - steps.begin());
    for (auto& [name, screen, reported] : cases) {
        Fixture f;
        f.c->path.off = false;
        f.c->path.in_match = true;
        f.c->screen = std::move(screen);
        f.c->analytics_step(1.0, 0.1);
        const auto& fresh = f.c->path.fresh_steps;
        EXPECT_EQ(std::count(fresh.begin(), fresh.end(), left), reported ? 1 : 0) << name;
        EXPECT_EQ(f.c->path.in_match, !reported) << name;
    }
}

// Lists that arrive from the server get their snapshot a little after opening.
TEST(Controller, OpeningListScreensSchedulesTheirSnapshots) {
    using A = pool_client::screens::Act;
    const struct {
        A act;
        const char* label;
    } cases[] = {
        {A::OpenFriends{}, "friends"}, {A::OpenReplays{}, "tapes"}, {A::OpenBracket{}, "bracket"}};
    for (const auto& k : cases) {
        Fixture f;
        f.c->snaps.dir = (f.home.dir / "snaps").string();
        f.c->act(A{k.act}, 5.0);
        ASSERT_EQ(f.c->snaps.pending.size(), 1u) << k.label;
        EXPECT_EQ(f.c->snaps.pending[0], std::pair(6.2, std::string(k.label)));
    }
}

// Leaving a live match closes the link; a match whose last shot ends it
// keeps the link, as a finished one does unless its link was lost.
TEST(Controller, LeavingDropsTheLinkOnlyForALiveOrLostMatch) {
    const struct {
        const char* name;
        bool ending_shot_held;
        bool winner;
        bool link_down;
        bool dropped;
    } cases[] = {
        {"live", false, false, false, true},
        {"last shot held", true, false, false, false},
        {"finished", false, true, false, false},
        {"finished after a link loss", false, true, true, true},
    };
    for (const auto& k : cases) {
        Fixture f;
        play::Play& p = f.start_match(0, 66);
        if (k.ending_shot_held) {
            proto::Shot shot;
            shot.game.winner = 0;
            p.held.push_back(proto::ToClient{shot});
        }
        if (k.winner) p.game.winner = 0;
        p.link_down = k.link_down;
        f.c->ensure();
        f.c->result_shown = true;
        f.c->result_at = 2.0;
        f.c->leave_play(3.0);
        EXPECT_EQ(!f.c->link, k.dropped) << k.name;
        // The result belonged to the match left.
        EXPECT_FALSE(f.c->result_shown || f.c->result_at) << k.name;
    }
}

// A route opens its page from the hub only; the page path follows the lobby
// pages and stays put on the screens between them.
TEST(Controller, RouteOpensFromTheHubAndThePagePathFollows) {
    Fixture f;
    f.c->screen = Screen::About{};
    f.c->route = "shop";
    f.c->route_tick(1.0);
    EXPECT_TRUE(f.c->screen.is<Screen::About>()); // dropped: not on the hub
    EXPECT_FALSE(f.c->route);
    EXPECT_EQ(f.c->page_path, "about");

    f.c->screen = Screen::Hub{};
    f.c->route = "shop";
    f.c->route_tick(2.0);
    EXPECT_TRUE(f.c->screen.is<Screen::Shop>());
    EXPECT_EQ(f.c->page_path, "shop");
    f.c->screen = Screen::Wait{};
    f.c->route_tick(3.0);
    EXPECT_EQ(f.c->page_path, "shop");
    f.c->open_hall(1, 3.5);
    f.c->route_tick(4.0);
    EXPECT_EQ(f.c->page_path, "kids");
    f.c->screen = Screen::Bracket{};
    f.c->route_tick(5.0);
    EXPECT_EQ(f.c->page_path, "tours");
    f.c->screen = Screen::Hub{};
    f.c->route = "profile"; // waits for the server's first word on the account
    f.c->route_tick(6.0);
    EXPECT_EQ(f.c->route, "profile");
    EXPECT_EQ(f.c->page_path, "");
}

// The seat file goes as soon as the match is decided, not only on leaving: a
// program closed on the result screen must not return to a finished game.
TEST(Controller, RememberedSeatGoesWhenTheMatchIsDecided) {
    Fixture f;
    proto::Start s;
    s.table = 65;
    s.code = "G1";
    s.token = "tok";
    f.c->screen = Screen::Wait{};
    f.c->on_lobby(proto::ToClient{s}, 1.0);
    ASSERT_TRUE(f.home.has("seat"));
    play::Play* p = f.c->match();
    ASSERT_TRUE(p);
    f.c->table_step(1.1, 1.0 / 60);
    EXPECT_TRUE(f.home.has("seat")); // still playing
    p->game.winner = 1;
    f.c->table_step(1.2, 1.0 / 60);
    EXPECT_FALSE(f.home.has("seat"));
    EXPECT_FALSE(f.c->seat_stored);
    EXPECT_TRUE(f.c->screen.is<Screen::Play>()); // the result stays on screen
}

// A seat saved by the break draw is this run's own and is removed on leaving;
// one this run never saved is left alone.
TEST(Controller, SeatSavedByTheBreakDrawIsForgottenOnLeaving) {
    {
        Fixture f;
        proto::Rps r;
        r.code = "G2";
        r.token = "tok2";
        r.ms = 5000;
        f.c->on_event(pool_client::net::Msg{std::make_unique<proto::ToClient>(r)}, 1.0);
        EXPECT_EQ(f.home.get("seat"), "G2 tok2");
        EXPECT_TRUE(f.c->seat_stored);
        EXPECT_TRUE(f.c->rps);
        f.c->forget_seat();
        EXPECT_FALSE(f.home.has("seat"));
    }
    {
        Fixture f;
        f.home.put("seat", "G3 other");
        f.c->forget_seat();
        EXPECT_TRUE(f.home.has("seat"));
    }
}

// Previews run on sample data: no automatic connection on a lobby screen, and a
// request that needs the server opens no link. Screens that are not previews
// (the first-request options) keep connecting.
TEST(Controller, PreviewsMakeNoLink) {
    for (int row = 0; row < 4; ++row) {
        Fixture f;
        if (row == 0) f.c->cli.sample_coins = 900;
        if (row == 1) f.c->cli.hall_screen = "kids";
        if (row == 2) f.c->cli.profile_query = "ka";
        f.c->cli.lang_screen = row == 3;
        f.c->screen = Screen::Hub{};
        f.c->connect_step(100);
        EXPECT_EQ(f.c->link.has_value(), row == 3) << row;
        f.c->link.reset();
        f.c->ensure().send(proto::ToServer::Logout{});
        EXPECT_EQ(f.c->link.has_value(), row == 3) << row;
    }
}

// A settings file that cannot be replaced keeps the change in memory and says so:
// the toast, and the store's one line on why.
TEST(Controller, SettingsThatCannotBeStoredShowTheirToast) {
    const English english;
    Fixture f;
    std::filesystem::create_directories(f.home.dir / "settings.json");
    f.c->settings.sound = false;
    pool_platform::log::Sink sink; // links of earlier tests may still be saying goodbye
    f.c->store_settings(3.0);
    EXPECT_EQ(sink.take(), "файл " + (f.home.dir / "settings.json").string() + ": это папка\n");
    ASSERT_TRUE(f.c->toast);
    EXPECT_FALSE(f.c->toast->good);
    EXPECT_EQ(f.c->toast->text, "Settings could not be saved on this device");
    EXPECT_FALSE(f.c->settings.sound);
}

// "start" and "resumed" dress the table: the table's own look (a table without
// one takes the duel menu's) with the own seat's cloth. A cup bout's intro card
// is headed by its hall and bout; the cards wear both seats' frames.
TEST(Controller, MatchStartDressesTheTableAndTheIntroCard) {
    namespace fx = pool_client::fx;
    Fixture f;
    f.c->table_meshes = pool_client::tables::Table::create(0);
    f.c->duel_index = 12;
    const auto start = [&](std::uint8_t table, std::int64_t stake, std::uint8_t cloth) {
        proto::Start s;
        s.seat = 1;
        s.table = table;
        s.stake = stake;
        s.code = "G1";
        s.token = "t";
        s.gear[0].frame = 2;
        s.gear[1].frame = 4;
        s.gear[1].cloth = cloth;
        f.c->screen = Screen::Wait{};
        f.c->on_lobby(proto::ToClient{s}, 1.0);
        EXPECT_TRUE(f.c->screen.is<Screen::Play>());
    };
    f.c->run = pool_client::CupRun{500, 31, 1, 1}; // ready for its second bout
    start(31, 500, 3);
    EXPECT_EQ(f.c->table_meshes->look, 30);
    EXPECT_EQ(f.c->table_meshes->cloth, 3);
    ASSERT_TRUE(f.c->intro && f.c->intro->head);
    fx::Intro hall;
    hall.head = pool_client::text::hall_head(31);
    EXPECT_EQ(*f.c->intro->head, *fx::Intro::with_bout(hall, 2).head);
    EXPECT_EQ(f.c->intro->frames, (std::array<std::uint8_t, 2>{2, 4}));
    start(33, 500, 3); // another hall: the first bout
    hall.head = pool_client::text::hall_head(33);
    EXPECT_EQ(*f.c->intro->head, *fx::Intro::with_bout(hall, 1).head);
    start(65, 0, 3);
    EXPECT_EQ(f.c->table_meshes->look, 36);
    EXPECT_EQ(f.c->intro->head, pool_client::text::hall_head(65));
    start(3, 0, 2); // a private game at a coin table
    EXPECT_EQ(f.c->table_meshes->look, 12);
    EXPECT_EQ(f.c->table_meshes->cloth, 2);
    EXPECT_FALSE(f.c->intro->head);

    f.c->table_meshes->set_look(0, 0);
    f.c->screen = Screen::Wait{Screen::Wait::Returning, {}, 0};
    proto::Resumed r;
    r.table = 5;
    r.stake = 300;
    r.gear[0].cloth = 4;
    f.c->on_lobby(proto::ToClient{r}, 2.0);
    ASSERT_TRUE(f.c->screen.is<Screen::Play>());
    EXPECT_EQ(f.c->table_meshes->look, 5);
    EXPECT_EQ(f.c->table_meshes->cloth, 4);
}

// The frame's wheel adds up its events, each held to three notches, so a
// fast spin of several events moves more than one event can.
TEST(Controller, WheelClampsEachEventThenSums) {
    struct Row {
        std::vector<float> events;
        float wheel;
    };
    const Row rows[] = {
        {{}, 0},        {{1}, 1},       {{7}, 3},      {{-7}, -3},
        {{4, 4}, 6},    {{2, 2, 2}, 6}, {{-5, 1}, -2}, {{0.5f, 0.25f}, 0.75f},
        {{9, 9, 9}, 9}, {{-2, -2}, -4},
    };
    Fixture f;
    double t = 1.0;
    for (const Row& r : rows) {
        f.c->host.wheel = [&r] { return r.events; };
        f.c->frame(t += 1.0 / 60, 1.0 / 60);
        EXPECT_FLOAT_EQ(f.c->wheel, r.wheel) << r.events.size() << " events";
    }
}

// Coins fly to the coins capsule of the lobby header, wherever the window puts it.
TEST(Controller, CoinsFlyToTheHeaderBadge) {
    Fixture f;
    f.c->host.size = [] { return std::pair<float, float>{1280, 720}; };
    proto::Me me;
    me.nick = "A";
    me.coins = 500;
    me.gift = 100;
    f.c->on_event(pool_client::net::Msg{std::make_unique<proto::ToClient>(me)}, 1.0);
    ASSERT_EQ(f.c->flights.size(), 1u);
    // W - e - d/2 and 0.88 c with e = 36, d = 4.3 c, c = 0.075 H = 54.
    EXPECT_NEAR(f.c->flights[0].to[0], 1280 - 36 - 116.1f, 1e-3);
    EXPECT_NEAR(f.c->flights[0].to[1], 47.52f, 1e-3);
    f.c->screen = Screen::Rewards{};
    proto::Rewards r;
    r.granted = 50;
    f.c->on_lobby(proto::ToClient{r}, 2.0);
    ASSERT_EQ(f.c->flights.size(), 2u);
    EXPECT_EQ(f.c->flights[1].to, f.c->flights[0].to);
}

// Back in kids mode goes to the kids hall and connects again soon.
TEST(Controller, KidsBackConnectsAgainAtOnce) {
    Fixture f;
    f.c->settings.kids.hash = 7;
    f.c->settings.kids.on = true;
    f.c->screen = Screen::Wait{Screen::Wait::Queued, {}, 66};
    f.c->retry_delay = 20;
    f.c->next_connect = 100;
    f.c->act(pool_client::screens::Act::Back{}, 50);
    ASSERT_TRUE(f.c->screen.is<Screen::Hall>());
    EXPECT_EQ(f.c->screen.get<Screen::Hall>()->view->kind, 1);
    EXPECT_EQ(f.c->retry_delay, 5);
    EXPECT_EQ(f.c->next_connect, 50);
}

// Practice and party tables take the look their requests give them.
TEST(Controller, OfflineTablesTakeTheirLooks) {
    Fixture f;
    f.c->table_meshes = pool_client::tables::Table::create(0);
    pool_client::Profile me;
    me.gear.cloth = 2;
    f.c->acct.state = me;
    f.c->act(pool_client::screens::Act::PickTable{12}, 1);
    EXPECT_EQ(f.c->lobby_view(1).table, 12); // the duel menu shows the pick
    f.c->act(pool_client::screens::Act::Practice{}, 1);
    ASSERT_TRUE(f.c->screen.is<Screen::Practice>());
    EXPECT_EQ(f.c->table_meshes->look, 12);
    EXPECT_EQ(f.c->table_meshes->cloth, 2);
    for (const bool kids : {false, true}) {
        f.c->act(pool_client::screens::Act::OpenParty{}, 2);
        auto* s = f.c->screen.get<Screen::Party>();
        ASSERT_TRUE(s);
        s->view =
            std::make_unique<pool_client::party::PartyView>(pool_client::party::sample("game", 2));
        ASSERT_TRUE(s->view->match);
        if (kids) {
            s->view->match->kind = pool_client::party::Kind::Kids;
            s->view->match->play.table = 66;
        }
        f.c->table_meshes->set_look(0, 0);
        f.c->act(pool_client::screens::Act::PartyStart{}, 2);
        EXPECT_EQ(f.c->table_meshes->look, kids ? 37 : 12) << kids;
    }
}

// The end of a link drops the break draw, whatever seat is remembered.
TEST(Controller, LinkEndDropsTheBreakDraw) {
    Fixture f;
    f.c->seat = std::pair{std::string("G1"), std::string("tok")};
    f.c->rps = pool_client::rps::RpsView{};
    f.c->screen = Screen::Wait{Screen::Wait::Returning, {}, 0};
    f.c->on_down("gone", 1);
    EXPECT_FALSE(f.c->rps);
}

// The notes of account messages: a stored token the server no longer knows
// says so (not after the player's own sign-out), and experience that crosses a
// level says the new level, on the table once a match is shown.
TEST(Controller, AccountNotesOfExpiryAndLevels) {
    const English english;
    using pool_client::net::Msg;
    const auto hear = [](Fixture& f, proto::ToClient m, double now) {
        f.c->on_event(Msg{std::make_unique<proto::ToClient>(std::move(m))}, now);
    };
    const std::string file = pool_client::account::token_file(DEAD);
    for (const bool signed_out : {false, true}) {
        Fixture f;
        f.home.put(file, "old-token");
        f.c->acct.token = "old-token";
        f.c->acct.hello_token = true;
        if (signed_out) f.c->act(pool_client::screens::Act::SignOut{}, 1.0);
        hear(f, proto::Anon{true}, 2.0);
        EXPECT_FALSE(f.c->acct.token) << signed_out;
        EXPECT_FALSE(f.home.has(file)) << signed_out;
        if (signed_out) {
            EXPECT_FALSE(f.c->toast);
            continue;
        }
        ASSERT_TRUE(f.c->toast);
        EXPECT_EQ(f.c->toast->text, "Session expired — sign in again");
        EXPECT_FALSE(f.c->toast->good);
        EXPECT_EQ(f.c->toast->shown, 2.0);
    }

    const struct {
        std::uint32_t gain;
        bool in_match;
        const char* note;
    } cases[] = {
        {30, false, "Level up: 2!"}, // 30 is level 1, 60 level 2
        {10, false, "+10 XP"},
        {30, true, "Level up: 2!"},
    };
    for (const auto& k : cases) {
        Fixture f;
        proto::Me me;
        me.nick = "A";
        me.xp = 60 - k.gain;
        hear(f, me, 1.0);
        play::Play* p = k.in_match ? &f.start_match(0, 3) : nullptr;
        f.c->toast.reset();
        proto::Honors h;
        h.xp = 60;
        h.xp_gain = k.gain;
        hear(f, h, 2.0);
        if (p) {
            EXPECT_FALSE(f.c->toast);
            ASSERT_EQ(p->toasts.size(), 1u);
            EXPECT_EQ(p->toasts.front(), (play::Play::Note{k.note, true, true}));
            continue;
        }
        ASSERT_TRUE(f.c->toast) << k.note;
        EXPECT_EQ(f.c->toast->text, k.note);
        EXPECT_TRUE(f.c->toast->good);
    }
}

// The analytics decision: a refusal says so, each decision is reported to the
// server once when the account is known, and while recording is on a match
// gives its start and its end with the result, shots and seconds.
TEST(Controller, AnalyticsConsentAndMatchEvents) {
    using pool_client::screens::Act;
    const English english;
    pool_test::Wire w;
    Client& c = w.c;
    c.host.wall = [] { return 1.7e9; };
    const auto reported = [&]() -> std::optional<std::pair<bool, std::string>> {
        const std::vector<std::string> kinds = w.sent();
        if (kinds.empty()) return std::nullopt;
        EXPECT_EQ(kinds, std::vector<std::string>{"stats_consent"});
        const auto* m = std::get_if<proto::ToServer::StatsConsent>(&w.last.back().kind);
        if (!m) return std::nullopt;
        return std::pair{m->yes, m->cid};
    };

    c.act(Act::Consent{false}, 1.0);
    ASSERT_TRUE(c.toast);
    EXPECT_EQ(c.toast->text, "Statistics turned off");
    c.analytics_step(1.1, 0.1);
    EXPECT_FALSE(reported()); // the account is not known yet
    c.acct.state = pool_client::Anonymous{};
    c.analytics_step(1.2, 0.1);
    EXPECT_EQ(reported(), (std::pair{false, c.stats.cid}));
    EXPECT_NE(w.home.get("stats.json").find(R"("told":true)"), std::string::npos);
    c.analytics_step(1.3, 0.1);
    EXPECT_FALSE(reported()); // once

    c.toast.reset();
    c.act(Act::Consent{true}, 2.0);
    EXPECT_FALSE(c.toast);
    c.analytics_step(2.1, 0.1);
    EXPECT_EQ(reported(), (std::pair{true, c.stats.cid}));
    ASSERT_TRUE(c.stats.active);

    const auto event = [&](const char* name) {
        for (const auto& e : c.stats.queue)
            if (e["name"] == name) {
                nlohmann::json p = e["params"];
                p.erase("session_id");
                p.erase("engagement_time_msec");
                return p;
            }
        return nlohmann::json();
    };
    const auto start = [&](double now) {
        c.stats.queue.clear();
        proto::Start s;
        s.table = 3;
        s.code = "G1";
        s.token = "t";
        s.game.mode = pool_core::rules::Mode::Nine;
        c.screen = Screen::Wait{};
        w.hear(s, now);
        ASSERT_TRUE(c.match());
        EXPECT_EQ(event("match_start"), (nlohmann::json{{"table", "3"}, {"mode", "nine"}}));
    };
    start(3.0);
    c.analytics_step(5.0, 0.1);
    EXPECT_TRUE(event("match_end").is_null()); // still playing
    c.match()->game.winner = c.match()->seat;
    c.match()->game.shots = 4;
    c.analytics_step(6.0, 0.1);
    EXPECT_EQ(event("match_end"),
              (nlohmann::json{{"table", "3"}, {"result", "win"}, {"shots", 4}, {"secs", 2}}));
    EXPECT_FALSE(c.stats.open_match);

    start(7.0);
    c.analytics_step(8.0, 0.1);
    c.screen = Screen::Hub{}; // left without an end on the table
    c.analytics_step(9.4, 0.1);
    EXPECT_EQ(event("match_end"),
              (nlohmann::json{{"table", "3"}, {"result", "left"}, {"shots", 0}, {"secs", 1}}));
}

// A page named at start opens from the hub once; the profile waits for the
// server's first word on the account; anything else is dropped quietly.
TEST(Controller, StartRoutesOpenTheirPages) {
    const auto hall = [](int kind) {
        return [kind](const Screen& s) {
            const auto* h = s.get<Screen::Hall>();
            return h && h->view && h->view->kind == kind;
        };
    };
    const auto is = [](auto kind) {
        return [](const Screen& s) { return s.is<decltype(kind)>(); };
    };
    const std::pair<const char*, std::function<bool(const Screen&)>> routes[] = {
        {"duel", is(Screen::Duel{})},         {"kids", hall(1)},
        {"shop", is(Screen::Shop{})},         {"tours", hall(0)},
        {"about", is(Screen::About{})},       {"party", is(Screen::Party{})},
        {"rewards", is(Screen::Rewards{})},   {"asphalt", hall(2)},
        {"leaders", is(Screen::Leaders{})},   {"profile", is(Screen::Profile{})},
        {"friends", is(Screen::Friends{})},   {"replays", is(Screen::Replays{})},
        {"settings", is(Screen::Settings{})}, {"practice", is(Screen::Practice{})},
        {"language", is(Screen::Language{})},
    };
    for (const auto& [name, opened] : routes) {
        Fixture f;
        f.c->acct.state = pool_client::Anonymous{};
        f.c->route = name;
        pool_platform::log::Sink sink;
        f.c->route_tick(1.0);
        const std::string log = sink.take();
        EXPECT_TRUE(opened(f.c->screen)) << name;
        EXPECT_NE(log.find(std::string("раздел из адреса: ") + name), std::string::npos) << name;
        EXPECT_FALSE(f.c->route) << name;
    }

    Fixture f;
    f.c->route = "bracket"; // not a route
    {
        pool_platform::log::Sink sink;
        f.c->route_tick(0.9);
        EXPECT_EQ(sink.take(), "");
    }
    EXPECT_TRUE(f.c->screen.is<Screen::Hub>());
    EXPECT_FALSE(f.c->route);
    f.c->route = "profile";
    f.c->route_tick(1.0);
    EXPECT_TRUE(f.c->screen.is<Screen::Hub>());
    EXPECT_EQ(f.c->route, "profile"); // waits for the account
    f.c->acct.state = pool_client::Anonymous{};
    f.c->route_tick(1.1);
    EXPECT_TRUE(f.c->screen.is<Screen::Profile>());
    f.c->route = "shop"; // not from the hub
    f.c->route_tick(1.2);
    EXPECT_TRUE(f.c->screen.is<Screen::Profile>());
    EXPECT_FALSE(f.c->route);
}

// The page path the analytics page views report follows the lobby pages; the
// hub's is empty, and screens without a page of their own keep the last one,
// as does everything while a replay plays.
TEST(Controller, PagePathFollowsTheLobbyPages) {
    const auto hall = [](std::uint8_t kind) {
        auto v = std::make_unique<pool_client::screens::HallView>();
        v->kind = kind;
        return Screen{Screen::Hall{std::move(v)}};
    };
    const auto rewards = [] {
        return Screen{Screen::Rewards{std::make_unique<pool_client::hub::RewardsView>()}};
    };
    std::vector<std::pair<Screen, const char*>> pages;
    pages.emplace_back(Screen::Duel{}, "duel");
    pages.emplace_back(Screen::Hub{}, "");
    pages.emplace_back(rewards(), "rewards");
    pages.emplace_back(hall(0), "tours");
    pages.emplace_back(hall(1), "kids");
    pages.emplace_back(hall(2), "asphalt");
    pages.emplace_back(Screen::Shop{}, "shop");
    pages.emplace_back(Screen::Leaders{}, "leaders");
    pages.emplace_back(Screen::Profile{}, "profile");
    pages.emplace_back(Screen::Settings{}, "settings");
    pages.emplace_back(Screen::Friends{}, "friends");
    pages.emplace_back(Screen::Replays{}, "replays");
    pages.emplace_back(Screen::About{}, "about");
    pages.emplace_back(Screen::Party{}, "party");
    pages.emplace_back(Screen::Practice{}, "practice");
    pages.emplace_back(Screen::Language{}, "language");
    pages.emplace_back(Screen::Bracket{}, "tours");
    Fixture f;
    for (auto& [screen, path] : pages) {
        const std::size_t shown = screen.index();
        f.c->screen = std::move(screen);
        f.c->route_tick(1.0);
        EXPECT_EQ(f.c->page_path, path) << shown;
    }

    std::vector<Screen> unchanged;
    unchanged.emplace_back(Screen::Code{});
    unchanged.emplace_back(Screen::Wait{});
    unchanged.emplace_back(Screen::Fail{"x"});
    unchanged.emplace_back(Screen::Photo{});
    unchanged.emplace_back(Screen::Delete{});
    unchanged.emplace_back(Screen::Deleted{});
    unchanged.emplace_back(Screen::Pin{});
    for (Screen& screen : unchanged) {
        f.c->screen = Screen::Shop{};
        f.c->route_tick(1.0);
        const std::size_t shown = screen.index();
        f.c->screen = std::move(screen);
        f.c->route_tick(1.1);
        EXPECT_EQ(f.c->page_path, "shop") << shown;
    }
    f.start_match(0, 3);
    f.c->route_tick(1.2);
    EXPECT_EQ(f.c->page_path, "shop");

    auto tape = pool_client::tapes::Theater::create(pool_client::tapes::sample_tape(4),
                                                    {"Ann", "Bob"}, {"", ""}, 0);
    ASSERT_TRUE(tape);
    f.c->theater = std::make_unique<pool_client::tapes::Theater>(std::move(*tape));
    f.c->screen = Screen::Leaders{};
    f.c->route_tick(1.3);
    EXPECT_EQ(f.c->page_path, "shop");
}

} // namespace
