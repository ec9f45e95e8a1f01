// The controller's drawing step without a window: the lobby screens it
// dispatches, the wheel the table reads, the result card's record and
// effects, and the top layer's timings on a clock the test moves.
#include "client/src/app/lib.h"
#include "client/src/kit/kidslock.h"
#include "client/src/kit/sound.h"
#include "client/src/social/tapes.h"
#include "client/src/table/view.h"
#include "client/tests/app/home.h"
#include "client/tests/kit/kit_fixture.h"
#include "client/tests/social/wire.h"
#include "platform/src/chan.h"
#include "platform/src/log.h"
#include "platform/src/window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace pool_client {
namespace {

namespace input = pool_platform::input;
namespace proto = pool_core::proto;
using screens::Act;

class Dispatch : public kit_test::Kit {
protected:
    pool_test::Home home;
    std::unique_ptr<Client> c = std::make_unique<Client>();

    void SetUp() override {
        Kit::SetUp();
        fresh_client();
    }
    // A client as the test starts with it.
    void fresh_client() {
        c = std::make_unique<Client>();
        c->cli.server = "ws://127.0.0.1:1/ws";
        c->path.off = true;
        c->main_font = font();
        c->host.size = [] { return std::pair<float, float>{852, 393}; };
        c->host.wall = [] { return 1.7e9; };
        (void)sound::take_events();
    }
    void TearDown() override {
        input::set_state({});
        Kit::TearDown();
    }

