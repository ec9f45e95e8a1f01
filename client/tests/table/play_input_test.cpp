#include "client/src/table/play_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "client/src/kit/text.h"
#include "platform/src/window.h"

namespace {

namespace input = pool_platform::input;
using pool_client::play::Play;
using pool_client::view::Layout;
using pool_core::geom::V2;
using pool_core::proto::ToServer;

struct Sent {
    std::vector<ToServer> msgs;
};
void record(void* ctx, Play&, ToServer m) {
    static_cast<Sent*>(ctx)->msgs.push_back(std::move(m));
}

template <typename T> std::size_t count(const Sent& s) {
    std::size_t n = 0;
    for (const auto& m : s.msgs) n += std::holds_alternative<T>(m.kind);
    return n;
}

struct TableInput : ::testing::Test {
    Layout l = Layout::build(852, 393);
    Sent sent;
    Play p = *pool_client::play::sample("spread", 0);
    double now = 10;

    void SetUp() override {
        pool_client::play::LOG = false;
        p.game.turn = p.seat;
        p.game.rules.call_last = false;
        p.game.rules.call_all = false;
    }
    // The input state and the log switch are the process's: later tests start clean.
    void TearDown() override {
        input::set_state({});
        pool_client::play::LOG = true;
    }
    // One frame with the pointer at (x, y) in logical pixels.
    void frame(float x, float y, bool press, bool down, bool release, float wheel = 0,
               std::initializer_list<input::Key> keys = {}) {
        input::State s;
        s.mouse = {x, y};
        s.pressed[0] = press;
        s.down[0] = down;
        s.released[0] = release;
        for (auto k : keys) {
            s.keys_down[std::size_t(k)] = true;
            s.strokes.push_back({k, 0});
        }
        input::set_state(s);
        now += 1.0 / 60;
        pool_client::play_input(p, l, &sent, record, now, wheel);
    }
    pool_platform::Vec2 at(V2 t) const { return l.screen(t); }
};

TEST_F(TableInput, AimPowerSpinLiftAndWheel) {
    const auto cue = *p.game.balls[0];
    const auto to = at({cue.x + 30, cue.y + 30});
    frame(to.x, to.y, true, true, false);
    frame(to.x, to.y, false, true, false);
    EXPECT_NEAR(p.angle, std::atan2(1.0, 1.0), 1e-2);
    frame(to.x, to.y, false, false, true);

    // A pull of 3 px restores the power and sends no shot.
    p.power = 0.4;
    const auto& b = l.power_bar;
    frame(b.x + 5, b.y + 20, true, true, false);
    frame(b.x + 5, b.y + 23, false, true, false);
    frame(b.x + 5, b.y + 23, false, false, true);
    EXPECT_DOUBLE_EQ(p.power, 0.4);
    EXPECT_EQ(count<ToServer::Shoot>(sent), 0u);

    // Spin at the disc's edge, lift straight above the pivot.
    frame(l.spin_at.x, l.spin_at.y, true, true, false);
    frame(l.spin_at.x + 2 * l.spin_r, l.spin_at.y, false, true, false);
    frame(l.spin_at.x + 2 * l.spin_r, l.spin_at.y, false, false, true);
    EXPECT_DOUBLE_EQ(p.spin.x, 1.0);
    EXPECT_DOUBLE_EQ(p.spin.y, 0.0);
    const float px = l.lift_box.x + 12.5f * l.lift_box.w / 52;
    const float py = l.lift_box.y + 22.5f * l.lift_box.w / 52;
    frame(px, py - 10, true, true, false);
    EXPECT_DOUBLE_EQ(p.lift, 0.984807753012208);
    frame(px + 10, py + 5, false, true, false);
    EXPECT_EQ(p.lift, 0.0);
    frame(px + 10, py + 5, false, false, true);

    // The wheel: power away from the strip, fine aim over it.
    p.power = 0.5;
    frame(400, 200, false, false, false, 2);
    EXPECT_DOUBLE_EQ(p.power, 0.4);
    const double before = p.angle;
    frame(l.fine_strip.x + 5, l.fine_strip.y + 5, false, false, false, 1);
    EXPECT_NEAR(p.angle - before, 0.003, 1e-12);
}

TEST_F(TableInput, TapModeShootsAndCallsAndPlacement) {
    p.power_tap = true;
    const auto& b = l.power_bar;
    frame(b.x + 5, b.y + b.h / 2, true, true, false);
    frame(b.x + 5, b.y + b.h / 2, false, false, true);
    EXPECT_EQ(count<ToServer::Shoot>(sent), 1u);
    EXPECT_TRUE(p.shot_sent);
    // Not our turn any more: nothing is looked at.
    const auto n = sent.msgs.size();
    frame(400, 200, false, false, false, 1, {input::Key::Space});
    EXPECT_EQ(sent.msgs.size(), n);
}

TEST_F(TableInput, ArrowTapsShorterThanAFrameEachTurnTheCue) {
    const double angle = p.angle;
    const double step = 0.0025 * (p.fine / 0.3490658503988659);
    // Two taps of Left that went down and up between two frames, then one held frame.
    input::State s;
    s.strokes = {{input::Key::Left, 0}, {input::Key::Left, 0}};
    input::set_state(s);
    now += 1.0 / 60;
    pool_client::play_input(p, l, &sent, record, now, 0);
    EXPECT_DOUBLE_EQ(p.angle, angle + step + step);
    frame(-50, -50, false, false, false, 0, {input::Key::Right});
    EXPECT_DOUBLE_EQ(p.angle, angle + step + step - step);
    input::set_state({});
}

TEST_F(TableInput, PocketTapsWhileACallIsDue) {
    p.game.rules.call_all = true;
    const double angle = p.angle;
    // 11.1 cm from pocket 1 calls nothing, 10.9 cm calls it.
    auto far = at({0, 72 - 11.1});
    frame(far.x, far.y, true, true, false);
    frame(far.x, far.y, false, false, true, 1, {input::Key::Left});
    EXPECT_FALSE(p.call);
    EXPECT_EQ(p.angle, angle);
    // The calling tap only calls: the cue neither swings nor turns, and the
    // aim that reports the call keeps the old angle.
    auto near = at({0, 72 - 10.9});
    frame(near.x, near.y, true, true, false);
    ASSERT_TRUE(p.call);
    EXPECT_EQ(*p.call, 1);
    EXPECT_EQ(p.gesture, Play::None);
    EXPECT_FALSE(p.cue_swing);
    frame(near.x, near.y, false, true, false);
    frame(near.x, near.y, false, false, true);
    EXPECT_EQ(p.angle, angle);
    EXPECT_EQ(p.shown_angle(), angle);
    ASSERT_EQ(count<ToServer::Aim>(sent), 1u);
    for (const auto& m : sent.msgs) {
        if (const auto* a = std::get_if<ToServer::Aim>(&m.kind)) {
            EXPECT_EQ(a->angle, angle);
            EXPECT_EQ(a->call, std::optional<std::uint8_t>(1));
        }
    }
}

TEST_F(TableInput, BallInHandStaysInTheKitchen) {
    EXPECT_EQ(pool_client::clamp_cue(-10, 80, true, 4.21852725),
              (std::pair<double, double>{-63.5, 63.5 - 4.21852725}));
    EXPECT_TRUE(std::isnan(
        pool_client::clamp_cue(std::numeric_limits<double>::quiet_NaN(), 0, false, 4).first));
    p.game.in_hand = pool_core::rules::InHand::Kitchen;
    p.game.balls[0] = V2{-100, 0};
    auto from = at({-100, 0}), to = at({20, 10});
    frame(from.x, from.y, true, true, false);
    frame(to.x, to.y, false, true, false);
    ASSERT_TRUE(p.drag_cue);
    EXPECT_EQ(p.drag_cue->x, -63.5);
    frame(to.x, to.y, false, false, true);
    // The free spot on the head string is placed and sent as dragged.
    EXPECT_TRUE(p.shot_sent);
    ASSERT_EQ(count<ToServer::Place>(sent), 1u);
    for (const auto& m : sent.msgs) {
        if (const auto* pl = std::get_if<ToServer::Place>(&m.kind)) {
            EXPECT_EQ(pl->at, *p.drag_cue);
        }
    }
    EXPECT_EQ(p.drag_cue->x, -63.5);
    EXPECT_NEAR(p.drag_cue->y, 10, 1e-3);

    // Dropped onto ball 15 (-60, -45): refused with its text, nothing sent.
    p.shot_sent = false;
    sent.msgs.clear();
    p.drag_cue.reset();
    auto onto = at({-60, -45});
    frame(from.x, from.y, true, true, false);
    frame(onto.x, onto.y, false, true, false);
    frame(onto.x, onto.y, false, false, true);
    EXPECT_FALSE(p.shot_sent);
    EXPECT_EQ(count<ToServer::Place>(sent), 0u);
    EXPECT_FALSE(p.drag_cue);
    EXPECT_EQ(p.status, pool_client::text::error("place_overlap"));
}

} // namespace
