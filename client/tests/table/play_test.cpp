// The match controller driven by scripted server messages. The party host
// stands in for the server's game logic, so every "shot" is a real one.

#include "client/src/kit/text.h"
#include "client/src/offline/party.h"
#include "client/src/table/play.h"
#include "core/src/ladder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using pool_client::play::Play;
using pool_client::play::Sfx;
using pool_core::geom::V2;
using pool_core::proto::ToClient;
using pool_core::proto::ToServer;
using pool_core::rules::Game;
namespace proto = pool_core::proto;

// Switches logging off and the language to English for as long as it lives, because the tests
// compare status texts word for word. Both settings belong to the whole process, so the destructor
// puts them back for later tests.
struct Quiet {
    Quiet() {
        pool_client::play::LOG = false;
        pool_client::text::LANG = pool_client::text::Lang::En;
    }
    ~Quiet() {
        pool_client::play::LOG = true;
        pool_client::text::LANG = pool_client::text::Lang::Ru;
    }
};

// Returns the sounds queued since the last call and empties the queue; the delays are dropped
// because the tests care only about which sounds there are and their order.
std::vector<Sfx> cues() {
    std::vector<Sfx> out;
    for (const auto& [cue, delay] : pool_client::sound::take_events()) out.push_back(cue);
    return out;
}

Game eight(std::uint8_t breaker = 0) {
    pool_core::ladder::Rules rules;
    rules.call_last = true;
    return Game::start(pool_core::rules::Mode::Eight, 7, breaker, rules);
}

// Runs frames until the table is at rest.
double rest(Play& p, double now) {
    // Up to 400 steps of 0.25 s, so 100 s of play. The limit matters for a predicted shot whose
    // answer has not come: its replay stays set, and without the limit the loop would not end.
    for (int i = 0; i < 400 && p.replay; ++i) {
        now += 0.25;
        p.advance(0.25, now);
    }
    return now;
}

// Takes the player's shot and gives the server's answer to it.
ToClient shoot(Play& p, Game& server, double now, double power = 0.8) {
    p.aim_at(0.03);
    p.power = power;
    auto msg = p.shoot(now);
    EXPECT_TRUE(msg.has_value());
    // The party code plays the stroke on server itself. After this helper, server already holds
    // the outcome, while the player is still at the start of the roll.
    auto answer = pool_client::party::answer(server, *msg);
    EXPECT_TRUE(answer && std::holds_alternative<proto::Shot>(answer->kind));
    return *answer;
}

// A stroke of `seat` played by the server alone.
ToClient server_shot(Game& server, double angle, double power) {
    // No player predicts this stroke. As above, server is moved on to the state after it, so a
    // test that needs the state before must copy it first.
    auto answer = pool_client::party::answer(
        server, ToServer{ToServer::Shoot{angle, power, V2{}, 0, std::nullopt, 0.0}});
    EXPECT_TRUE(answer && std::holds_alternative<proto::Shot>(answer->kind));
    return *answer;
}

struct PlayTest : ::testing::Test {
    // Comes first because members are built in order: Play::create writes the status text, which
    // must already be in English. The server game must likewise exist before the player that is
    // built from it.
    Quiet quiet;
    Game server = eight();
    Play p = Play::create(0, {"Ann", "Bob"}, server, 1.0, 30000);

    void SetUp() override { cues(); }
    // Cues queued here must not reach other tests' players.
    void TearDown() override { cues(); }
};

TEST_F(PlayTest, OwnShotConfirmedPlaysOnAndSettlesToTheServerState) {
    const ToClient answer = shoot(p, server, 1.0);
    ASSERT_TRUE(p.own_predicted());
    EXPECT_TRUE(p.shot_sent);
    // Spin is cleared as soon as the shot is taken, but the power stays until the server's answer
    // arrives and only then drops to 0.
    EXPECT_EQ(p.spin, V2{});
    EXPECT_EQ(p.power, 0.8);

    p.on_msg(answer, 1.05);
    // The answer agrees with the prediction, so the running replay goes on and is now marked as
    // the server's.
    ASSERT_TRUE(p.replay && p.replay->server);
    EXPECT_FALSE(p.shot_sent);
    EXPECT_EQ(p.power, 0.0);

    rest(p, 1.05);
    EXPECT_FALSE(p.replay);
    EXPECT_EQ(p.mismatches, 0u);
    EXPECT_EQ(p.shots_done, 1u);
    EXPECT_EQ(p.game, server);
    ASSERT_TRUE(p.last_shot);
    EXPECT_EQ(p.last_shot->start, std::get<proto::Shot>(answer.kind).start);
}

TEST_F(PlayTest, OwnShotAtRestWaitsForTheAnswer) {
    const ToClient answer = shoot(p, server, 1.0);
    // The balls stop, but the replay is kept until the answer comes, so rest uses up all its steps
    // and returns about 101.
    const double now = rest(p, 1.0);
    ASSERT_TRUE(p.replay && p.replay->finished);
    EXPECT_TRUE(p.shot_sent);
    // Without the answer there is nothing to settle and advance returns false. The message alone
    // does not finish the shot either; the next advance does.
    EXPECT_FALSE(p.advance(0.016, now + 0.016));
    p.on_msg(answer, now + 0.02);
    EXPECT_TRUE(p.advance(0.016, now + 0.04));
    EXPECT_EQ(p.game, server);
    EXPECT_EQ(p.mismatches, 0u);
}