    void sign_in(std::int64_t coins) {
        Profile p;
        p.nick = "Lena";
        p.flag = "de";
        p.coins = coins;
        p.rating = 1600;
        c->acct.state = p;
    }
    void hear(proto::ToClient m, double now) {
        c->on_event(net::Msg{std::make_unique<proto::ToClient>(std::move(m))}, now);
    }
    static proto::Me signed_in(std::int64_t coins, std::int64_t aura = 0) {
        proto::Me m;
        m.nick = "Lena";
        m.coins = coins;
        m.aura = aura;
        return m;
    }
    // A match at table 5 for a stake of 500, the player in `seat`.
    void start(std::uint8_t seat, double now) {
        proto::Start s;
        s.seat = seat;
        s.table = 5;
        s.stake = 500;
        s.code = "G1";
        s.token = "t";
        c->on_lobby(proto::ToClient{s}, now);
    }
    // The result's first frames: seat 1's aura of 870 joins the account's 100,
    // on the card and in the header.
    void aura_of_seat_1_added(play::Play& p, const char* what) {
        pointer(-1, -1, false, false);
        c->draw_table(5.0, 0);
        c->draw_table(5.1, 0);
        std::string sub;
        bool bracket = false;
        const auto rec = result_record(*c, p, 5.2, sub, bracket);
        ASSERT_TRUE(rec.aura) << what;
        EXPECT_EQ(rec.aura->change, 870) << what;
        EXPECT_EQ(rec.aura->total, 970) << what;
        EXPECT_EQ(c->lobby_view(5.2).acct.aura, 970) << what;
    }
    play::Play& decided(std::uint8_t table, std::int64_t stake, bool won) {
        auto p = std::make_unique<play::Play>(
            play::Play::create(0, {"Lena", "Marco"}, pool_core::rules::Game{}, 0.0, 60000));
        p->table = table;
        p->stake = stake;
        p->game.winner = won ? 0 : 1;
        play::Play& ref = *p;
        c->screen = Screen::Play{std::move(p)};
        return ref;
    }
    // One frame's pointer and keys; edges last this frame only.
    static void pointer(float x, float y, bool down, bool released,
                        std::optional<input::Key> key = std::nullopt) {
        input::State s;
        s.mouse = {x, y};
        if (down) s.down.set(0), s.pressed.set(0);
        if (released) s.released.set(0);
        if (key) kit_test::press(s, *key);
        input::set_state(s);
    }
    // What the match screen shows at `now`, its texts joined by "|".
    std::string card_text(double now) {
        pointer(-1, -1, false, false);
        take();
        (void)c->draw_table(now, 0);
        std::string all;
        for (const auto& r : take())
            if (r.shape == pool_platform::draw::Shape::Text) all += r.text + "|";
        return all;
    }
    // The middle of the first text run containing `t` in what was drawn.
    std::optional<std::pair<float, float>> where(std::string_view t, bool whole = false) {
        for (const auto& r : take())
            if (r.shape == pool_platform::draw::Shape::Text &&
                (whole ? r.text == t : r.text.find(t) != std::string::npos))
                return std::pair{r.args[0] + r.args[3] / 2, r.args[1] - 0.3f * r.args[2]};
        return std::nullopt;
    }
};

TEST_F(Dispatch, EscapeLeavesTheLeaderboardButNotTheErrorScreenOrTheResult) {
    c->screen = Screen::Leaders{};
    pointer(-1, -1, false, false, input::Key::Escape);
    EXPECT_TRUE(c->draw(1, 0).is<Act::Back>());
    c->screen = Screen::Fail{"boom"};
    EXPECT_TRUE(c->draw(1, 0).is<Act::None>());
    decided(0, 0, false);
    EXPECT_TRUE(c->draw(1, 0).is<Act::None>());
}

TEST_F(Dispatch, EveryLobbyScreenOfThisFamilyDrawsItself) {
    sign_in(1500);
    const Screen shown[] = {Screen::Duel{},    Screen::Code{},    Screen::Wait{},
                            Screen::Fail{"x"}, Screen::Leaders{}, Screen::Rewards{}};
    for (const Screen& s : shown) {
        Screen copy;
        if (s.is<Screen::Rewards>())
            copy = Screen::Rewards{std::make_unique<hub::RewardsView>()};
        else if (s.is<Screen::Fail>())
            copy = Screen::Fail{"x"};
        else if (s.is<Screen::Code>())
            copy = Screen::Code{};
        else if (s.is<Screen::Wait>())
            copy = Screen::Wait{};
        else if (s.is<Screen::Leaders>())
            copy = Screen::Leaders{};
        else
            copy = Screen::Duel{};
        c->screen = std::move(copy);
        const DrawCtx d{font(), c->lobby_layout(), c->lobby_view(1), ui::Input{}, 1, 0};
        EXPECT_TRUE(c->draw_lobby(d).has_value()) << s.index();
    }
    c->screen = Screen::Hub{};
    const DrawCtx d{font(), c->lobby_layout(), c->lobby_view(1), ui::Input{}, 1, 0};
    EXPECT_FALSE(c->draw_lobby(d).has_value());
}

// The carousel is the client's: a visit to other screens, by any way out and
// back, finds the tile where the player left it.
TEST_F(Dispatch, HubCarouselKeepsItsTileAcrossOtherScreens) {
    sign_in(500);
    double now = 1;
    for (int i = 0; i < 3; ++i) {
        pointer(-1, -1, false, false, input::Key::Right);
        c->draw(now += 0.1, 0);
    }
    pointer(-1, -1, false, false);
    c->carousel.pos = 3; // come to rest
    c->draw(now += 0.1, 0);
    ASSERT_EQ(c->carousel.index, 3u);
    c->act(Act::OpenSettings{}, now);
    ASSERT_FALSE(c->screen.is<Screen::Hub>());
    c->draw(now += 0.1, 0);
    c->act(Act::Back{}, now);
    c->act(Act::OpenShop{}, now);
    c->act(Act::Back{}, now);
    ASSERT_TRUE(c->screen.is<Screen::Hub>());
    c->draw(now += 0.1, 0);
    EXPECT_EQ(c->carousel.index, 3u);
    EXPECT_EQ(c->carousel.pos, 3.0f);
}

TEST_F(Dispatch, ConsentBannerOnlyFromTheSecondHubVisitUntilAnAnswerWithinAYear) {
    const double now = 1.7e9, year = 365.0 * 24 * 3600;
    const auto at = [](double secs) { return static_cast<std::int64_t>(secs * 1000); };
    c->path.hub_visits = 1;
    EXPECT_FALSE(consent_offer(*c, now));
    c->path.hub_visits = 2;
    EXPECT_TRUE(consent_offer(*c, now));
    const struct {
        bool yes;
        double age;
        bool offered;
    } answers[] = {
        {false, 10, false}, {false, year + 10, true}, {true, 10, false}, {true, year + 10, true}};
    for (const auto& a : answers) {
        c->stats.consent = stats::Consent{a.yes, at(now - a.age), true};
        EXPECT_EQ(consent_offer(*c, now), a.offered) << a.yes << " " << a.age;
    }
    c->stats.consent.reset();
    c->stats.quiet = true;
    EXPECT_FALSE(consent_offer(*c, now));
    c->stats.quiet = false;
    c->path.locked = true; // the kids lock as last noted
    EXPECT_FALSE(consent_offer(*c, now));
}

TEST_F(Dispatch, AnAccountBeingDeletedSeesTheNoticeOnTheLobbyPagesOnly) {
    sign_in(100);
    c->acct.profile()->deleting = 1'800'000'000;
    pointer(-1, -1, false, false);
    const auto shows_notice = [&](Screen sc) {
        c->screen = std::move(sc);
        take();
        (void)c->draw(1, 0);
        return where("scheduled for deletion").has_value();
    };
    EXPECT_TRUE(shows_notice(Screen::Duel{}));
    EXPECT_TRUE(shows_notice(Screen::Rewards{std::make_unique<hub::RewardsView>()}));
    EXPECT_TRUE(shows_notice(Screen::Hall{std::make_unique<screens::HallView>()}));
    EXPECT_TRUE(shows_notice(Screen::Shop{}));
    EXPECT_FALSE(shows_notice(Screen::Leaders{}));
    c->screen = Screen::Hub{};
    take();
    (void)c->draw(1, 0);
    const auto restore = where("Restore", true);
    ASSERT_TRUE(restore);
    pointer(restore->first, restore->second, false, true);
    EXPECT_TRUE(c->draw(1.1, 0).is<Act::Restore>());
}

TEST_F(Dispatch, LeaderboardRefusalsWaitOrStopTheRequests) {
    c->screen = Screen::Leaders{};
    auto& view = c->screen.get<Screen::Leaders>()->view;
    view.asked = 10;
    c->on_refusal("slow_down", 20);
    EXPECT_DOUBLE_EQ(view.asked, 16.5); // the next request half a second on
    EXPECT_FALSE(view.refused);
    c->on_refusal("db_down", 21);
    EXPECT_TRUE(view.refused);
    // An answer for a scope the player has left is ignored.
    screens::reset(view, pool_core::proto::Scope{pool_core::proto::Scope::League{2}});
    proto::Board late;
    late.top.push_back(proto::Leader{"Ana", 1800, 1, 1, ""});
    c->on_event(net::Msg{std::make_unique<proto::ToClient>(late)}, 22);
    EXPECT_FALSE(view.board);
}

TEST_F(Dispatch, CodePadJoinsWithFourDigits) {
    c->screen = Screen::Code{};
    input::State s;
    kit_test::type(s, U"48a21");
    kit_test::press(s, input::Key::Enter);
    input::set_state(s);
    const Act a = c->draw(1, 0);
    ASSERT_TRUE(a.is<Act::Join>());
    EXPECT_EQ(a.get<Act::Join>()->code, "4821");
}

// The fine aim over its strip turns by the frame's wheel as the frame counts
// it: each event held to three notches, then summed.
TEST_F(Dispatch, FineAimTurnsByEveryWheelEventOfTheFrame) {
    struct Row {
        std::vector<float> events;
        double notches;
    };
    const Row rows[] = {{{4, 4}, 6}, {{-5, -1}, -4}, {{2, 2, 2}, 6}};
    double now = 1;
    for (const Row& r : rows) {
        auto m = std::make_unique<play::Play>(
            play::Play::create(0, {"Lena", "Marco"}, pool_core::rules::Game{}, 0.0, 60000));
        play::Play& p = *m;
        c->screen = Screen::Play{std::move(m)};
        const auto l = view::Layout::build(852, 393, {true, float(p.radius()), 15});
        input::State s;
        s.mouse = {l.fine_strip.x + l.fine_strip.w / 2, l.fine_strip.y + l.fine_strip.h / 2};
        for (const float e : r.events) s.wheels.push_back({0, e});
        input::set_state(s);
        c->host.wheel = [&r] { return r.events; };
        const double before = p.angle;
        c->frame(now += 1.0 / 60, 1.0 / 60);
        EXPECT_NEAR(p.angle - before, r.notches * 0.003 * (p.fine / 0.3490658503988659), 1e-12)
            << r.events.size() << " events";
    }
}

TEST_F(Dispatch, ResultRecordFollowsTheVerdictAndTheTable) {
    std::string sub;
    bool bracket = false;
    sign_in(1500);
    {
        // The opponent left without a winner: that line, a win, our own card.
        play::Play& p = decided(5, 500, false);
        p.game.winner.reset();
        p.end = play::END_LEFT;
        const auto r = result_record(*c, p, 10, sub, bracket);
        EXPECT_EQ(r.title, text::end(0));
        EXPECT_TRUE(r.won);
        ASSERT_TRUE(r.winner);
        EXPECT_EQ(r.winner->name, "Lena");
    }
    {
        // Coins not counted yet: the main button waits; then it is usable.
        play::Play& p = decided(5, 500, true);
        auto r = result_record(*c, p, 10, sub, bracket);
        EXPECT_TRUE(r.awaiting_coins);
        EXPECT_EQ(r.main_state, 0);
        EXPECT_FALSE(r.rematch_usable);
        c->settled = Settlement{1, 12, 500, 2000, 1612, false};
        r = result_record(*c, p, 10, sub, bracket);
        EXPECT_EQ(r.main_state, 1);
        EXPECT_TRUE(r.rematch_usable);
        EXPECT_EQ(screens::result_view(r).counting, false);
    }
    {
        // Lost with too few coins for the table: the dearest table still covered.
        sign_in(120);
        play::Play& p = decided(5, 500, false);
        c->settled = Settlement{1, -12, -500, 120, 1588, false};
        const auto r = result_record(*c, p, 10, sub, bracket);
        EXPECT_EQ(r.main_state, 0);
        EXPECT_EQ(r.rematch_kind, 1);
        EXPECT_LT(r.rematch_table, 5);
        EXPECT_LE(r.rematch_stake, 120);
        sign_in(0);
        const auto none = result_record(*c, p, 10, sub, bracket);
        EXPECT_EQ(none.rematch_table, 5);
        EXPECT_FALSE(none.rematch_usable);
    }
    {
        // A private game keeps a usable rematch at stake 0, kids table included.
        c->private_game = true;
        play::Play& p = decided(66, 0, true);
        const auto r = result_record(*c, p, 10, sub, bracket);
        EXPECT_EQ(r.rematch_kind, 1);
        EXPECT_TRUE(r.rematch_usable);
        EXPECT_EQ(r.rematch_stake, 0);
        EXPECT_EQ(r.main_state, 2);
        // A seat lost on rejoin offers none.
        p.game.winner.reset();
        p.end = play::END_LOST;
        EXPECT_EQ(result_record(*c, p, 10, sub, bracket).rematch_kind, 0);
        c->private_game = false;
    }
}

// A seat lost on a renewed link, or taken on another device, brings no
// settlement on this link: the card counts no coins, says why once, and Play
// again follows the coins known; a settlement that still comes is shown. An
// automatic run ends without waiting for coins.
TEST_F(Dispatch, ASeatThatWentWaitsForNoCoins) {
    struct Case {
        const char* what;
        const char* error;
        std::uint8_t table;
        std::int64_t coins; // before the stake
        std::optional<CupRun> run;
        std::uint8_t main;
    };
    for (const Case& k : {
             Case{"lost on a renewed link", "bad_token", 5, 2000, std::nullopt, 1},
             Case{"taken on another device, too few coins left", "replaced", 5, 900, std::nullopt,
                  0},
             Case{"a cup bout's, no run known", "bad_token", 33, 20000, std::nullopt, 1},
             Case{"a cup bout's, its run in play", "replaced", 33, 3000, CupRun{5000, 33, 0, 0}, 0},
         }) {
        SCOPED_TRACE(k.what);
        fresh_client();
        hear(signed_in(k.coins), 1);
        if (k.run) c->run = *k.run;
        proto::Start s;
        s.table = k.table;
        s.stake = 500;
        s.code = "G1";
        s.token = "t";
        hear(proto::ToClient{s}, 1);
        ASSERT_TRUE(c->match());
        c->on_event(net::Down{"gone"}, 2);
        ASSERT_TRUE(c->match());
        hear(proto::Error{k.error}, 3);
        ASSERT_TRUE(c->match()->seat_gone());
        const std::string card = card_text(10);
        const std::string why{text::end(c->match()->end)};
        const std::size_t at = card.find(why);
        ASSERT_NE(at, std::string::npos) << card;
        EXPECT_EQ(card.find(why, at + 1), std::string::npos) << card;
        EXPECT_EQ(card.find("Counting coins"), std::string::npos) << card;
        std::string sub;
        bool bracket = false;
        auto r = result_record(*c, *c->match(), 10, sub, bracket);
        EXPECT_FALSE(screens::result_view(r).counting);
        EXPECT_EQ(r.main_state, k.main);
        if (k.table < 30) {
            c->cli.autoplay = true;
            c->exit_arming(*c->match(), 10);
            ASSERT_TRUE(c->exit_at);
            EXPECT_DOUBLE_EQ(*c->exit_at, 10.6);
            c->cli.autoplay = false;
            hear(proto::Settled{k.coins - 500, -500, 0, 0}, 11);
            r = result_record(*c, *c->match(), 12, sub, bracket);
            EXPECT_EQ(r.coins, -500);
        }
    }
    // At the street table only a won match waits for its prize; no message
    // takes the seat of a decided match, so the state is set here.
    fresh_client();
    hear(signed_in(20), 1);
    play::Play& p = decided(65, 100, true);
    p.end = play::END_REPLACED;
    std::string sub;
    bool bracket = false;
    const auto r = result_record(*c, p, 10, sub, bracket);
    EXPECT_TRUE(r.coin_game);
    EXPECT_FALSE(r.awaiting_coins);
}

TEST_F(Dispatch, CupBoutWonOffersTheNextBoutAndOpensTheBracketAfterThreeSeconds) {
    sign_in(5000);
    c->run = CupRun{300, 33, 1, 1};
    c->cup = proto::CupView{};
    c->cup->table = 33;
    decided(33, 0, true);
    std::string sub;
    bool bracket = false;
    const auto r = result_record(*c, *c->match(), 10, sub, bracket);
    EXPECT_TRUE(bracket);
    EXPECT_EQ(r.label, text::run_next());
    EXPECT_EQ(r.main_state, 1);
    EXPECT_EQ(screens::result_view(r).cup, 2); // Next bout, and Bracket beside it
    pointer(-1, -1, false, false);
    EXPECT_TRUE(c->draw_table(10, 0).is<Act::None>());
    EXPECT_TRUE(c->draw_table(12.9, 0).is<Act::None>());
    EXPECT_TRUE(c->draw_table(13.1, 0).is<Act::OpenBracket>());
}

TEST_F(Dispatch, SettlementEffectsHappenOnce) {
    sign_in(2000); // as the settlement left it
    decided(5, 500, true);
    c->settled = Settlement{1, 12, 500, 2000, 1612, false};
    pointer(-1, -1, false, false);
    for (double t : {10.0, 10.1, 10.2}) c->draw_table(t, 0);
    EXPECT_EQ(c->flights.size(), 1u);
    EXPECT_EQ(c->flights[0].count, 12u);
    EXPECT_DOUBLE_EQ(c->flights[0].start, 10.5);
    EXPECT_TRUE(c->settled->consumed);
    EXPECT_DOUBLE_EQ(c->coin_counter.tween.to, 2000);
    EXPECT_DOUBLE_EQ(c->coin_counter.tween.start, 10.6);
    int payouts = 0;
    for (const auto& e : sound::take_events()) {
        if (e.first != sound::Sfx::Payout) continue;
        ++payouts;
        EXPECT_DOUBLE_EQ(e.second, 0.5);
    }
    EXPECT_EQ(payouts, 1);
}

// The coins fly to the wallet the card draws: the rating line moves it down
// only when a head-to-head line stands under it.
TEST_F(Dispatch, SettlementCoinsFlyToTheDrawnWallet) {
    for (const bool h2h : {false, true}) {
        sign_in(1500);
        play::Play& p = decided(5, 500, true);
        if (h2h) p.rival = play::RivalRecord{3, 2, false};
        c->settled = Settlement{1, 12, 500, 2000, 1612, false};
        c->flights.clear();
        pointer(-1, -1, false, false);
        c->draw_table(10, 0);
        ASSERT_EQ(c->flights.size(), 1u) << h2h;
        std::string sub;
        bool bracket = false;
        const auto v = screens::result_view(result_record(*c, p, 10, sub, bracket));
        EXPECT_EQ(v.rated && v.rival_note != 2, h2h);
        const bool tall = v.again != 2 && (v.rematch.state != 0 || v.cup == 2);
        const auto g = screens::result_geom(c->lobby_layout(), tall, v.portrait.has_value(), h2h);
        EXPECT_FLOAT_EQ(c->flights[0].to[1], g.wallet.y + g.wallet.h / 2) << h2h;
        EXPECT_FLOAT_EQ(c->flights[0].from[1], g.coins_at.y) << h2h;
    }
}

// The capsules of the header, the friends page and the result card glow gold
// only while the balance counts: not at rest after an account message, not
// before a delayed count starts and not once it has ended, to the frame.
TEST_F(Dispatch, CoinCapsulesGlowOnlyWhileTheBalanceCounts) {
    const auto glows = [&](double now) { return c->lobby_view(now).counting; };
    constexpr double frame = 1.0 / 60;
    // The count's own window, one frame either side of each edge.
    const auto window = [&](const char* what) {
        const fx::Tween t = c->coin_counter.tween;
        const double end = t.start + t.duration;
        for (const auto& [now, counting] : {std::pair{t.start - frame, false},
                                            {t.start, true},
                                            {end - frame, true},
                                            {end, false}})
            EXPECT_EQ(glows(now), counting) << what << " at " << now - t.start;
    };
    proto::Me me;
    me.nick = "Lena";
    me.coins = 1000;
    hear(me, 1.0);
    EXPECT_FALSE(glows(1.0));
    EXPECT_FALSE(glows(1.6));
    hear(me, 2.0); // the same balance again
    EXPECT_FALSE(glows(2.3));
    me.coins = 1100;
    me.gift = 100; // counts 0.45 s later for 1 s
    hear(me, 3.0);
    EXPECT_FALSE(glows(3.2));
    EXPECT_TRUE(glows(3.5));
    EXPECT_FALSE(glows(4.5));
    window("gift");
    hear(proto::Settled{900, -200, 0, 0}, 6.0); // on the hub: down to 900 in 0.6 s
    EXPECT_TRUE(glows(6.3));
    EXPECT_FALSE(glows(6.7));
    window("settled on the hub");

    // A won settlement counts on the result card from 0.6 s on, for 1.2 s.
    decided(5, 500, true);
    c->settled = Settlement{1, 12, 500, 1400, 1612, false};
    c->acct.profile()->coins = 1400;
    pointer(-1, -1, false, false);
    c->draw_table(10, 0);
    EXPECT_DOUBLE_EQ(c->coin_counter.tween.start, 10.6);
    EXPECT_DOUBLE_EQ(c->coin_counter.tween.duration, 1.2);
    const double end = c->coin_counter.tween.start + c->coin_counter.tween.duration;
    std::string sub;
    bool bracket = false;
    for (const auto& [now, counting] : {std::pair{10.1, false},
                                        {10.6 - frame, false},
                                        {10.6, true},
                                        {11.0, true},
                                        {end - frame, true},
                                        {end, false},
                                        {12.0, false}}) {
        EXPECT_EQ(result_record(*c, *c->match(), now, sub, bracket).coins_animating, counting)
            << now;
        EXPECT_EQ(glows(now), counting) << now;
    }
}

// The server sends account messages right after "settled" while the balls
// still roll: they update the account, but the card counts the balance in
// from the old one to the account's, gold while it counts. Once it has, the
// counter eases again.
TEST_F(Dispatch, ResultCardCountsTheSettledCoinsFromTheOldBalance) {
    struct Case {
        const char* what;
        proto::ToClient after;
        std::int64_t coins; // the account's coins after it
    };
    proto::Me gift = signed_in(1600);
    gift.gift = 100;
    const Case cases[] = {
        {"honors", proto::ToClient{proto::Honors{0, {}, {}, 120, 20}}, 1500},
        {"me", proto::ToClient{signed_in(1500)}, 1500},
        {"run", proto::ToClient{proto::Run{31, 100, 1, proto::RunPhase::Ready, 1500}}, 1500},
        {"me with a gift", proto::ToClient{gift}, 1600},
    };
    double t0 = 0;
    for (const Case& k : cases) {
        t0 += 100;
        c->screen = Screen::Hub{};
        hear(signed_in(1000), t0);
        start(0, t0 + 1);
        play::Play* p = c->match();
        ASSERT_TRUE(p) << k.what;
        c->intro.reset();
        // The deciding shot is in; its card is not drawn yet.
        p->game.winner = 0;
        hear(proto::Settled{1500, 500, 1610, 10}, t0 + 2);
        c->flights.clear();
        hear(proto::ToClient{k.after}, t0 + 2.1);
        EXPECT_EQ(c->acct.profile()->coins, k.coins) << k.what;
        // A gift's coins still fly in at once; only the count waits for the card.
        EXPECT_EQ(c->flights.size(), k.coins == 1600 ? 1u : 0u) << k.what;
        pointer(-1, -1, false, false);
        c->draw_table(t0 + 3, 0);
        std::string sub;
        bool bracket = false;
        const auto card = [&](double now) { return result_record(*c, *p, now, sub, bracket); };
        // The card's first frame shows the balance less the stake the match took.
        EXPECT_EQ(card(t0 + 3).balance, 500) << k.what;
        EXPECT_FALSE(card(t0 + 3).coins_animating) << k.what;
        const fx::Tween& t = c->coin_counter.tween;
        EXPECT_DOUBLE_EQ(t.from, 500) << k.what;
        EXPECT_DOUBLE_EQ(t.to, k.coins) << k.what;
        const double mid = t0 + 4.2;
        ASSERT_TRUE(card(mid).balance) << k.what;
        EXPECT_GT(*card(mid).balance, 500) << k.what;
        EXPECT_LT(*card(mid).balance, k.coins) << k.what;
        EXPECT_TRUE(card(mid).coins_animating) << k.what;
        EXPECT_TRUE(c->lobby_view(mid).counting) << k.what;
        EXPECT_EQ(card(t0 + 5).balance, k.coins) << k.what;
        EXPECT_EQ(c->lobby_view(t0 + 5).coins, k.coins) << k.what; // the header too
        EXPECT_FALSE(card(t0 + 5).coins_animating) << k.what;

        // Counted: the next account message eases the counter at once.
        c->draw_table(t0 + 6, 0);
        hear(signed_in(k.coins + 100), t0 + 7);
        EXPECT_DOUBLE_EQ(t.from, k.coins) << k.what;
        EXPECT_DOUBLE_EQ(t.to, k.coins + 100) << k.what;
        EXPECT_DOUBLE_EQ(t.start, t0 + 7) << k.what;
        EXPECT_TRUE(card(t0 + 7.3).coins_animating) << k.what;
    }
}

// Leaving the match before its card shows: the counter eases to the account's
// coins, a gift that came after the settlement included.
TEST_F(Dispatch, LeavingBeforeTheCardCountsToTheAccountsCoins) {
    hear(signed_in(1000), 1);
    start(0, 2);
    c->intro.reset();
    hear(proto::Settled{1500, 500, 1610, 10}, 3);
    proto::Me gift = signed_in(1600);
    gift.gift = 100;
    hear(gift, 3.1);
    c->leave_play(4);
    EXPECT_EQ(c->lobby_view(5).coins, 1600);
}

// The result's first frame adds the aura of the player's own seat to the
// account's total, whichever account messages closed the match; only a "me"
// sent once the match was decided already holds it.
TEST_F(Dispatch, ResultAddsTheOwnSeatsAuraToTheAccount) {
    const auto me = [&](std::int64_t aura) { return signed_in(1000, aura); };
    struct Case {
        const char* what;
        std::optional<std::int64_t> me_in_play, me_after_end;
    };
    const Case cases[] = {
        {"settled and honors only", {}, {}},
        {"a rejoin's me during the match", 100, {}},
        {"a me after the end", {}, 970},
    };
    for (const Case& k : cases) {
        c->screen = Screen::Hub{};
        hear(me(100), 1.0);
        start(1, 2.0);
        play::Play* p = c->match();
        ASSERT_TRUE(p) << k.what;
        c->intro.reset();
        p->trends.aura = {50, 870};
        if (k.me_in_play) hear(me(*k.me_in_play), 3.0);
        p->game.winner = 1;
        hear(proto::Settled{1500, 500, 1510, 10}, 4.0);
        hear(proto::Honors{0, {}, {}, 120, 20}, 4.1);
        if (k.me_after_end) hear(me(*k.me_after_end), 4.2);
        aura_of_seat_1_added(*p, k.what);
    }
}

// A watched match's aura is not the player's: its result leaves the account's.
TEST_F(Dispatch, WatchedMatchResultLeavesTheAccountsAura) {
    hear(signed_in(1000, 100), 1.0);
    play::Play& p = decided(31, 0, true);
    p.spectator = true;
    p.trends.aura = {870, 50};
    pointer(-1, -1, false, false);
    c->draw_table(5.0, 0);
    EXPECT_EQ(c->acct.profile()->aura, 100);
}

// A resumed match: the "me" of the new link holds the aura of a match the
// server had decided before it, not of one that went on and was won after.
TEST_F(Dispatch, ResultAfterAResumeAddsTheAuraOfAMatchThatWentOn) {
    const auto me = [&](std::int64_t aura) { return signed_in(1000, aura); };
    struct Case {
        const char* what;
        bool in_match; // the link was lost in the match, not the program restarted
        bool decided;  // the server decided the match before the new link
        std::int64_t me_aura;
    };
    const Case cases[] = {
        {"restart, resumed, then won", false, false, 100},
        {"restart, resumed already won", false, true, 970},
        {"link lost, resumed, then won", true, false, 100},
        {"link lost, resumed already won", true, true, 970},
    };
    for (const Case& k : cases) {
        c->screen = Screen::Hub{};
        c->seat = std::pair<std::string, std::string>{"G1", "t"};
        hear(me(100), 1.0);
        if (k.in_match) {
            start(1, 2.0);
            ASSERT_TRUE(c->match()) << k.what;
            c->intro.reset();
            c->on_event(net::Down{"closed"}, 2.5);
            ASSERT_TRUE(c->match() && c->match()->link_down) << k.what;
        } else {
            c->screen = Screen::Wait{Screen::Wait::Returning, {}, 0};
        }
        hear(me(k.me_aura), 3.0);
        proto::Resumed r;
        r.seat = 1;
        r.names = {"Marco", "Lena"};
        r.table = 5;
        r.stake = 500;
        if (k.decided) r.game.winner = 1;
        hear(r, 3.1);
        play::Play* p = c->match();
        ASSERT_TRUE(p) << k.what;
        EXPECT_FALSE(p->link_down) << k.what;
        p->trends.aura = {50, 870};
        if (!k.decided) {
            p->game.winner = 1;
            hear(proto::Settled{1500, 500, 1510, 10}, 4.0);
            hear(proto::Honors{0, {}, {}, 120, 20}, 4.1);
        }
        aura_of_seat_1_added(*p, k.what);
    }
}

TEST_F(Dispatch, ToastLeavesAfterItsLife) {
    c->say("Saved", true, 5);
    pointer(-1, -1, false, false);
    c->draw_top(5.1);
    EXPECT_TRUE(where("Saved"));
    c->draw_top(8.1);
    EXPECT_TRUE(c->toast);
    c->draw_top(8.3);
    EXPECT_FALSE(c->toast);
}

// The head-to-head note of a match's start stands clear of the intro card's
// names while the card is up, and of every line of the card, at each window
// size and in either direction.
TEST_F(Dispatch, HeadToHeadNoteStandsClearOfTheIntroCard) {
    struct Box {
        float x0, y0, x1, y1;
        bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    // A run's box: its width, a size above the baseline and the descenders below.
    const auto box = [](const pool_platform::draw::Record& r) {
        return Box{r.args[0], r.args[1] - r.args[2], r.args[0] + r.args[3],
                   r.args[1] + 0.3f * r.args[2]};
    };
    const std::pair<float, float> sizes[] = {{852, 393},  {1280, 720}, {1920, 1080}, {393, 852},
                                             {720, 1280}, {1600, 500}, {600, 600},   {2400, 600}};
    for (const int lang : {1, 5}) {
        for (const auto& [w, h] : sizes) {
            SCOPED_TRACE(testing::Message() << "lang " << lang << ", " << w << " x " << h);
            fresh_client();
            kit_test::set_lang(lang);
            c->host.size = [w, h] { return std::pair{w, h}; };
            pool_platform::draw::end_recording();
            pool_platform::draw::begin_recording(w, h);
            proto::Start s;
            s.names = {"Lena", "Cue Bot"};
            s.game = pool_core::rules::Game::start(pool_core::rules::Mode::Eight, 1, 0, {});
            s.ratings = {1600, 1540};
            s.table = 5;
            s.stake = 500;
            s.code = "G1";
            s.token = "t";
            c->on_lobby(proto::ToClient{s}, 10);
            hear(proto::Rival{0, 0, false}, 10);
            pointer(-1, -1, false, false);
            double now = 10;
            while ((now += 1.0 / 60) < 10.6) c->frame(now, 1.0 / 60);
            ASSERT_TRUE(c->intro);
            ASSERT_TRUE(c->toast);
            EXPECT_EQ(c->toast->text, text::h2h("Cue Bot", 0, 0));
            take();
            (void)c->draw_table(now, 0);
            const std::vector<pool_platform::draw::Record> card = texts();
            (void)c->draw_top(now);
            // The note's texts, and its whole card with halo and shadow.
            std::vector<pool_platform::draw::Record> note;
            Box rim{1e9f, 1e9f, -1e9f, -1e9f};
            for (auto& r : take()) {
                for (const auto& v : r.vertices)
                    rim = {std::min(rim.x0, v.x), std::min(rim.y0, v.y), std::max(rim.x1, v.x),
                           std::max(rim.y1, v.y)};
                if (r.shape == pool_platform::draw::Shape::Text) note.push_back(std::move(r));
            }
            ASSERT_FALSE(note.empty());
            ASSERT_LT(rim.x0, rim.x1);
            int names = 0;
            for (const auto& r : card) {
                if (r.text == "Lena" || r.text == "Cue Bot") {
                    ++names;
                    EXPECT_FALSE(rim.meets(box(r))) << "the note over " << r.text;
                }
                for (const auto& n : note)
                    EXPECT_FALSE(box(n).meets(box(r))) << n.text << " over " << r.text;
            }
            EXPECT_EQ(names, 2);
        }
    }
    pool_platform::draw::end_recording();
    pool_platform::draw::begin_recording(852, 393);
}

TEST_F(Dispatch, AwardCardTakesClicksOnlyAfterItsEntrance) {
    const std::uint8_t rings[] = {0, 3};
    c->award.push(rings);
    c->award.shown = 10.0;
    pointer(426, 380, false, true);
    EXPECT_TRUE(c->draw_top(10.5).is<Act::None>());
    EXPECT_EQ(c->award.queue.size(), 2u); // too early for anything
    c->draw_top(11.3);
    EXPECT_EQ(c->award.queue.size(), 2u); // only Collect, not a click elsewhere
    (void)sound::take_events();
    c->draw_top(11.8);
    ASSERT_EQ(c->award.queue.size(), 1u);
    EXPECT_EQ(c->award.shown, 11.8); // the next ring at once, with its fanfare
    bool fanfare = false;
    for (const auto& e : sound::take_events()) fanfare = fanfare || e.first == sound::Sfx::Fanfare;
    EXPECT_TRUE(fanfare);
}

// The confirmation card lies above an award ring and takes the pointer; the
// call cards wait for both.
TEST_F(Dispatch, ConfirmationShowsAboveTheAwardCard) {
    const std::uint8_t ring[] = {0};
    c->award.push(ring);
    c->award.shown = 10.0;
    c->screen = Screen::Wait{Screen::Wait::Returning, {}, 0};
    c->confirm = std::pair{std::uint8_t{0}, Act{Act::CancelSearch{}}};
    c->friends.incoming = friends::Call{0, "Ann", 7, 11.0, 0, false, 3};
    pointer(-1, -1, false, false);
    (void)take();
    EXPECT_TRUE(c->draw_top(12.0).is<Act::None>());
    EXPECT_TRUE(where("Leave match?"));
    pointer(-1, -1, false, false);
    c->draw_top(12.1);
    EXPECT_FALSE(where("invites you"));
    pointer(5, 5, false, true); // a release anywhere, past the ring's 1.7 s
    c->draw_top(12.5);
    EXPECT_EQ(c->award.queue.size(), 1u);
}

TEST_F(Dispatch, ConfirmationDropsWhenItsRequestNoLongerApplies) {
    c->screen = Screen::Wait{Screen::Wait::Returning, {}, 0};
    c->confirm = std::pair{std::uint8_t{0}, Act{Act::CancelSearch{}}};
    pointer(-1, -1, false, false);
    EXPECT_TRUE(c->draw_top(1).is<Act::None>());
    EXPECT_TRUE(c->confirm);
    pointer(-1, -1, false, false, input::Key::Escape);
    EXPECT_TRUE(c->draw_top(2).is<Act::None>());
    EXPECT_FALSE(c->confirm);
    // A pending "leave the tournament" goes once the run is over.
    c->run = CupRun{300, 33, 1, 1};
    c->screen = Screen::Bracket{};
    c->confirm = std::pair{std::uint8_t{1}, Act{Act::Back{}}};
    pointer(-1, -1, false, false);
    c->draw_top(3);
    EXPECT_TRUE(c->confirm);
    c->run.phase = 2;
    c->draw_top(4);
    EXPECT_FALSE(c->confirm);
}

TEST_F(Dispatch, CallCardAnswersAndCountsDown) {
    c->friends.incoming = friends::Call{0, "Marco", 7, 100.0, 0, false, 3};
    pointer(-1, -1, false, false);
    c->draw_top(129.2);
    EXPECT_TRUE(where("Marco"));
    c->draw_top(129.2);
    const auto accept = where("Accept");
    ASSERT_TRUE(accept);
    pointer(accept->first, accept->second, false, true);
    const Act a = c->draw_top(129.3);
    ASSERT_TRUE(a.is<Act::CallAnswer>());
    EXPECT_TRUE(a.get<Act::CallAnswer>()->yes);
    // An award card showing hides the call until it is gone.
    const std::uint8_t ring[] = {1};
    c->award.push(ring);
    c->award.shown = 129.0;
    pointer(-1, -1, false, false);
    take();
    c->draw_top(129.4);
    EXPECT_FALSE(where("Marco"));
}

// The call card's geometry on an 852 x 393 window (u = 19.65): a card 14u wide
// and 5.2u high, the seconds left centred 3u below its top, the buttons 3.55u
// below it, 1.25u high, min((card - 1.5u) / 2, 5.6u) wide, 0.25u off the centre.
TEST_F(Dispatch, CallCardStandsWhereItsLayoutSays) {
    const float u = 19.65f, w = 852, h = 393;
    const float cw = std::min(w - u, 14 * u), top = (h - 5.2f * u) / 2;
    const float bw = std::min((cw - 1.5f * u) / 2, 5.6f * u);
    c->friends.incoming = friends::Call{0, "Marco", 7, 100.0, 0, false, 3};
    pointer(-1, -1, false, false);
    take();
    c->draw_top(106.5);
    const auto recs = take();
    const auto centre = [&](std::string_view t) -> std::optional<std::pair<float, float>> {
        for (const auto& r : recs)
            if (r.shape == pool_platform::draw::Shape::Text && r.text.find(t) != std::string::npos)
                return std::pair{r.args[0] + r.args[3] / 2, r.args[1] - 0.3f * r.args[2]};
        return std::nullopt;
    };
    const auto secs = centre(text::seconds(24));
    ASSERT_TRUE(secs);
    EXPECT_NEAR(secs->first, w / 2, 1);
    EXPECT_NEAR(secs->second, top + 3 * u, 2);
    const auto accept = centre("Accept");
    ASSERT_TRUE(accept);
    EXPECT_NEAR(accept->first, w / 2 - 0.25f * u - bw / 2, 1);
    EXPECT_NEAR(accept->second, top + 3.55f * u + 0.625f * u, 2);
    const auto decline = centre("Decline");
    ASSERT_TRUE(decline);
    EXPECT_NEAR(decline->first, w / 2 + 0.25f * u + bw / 2, 1);
}

// The rematch on the result card, from both sides: the player's offer and
// answers go to the server and the card waits; the rival's offer, refusal and
// leaving change what the card offers; with no link nothing more is possible.
TEST_F(Dispatch, RematchOffersAnswersAndTheRivalsReplies) {
    sign_in(1500);
    decided(5, 500, true);
    c->settled = Settlement{1, 12, 500, 2000, 1612, false};
    auto [otx, orx] = pool_platform::chan::unbounded<proto::ToServer>();
    auto [etx, erx] = pool_platform::chan::unbounded<net::NetEvent>();
    c->link = net::Link{std::move(otx), std::move(erx)};
    double now = 10;
    const auto sent = [&]() -> std::optional<proto::ToServer> {
        std::optional<proto::ToServer> m = orx.try_recv();
        EXPECT_FALSE(orx.try_recv());
        return m;
    };
    const auto hear = [&](proto::ToClient m) {
        (void)sound::take_events();
        c->on_event(net::Msg{std::make_unique<proto::ToClient>(std::move(m))}, now += 0.1);
    };
    const auto turn_cue = [] {
        for (const auto& e : sound::take_events())
            if (e.first == sound::Sfx::Turn) return true;
        return false;
    };
    const auto card = [&] { return card_text(now += 0.1); };
    const auto offered = [&] { return card().find("|Rematch · ") != std::string::npos; };

    EXPECT_TRUE(offered());
    c->act(Act::Rematch{5}, now);
    EXPECT_EQ(sent(), proto::ToServer{proto::ToServer::Rematch{5}});
    EXPECT_NE(card().find("Waiting for reply…"), std::string::npos);

    hear(proto::RematchNo{""});
    ASSERT_TRUE(c->toast);
    EXPECT_EQ(c->toast->text, "Your rival declined");
    EXPECT_TRUE(offered());

    hear(proto::RematchAsk{7});
    EXPECT_TRUE(turn_cue());
    std::string shown = card();
    EXPECT_NE(shown.find("Marco wants a rematch"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Accept · "), std::string::npos) << shown;
    EXPECT_NE(shown.find("|Decline|"), std::string::npos) << shown;
    std::string sub;
    bool bracket = false;
    EXPECT_EQ(result_record(*c, *c->match(), now, sub, bracket).rematch_table, 7);
    c->act(Act::RematchAnswer{false}, now);
    EXPECT_EQ(sent(), proto::ToServer{proto::ToServer::RematchAnswer{false}});
    EXPECT_TRUE(offered());

    hear(proto::RematchAsk{7});
    c->act(Act::RematchAnswer{true}, now);
    EXPECT_EQ(sent(), proto::ToServer{proto::ToServer::RematchAnswer{true}});
    EXPECT_NE(card().find("Waiting for reply…"), std::string::npos);

    hear(proto::RematchNo{"rival_no_coins"});
    EXPECT_EQ(c->toast->text, "Your rival is short of coins for this table");
    EXPECT_TRUE(offered());

    // Gone: no toast, nothing to offer, and a later offer changes nothing but
    // still sounds.
    for (const proto::ToClient& gone : {proto::ToClient{proto::RematchNo{"rematch_gone"}},
                                        proto::ToClient{proto::RematchGone{}}}) {
        c->rematch_state = 0;
        c->toast.reset();
        hear(gone);
        EXPECT_FALSE(c->toast);
        EXPECT_EQ(result_record(*c, *c->match(), now, sub, bracket).rematch_kind, 4);
        EXPECT_FALSE(offered());
        hear(proto::RematchAsk{7});
        EXPECT_TRUE(turn_cue());
        EXPECT_EQ(card().find("wants a rematch"), std::string::npos);
    }

    // While the match is still being played the rival's messages are dropped.
    c->match()->game.winner.reset();
    c->rematch_state = 0;
    hear(proto::RematchAsk{7});
    hear(proto::RematchNo{"rematch_gone"});
    EXPECT_EQ(c->rematch_state, 0);
    c->match()->game.winner = 0;

    // Without a link the offer cannot go: nothing more is offered.
    c->link.reset();
    c->act(Act::Rematch{5}, now);
    EXPECT_FALSE(offered());
    EXPECT_EQ(result_record(*c, *c->match(), now, sub, bracket).rematch_kind, 4);
}

// A rematch's "start" comes while the decided match is still shown: when the
// rematch ends, its card counts its own coins until its own "settled" (nothing
// of the last match's shows), then offers a rematch again, whichever side
// asked first, at the table just played rather than the stake picked for the
// first offer.
TEST_F(Dispatch, TheCardAfterARematchOffersARematchAgain) {
    sign_in(5000);
    auto [otx, orx] = pool_platform::chan::unbounded<proto::ToServer>();
    auto [etx, erx] = pool_platform::chan::unbounded<net::NetEvent>();
    c->link = net::Link{std::move(otx), std::move(erx)};
    double now = 10;
    const auto card = [&] { return card_text(now += 0.1); };
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "offered" : "accepted");
        decided(5, 500, true);
        hear(proto::Settled{5000, 500, 1612, 12}, now);
        const std::string first = card();
        ASSERT_NE(first.find("1612"), std::string::npos) << first;
        if (ours) {
            c->act(Act::RematchStake{1}, now);
            ASSERT_EQ(c->rematch_table, 6);
            c->act(Act::Rematch{6}, now);
        } else {
            hear(proto::RematchAsk{7}, now);
            c->act(Act::RematchAnswer{true}, now);
        }
        ASSERT_NE(card().find("Waiting for reply…"), std::string::npos);
        proto::Start st;
        st.table = 5;
        st.stake = 500;
        st.code = "G2";
        st.token = "t";
        st.names = {"Lena", "Marco"};
        hear(st, now += 0.1);
        ASSERT_TRUE(c->match());
        ASSERT_FALSE(c->match()->decided());
        EXPECT_EQ(c->rematch_state, 0);
        EXPECT_FALSE(c->rematch_table || c->rematch_asked);
        c->match()->game.winner = 1;
        c->intro.reset();
        const std::string counting = card();
        EXPECT_NE(counting.find("Counting coins…"), std::string::npos) << counting;
        EXPECT_EQ(counting.find("+500"), std::string::npos) << counting;
        EXPECT_EQ(counting.find("1612"), std::string::npos) << counting;
        hear(proto::Settled{4500, -500, 1600, -12}, now);
        const std::string shown = card();
        EXPECT_EQ(shown.find("Waiting for reply…"), std::string::npos) << shown;
        EXPECT_NE(shown.find("|Rematch · 500|"), std::string::npos) << shown;
        while (orx.try_recv()) {
        }
    }
}

// A match resumed at its seat shows nothing of the last match's result,
// whatever of it was left when the wait for the seat began: its card counts its
// own coins, offers its own rematch and adds its own aura on its first frame.
TEST_F(Dispatch, AResumedMatchShowsNothingOfTheLastResult) {
    hear(signed_in(5000, 100), 1.0);
    double now = 1.0;
    decided(5, 500, true);
    hear(proto::RematchAsk{7}, now);
    hear(proto::Settled{5000, 500, 1612, 12}, now);
    const std::string last = card_text(now += 0.1);
    ASSERT_NE(last.find("+500"), std::string::npos) << last;
    ASSERT_NE(last.find("1612"), std::string::npos) << last;
    c->on_event(net::Down{"closed"}, now += 0.1);
    ASSERT_EQ(c->rematch_state, 3);

    c->screen = Screen::Wait{Screen::Wait::Returning, {}, 0};
    proto::Resumed r;
    r.seat = 1;
    r.names = {"Marco", "Lena"};
    r.table = 5;
    r.stake = 500;
    hear(r, now += 0.1);
    play::Play* p = c->match();
    ASSERT_TRUE(p && !p->decided());
    p->trends.aura = {50, 870};
    p->game.winner = 1;
    aura_of_seat_1_added(*p, "resumed");
    const std::string shown = card_text(5.3);
    EXPECT_NE(shown.find("Counting coins…"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("+500"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("1612"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|Rematch · 500|"), std::string::npos) << shown;
}

// The confirmations held by the dispatcher itself: Back from a cup bout's
// result or the bracket while the hall run is in play, and Cancel on the
// wait for a returning match. Each waits for the card; Stay keeps the screen,
// the other button carries the request out.
TEST_F(Dispatch, LeavingARunOrAReturningMatchWaitsForTheCard) {
    sign_in(5000);
    const auto press = [&](const text::Row& row, double now) {
        pointer(-1, -1, false, false);
        take();
        (void)c->draw_top(now);
        const auto at = where(text::pick(row), true);
        EXPECT_TRUE(at) << text::pick(row);
        if (!at) return Act{};
        pointer(at->first, at->second, false, true);
        return c->draw_top(now + 0.05);
    };
    enum Case { CupResult, Bracket, Returning };
    for (const Case k : {CupResult, Bracket, Returning}) {
        SCOPED_TRACE(int(k));
        c->run = CupRun{300, 33, 1, 1};
        const auto shown = [&] {
            if (k == CupResult) decided(33, 300, true);
            if (k == Bracket) c->screen = Screen::Bracket{};
            if (k == Returning) c->screen = Screen::Wait{Screen::Wait::Returning, {}, 0};
        };
        const Act ask = k == Returning ? Act{Act::CancelSearch{}} : Act{Act::Back{}};
        const text::Row& go = k == Returning ? text::rows::LEAVE : text::rows::MENU;
        shown();
        const std::size_t screen = c->screen.index();
        c->act(ask, 1);
        ASSERT_TRUE(c->confirm);
        EXPECT_EQ(c->confirm->first, k == Returning ? 0 : 1);
        EXPECT_EQ(c->screen.index(), screen);
        EXPECT_TRUE(press(text::rows::STAY, 2).is<Act::None>());
        EXPECT_FALSE(c->confirm);
        EXPECT_EQ(c->screen.index(), screen);
        c->act(ask, 3);
        const Act yes = press(go, 4);
        EXPECT_EQ(yes.number(), ask.number());
        c->act(yes, 4.1);
        EXPECT_FALSE(c->confirm);
        EXPECT_TRUE(c->screen.is<Screen::Hub>());
    }
}

// A guest's name is the word for a player in the language of the moment; a
// name the player set stays as it is.
TEST_F(Dispatch, AGuestPlaysUnderTheWordOfTheLanguageInUse) {
    auto [otx, orx] = pool_platform::chan::unbounded<proto::ToServer>();
    auto [etx, erx] = pool_platform::chan::unbounded<net::NetEvent>();
    c->link = net::Link{std::move(otx), std::move(erx)};
    const auto name_sent = [&](int lang) {
        kit_test::set_lang(lang);
        c->screen = Screen::Duel{};
        c->act(Act::Quick{3}, 1);
        std::string name;
        while (auto m = orx.try_recv())
            if (const auto* q = std::get_if<proto::ToServer::Quick>(&m->kind)) name = q->name;
        return name;
    };
    EXPECT_EQ(name_sent(0), "Игрок");
    EXPECT_EQ(name_sent(1), "Player");
    EXPECT_EQ(name_sent(5), "لاعب");
    c->cli.name = "Ann";
    EXPECT_EQ(name_sent(0), "Ann");
}

// The break draw covers the screen: what the screen asks for is dropped until
// the overlay goes, 17.2 s after the draw's deadline when no start came.
TEST_F(Dispatch, BreakDrawOverlayTakesTheScreenUntilItsTimeIsOut) {
    c->screen = Screen::Leaders{};
    c->next_connect = 1e9;
    c->rps = rps::RpsView{};
    c->rps->names = {"Lena", "Marco"};
    c->rps->started = 0;
    c->rps->deadline = 10;
    const auto escape = [&](double now) {
        pointer(-1, -1, false, false, input::Key::Escape);
        pool_platform::log::Sink sink;
        c->frame(now, 1.0 / 60);
        return sink.take();
    };
    for (const double now : {5.0, 27.1}) {
        escape(now);
        EXPECT_TRUE(c->screen.is<Screen::Leaders>()) << now;
        EXPECT_TRUE(c->rps) << now;
    }
    const std::string log = escape(27.3);
    EXPECT_FALSE(c->rps);
    EXPECT_NE(log.find("розыгрыш разбоя: старта нет — экран убран"), std::string::npos);
    EXPECT_TRUE(c->screen.is<Screen::Hub>());
}

// ---- a match leaves the screen only by being left ----

class Leaving : public kit_test::Kit {
protected:
    std::unique_ptr<pool_test::Wire> w;

    // A match at `table` with its seat remembered and its intro up; decided
    // ones hold a recording to replay.
    void on_match(std::uint8_t table, bool decided, bool locked) {
        w = std::make_unique<pool_test::Wire>();
        Client& c = w->c;
        c.main_font = font();
        c.host.size = [] { return std::pair<float, float>{852, 393}; };
        c.host.wall = [] { return 1.7e9; };
        c.host.browser = [](std::string_view) { return pool_core::err("no browser"); };
        if (locked) {
            c.settings.kids.salt = 7;
            c.settings.kids.hash = kidslock::pin_hash(7, "1234");
            c.settings.kids.on = true;
        }
        auto p = std::make_unique<play::Play>(
            play::Play::create(0, {"Lena", "Marco"}, pool_core::rules::Game{}, 0.0, 60000));
        p->table = table;
        if (decided) {
            p->game.winner = 0;
            p->tape = tapes::sample_tape(6);
        }
        c.screen = Screen::Play{std::move(p)};
        c.seat = std::pair<std::string, std::string>{"G1", "seat"};
        c.intro = fx::Intro{};
    }
    // The server heard of the leaving: "resign", "rematch_off" or the link's end.
    bool told(bool decided) {
        const auto kinds = w->sent();
        const auto has = [&](std::string_view k) {
            return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
        };
        std::optional<pool_core::proto::ToServer> rest;
        const bool dropped = w->out.try_recv(rest) == pool_platform::chan::Recv::closed;
        return has("resign") || (decided ? has("rematch_off") : dropped);
    }
};

// Whatever request a match's screen (or any other) gives, and with the kids
// lock armed or not, a match goes from the screen only once it has been left:
// its seat forgotten and the server told.
TEST_F(Leaving, NoRequestTakesAMatchOffTheScreenUnleft) {
    constexpr std::size_t KINDS = std::variant_size_v<screens::Act::Kind>;
    const auto act_of = [&]<std::size_t... I>(std::size_t k, std::index_sequence<I...>) {
        screens::Act a;
        ((k == I ? (a.kind = std::variant_alternative_t<I, screens::Act::Kind>{}, 0) : 0), ...);
        return a;
    };
    for (const bool locked : {false, true})
        for (const bool decided : {false, true})
            for (std::size_t k = 1; k < KINDS; ++k) {
                on_match(locked ? 66 : 5, decided, locked);
                const screens::Act a = act_of(k, std::make_index_sequence<KINDS>{});
                const std::string what = std::to_string(k) + (locked ? " locked" : "") +
                                         (decided ? " decided" : " live");
                w->c.act(a, 10);
                if (w->c.screen.is<Screen::Play>()) continue;
                EXPECT_FALSE(w->c.seat) << what;
                EXPECT_FALSE(w->c.intro) << what;
                EXPECT_TRUE(told(decided)) << what;
            }
}

// With the kids lock armed: Leave at a kids table returns to the kids hall as
// the kids Back does; a held request opens the pad over the match, which stays
// beneath it until the pad is left or the right PIN carries the request out.
TEST_F(Leaving, AKidsMatchNeverVanishesBehindThePad) {
    on_match(66, false, true);
    w->c.act(screens::Act::Resign{}, 10);
    ASSERT_TRUE(w->c.screen.is<Screen::Hall>());
    EXPECT_EQ(w->c.screen.get<Screen::Hall>()->view->kind, 1);
    EXPECT_TRUE(told(false));
    EXPECT_FALSE(w->c.seat);
    EXPECT_TRUE(w->c.kids_engaged());

    on_match(66, true, true);
    Client& c = w->c;
    const auto pad = [&] {
        auto* s = c.screen.get<Screen::Play>();
        return s && s->pad ? &*s->pad : nullptr;
    };
    c.act(screens::Act::ReplayGame{}, 10);
    ASSERT_TRUE(pad());
    EXPECT_TRUE(c.seat);
    EXPECT_FALSE(c.theater);
    // The pad is what is drawn, and it takes the keys.
    take();
    (void)c.draw(10.1, 0);
    std::string shown;
    for (const auto& r : texts()) shown += r.text + "|";
    EXPECT_NE(shown.find("Leave kids mode"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Menu"), std::string::npos) << shown;
    // Back on the pad drops the held request and the match stays.
    c.act(screens::Act::PinBack{}, 11);
    ASSERT_TRUE(c.screen.is<Screen::Play>());
    EXPECT_FALSE(pad());
    EXPECT_TRUE(w->sent().empty());
    EXPECT_TRUE(c.kids_engaged());
    // The right PIN carries the held replay out over the same match.
    c.act(screens::Act::ReplayGame{}, 12);
    c.act(screens::Act::PinEntered{"1235"}, 12);
    ASSERT_TRUE(pad());
    c.act(screens::Act::PinEntered{"1234"}, 13);
    ASSERT_TRUE(c.screen.is<Screen::Play>());
    EXPECT_FALSE(pad());
    EXPECT_TRUE(c.theater);
    EXPECT_FALSE(c.kids_engaged());
    EXPECT_TRUE(c.seat);
}

// Leave and Back at each kids table, live and decided, with the lock armed:
// the kids hall, and the server told once ("resign" for Leave, "rematch_off"
// for a decided match) though the hall's page change leaves the match again.
TEST_F(Leaving, TheKidsTablesTellTheServerOnce) {
    using K = std::vector<std::string>;
    const auto count = [](const K& kinds, std::string_view k) {
        return std::count(kinds.begin(), kinds.end(), k);
    };
    for (const std::uint8_t table : {60, 64, 66})
        for (const bool decided : {false, true})
            for (const bool leave : {true, false}) {
                const std::string what = std::to_string(table) + (decided ? " decided" : " live") +
                                         (leave ? " leave" : " back");
                on_match(table, decided, true);
                if (leave)
                    w->c.act(screens::Act::Resign{}, 10);
                else
                    w->c.act(screens::Act::Back{}, 10);
                ASSERT_TRUE(w->c.screen.is<Screen::Hall>()) << what;
                EXPECT_EQ(w->c.screen.get<Screen::Hall>()->view->kind, 1) << what;
                const K kinds = w->sent();
                EXPECT_EQ(count(kinds, "resign"), leave ? 1 : 0) << what;
                EXPECT_EQ(count(kinds, "rematch_off"), decided ? 1 : 0) << what;
            }
}

// The PIN pad over a match caps the lock's pause each frame, as its own page does.
TEST_F(Leaving, ThePadOverAMatchCapsThePause) {
    on_match(66, true, true);
    Client& c = w->c;
    c.act(screens::Act::ReplayGame{}, 10);
    ASSERT_TRUE(c.screen.is<Screen::Play>() && c.screen.get<Screen::Play>()->pad);
    const double wall = c.host.wall();
    c.settings.kids.until = wall + 5000;
    c.frame(10.1, 1.0 / 60);
    EXPECT_EQ(c.settings.kids.until, wall + 900);
}

} // namespace
} // namespace pool_client
