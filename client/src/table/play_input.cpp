/*
 * Turns one frame of pointer, wheel and keys into changes on `Play` and messages for the caller's
 * callback. A press picks a gesture, the held button drives it and the release completes it; the
 * gesture and its anchor live in `Play`, so a drag carries across frames. Within a frame the order
 * is wheel and shoot keys, press, hold, release, then arrow keys and the aim update. While a
 * pocket call is due, aim and power stay locked, but a cue ball in hand can still be placed.
 */
#include "client/src/table/play_input.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/src/kit/text.h"
#include "client/src/table/tray.h"
#include "platform/src/window.h"

namespace pool_client {

namespace window = pool_platform::window;
namespace input = pool_platform::input;
using play::Play;
using pool_core::geom::V2;
using pool_core::rules::InHand;
using pool_platform::Rect;
using pool_platform::Vec2;

namespace {

// Pocket centres in table units, y upwards. The index is the pocket number handed to
// `call_pocket`, so the order matters.
constexpr std::array<V2, 6> POCKETS = {V2{-130.8, 67.3},  V2{0, 72},  V2{130.8, 67.3},
                                       V2{-130.8, -67.3}, V2{0, -72}, V2{130.8, -67.3}};

bool in(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// The gate for all input: our turn in a live match, with no shot or rewatch playing, nothing
// awaiting an answer and the link up.
bool aiming(const Play& p) {
    return p.game.turn == p.seat && !p.game.winner && p.end == play::END_NONE && !p.spectator &&
           !p.replay && !p.rewatch && !p.shot_sent && !p.link_down;
}

// A call is due only if the rules want one, the game does not force it and none has been made yet.
bool call_due(const Play& p) {
    return p.game.calls(p.seat) && !p.game.forced_call(p.seat) && !p.call;
}

double radius(const Play& p) {
    return p.game.rules.pockets == pool_core::table::Pockets::Kids ? 6.080760000000001 : 4.21852725;
}

// The top of the bar is 0 and the bottom is 1: on a bar at y 100 with height 200, a press at 150
// gives 0.25. A bar without height gives 0.
double tap_power(const view::Layout& l, Vec2 m) {
    const Rect& b = l.power_bar;
    if (!(b.h > 0)) return 0;
    return std::clamp(double((m.y - b.y) / b.h), 0.0, 1.0);
}

// Measures the pointer's angle around a pivot inside the box, which scales with the box width. The
// result is kept as a sine, not as an angle: 30 degrees is stored as 0.5.
void set_lift(Play& p, const view::Layout& l, Vec2 m) {
    const Rect& b = l.lift_box;
    const float px = b.x + 12.5f * b.w / 52, py = b.y + 22.5f * b.w / 52;
    // A pointer left of the pivot counts as straight above or below it, so the angle stays within
    // 90 degrees either way.
    const float dx = std::max(m.x - px, 0.0f), dy = py - m.y;
    const float deg = std::atan2(dy, dx) * 57.29578f;
    if (!std::isfinite(deg)) {
        p.lift = 0;
        return;
    }
    const double whole = std::clamp(double(std::round(deg)), 0.0, 80.0);
    // The zero case also turns a negative zero into a plain one; the upper limit is the sine of 80
    // degrees.
    p.lift = whole == 0 ? 0.0 : std::min(std::sin(whole * 0.017453292519943295), 0.984807753012208);
}

bool near_cue(const Play& p, V2 t, double r) {
    const auto& cue = p.game.balls[0];
    return p.game.in_hand != InHand::No && cue && std::hypot(cue->x - t.x, cue->y - t.y) < 2.5 * r;
}

// Practice: a press in the tray picks its ball up; a press near a ball on the
// table chooses it, and it moves only once the pointer has travelled.
bool practice_press(Play& p, const view::Layout& l, Vec2 m, V2 tp, bool on_table, double R) {
    // In the tray only the horizontal distance counts, so a press anywhere above the tray line can
    // pick up the ball in that column.
    if (m.y <= l.tray_line) {
        for (const tray::Ball& t : tray::balls(l, p)) {
            if (std::abs(m.x - t.x) > 1.15f * t.r) continue;
            p.tray_drag = std::pair{std::uint8_t(t.ball), tp};
            p.gesture = Play::Move;
            p.gesture_ball = std::uint8_t(t.ball);
            // A tray ball counts as moved at once, so its release places it even without travel.
            p.gesture_moved = true;
            return true;
        }
    }
    if (!on_table) return false;
    // On a small table the reach grows to three quarters of the font size, converted to table
    // units, so balls stay easy to hit.
    const double reach = std::max(1.25 * R, double(0.75f * l.font / l.table_scale));
    std::optional<std::uint8_t> best;
    double best_d = 0;
    for (std::uint8_t b = 0; b < p.game.balls.size(); ++b) {
        const auto& at = p.game.balls[b];
        if (!at) continue;
        const double d = std::hypot(at->x - tp.x, at->y - tp.y);
        if (!(d <= reach)) continue;
        // The nearest ball wins; on a tie the lower number stays.
        if (!best || std::isless(d, best_d)) {
            best = b;
            best_d = d;
        }
    }
    if (!best) return false;
    p.gesture = Play::Move;
    p.gesture_ball = *best;
    p.gesture_moved = false;
    p.gesture_at = {m.x, m.y};
    return true;
}

void practice_release(Play& p, V2 tp, bool on_table, double R) {
    const std::uint8_t ball = p.gesture_ball;
    auto& slots = p.game.balls;
    if (ball >= slots.size()) {
        p.tray_drag.reset();
        return;
    }
    if (p.gesture_moved) {
        if (on_table) {
            const V2 want = p.tray_drag ? p.tray_drag->second : tp;
            // With no free spot the ball keeps the slot it had.
            if (auto spot = play::free_spot(slots, ball, want, R)) slots[ball] = spot;
        } else if (ball != 0) {
            slots[ball].reset();
        }
        p.tray_drag.reset();
        return;
    }
    // A press without travel was a choice, not a move: the cue turns towards that ball.
    const auto& cue = slots[0];
    const auto& it = slots[ball];
    if (ball != 0 && cue && it && std::hypot(it->x - cue->x, it->y - cue->y) > 0.5)
        p.aim_at(pool_core::geom::atan2(it->y - cue->y, it->x - cue->x));
}

} // namespace

// The ball's edge, not its centre, stops at the cushion: with r 4.21852725, x runs to
// 122.78147275. In the kitchen the centre stops at -63.5. NaN passes through unchanged.
std::pair<double, double> clamp_cue(double x, double y, bool kitchen, double r) {
    if (!std::isnan(x)) x = std::clamp(x, -(127 - r), kitchen ? -63.5 : 127 - r);
    if (!std::isnan(y)) y = std::clamp(y, -(63.5 - r), 63.5 - r);
    return {x, y};
}

void play_input(Play& p, const view::Layout& l, void* ctx, SendFn send, double now, float wheel) {
    // Dropping the gesture here keeps a drag begun before the turn ended from firing a shot on a
    // later release.
    if (!aiming(p)) {
        p.gesture = Play::None;
        return;
    }
    const float dpi = window::dpi_scale() > 0 ? window::dpi_scale() : 1.0f;
    const Vec2 raw = input::mouse_position();
    const Vec2 m{raw.x / dpi, raw.y / dpi};
    // Screen y grows downwards and table y upwards, hence the sign.
    const V2 tp{double((m.x - l.table_at.x) / l.table_scale),
                double(-(m.y - l.table_at.y) / l.table_scale)};
    // The limits reach past the cloth, so presses on the pockets count as on the table.
    const bool on_table = std::abs(tp.x) <= 145.5 && std::abs(tp.y) <= 82.5;
    const double R = radius(p);
    const auto emit = [&](std::optional<pool_core::proto::ToServer> msg) {
        if (msg && send) send(ctx, p, std::move(*msg));
    };
    // Scales wheel and arrow steps with the fine-aim setting; it is 1 at the default of 20
    // degrees.
    const double fine_k = p.fine / 0.3490658503988659;

    // Wheel: fine aim over the strip, power elsewhere.
    if (wheel != 0 && !call_due(p) && p.gesture == Play::None) {
        if (in(l.fine_strip, m))
            p.angle += wheel * 0.003 * fine_k;
        else
            p.power = std::clamp(p.power - 0.05 * wheel, 0.0, 1.0);
    }
    if ((input::key_pressed(input::Key::Space) || input::key_pressed(input::Key::Enter)) &&
        p.gesture == Play::None) {
        emit(p.shoot(now));
    }

    bool taken = false;
    if (input::mouse_pressed(input::Button::Left) && p.practice)
        taken = practice_press(p, l, m, tp, on_table, R);
    if (input::mouse_pressed(input::Button::Left) && !taken) {
        const auto& cue = p.game.balls[0];
        bool called = false;
        if (on_table && call_due(p)) {
            std::optional<std::uint8_t> best;
            // A pocket up to 11 units away can be called. The limit then shrinks to the best
            // distance found, so the nearest one wins.
            double best_d = 11;
            for (std::uint8_t k = 0; k < 6; ++k) {
                const double d = std::hypot(tp.x - POCKETS[k].x, tp.y - POCKETS[k].y);
                if (d <= best_d && (!best || d < best_d)) {
                    best = k;
                    best_d = d;
                }
            }
            if (best) {
                p.call_pocket(*best);
                p.gesture = Play::None;
                called = true;
            }
        }
        // The calling tap does nothing else: the cue stays where it was.
        if (called) {
        } else if (call_due(p)) {
            p.gesture = on_table && near_cue(p, tp, R) ? Play::Place : Play::None;
        } else {
            // The touch area grows to the left only: the width gains what x loses, so the right
            // edge stays put.
            Rect panel = l.power_panel;
            const float left = std::max(panel.x - 0.4f * l.font, 0.0f);
            panel.w += panel.x - left;
            panel.x = left;
            const Rect lift{l.lift_box.x - 0.25f * l.font, l.lift_box.y - 0.25f * l.font,
                            l.lift_box.w + 0.5f * l.font, l.lift_box.h + 0.5f * l.font};
            if (in(panel, m)) {
                // In tap mode the press itself sets the power and arms the shot. Otherwise the
                // power is dragged from its current value, kept here for a cancel.
                if (p.power_tap) {
                    p.power = tap_power(l, m);
                    p.gesture_moved = true;
                } else {
                    p.gesture_power = p.power;
                    p.gesture_moved = false;
                }
                p.gesture = Play::Power;
                p.gesture_at = {m.x, m.y};
            } else if (std::hypot(m.x - l.spin_at.x, m.y - l.spin_at.y) <= 1.15f * l.spin_r) {
                p.gesture = Play::Spin;
            } else if (in(lift, m)) {
                set_lift(p, l, m);
                p.gesture = Play::Lift;
            } else if (in(l.fine_strip, m)) {
                p.fine_speed = 0;
                p.gesture = Play::Fine;
                p.gesture_at = {m.x, m.y};
            } else if (on_table) {
                if (near_cue(p, tp, R)) {
                    p.gesture = Play::Place;
                } else {
                    // Too close to the cue ball's centre the direction would be meaningless, so
                    // the aim stays.
                    if (cue && std::hypot(tp.x - cue->x, tp.y - cue->y) > 0.5) {
                        p.aim_at(pool_core::geom::atan2(tp.y - cue->y, tp.x - cue->x));
                    }
                    p.gesture = Play::Aim;
                }
            } else {
                p.gesture = Play::None;
            }
        }
    }

    if (input::mouse_down(input::Button::Left)) {
        const auto& cue = p.game.balls[0];
        switch (p.gesture) {
        case Play::Aim:
            if (cue && std::hypot(tp.x - cue->x, tp.y - cue->y) > 0.5) {
                p.angle = pool_core::geom::atan2(tp.y - cue->y, tp.x - cue->x);
            }
            break;
        case Play::Power:
            if (p.power_tap) {
                p.power = tap_power(l, m);
            } else {
                // The drag is relative to the press: from power 0.2, moving 60 down a bar of 200
                // gives 0.5.
                const double dy = double(m.y - p.gesture_at[1]);
                if (l.power_bar.h > 0 && std::isfinite(dy)) {
                    p.power = std::clamp(p.gesture_power + dy / l.power_bar.h, 0.0, 1.0);
                } else {
                    p.power = p.gesture_power;
                }
                // Four units of travel arm the shot, and it stays armed even if the pointer
                // returns.
                if (std::abs(dy) >= 4) p.gesture_moved = true;
            }
            break;
        case Play::Spin: {
            float vx = (m.x - l.spin_at.x) / l.spin_r, vy = -(m.y - l.spin_at.y) / l.spin_r;
            const float n = std::sqrt(vx * vx + vy * vy);
            // Outside the disc the spin is pulled back to its rim, keeping the direction: (1.2,
            // 1.6) becomes (0.6, 0.8).
            if (n > 1) {
                vx /= n;
                vy /= n;
            }
            p.spin = {double(vx), double(vy)};
            break;
        }
        case Play::Lift: set_lift(p, l, m); break;
        case Play::Fine: {
            const float h = l.fine_strip.h;
            const float dy = m.y - p.gesture_at[1];
            if (!call_due(p) && h > 0 && std::isfinite(dy)) {
                const double dt = window::frame_time();
                if (dt > 0 && std::isfinite(dt)) {
                    // Speed is in strip heights per second. The smoothing rises faster than it
                    // falls: at a frame of 0.02 s a rising speed closes half the gap.
                    const float speed = std::min(float(std::abs(dy) / h / dt), 30.0f);
                    const float tau = speed > p.fine_speed ? 0.02f : 0.1f;
                    p.fine_speed += (speed - p.fine_speed) * float(dt) / (tau + float(dt));
                }
                // Up to speed 0.35 a full strip turns the cue by `fine`; faster drags turn more,
                // twice as much at 0.55. The cap is 45 degrees, or `fine` if that is larger.
                p.angle -= (dy / h) *
                           std::min(p.fine * (1 + 5 * std::max(double(p.fine_speed) - 0.35, 0.0)),
                                    std::max(p.fine, std::numbers::pi / 4));
            }
            // Each frame measures from the last one. Moving the anchor even when no turn was made
            // prevents a jump later.
            p.gesture_at[1] = m.y;
            break;
        }
        case Play::Place: {
            // Only the dragged position changes here; the rules judge it on release.
            const auto [x, y] = clamp_cue(tp.x, tp.y, p.game.in_hand == InHand::Kitchen, R);
            p.drag_cue = V2{x, y};
            break;
        }
        case Play::Move:
            // Until the pointer has travelled 0.3 of the font size, the press still counts as a
            // choice of ball.
            if (!p.gesture_moved &&
                std::hypot(m.x - p.gesture_at[0], m.y - p.gesture_at[1]) > 0.3f * l.font) {
                p.tray_drag = std::pair{p.gesture_ball, tp};
                p.gesture_moved = true;
            }
            if (p.gesture_moved && p.tray_drag) p.tray_drag->second = tp;
            break;
        default: break;
        }
    }

    if (input::mouse_released(input::Button::Left)) {
        switch (p.gesture) {
        case Play::Power:
            if (p.gesture_moved) {
                auto msg = p.shoot(now);
                if (msg)
                    emit(std::move(msg));
                else
                    p.power = 0;
            } else {
                // A press without enough travel cancels: the power returns to its value before the
                // press.
                p.power = p.gesture_power;
            }
            break;
        case Play::Place:
            if (p.drag_cue) {
                if (const auto allowed = p.game.can_place(*p.drag_cue); !allowed) {
                    p.drag_cue.reset();
                    p.status = text::error(pool_core::rules::Game::code_of(allowed.error()));
                } else {
                    // Raised before the callback runs, so a change the callback makes to it
                    // stands. While it is up, `aiming` blocks further input.
                    p.shot_sent = true;
                    emit(
                        pool_core::proto::ToServer{pool_core::proto::ToServer::Place{*p.drag_cue}});
                }
            }
            break;
        case Play::Move: practice_release(p, tp, on_table, R); break;
        default: break;
        }
        p.gesture = Play::None;
    }

    // Asked again because a placement above may just have closed the gate.
    if (aiming(p) && !call_due(p)) {
        // Left Shift makes the step eight times as large.
        const double step = (input::key_down(input::Key::LeftShift) ? 0.02 : 0.0025) * fine_k;
        // A held arrow turns one step a frame; every press of the frame counts
        // too, so a tap shorter than a frame still turns the cue.
        const auto steps = [](input::Key k) {
            int n = 0;
            for (const input::Stroke& s : input::strokes()) n += s.ch == 0 && s.key == k ? 1 : 0;
            // The larger of the two counts, not their sum, so a fresh press that is still held
            // turns one step, not two.
            return std::max(n, input::key_down(k) ? 1 : 0);
        };
        for (int i = steps(input::Key::Left); i > 0; --i) p.angle += step;
        for (int i = steps(input::Key::Right); i > 0; --i) p.angle -= step;
    }
    // Runs in each frame that passes the first gate, even without input; an empty result sends
    // nothing.
    emit(p.aim_update(now));
}

} // namespace pool_client