TEST_F(PlayTest, ContradictedOutcomeCountsAndTheServerWins) {
    ToClient answer = shoot(p, server, 1.0);
    // The last bit of one coordinate differs.
    auto& g = std::get<proto::Shot>(answer.kind).game;
    // The stroke may have potted low balls, so look for the first one that is still on the table.
    std::size_t ball = 1;
    while (!g.balls[ball]) ++ball;
    // This is the smallest step a double can take. The mismatch it causes shows that outcomes are
    // compared exactly, without a tolerance.
    g.balls[ball]->x = std::nextafter(g.balls[ball]->x, 1e9);
    const Game told = g;
    p.on_msg(answer, 1.0);
    rest(p, 1.0);
    EXPECT_EQ(p.mismatches, 1u);
    EXPECT_EQ(p.game, told);

    // The next shot starts from the server's balls.
    if (p.may_act()) {
        p.power = 0.5;
        ASSERT_TRUE(p.shoot(40.0));
        ASSERT_TRUE(p.replay);
        EXPECT_EQ(p.replay->start, told.balls);
    }
}

// Same balls, another ruling: each field of the verdict and of the game
// outside the balls is compared on its own.
TEST_F(PlayTest, ContradictedRulingWithTheSameBallsCountsOnce) {
    using pool_core::rules::Foul;
    using pool_core::rules::Verdict;
    // A case changes one field of the server's answer. Where the true value is not known
    // beforehand, the change flips it or adds to it, so that the result differs whatever the
    // stroke did.
    const struct Case {
        const char* name;
        void (*change)(Verdict&, Game&);
    } cases[] = {
        {"foul",
         [](Verdict& v, Game&) { v.foul = v.foul ? std::nullopt : std::optional{Foul::NoRail}; }},
        {"potted", [](Verdict& v, Game&) { v.potted.push_back(15); }},
        {"first_hit", [](Verdict& v, Game&) { v.first_hit = v.first_hit.value_or(0) + 1; }},
        {"keeps_turn", [](Verdict& v, Game&) { v.keeps_turn = !v.keeps_turn; }},
        {"eight_respotted", [](Verdict& v, Game&) { v.eight_respotted = !v.eight_respotted; }},
        {"nine_respotted", [](Verdict& v, Game&) { v.nine_respotted = !v.nine_respotted; }},
        {"verdict winner",
         [](Verdict& v, Game&) {
             v.winner = v.winner ? std::nullopt : std::optional<std::uint8_t>{1};
         }},
        {"loss", [](Verdict& v, Game&) { v.loss = pool_core::rules::Loss::Missed; }},
        {"respotted", [](Verdict& v, Game&) { v.respotted.push_back(5); }},
        {"off", [](Verdict& v, Game&) { v.off.push_back(5); }},
        {"turn", [](Verdict&, Game& g) { g.turn = 1 - g.turn; }},
        {"groups",
         [](Verdict&, Game& g) {
             g.groups =
                 std::array{pool_core::rules::Group::Stripes, pool_core::rules::Group::Solids};
         }},
        {"in_hand", [](Verdict&, Game& g) { g.in_hand = pool_core::rules::InHand::Anywhere; }},
        {"breaking", [](Verdict&, Game& g) { g.breaking = !g.breaking; }},
        {"game winner", [](Verdict&, Game& g) { g.winner = 1; }},
        {"shots", [](Verdict&, Game& g) { g.shots += 1; }},
        {"last_in", [](Verdict&, Game& g) { g.last_in[1] = 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game and player for each case, so the one mismatch counted below can come only
        // from the field just changed.
        Game truth = eight();
        Play q = Play::create(0, {"Ann", "Bob"}, truth, 1.0, 30000);
        ToClient answer = shoot(q, truth, 1.0);
        auto& shot = std::get<proto::Shot>(answer.kind);
        c.change(shot.verdict, shot.game);
        // If the balls differed as well, the mismatch would say nothing about the ruling.
        ASSERT_EQ(shot.game.balls, truth.balls);
        const Game told = shot.game;
        q.on_msg(answer, 1.0);
        rest(q, 1.0);
        EXPECT_EQ(q.mismatches, 1u);
        EXPECT_EQ(q.game, told);
    }
    cues();
}

TEST_F(PlayTest, ContradictedStrokeReplaysTheServerShotFromItsStart) {
    shoot(p, server, 1.0);
    ASSERT_TRUE(p.own_predicted());
    // The server played another stroke than the one predicted.
    Game other = eight();
    const ToClient answer = server_shot(other, 0.5, 0.6);
    p.on_msg(answer, 1.1);
    // A different stroke is noticed as soon as the answer arrives, not at rest. The predicted roll
    // is replaced by the server's, and the count stays at 1 when that one ends.
    EXPECT_EQ(p.mismatches, 1u);
    ASSERT_TRUE(p.replay && p.replay->server);
    EXPECT_EQ(p.replay->spec, std::get<proto::Shot>(answer.kind).spec);
    rest(p, 1.1);
    EXPECT_EQ(p.game, other);
    EXPECT_EQ(p.mismatches, 1u);
}

TEST_F(PlayTest, MessagesHeldWhileAShotRollsAreAppliedInOrderAtRest) {
    p.tape = pool_core::tape::Tape{};
    const ToClient answer = shoot(p, server, 1.0);
    p.on_msg(answer, 1.0);
    // A copy with the turn passed on, so that applying the time-out leaves a visible trace in the
    // game.
    Game timed = server;
    timed.turn = 1 - timed.turn;
    p.on_msg(ToClient{proto::Trend{0, {pool_core::trends::Move::Pot}, std::nullopt, {100, 0}}},
             1.1);
    p.on_msg(ToClient{proto::Timeout{timed}}, 1.2);
    p.on_msg(ToClient{proto::Placed{V2{-80.0, 10.0}}}, 1.3);
    // Chat and aim are never held.
    p.on_msg(ToClient{proto::Chat{1, std::nullopt, "hi"}}, 1.3);
    p.on_msg(ToClient{proto::Aim{1.0, 0.5, 2}}, 1.3);
    // The trend, the time-out and the placement wait. The shot itself is not among them, because
    // it confirmed the roll already under way.
    EXPECT_EQ(p.held.size(), 3u);
    EXPECT_TRUE(p.chat.bubbles[1]);
    EXPECT_TRUE(p.rival_aim);
    EXPECT_FALSE(p.trends.caption);
    EXPECT_TRUE(cues().empty()); // the foul waits too

    rest(p, 1.3);
    EXPECT_TRUE(p.held.empty());
    ASSERT_TRUE(p.trends.caption);
    EXPECT_EQ(p.trends.caption->first, "POTTED");
    // Applied in the other order, the time-out would overwrite the whole game and the cue ball's
    // new place would be lost.
    Game expect = timed;
    expect.balls[0] = V2{-80.0, 10.0};
    EXPECT_EQ(p.game, expect);           // placed after the time-out, in arrival order
    EXPECT_EQ(p.tape->steps.size(), 3u); // each recorded once, on arrival
    const auto heard = cues();
    EXPECT_NE(std::find(heard.begin(), heard.end(), Sfx::Foul), heard.end());
}

// A time-out that ends the game decides it while it waits behind a rolling shot.
TEST_F(PlayTest, AHeldTimeOutWithAWinnerDecidesTheMatch) {
    // A stroke that had already won the game would make the first time-out below decide the match
    // too.
    ASSERT_FALSE(server.winner);
    p.on_msg(shoot(p, server, 1.0), 1.0);
    Game timed = server;
    p.on_msg(ToClient{proto::Timeout{timed}}, 1.1);
    // A held message alone decides nothing; it has to carry a winner, as the second one does.
    EXPECT_FALSE(p.decided());
    timed.winner = 1;
    p.on_msg(ToClient{proto::Timeout{timed}}, 1.2);
    ASSERT_EQ(p.held.size(), 2u);
    EXPECT_TRUE(p.decided());
}

TEST_F(PlayTest, HeldShotStartsTheNextShotAtRest) {
    const ToClient first = shoot(p, server, 1.0);
    p.on_msg(first, 1.0);
    // The opponent's shot arrives while ours still rolls.
    const Game mid = server;
    const ToClient second = server_shot(server, 2.0, 0.5);
    p.on_msg(second, 1.1);
    EXPECT_EQ(p.held.size(), 1u);
    // The held shot may itself have won the game, so the expected value is taken from the server.
    EXPECT_TRUE(p.decided() == server.winner.has_value());
    double now = 1.1;
    // Stops as soon as the first shot is counted. Using rest here would run through the second
    // shot as well and hide the moment between them.
    for (int i = 0; i < 400 && p.replay && p.shots_done == 0; ++i) p.advance(0.25, now += 0.25);
    EXPECT_EQ(p.shots_done, 1u);
    ASSERT_TRUE(p.replay); // the held shot began at once
    EXPECT_TRUE(p.held.empty());
    EXPECT_EQ(p.replay->before.balls, mid.balls);
    rest(p, now);
    EXPECT_EQ(p.game, server);
    EXPECT_EQ(p.mismatches, 0u);
}

TEST_F(PlayTest, RefusalOfAnOwnShotPutsTheBallsBack) {
    const Game before = server;
    shoot(p, server, 1.0);
    // The opponent is gone and no answer to the shot will follow, so the predicted roll is dropped
    // and the game returns to its state before the stroke.
    p.on_msg(ToClient{proto::Gone{}}, 1.1);
    EXPECT_FALSE(p.replay);
    EXPECT_EQ(p.end, pool_client::play::END_LEFT);
    EXPECT_EQ(p.game, before);
    EXPECT_EQ(p.balls(), before.balls);
    EXPECT_EQ(p.status, "Opponent didn't return — the win is yours");
}

TEST_F(PlayTest, TimeoutDuringAnOwnShotDropsItAndApplies) {
    shoot(p, server, 1.0);
    // The answer was never given to the player, but this copy of server already includes the
    // stroke. The time-out carries a whole game, and the player takes it over as it is.
    Game timed = server;
    timed.turn = 1;
    p.on_msg(ToClient{proto::Timeout{timed}}, 2.0);
    EXPECT_FALSE(p.replay);
    EXPECT_EQ(p.game, timed);
    EXPECT_EQ(p.status, "Time's up — foul. Opponent's turn");
    // No frame was run, so the dropped shot has made no sound of its own and the foul is the only
    // cue.
    EXPECT_EQ(cues(), std::vector<Sfx>{Sfx::Foul});
}

TEST_F(PlayTest, ResumedMidShotStartsAfreshWithTheServerClock) {
    p.tape = pool_core::tape::Tape{};
    const ToClient answer = shoot(p, server, 1.0);
    p.on_msg(answer, 1.0);
    p.link_down = true;
    p.on_msg(ToClient{proto::Placed{V2{-70.0, 0.0}}}, 1.1);
    proto::Resumed r;
    // The player was seat 0 until now, so the change shows that the seat is taken from the
    // message.
    r.seat = 1;
    r.names = {"Ann", "Bob"};
    r.game = server;
    r.turn_ms = 30000;
    r.turn_left_ms = 12000;
    r.muted = true;
    p.on_msg(ToClient{r}, 50.0);
    EXPECT_FALSE(p.tape);
    EXPECT_FALSE(p.replay);
    // The placement held behind the rolling shot is thrown away, since the message's game replaces
    // everything that came before it.
    EXPECT_TRUE(p.held.empty());
    EXPECT_FALSE(p.link_down);
    EXPECT_EQ(p.seat, 1);
    EXPECT_TRUE(p.chat.muted);
    EXPECT_EQ(p.game, server);
    // Of the 30 s turn 12 s are left, so 18 s have passed and the clock is set as if it had
    // started at 32.
    EXPECT_DOUBLE_EQ(p.clock_start, 50.0 - 18.0);
    EXPECT_EQ(p.clock_s, 30.0);

    // Built from the message alone.
    auto back = Play::back(ToClient{r}, 0.1, 0.5, true, 60.0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fine, 0.1);
    EXPECT_EQ(back->seat, 1);
    // This message brings no running match, so there is nothing to build a player from.
    EXPECT_FALSE(Play::back(ToClient{proto::Back{}}, 0.1, 0.5, true, 60.0));
}

TEST_F(PlayTest, OpponentShotFromTheServerPlaysWithAStroke) {
    Play them = Play::create(1, {"Ann", "Bob"}, server, 1.0, 30000);
    them.on_msg(ToClient{proto::Aim{0.2, 0.5, std::nullopt}}, 1.0);
    them.on_msg(server_shot(server, 0.2, 0.5), 1.5);
    ASSERT_TRUE(them.replay && them.replay->server);
    EXPECT_EQ(them.stroke.state, pool_client::play::Stroke::Pending);
    // The cue is drawn back in proportion to the power: 28 * 0.5 + 1.5 = 15.5.
    EXPECT_DOUBLE_EQ(them.stroke.pull, 28.0 * 0.5 + 1.5);
    EXPECT_EQ(them.stroke.seat, 0);
    EXPECT_FALSE(them.rival_aim); // cleared when the shot starts
    // The cue is still moving: the balls wait.
    them.advance(0.01, 1.51);
    // After 0.01 s the stroke has not reached the ball yet, so the simulation has not made a
    // single tick.
    EXPECT_EQ(them.replay->world.ticks, 0u);
    rest(them, 1.6);
    EXPECT_EQ(them.game, server);
    EXPECT_EQ(them.mismatches, 0u);
}

TEST_F(PlayTest, SpectatorWatchesBothSeatsAndNeverShoots) {
    Play w = Play::watching({"Ann", "Bob"}, server, 30000, 5, {1583, 1544}, {"fr", "de"}, 1.0);
    EXPECT_TRUE(w.spectator);
    EXPECT_EQ(w.seat, 0);
    EXPECT_TRUE(w.status.empty());
    EXPECT_EQ(w.table, 5);
    // Enough power for a shot, so the refusal can come only from being a spectator.
    w.power = 0.5;
    EXPECT_FALSE(w.shoot(1.0));
    double now = 1.0;
    for (int k = 0; k < 6 && !server.winner; ++k) {
        // After a foul the cue ball has to be placed before the server accepts a stroke. The
        // watcher is told of the placement first, or its next shot would start from other balls.
        if (server.in_hand != pool_core::rules::InHand::No) {
            auto placed =
                pool_client::party::answer(server, ToServer{ToServer::Place{V2{-90.0, 5.0 * k}}});
            w.on_msg(*placed, now);
        }
        w.on_msg(server_shot(server, 0.1 + k, 0.6), now);
        now = rest(w, now);
        EXPECT_EQ(w.game, server);
    }
    EXPECT_EQ(w.mismatches, 0u);
    // Holds only if no stroke ended the game early, because the loop stops once there is a winner.
    EXPECT_EQ(w.shots_done, 6u);
}

TEST_F(PlayTest, ErrorsSetStatusAndEndReasons) {
    p.on_msg(ToClient{proto::Error{"game_over"}}, 1.0);
    // With a working link this error changes nothing. Only after a lost link does it mean that the
    // match ended in the meantime, and then it sets the end reason.
    EXPECT_EQ(p.end, pool_client::play::END_NONE);
    p.link_down = true;
    p.on_msg(ToClient{proto::Error{"game_over"}}, 1.0);
    EXPECT_EQ(p.end, pool_client::play::END_LOST);
    const std::string status = p.status;
    p.on_msg(ToClient{proto::Error{"replaced"}}, 1.0); // decided: ignored
    EXPECT_EQ(p.end, pool_client::play::END_LOST);
    EXPECT_EQ(p.status, status);

    // A new player, because the first one already has an end reason and ignores what follows.
    Play q = Play::create(0, {"Ann", "Bob"}, server, 1.0, 30000);
    q.on_msg(ToClient{proto::Error{"replaced"}}, 1.0);
    EXPECT_EQ(q.end, pool_client::play::END_REPLACED);
    q.on_msg(ToClient{proto::Rival{4, 3, true}}, 1.0);
    EXPECT_TRUE(q.rival);
    EXPECT_TRUE(q.toasts.empty()); // decided: no toast
}

TEST_F(PlayTest, RivalQueuesHeadToHeadAndRatingNote) {
    p.on_msg(ToClient{proto::Rival{4, 3, true}}, 1.0);
    ASSERT_EQ(p.toasts.size(), 2u);
    EXPECT_EQ(p.toasts[0].text, "Head-to-head vs Bob: 4 – 3");
    EXPECT_TRUE(p.toasts[0].good);
    EXPECT_FALSE(p.toasts[1].good);
}

TEST_F(PlayTest, ChatBubblesLastByLengthAndTheEggHasAGap) {
    // A sticker stays for 5 s whatever its text. Texts stay by length: 2 characters for 4 s, 40
    // for 5.8 s and 100 for 9 s.
    struct Case {
        std::optional<std::uint8_t> sticker;
        std::size_t chars;
        double life;
    };
    for (const Case& c :
         {Case{3, 0, 5.0}, Case{{}, 40, 5.8}, Case{{}, 2, 4.0}, Case{{}, 100, 9.0}}) {
        p.on_msg(ToClient{proto::Chat{1, c.sticker, std::string(c.chars, 'a')}}, 10.0);
        ASSERT_TRUE(p.chat.bubbles[1]);
        EXPECT_NEAR(p.chat.bubbles[1]->until - 10.0, c.life, 1e-9);
    }
    EXPECT_TRUE(p.chat.unread);
    // The last sent text is remembered until the server echoes it. The echo from the own seat
    // clears it, while a refusal, tested at the end, puts it back into the input field.
    p.chat.last_sent = "gg";
    p.on_msg(ToClient{proto::Chat{0, std::nullopt, "gg"}}, 10.0);
    EXPECT_TRUE(p.chat.last_sent.empty());

    // The phrase starts the effect at 100. At 160, only 60 s later, it is ignored; at 230, after
    // 130 s, it starts again and runs for 5 s.
    p.on_msg(ToClient{proto::Chat{1, std::nullopt, "SIX SEVEEEN"}}, 100.0);
    p.on_msg(ToClient{proto::Chat{1, std::nullopt, "SIX SEVEEEN"}}, 160.0);
    EXPECT_EQ(p.trends.egg, 100.0);
    p.on_msg(ToClient{proto::Chat{1, std::nullopt, "SIX SEVEEEN"}}, 230.0);
    EXPECT_EQ(p.trends.egg, 230.0);
    EXPECT_EQ(p.trends.egg_until, 235.0);

    p.chat.last_sent = "hello";
    p.on_msg(ToClient{proto::Error{"bad_say"}}, 300.0);
    EXPECT_EQ(p.chat.typed, "hello");
    ASSERT_TRUE(p.chat.notice);
    // The notice about the refused text is shown for 6 s after the error.
    EXPECT_EQ(p.chat.notice->second, 306.0);
    EXPECT_TRUE(p.chat.open && p.chat.typing);
}

TEST_F(PlayTest, PlacedGlidesFromTheShownCueBall) {
    Play them = Play::create(1, {"Ann", "Bob"}, server, 1.0, 30000);
    const V2 cue = *server.balls[0];
    struct Case {
        double dx;
        std::optional<double> duration;
    };
    for (const Case& c : {Case{0.4, {}}, Case{80.0, 0.95}, Case{200.0, 1.3}}) {
        // A glide starts from where the ball is shown, not from where the game has it. One left
        // over from the previous case would shift the start and with it the duration.
        them.glide.reset();
        them.game.balls[0] = cue;
        them.on_msg(ToClient{proto::Placed{V2{cue.x + c.dx, cue.y}}}, 1.0);
        // A move of 0.4 is too short to animate. One of 80 takes 0.95 s and one of 200 takes 1.3
        // s, so the time grows more slowly than the distance.
        ASSERT_EQ(them.glide.has_value(), c.duration.has_value());
        if (c.duration) {
            EXPECT_NEAR(them.glide->duration, *c.duration, 1e-12);
            // At half the time the ball is shown at half the way, 40 for the move of 80.
            them.glide->elapsed = them.glide->duration / 2.0;
            EXPECT_NEAR(them.balls()[0]->x, cue.x + c.dx / 2.0, 1e-9);
        }
        // The game has the new place at once; only the ball on the screen lags behind.
        EXPECT_EQ(them.game.balls[0], (V2{cue.x + c.dx, cue.y}));
    }
    // The player's own placement moves at once.
    p.shot_sent = true;
    p.on_msg(ToClient{proto::Placed{V2{-100.0, 0.0}}}, 1.0);
    EXPECT_FALSE(p.glide);
    EXPECT_FALSE(p.shot_sent);
}

TEST_F(PlayTest, NewStatusDependsOnTheBreaker) {
    EXPECT_EQ(p.status, "Your turn: break");
    EXPECT_EQ(Play::create(1, {"A", "B"}, server, 0.0, 0).status, "Opponent's turn");
    EXPECT_EQ(p.rack.count, 15u);
    // One entry for the cue ball and one for each of the 15 object balls.
    EXPECT_EQ(p.spins.size(), 16u);
}

TEST_F(PlayTest, AimReportsAreThrottledAndShotsNeedPower) {
    auto first = p.aim_update(1.0);
    ASSERT_TRUE(first); // the sent values start as NaN
    p.aim_at(0.5);
    // Ends the swing begun by aim_at, leaving the time since the last report to decide: 30 ms is
    // too soon, 50 ms is enough.
    p.cue_swing.reset();
    EXPECT_FALSE(p.aim_update(1.03));
    ASSERT_TRUE(p.aim_update(1.05));
    // The least power for a shot is 0.03, and that value itself is accepted. A refused shot must
    // not leave the player waiting for an answer.
    p.power = 0.0299;
    EXPECT_FALSE(p.shoot(2.0));
    EXPECT_FALSE(p.shot_sent);
    p.power = 0.03;
    EXPECT_TRUE(p.shoot(2.0));
}

TEST_F(PlayTest, SwingDurationAndWrap) {
    p.swing = 1.0;
    p.aim_at(3.141592653589793);
    ASSERT_TRUE(p.cue_swing);
    EXPECT_NEAR(p.cue_swing->duration, 0.36, 1e-12);
    p.cue_swing.reset();
    // Just under one degree further, which is too little for a swing. The angle passes pi here, so
    // a difference taken without wrapping could come out as nearly a full turn.
    p.aim_at(3.141592653589793 + 0.017);
    EXPECT_FALSE(p.cue_swing);
    // A swing setting of 0 turns the animation off, even for a large turn.
    p.swing = 0.0;
    p.aim_at(1.0);
    EXPECT_FALSE(p.cue_swing);
}

TEST_F(PlayTest, CallsOnTheLastBallAndForcedPockets) {
    Game g = eight();
    g.breaking = false;
    g.in_hand = pool_core::rules::InHand::No;
    g.groups = std::array{pool_core::rules::Group::Solids, pool_core::rules::Group::Stripes};
    Play q = Play::create(0, {"A", "B"}, g, 0.0, 0);
    q.call_pocket(2); // still on a group ball
    EXPECT_FALSE(q.call);
    // With balls 1 to 7 gone the player is on the eight, where the rules in use ask for a called
    // pocket.
    for (std::size_t b = 1; b < 8; ++b) q.game.balls[b].reset();
    q.call_pocket(2);
    // The first call stands, and this second one is ignored.
    q.call_pocket(4);
    EXPECT_EQ(q.call, 2);
    EXPECT_EQ(q.shown_call(), 2);

    q.call.reset();
    // Under this rule the last ball must go into the pocket where the player's previous ball fell,
    // here 5. A call is refused and stays empty, but both the display and the message sent to the
    // server use the forced pocket.
    q.game.rules.last_pocket = true;
    q.game.last_in[0] = 5;
    q.call_pocket(1);
    EXPECT_FALSE(q.call);
    EXPECT_EQ(q.shown_call(), 5);
    q.power = 0.4;
    auto shot = q.shoot(1.0);
    ASSERT_TRUE(shot);
    EXPECT_EQ(std::get<ToServer::Shoot>(shot->kind).call, 5);
}

TEST_F(PlayTest, PotsShownAfterAShotAndOnAnOpenTable) {
    p.game.breaking = false;
    p.last_pots_at = 10.0;
    ASSERT_TRUE(p.pots_shown(12.0));
    // An empty list is not the same as none: just after a shot it says that nothing fell, while
    // none hides the list.
    EXPECT_TRUE(p.pots_shown(12.0)->empty());
    EXPECT_FALSE(p.pots_shown(15.0)); // nothing down yet
    p.game.balls[3].reset();
    p.game.balls[11].reset();
    // At 15 the news of the last shot is over. With no groups yet, the list now shows the balls
    // missing from the table instead, and it goes away once groups are assigned.
    EXPECT_EQ(p.pots_shown(15.0), (std::vector<std::size_t>{3, 11}));
    p.game.groups = std::array{pool_core::rules::Group::Solids, pool_core::rules::Group::Stripes};
    EXPECT_FALSE(p.pots_shown(15.0));
}

// The kids table racks nine balls: the slots it never filled are not potted balls.
TEST(PotsShown, ReducedRackListsOnlyItsOwnBalls) {
    Game g = Game::start(pool_core::rules::Mode::Eight, 5, 0, pool_core::ladder::rules_of(66));
    ASSERT_TRUE(g.rules.few);
    g.breaking = false;
    Play p = Play::create(0, {"A", "B"}, g, 0.0, 0);
    EXPECT_FALSE(p.pots_shown(10.0)); // nothing down: no list at a later turn
    // Ball 10 belongs to the reduced rack, so taking it off the table counts as a pot.
    p.game.balls[10].reset();
    EXPECT_EQ(p.pots_shown(10.0), (std::vector<std::size_t>{10}));
    EXPECT_EQ(pool_client::play::object_balls(p.game), 9u);
    EXPECT_EQ(p.rack.count, 9u);
}

TEST_F(PlayTest, SyncRackFollowsTheGame) {
    p.game.balls[3].reset();
    p.game.balls[5].reset();
    p.sync_rack();
    ASSERT_EQ(p.rack.items.size(), 2u);
    // Balls lie side by side with their centres at 0.5, 1.5 and so on.
    EXPECT_EQ(p.rack.items[1].position, 1.5);
    // A ball put back on the table leaves the rack, and the others stay.
    p.game.balls[3] = V2{0.0, 0.0};
    p.sync_rack();
    ASSERT_EQ(p.rack.items.size(), 1u);
    EXPECT_EQ(p.rack.items[0].ball, 5);

    Game nine = Game::start(pool_core::rules::Mode::Nine, 3, 0, {});
    nine.balls[2].reset();
    p.set_table(nine, 2.0);
    EXPECT_EQ(p.rack.count, 9u);
    ASSERT_EQ(p.rack.items.size(), 1u);
    EXPECT_EQ(p.rack.items[0].ball, 2);
}

TEST_F(PlayTest, RewatchReplaysTheLastShotAndEndsWhenAShotArrives) {
    EXPECT_FALSE(p.can_rewatch());
    auto spec = pool_core::shot::ShotSpec::from_input_on(0.0, 0.6, 0, 0, server.balls, false);
    p.last_shot = pool_client::play::LastShot{server.balls, *spec, server.rules.pockets, 0};
    double now = 5.0;
    ASSERT_TRUE(p.can_rewatch());
    // While an own shot waits for its answer, a rewatch is not allowed.
    p.shot_sent = true;
    EXPECT_FALSE(p.can_rewatch());
    p.shot_sent = false;
    // A turn that differs from the start value, so the check at the end can tell whether the
    // orientations were saved and restored.
    p.spins[1] = {0.0f, 0.0f, 1.0f, 0.0f};
    const auto before = p.spins;
    p.gesture = pool_client::play::Play::Aim; // a drag held when the button was pressed
    p.start_rewatch(now);
    ASSERT_TRUE(p.rewatch);
    EXPECT_EQ(p.gesture, pool_client::play::Play::None);
    EXPECT_FALSE(p.can_rewatch());
    EXPECT_FALSE(p.aim_update(now + 1.0));
    p.advance(0.25, now += 0.25);
    p.advance(0.25, now += 0.25);
    // During a rewatch the balls shown come from its own simulation, and the game's positions are
    // left alone.
    EXPECT_EQ(p.balls(), p.rewatch->world.positions());
    p.on_msg(server_shot(server, 1.0, 0.3), now); // ends it at once
    EXPECT_FALSE(p.rewatch);
    EXPECT_EQ(p.spins, before);
}

TEST_F(PlayTest, PutTableAndLayoutForPractice) {
    p.practice = true;
    p.game.rules.pockets = pool_core::table::Pockets::Tight;
    p.gesture = pool_client::play::Play::Move;
    // The list is by slot: cue ball, ball 1, ball 2. Slots beyond its end are emptied, so ball 3
    // is gone.
    p.set_layout({V2{10.0, 0.0}, V2{20.0, 0.0}, V2{-63.5, 0.0}});
    EXPECT_EQ(p.gesture, pool_client::play::Play::None);
    EXPECT_EQ(p.game.rules.pockets, pool_core::table::Pockets::Standard);
    EXPECT_TRUE(p.game.breaking);
    EXPECT_EQ(p.game.in_hand, pool_core::rules::InHand::No);
    EXPECT_FALSE(p.game.balls[3]);

    // No cue ball is given, and ball 1 takes the spot at (-63.5, 0). The cue ball is added all the
    // same, at least two radii (8.437) away so that they don't overlap.
    std::vector<std::optional<V2>> slots(3);
    slots[1] = V2{-63.5, 0.0};
    p.set_layout(slots);
    ASSERT_TRUE(p.game.balls[0]);
    EXPECT_GE(std::hypot(p.game.balls[0]->x + 63.5, p.game.balls[0]->y), 2 * 4.21852725);

    // A practice shot settles at once, without a server.
    p.power = 0.5;
    ASSERT_TRUE(p.shoot(1.0));
    EXPECT_EQ(p.undo.size(), 1u);
    rest(p, 1.0);
    EXPECT_FALSE(p.shot_sent);
    EXPECT_EQ(p.game.shots, 1u);
    // Even if the stroke potted the cue ball, practice puts it back on the table.
    EXPECT_TRUE(p.game.balls[0]);
}

TEST(FreeSpot, RingsAroundTheWantedPoint) {
    const double r = 4.21852725;
    pool_core::geom::Slots s{};
    // A point off the table is first pulled in until the ball fits inside the cushions: (122.78,
    // -59.28).
    EXPECT_EQ(pool_client::play::free_spot(s, 0, V2{500, -500}, r), (V2{127 - r, -(63.5 - r)}));
    s[0] = V2{10, 10};
    // The ball being placed does not block its own spot.
    EXPECT_EQ(pool_client::play::free_spot(s, 0, V2{10, 10}, r), (V2{10, 10}));
    s[1] = V2{0, 0};
    auto spot = pool_client::play::free_spot(s, 0, V2{0, 0}, r);
    ASSERT_TRUE(spot);
    EXPECT_DOUBLE_EQ(spot->x, 2 * r); // ring 4, angle 0
    EXPECT_DOUBLE_EQ(spot->y, 0.0);
    pool_core::geom::Slots full{};
    // With a radius of 60 a centre can move only 67 along and 3.5 across the table from the
    // middle. It would need to be 120 away from the stacked balls, so no spot is left.
    for (std::size_t i = 1; i < 16; ++i) full[i] = V2{0, 0};
    EXPECT_TRUE(pool_client::play::free_spot(full, 0, V2{0, 0}, 60.0) == std::nullopt);
}

TEST(AimedBall, TargetsAndTies) {
    using T = pool_core::rules::Target;
    pool_core::geom::Slots s{};
    s[3] = V2{10, 0};
    s[8] = V2{5, 0};
    s[12] = V2{-10, 0};
    const V2 from{0, 0};
    EXPECT_EQ(pool_client::play::aimed_ball(s, from, T{T::Group{pool_core::rules::Group::Solids}}),
              (V2{10, 0}));
    // Ball 8 is nearer at distance 5, but it is no target on an open table. Balls 3 and 12 tie at
    // distance 10, and the lower number wins. On the break the eight counts as well.
    EXPECT_EQ(pool_client::play::aimed_ball(s, from, T{T::Open{}}), (V2{10, 0}));
    EXPECT_EQ(pool_client::play::aimed_ball(s, from, T{T::Break{}}), (V2{5, 0}));
    s[8].reset();
    EXPECT_FALSE(pool_client::play::aimed_ball(s, from, T{T::Eight{}}));
    EXPECT_EQ(pool_client::play::aimed_ball(s, from, T{T::Ball{12}}), (V2{-10, 0}));
}

} // namespace

namespace {

TEST(Sample, EveryScene) {
    const char* scenes[] = {
        "rack",      "won",       "lost",      "won_h2h", "won_unrated", "six",     "chat",
        "menu",      "leave",     "trend",     "disco",   "groups",      "potting", "rewatch",
        "chat_type", "chat_talk", "chat_long", "pots",    "chat_pots",   "nine",    "call",
        "called",    "hand",      "dent",      "shade",   "mouth",       "spread",  "jump"};
    for (const char* s : scenes) EXPECT_TRUE(pool_client::play::sample(s, 3)) << s;
    EXPECT_FALSE(pool_client::play::sample("nope", 3));
    EXPECT_EQ(pool_client::play::sample("nine", 3)->game.mode, pool_core::rules::Mode::Nine);
    EXPECT_EQ(pool_client::play::sample("called", 3)->shown_call(), 2);
    EXPECT_EQ(pool_client::play::sample("lost", 3)->game.winner, 1);
    EXPECT_TRUE(pool_client::play::sample("rack", 3)->game.breaking);
    EXPECT_TRUE(pool_client::play::sample("rewatch", 3)->rewatch);
    const auto potting = pool_client::play::sample("potting", 3);
    // Caught in the middle of the pots, with both balls already on their way to the rack.
    EXPECT_TRUE(potting->rack.holds(9) && potting->rack.holds(1));
    const auto hand = pool_client::play::sample("hand", 3);
    EXPECT_EQ(hand->balls()[0]->y, 4.0);
    EXPECT_EQ(hand->gesture, Play::Place); // carried, so no cue and no guide
    EXPECT_EQ(hand->game.in_hand, pool_core::rules::InHand::Anywhere);
}

} // namespace

namespace {

// Trail marks follow the cue ball of a seat with a trail; balls squash only on the kids table.
TEST(PlayEffects, TrailAndKidsSquash) {
    // These tests have no fixture, so the log switch and the queue of sounds are restored by hand
    // at the end.
    pool_client::play::LOG = false;
    for (auto kind : {pool_client::party::Kind::Eight, pool_client::party::Kind::Kids}) {
        Game server = pool_client::party::start_game(kind, 21);
        Play p = Play::create(0, {"A", "B"}, server, 0.0, 0);
        p.gear[0].trail = 2;
        p.power = 1.0;
        auto msg = p.shoot(0.0);
        // The answer is given before the first frame, so the replay ends when the balls stop.
        // Without it the loop below would go on for ever.
        p.on_msg(*pool_client::party::answer(server, *msg), 0.0);
        double now = 0.0;
        bool trailed = false, squashed = false;
        while (p.replay) {
            p.advance(1.0 / 60.0, now += 1.0 / 60.0);
            // Looked at after each frame because both effects are short-lived and may be gone when
            // the balls are at rest.
            trailed = trailed || !p.trail.empty();
            for (const auto& s : p.squash)
                squashed = squashed || s.state != pool_client::fx::Squash::None;
        }
        EXPECT_TRUE(trailed);
        EXPECT_EQ(squashed, kind == pool_client::party::Kind::Kids);
        EXPECT_EQ(p.game, server);
    }
    pool_client::sound::take_events();
    pool_client::play::LOG = true;
}

} // namespace
