/*
 * Replays recorded games without a window or a server. Theater::create() accepts a tape only if it
 * can be replayed; step() then starts moves as their waits run out, and control() lets the viewer
 * intervene. key_controls() turns the key strokes of a frame into such controls. on_msg() links
 * the archive to the player: it opens a theater only when the arriving tape is the one the view
 * has asked for.
 */
#include "client/src/app/tapes_ctl.h"
#include "client/src/social/tapes.h"

#include "client/src/app/lib.h"
#include "client/src/kit/text.h"
#include "platform/src/window.h"

#include <gtest/gtest.h>

namespace pool_client {
namespace {

namespace proto = pool_core::proto;
using tapes::Control;
using tapes::Theater;

// Built once and shared as const, so a test that needs a damaged tape changes its own copy.
const pool_core::tape::Tape& sample() {
    static const pool_core::tape::Tape t = tapes::sample_tape(6);
    return t;
}

// Runs the player at 60 frames a second until `until`.
void run(Theater& th, double& now, double until) {
    // The clock is advanced in the caller's variable, so successive runs continue where the last
    // one stopped. The end is passed by value, which keeps a target such as now + 5 fixed while
    // now moves.
    for (; now < until; now += 1.0 / 60) th.step(1.0 / 60, now);
}

TEST(Theater, SampleTapeIsDeterministicAndReplayable) {
    const auto& t = sample();
    EXPECT_EQ(t, tapes::sample_tape(6));
    EXPECT_EQ(t.ver, 3u);
    EXPECT_EQ(t.table, 3);
    EXPECT_GE(t.steps.size(), 1u);
    EXPECT_LE(t.steps.size(), 6u);
    EXPECT_TRUE(t.start.rules.call_last);
    EXPECT_TRUE(t.frames());
}

TEST(Theater, RefusesWhatCannotBeReplayed) {
    auto bad = sample();
    bad.ver = 2;
    EXPECT_FALSE(Theater::create(bad, {"A", "B"}, {"kz", "it"}, 0));
    // A tape of the right version but without moves is refused as well.
    auto empty = sample();
    empty.steps.clear();
    EXPECT_FALSE(Theater::create(empty, {"A", "B"}, {"kz", "it"}, 0));
}

TEST(Theater, PlaysEveryMoveToTheEnd) {
    text::LANG = text::Lang::En;
    auto th = Theater::create(sample(), {"Ann", "Bob"}, {"kz", "it"}, 10);
    ASSERT_TRUE(th);
    // There is one frame per move, holding the position before it; the position after the last
    // move is kept in end.
    const std::size_t n = th->frames.size();
    EXPECT_EQ(th->status().first, "Move 1 of " + std::to_string(n));
    double now = 10;
    // The last step here falls at about 10.783, just short of 10.8; the next run adds steps at
    // about 10.8 and 10.817, enough to start the move.
    run(*th, now, 10.79);
    EXPECT_EQ(th->pos, 0u); // the first move waits 0.8 s
    run(*th, now, 10.82);
    EXPECT_EQ(th->pos, 1u);
    // Each move waits for the previous animation, then 0.8 s.
    run(*th, now, 10.82 + 120.0 * static_cast<double>(n));
    EXPECT_EQ(th->pos, n);
    EXPECT_FALSE(th->moving());
    EXPECT_EQ(th->play.game, th->end);
    // The sample holds at most six moves, so the game may stop without a winner; the label then
    // stays at the last move instead of counting past it.
    if (th->end.winner) {
        EXPECT_EQ(th->status(), std::make_pair(th->names[*th->end.winner] + " wins", true));
    } else {
        EXPECT_EQ(th->status().first, "Move " + std::to_string(n) + " of " + std::to_string(n));
    }
}

TEST(Theater, Controls) {
    auto th = Theater::create(sample(), {"Ann", "Bob"}, {"kz", "it"}, 0);
    ASSERT_TRUE(th);
    const std::size_t n = th->frames.size();
    ASSERT_GE(n, 2u);
    double now = 1;

    // Back at 0 stays and restarts the short wait.
    EXPECT_FALSE(th->control(Control::Back, now));
    EXPECT_EQ(th->pos, 0u);
    // Stepping by hand waits 0.35 s, not the 0.8 s used between moves in normal play.
    EXPECT_DOUBLE_EQ(th->next_at, now + 0.35);

    // Forward plays a move at once; forward again during it jumps to its result.
    th->control(Control::Forward, now);
    // pos goes up when a move starts, not when its animation ends, so skipping the animation
    // leaves it at 1.
    EXPECT_EQ(th->pos, 1u);
    const bool animates = th->moving();
    th->control(Control::Forward, now);
    EXPECT_EQ(th->pos, 1u);
    EXPECT_FALSE(th->moving());
    if (animates) {
        EXPECT_EQ(th->play.game, th->frames[1].game);
    }

    // Back returns to the position before the move just shown.
    th->control(Control::Back, now);
    EXPECT_EQ(th->pos, 0u);
    EXPECT_EQ(th->play.game, th->frames[0].game);

    // Paused: nothing new starts.
    th->control(Control::Toggle, now);
    EXPECT_TRUE(th->paused);
    // Five seconds is far longer than either wait, so an unpaused player would have moved on.
    run(*th, now, now + 5);
    EXPECT_EQ(th->pos, 0u);

    // At the end forward does nothing; pause and resume start again.
    th->seek(n + 7, now);
    EXPECT_EQ(th->pos, n);
    th->control(Control::Forward, now);
    EXPECT_EQ(th->pos, n);
    th->control(Control::Toggle, now);
    EXPECT_FALSE(th->paused);
    EXPECT_EQ(th->pos, 0u);
    EXPECT_EQ(th->play.game, sample().start);

    EXPECT_TRUE(th->control(Control::Close, now));
}

TEST(Theater, EveryKeyOfAFrameIsAControlInOrder) {
    namespace input = pool_platform::input;
    input::State s;
    for (const input::Key k : {input::Key::Right, input::Key::A, input::Key::Right,
                               input::Key::Space, input::Key::Left, input::Key::Escape})
        s.strokes.push_back({k, 0});
    s.strokes.push_back({input::Key::Unknown, U' '}); // a typed space is no key press
    input::set_state(s);
    // Six keys give five controls: A has no meaning here and is dropped, and the repeated Right is
    // kept.
    EXPECT_EQ(tapes::key_controls(),
              (std::vector<Control>{Control::Forward, Control::Forward, Control::Toggle,
                                    Control::Back, Control::Close}));
    // The input state is global, so the strokes are cleared for the tests that follow.
    input::set_state({});
}

TEST(Archive, AnswersOnlyForTheTapeAsked) {
    text::LANG = text::Lang::En;
    Client c;
    c.acct.state = Profile{};
    c.screen = Screen::Replays{std::make_unique<tapes::ReplaysView>()};
    // The view belongs to the current screen, so this reference holds only while that screen stays
    // in place.
    auto& view = *c.screen.get<Screen::Replays>()->view;

    pool_core::tape::TapeRow row;
    row.id = 5;
    row.names = {"Ann", "Bob"};
    tapes::on_msg(c, proto::ToClient{proto::Tapes{{row}}}, 1);
    ASSERT_TRUE(view.rows);
    EXPECT_EQ(view.rows->size(), 1u);

    view.asked = std::pair<std::int64_t, double>{5, 1};
    row.id = 4;
    // Tape 4 arrives while 5 is awaited: it is ignored and the request stays open.
    tapes::on_msg(c, proto::ToClient{proto::Tape{row, sample()}}, 2);
    EXPECT_FALSE(c.theater);
    EXPECT_TRUE(view.asked);

    row.id = 5;
    auto gone = sample();
    // The right tape in a version that cannot be replayed ends the request and tells the player,
    // without opening a theater.
    gone.ver = 9;
    tapes::on_msg(c, proto::ToClient{proto::Tape{row, gone}}, 3);
    EXPECT_FALSE(c.theater);
    EXPECT_FALSE(view.asked);
    ASSERT_TRUE(c.toast);
    EXPECT_EQ(c.toast->text, "This game is no longer stored");

    // The failed answer cleared the request, so it has to be made again before a good tape is
    // accepted.
    view.asked = std::pair<std::int64_t, double>{5, 4};
    tapes::on_msg(c, proto::ToClient{proto::Tape{row, sample()}}, 4);
    ASSERT_TRUE(c.theater);
    EXPECT_EQ(c.theater->names[1], "Bob");
}

} // namespace
} // namespace pool_client
