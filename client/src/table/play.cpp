/*
 * Keeps the client's state of one table: it turns aim into shots, plays them through the
 * simulation and brings the result in line with the server. Messages enter through on_msg and
 * reach apply_msg, which acts on them or queues table changes in held while a replay rolls. shoot
 * starts a local prediction, confirm attaches the server's answer to it, and start_replay plays a
 * shot known from the server. advance moves time forward and, once the balls rest, calls settle,
 * which adopts the new game and then releases the held messages.
 */
#include "client/src/table/play.h"
#include "platform/src/log.h"

#include "client/src/kit/text.h"
#include "core/src/ladder.h"
#include "core/src/table.h"
#include "core/src/trends.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <type_traits>

namespace pool_client::play {

namespace {

using pool_core::rules::Mode;
using pool_core::sim::Event;
using pool_core::sim::World;
namespace proto = pool_core::proto;

constexpr double PI = std::numbers::pi;
constexpr std::array<V2, 6> POCKET_POINTS = {
    V2{-130.8, 67.3},  V2{0.0, 72.0},  V2{130.8, 67.3},
    V2{-130.8, -67.3}, V2{0.0, -72.0}, V2{130.8, -67.3},
};

namespace words {

// Names go into status texts in hot-seat play only; otherwise the texts are worded from the seat
// alone.
std::optional<text::Names> names_of(const std::array<std::string, 2>& n, bool hot_seat) {
    if (!hot_seat) return std::nullopt;
    return text::Names{n[0], n[1]};
}

} // namespace words

// The assert catches a bad seat in debug builds; with asserts off the mask still yields 0 or 1, so
// 3 becomes 1.
std::uint8_t seat_bit(std::uint8_t s) {
    assert(s < 2);
    return s & 1;
}

// The reader refuses seats outside 0 and 1 and hands outside 0-2; should one
// come through anyway it never indexes an array.
Game guarded(Game g) {
    g.turn = seat_bit(g.turn);
    if (g.winner) g.winner = seat_bit(*g.winner);
    assert(static_cast<std::uint8_t>(g.in_hand) <= 2);
    return g;
}

// Saturates instead of truncating, since a plain cast would turn 256 into pocket 0.
std::optional<std::uint8_t> pocket_of(std::optional<std::uint64_t> call) {
    if (!call) return std::nullopt;
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(*call, 255));
}

// Loudness of the cue hit: at least 0.15, full from a speed of 780, with a 0.6 power between so
// that soft shots stay audible. A speed of 195 gives 0.25 to the power 0.6, about 0.44.
float strike_gain_of(double speed) {
    if (speed < 4.0) return 0.15f;
    return std::max(static_cast<float>(std::pow(std::min(speed / 780.0, 1.0), 0.6)), 0.15f);
}

// Brings an angle difference into the range above -PI up to and including PI. fmod keeps the sign
// of its argument, hence the correction for negative values. For 1.5 PI it gives -0.5 PI, the
// shorter way round.
double wrap(double d) {
    double m = std::fmod(d + PI, 2.0 * PI);
    if (m < 0.0) m += 2.0 * PI;
    const double r = m - PI;
    return r == -PI ? PI : r;
}

double dist(V2 a, V2 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

void log_line(const std::string& s) {
    if (LOG) pool_platform::log::line(s);
}

// Merges several lambdas into one visitor for std::visit. In apply_msg the closing generic lambda
// takes the kinds without a handler, so a newly added message kind compiles and is silently
// ignored until it gets one.
template <class... F> struct overload : F... { using F::operator()...; };
template <class... F> overload(F...) -> overload<F...>;

std::vector<Hit> table_hits(std::span<const Event> events, bool kids) {
    return sound::hits(events, kids);
}

} // namespace

double radius_of(Pockets pockets) {
    return pool_core::table::ball_radius(pockets);
}

// Tells whether the rack of this game includes the ball; slot 0, the cue ball, does not count. The
// reduced eight-ball rack is 1-4, 8 and 9-12, which makes the nine that object_balls reports, so
// the two must change together.
bool racked(const Game& g, std::size_t ball) {
    if (ball < 1 || ball > 15) return false;
    if (g.mode == Mode::Nine) return ball <= 9;
    if (g.rules.few) return ball <= 4 || (ball >= 8 && ball <= 12);
    return true;
}

std::size_t object_balls(const Game& g) {
    return g.mode == Mode::Nine || g.rules.few ? 9 : 15;
}

// Seconds the cue needs to reach the ball, growing with the pull-back. Full power pulls 29.5 and
// takes 0.16 s; half power pulls 15.5 and takes about 0.108 s. Playback holds the balls until this
// time has passed.
double Stroke::duration() const {
    return std::min(pull / 29.5, 1.0) * 0.11 + 0.05;
}

// ---- construction ----

Play Play::create(std::uint8_t seat, std::array<std::string, 2> names, Game game, double now,
                  std::uint64_t turn_ms) {
    Play p;
    p.seat = seat_bit(seat);
    p.names = std::move(names);
    p.game = std::move(game);
    p.status = p.game.turn == p.seat ? text::break_line(std::nullopt)
                                     : text::turn_as(p.seat, p.game, std::nullopt);
    // One orientation and one squash per ball slot; later code checks these sizes before indexing
    // them.
    p.spins.assign(p.game.balls.size(), fx::IDENTITY);
    p.squash.assign(p.game.balls.size(), fx::Squash{});
    p.rack.count = object_balls(p.game);
    p.clock_s = static_cast<double>(turn_ms) / 1000.0;
    p.aim_since = now;
    p.clock_start = now;
    p.chat = chat::Chat::fresh(text::current() == text::Lang::Ru);
    return p;
}

// Rebuilds a match from a Resumed message and returns nothing for any other kind. create makes the
// base state, then the same message goes through on_msg, which fills in what is not copied here,
// such as avatars and the time left on the clock.
std::optional<Play> Play::back(ToClient msg, double fine, double swing, bool power_tap,
                               double now) {
    const auto* r = std::get_if<proto::Resumed>(&msg.kind);
    if (!r) return std::nullopt;
    Play p = create(r->seat, r->names, r->game, now, r->turn_ms);
    p.fine = fine;
    p.swing = swing;
    p.power_tap = power_tap;
    p.stake = r->stake;
    p.table = r->table;
    p.gear = r->gear;
    // Has to come last: r points into msg, which is moved away here.
    p.on_msg(std::move(msg), now);
    return p;
}

// Starts from seat 0 as a neutral viewpoint; the spectator flag is what blocks acting. The game is
// passed to create as a copy because set_table consumes it afterwards to fill the rack.
Play Play::watching(std::array<std::string, 2> names, Game game, std::uint64_t turn_ms,
                    std::uint8_t table, std::array<std::int32_t, 2> ratings,
                    std::array<std::string, 2> flags, double now) {
    Play p = create(0, std::move(names), game, now, turn_ms);
    p.spectator = true;
    p.table = table;
    p.ratings = ratings;
    p.flags = std::move(flags);
    p.status.clear();
    p.set_table(std::move(game), now);
    return p;
}

// ---- table replacement ----

void Play::clear_turn_aim() {
    shot_sent = false;
    rival_aim.reset();
    rival_call.reset();
    drag_cue.reset();
    call.reset();
    sent_call.reset();
    power = 0.0;
}

void Play::end_rewatch() {
    // Without a rewatch this must change nothing, or a live stroke would be wiped by callers that
    // invoke it as a precaution.
    if (!rewatch) return;
    spins = std::move(rewatch->saved_spins);
    stroke = Stroke{};
    rewatch.reset();
}

// Replaces the game and drops the aim, placement and call state tied to the old one. It does not
// touch replay, sinks or held; a caller that replaces those too, as Resumed does, clears them
// first.
void Play::set_table(Game g, double now) {
    end_rewatch();
    game = guarded(std::move(g));
    // Runs after the new game is in place, since it compares the rack with game.balls.
    sync_rack();
    stroke = Stroke{};
    shot_sent = false;
    drag_cue.reset();
    glide.reset();
    cue_swing.reset();
    rival_aim.reset();
    rival_call.reset();
    call.reset();
    sent_call.reset();
    power = 0.0;
    aim_since = now;
    clock_start = now;
}

// Starts a fresh eight-ball table with default rules from the given balls, with seat 0 to play and
// the break still ahead. Balls still falling and their marks are dropped so that none of them ends
// up on the new table's rack.
void Play::put_table(const Slots& b) {
    game.balls = b;
    game.winner.reset();
    game.shots = 0;
    game.last_in = {};
    game.rules = pool_core::ladder::Rules{};
    game.groups.reset();
    game.breaking = true;
    game.mode = Mode::Eight;
    game.in_hand = pool_core::rules::InHand::No;
    game.turn = 0;
    replay.reset();
    stroke = Stroke{};
    shot_sent = false;
    rival_aim.reset();
    rival_call.reset();
    drag_cue.reset();
    call.reset();
    sent_call.reset();
    tray_drag.reset();
    cue_swing.reset();
    power = 0.0;
    sinks.clear();
    lost.clear();
    gesture = None;
    spins.assign(16, fx::IDENTITY);
    last_pots.clear();
    // Minus infinity closes the four-second window in pots_shown at once.
    last_pots_at = -std::numeric_limits<double>::infinity();
}

void Play::set_layout(std::vector<std::optional<V2>> slots) {
    // A short list is padded with empty slots and a longer one is cut, so the copy below fills
    // exactly the 16 slots.
    slots.resize(16);
    Slots b{};
    std::copy(slots.begin(), slots.end(), b.begin());
    // A layout without a cue ball gets one at the nearest free spot to x = -63.5 on the long axis.
    if (!b[0]) b[0] = free_spot(b, 0, V2{-63.5, 0.0}, radius());
    undo.clear();
    put_table(b);
}

// Brings the rack in line with the balls missing from the game, without disturbing those already
// on it. Practice keeps no rack.
void Play::sync_rack() {
    if (practice) return;
    std::vector<std::uint8_t> off;
    for (std::uint8_t b = 1; b < game.balls.size(); ++b)
        if (racked(game, b) && !game.balls[b]) off.push_back(b);
    auto falling = [&](std::uint8_t b) {
        return std::any_of(sinks.begin(), sinks.end(),
                           [&](const fx::Sink& s) { return s.ball == b; });
    };
    // A ball still dropping into a pocket may already be on its way to the rack, so it counts as
    // belonging there.
    auto keep = [&](std::uint8_t b) {
        return std::find(off.begin(), off.end(), b) != off.end() || falling(b);
    };
    const std::size_t want = object_balls(game);
    // A changed ball count means a different kind of rack, so its old contents are thrown away
    // rather than merged.
    if (rack.count == want) {
        std::erase_if(rack.under, [&](const fx::Rack::Under& u) { return !keep(u.ball); });
        std::erase_if(rack.items, [&](const fx::Rack::Item& i) { return !keep(i.ball); });
    } else {
        rack.under.clear();
        rack.items.clear();
        rack.knocks.clear();
        rack.count = want;
    }
    for (std::uint8_t b : off) {
        // Falling balls are left out here because step_effects hands them over when their drop
        // ends; adding them now would show them twice.
        if (falling(b) || rack.holds(b)) continue;
        rack.items.push_back(fx::Rack::Item{
            fx::IDENTITY, b, static_cast<double>(rack.items.size()) + 0.5, 0.0, V2{}});
    }
}

// ---- queries ----

bool Play::decided() const {
    if (game.winner || end != END_NONE) return true;
    // Only the server's answer counts here; a prediction still waiting for it decides nothing.
    if (replay && replay->server && replay->server->second.winner) return true;
    // A deciding shot or time-out may wait behind the shot still rolling.
    return std::any_of(held.begin(), held.end(), [](const ToClient& m) {
        if (const auto* s = std::get_if<proto::Shot>(&m.kind)) return s->game.winner.has_value();
        const auto* t = std::get_if<proto::Timeout>(&m.kind);
        return t && t->game.winner;
    });
}

// Positions as they should be drawn, by priority: a rewatch, then a rolling shot, then the game's
// own balls. On the last, a dragged cue ball replaces the stored one and a glide replaces both.
Slots Play::balls() const {
    if (rewatch) return rewatch->world.positions();
    if (replay) return replay->world.positions();
    Slots b = game.balls;
    if (drag_cue) b[0] = drag_cue;
    if (glide) {
        const double a = std::clamp(glide->elapsed / glide->duration, 0.0, 1.0);
        // Smoothstep easing: a quarter of the way through the time, the ball has covered about
        // 0.16 of the distance.
        const double s = (3.0 - 2.0 * a) * a * a;
        b[0] = V2{glide->from.x + s * (glide->to.x - glide->from.x),
                  glide->from.y + s * (glide->to.y - glide->from.y)};
    }
    return b;
}

double Play::radius() const {
    return radius_of(game.rules.pockets);
}

pool_core::guide::Guide Play::guide(double aim) const {
    const Slots b = balls();
    return pool_core::guide::guide(b, 0, V2::of_angle(aim), radius());
}

// The common gate for acting on the table: own turn in an undecided match, with no shot sent,
// rolling or being rewatched, and the link up. Aiming, calling and shooting depend on it.
bool Play::may_act() const {
    return game.turn == seat && !game.winner && end == END_NONE && !spectator && !replay &&
           !rewatch && !shot_sent && !link_down;
}

bool Play::in_hand() const {
    return may_act() && game.in_hand != pool_core::rules::InHand::No;
}

bool Play::calling() const {
    return may_act() && game.calls(seat);
}

// A replay without a server answer is one that shoot started by itself.
bool Play::own_predicted() const {
    return replay && !replay->server;
}

// The cue's drawn angle while it swings towards angle. wrap makes it take the shorter way: from
// 350 to 10 degrees it turns by 20, and at half time the cubic ease-out has it at 367.5, not back
// near 50.
double Play::shown_angle() const {
    if (!cue_swing) return angle;
    const double u = std::clamp(cue_swing->elapsed / cue_swing->duration, 0.0, 1.0);
    const double k = 1.0 - (1.0 - u) * (1.0 - u) * (1.0 - u);
    return cue_swing->from + k * wrap(angle - cue_swing->from);
}

// The pocket that will go out with the shot. One forced by the rules beats the player's choice,
// and nothing comes back when no call is needed; call_due tells that case from a call still
// missing.
std::optional<std::uint8_t> Play::effective_call() const {
    if (!game.calls(seat)) return std::nullopt;
    if (auto f = game.forced_call(seat)) return f;
    return call;
}

bool Play::call_due() const {
    return game.calls(seat) && !effective_call();
}

// ---- messages ----

void Play::on_msg(ToClient msg, double now) {
    apply_msg(std::move(msg), now, true);
}

// Takes back a predicted shot. The game itself is not changed until settle, so dropping the replay
// puts the balls back. sinks must be emptied before sync_rack, or balls that fell in the
// prediction would still count as falling and could stay on the rack.
void Play::drop_prediction() {
    replay.reset();
    stroke = Stroke{};
    sinks.clear();
    sync_rack();
}

// fresh is false for a message released from held: the tape heard it on arrival and must not
// record it twice.
void Play::apply_msg(ToClient msg, double now, bool fresh) {
    // The chat group: never recorded, never held.
    if (auto* c = std::get_if<proto::Chat>(&msg.kind)) {
        if (pool_core::trends::secret(c->text)) trends.start_egg(now);
        chat.heard(c->seat, seat, c->sticker, std::move(c->text), now);
        return;
    }
    if (const auto* w = std::get_if<proto::ChatWait>(&msg.kind)) {
        chat.wait(w->text, w->ms, now);
        return;
    }
    if (std::holds_alternative<proto::Reported>(msg.kind)) {
        chat.reported = true;
        return;
    }
    // Refused chat lines return here, before the check below that treats an error as a refused
    // shot; otherwise a bad message would undo a rolling prediction.
    if (const auto* e = std::get_if<proto::Error>(&msg.kind)) {
        if (e->text == "bad_say") {
            chat.refused_line(std::string(text::err_bad_say()), now, chat.stickers_only);
            return;
        }
        if (e->text == "bad_sticker") return;
    }

    if (fresh && tape) tape->heard(msg);

    if (own_predicted()) {
        // While a prediction rolls, the next Shot is taken as the answer to it and bypasses the
        // queue.
        if (auto* s = std::get_if<proto::Shot>(&msg.kind)) {
            confirm(s->start, s->spec, s->call, std::move(s->verdict), std::move(s->game), now);
            return;
        }
        if (std::holds_alternative<proto::Timeout>(msg.kind) ||
            std::holds_alternative<proto::Gone>(msg.kind) ||
            std::holds_alternative<proto::Error>(msg.kind)) {
            log_line("удар не принят сервером — шары на место");
            drop_prediction();
        }
    }

    // Read after the block above, so a message that just dropped the prediction is handled now
    // instead of being queued.
    const bool rolling = replay.has_value();
    // These kinds would change the table or its effects under a shot still rolling. Other kinds,
    // such as Aim, Away or Resumed, take effect at once.
    const bool holdable = std::holds_alternative<proto::Placed>(msg.kind) ||
                          std::holds_alternative<proto::Shot>(msg.kind) ||
                          std::holds_alternative<proto::Trend>(msg.kind) ||
                          std::holds_alternative<proto::Timeout>(msg.kind);
    if (rolling && holdable) {
        held.push_back(std::move(msg));
        return;
    }

    std::visit(
        overload{
            [&](proto::Resumed& r) {
                tape.reset();
                seat = seat_bit(r.seat);
                names = r.names;
                flags = r.flags;
                avatars = r.avatars;
                gear = r.gear;
                chat.muted = r.muted;
                // Playback and queued messages belong to the state being replaced. They go before
                // set_table, so that its sync_rack sees no falling balls and puts the missing ones
                // straight on the rack.
                replay.reset();
                stroke = Stroke{};
                sinks.clear();
                held.clear();
                link_down = false;
                set_table(std::move(r.game), now);
                clock_s = static_cast<double>(r.turn_ms) / 1000.0;
                // The test guards the unsigned subtraction against wrapping. With 30000 ms per
                // turn and 12000 left, the clock is set 18 s back; this has to follow set_table,
                // which restarts it at now.
                const std::uint64_t used =
                    r.turn_ms > r.turn_left_ms ? r.turn_ms - r.turn_left_ms : 0;
                clock_start = now - static_cast<double>(used) / 1000.0;
                if (game.winner)
                    status = std::string(*game.winner == seat ? text::win() : text::lose());
                else
                    status = text::turn_as(seat, game, words::names_of(names, hot_seat));
            },
            [&](proto::Aim& a) {
                rival_aim = std::pair{a.angle, a.power};
                rival_call = pocket_of(a.call);
            },
            [&](proto::Placed& p) {
                // The player's own placement is already where it was dragged, so just other
                // placements are animated.
                const bool show = game.turn != seat || game.winner || end != END_NONE || spectator;
                // Taken before the glide is reset, so a new glide sets out from where the ball is
                // seen, even in the middle of an old one.
                const Slots shown = balls();
                glide.reset();
                if (shown[0] && show) {
                    const double d = dist(*shown[0], p.at);
                    if (d > 0.5)
                        glide = Glide{*shown[0], p.at, 0.0, std::min(d / 160.0 + 0.45, 1.3)};
                }
                game.balls[0] = p.at;
                drag_cue.reset();
                shot_sent = false;
            },
            [&](proto::Shot& s) {
                start_replay(s.start, s.spec, s.call, std::move(s.verdict), std::move(s.game), now);
            },
            [&](proto::Trend& t) { trends.heard(t.moves, t.six, t.aura, now); },
            [&](proto::Timeout& t) {
                sound::emit_in(Sfx::Foul, 0.0);
                // Whose time ran out must be read now, because set_table replaces game.turn.
                const bool mine = game.turn == seat;
                set_table(std::move(t.game), now);
                const std::string turn =
                    text::turn_as(seat, game, words::names_of(names, hot_seat));
                status = text::fill("{}. {}",
                                    {mine ? text::timeout_mine() : text::timeout_theirs(), turn});
            },
            [&](proto::Away& a) { rival_away_until = now + static_cast<double>(a.ms) / 1000.0; },
            [&](proto::Back&) {
                rival_away_until.reset();
                status = std::string(text::back_online());
            },
            [&](proto::Gone&) {
                end = END_LEFT;
                rival_away_until.reset();
                status = std::string(text::gone_win());
            },
            [&](proto::Error& e) {
                // Errors that arrive after the outcome is known leave the result and its status
                // text in place.
                if (decided()) return;
                if (shot_sent) stroke = Stroke{};
                shot_sent = false;
                drag_cue.reset();
                status = text::error(e.text);
                if (e.text == "replaced")
                    end = END_REPLACED;
                else if ((e.text == "bad_token" || e.text == "game_over") && link_down)
                    end = END_LOST;
            },
            [&](proto::Rival& r) {
                // The record is stored even after the match is decided, but the toasts are for a
                // match still going on.
                rival = RivalRecord{r.wins, r.losses, r.unrated};
                if (decided()) return;
                toasts.push_back(Note{text::h2h(names[(seat + 1) & 1], r.wins, r.losses), true});
                if (r.unrated)
                    toasts.push_back(
                        Note{std::string(friendly ? text::friendly_note() : text::unrated_note()),
                             false});
            },
            [](auto&) {},
        },
        msg.kind);
}

// ---- calls and shown lists ----

void Play::call_pocket(std::uint8_t pocket) {
    // A call is final for the turn: once one is set, or the rules force one, later taps are
    // ignored. Pockets run from 0 to 5.
    if (!calling() || pocket > 5) return;
    if (game.forced_call(seat) || call) return;
    call = pocket;
    auto hint = text::rule_hint(seat, game, true);
    status = hint ? std::move(*hint) : std::string(text::pocket_called());
}

// The called pocket to mark on the table, whoever is shooting. A rolling shot shows the call it
// was played with; otherwise it is the forced or chosen call of the side to play.
std::optional<std::uint8_t> Play::shown_call() const {
    if (replay) return replay->call;
    if (game.winner || end != END_NONE) return std::nullopt;
    if (game.turn == seat && !spectator) {
        if (!game.calls(seat)) return std::nullopt;
        if (auto f = game.forced_call(seat)) return f;
        return call;
    }
    if (!game.calls(game.turn)) return std::nullopt;
    if (auto f = game.forced_call(game.turn)) return f;
    return rival_call;
}

std::optional<std::vector<std::size_t>> Play::pots_shown(double now) const {
    if (practice || replay || game.winner || end != END_NONE) return std::nullopt;
    // For four seconds after a shot the list shows what that shot potted, even if that is nothing.
    // After that, eight-ball with groups still open lists the balls already down.
    if (now - last_pots_at < 4.0) return last_pots;
    if (game.mode != Mode::Eight || game.groups || game.breaking) return std::nullopt;
    // Slots the rack never filled are empty too, but no ball went down there.
    std::vector<std::size_t> down;
    for (std::size_t b = 1; b < game.balls.size(); ++b)
        if (racked(game, b) && !game.balls[b]) down.push_back(b);
    if (down.empty()) return std::nullopt;
    return down;
}

// ---- aim and shot ----

void Play::aim_at(double to) {
    // Read before angle changes, because shown_angle depends on it.
    const double shown = shown_angle();
    const double d = std::abs(wrap(to - shown));
    angle = to;
    // A quarter turn takes 0.25 s and a half turn 0.36 s, scaled by swing; a swing of 0 turns the
    // animation off. Changes up to about one degree jump, so fine aiming does not lag.
    const double duration = (std::min(d / PI, 1.0) * 0.22 + 0.14) * swing;
    if (d > 0.0175 && duration > 0.0)
        cue_swing = Swing{shown, 0.0, duration};
    else
        cue_swing.reset();
}

// Sends the aim as drawn, including the middle of a swing, at most once in 0.05 s and just when
// angle, power or call has changed. While a call is still missing nothing is sent.
std::optional<ToServer> Play::aim_update(double now) {
    const double shown = shown_angle();
    if (!may_act()) return std::nullopt;
    std::optional<std::uint8_t> c;
    if (game.calls(seat)) {
        c = effective_call();
        if (!c) return std::nullopt;
    }
    const bool changed = !(shown == sent_angle) || !(power == sent_power) || c != sent_call;
    if (!changed || now - sent_at < 0.05) return std::nullopt;
    sent_angle = shown;
    sent_power = power;
    sent_at = now;
    sent_call = c;
    return ToServer{ToServer::Aim{shown, power, c}};
}

// Validates the stroke, starts the cue and a local prediction at once, and returns the message for
// the server. The aim is kept until the answer arrives, while spin and lift are reset here. Power
// under 0.03 is no shot.
std::optional<ToServer> Play::shoot(double now) {
    if (!may_act() || power < 0.03) return std::nullopt;
    if (call_due()) {
        if (game.needs_call(seat))
            status = text::call_first(game.mode == Mode::Nine);
        else
            status = text::call_all();
        return std::nullopt;
    }
    const std::optional<std::uint8_t> c = effective_call();
    if (practice) {
        // Drops the oldest step when full, so the list stays within MAX_UNDO.
        if (undo.size() >= MAX_UNDO) undo.erase(undo.begin());
        undo.push_back(Undo{game.balls, angle, spin, lift, game.shots});
    }
    // From here may_act is false, which prevents a second shot before the answer.
    shot_sent = true;
    cue_swing.reset();
    if (game.balls[0])
        stroke = Stroke{Stroke::Pending, 0.0, angle, 28.0 * power + 1.5,
                        *game.balls[0],  now, lift,  seat};
    else
        stroke = Stroke{};
    std::optional<ShotSpec> spec =
        ShotSpec::from_input_on(angle, power, spin.x, spin.y, game.balls, game.breaking);
    if (spec) spec = spec->lifted(lift);
    // Without a valid spec there is no prediction, yet the message still goes out and the server's
    // Shot is then played by start_replay. server stays empty here, which is what marks the replay
    // as predicted.
    if (spec && game.balls[0]) {
        Replay r;
        r.call = c;
        r.world = pool_core::shot::begin_on(game.rules.pockets, game.balls, *spec);
        r.before = game;
        r.start = game.balls;
        r.spec = *spec;
        r.strike_gain = strike_gain_of(spec->speed);
        replay = std::move(r);
    }
    // Clamped to the 32-bit range, because converting a double outside it to the integer type is
    // undefined.
    const double ms = std::clamp((now - aim_since) * 1000.0, 0.0, 4294967295.0);
    ToServer msg{ToServer::Shoot{angle, power, spin, static_cast<std::uint32_t>(ms), c, lift}};
    spin = V2{};
    lift = 0.0;
    return msg;
}

// ---- shot playback ----

void Play::confirm(Slots start, ShotSpec spec, std::optional<std::uint64_t> c, Verdict verdict,
                   Game g, double now) {
    // Compares the inputs of the shot, not its outcome: the same balls, spec and call give the
    // same simulation, so the rolling replay may go on. Doubles are compared exactly. The outcome
    // is checked later, in settle.
    const bool same =
        replay && start == replay->start && spec == replay->spec && pocket_of(c) == replay->call;
    if (same) {
        if (stroke.state != Stroke::None)
            log_line("удар " + std::to_string(g.shots) + ": ответ сервера через " +
                     std::to_string(std::lround((now - stroke.start) * 1000.0)) +
                     " мс после удара");
        // With server set, advance may settle the replay when it finishes.
        replay->server = std::pair{std::move(verdict), guarded(std::move(g))};
        clear_turn_aim();
        return;
    }
    ++mismatches;
    log_line("удар " + std::to_string(g.shots) +
             ": свой расчёт удара разошёлся с сервером — бью по серверу");
    // The predicted shot differs from the server's, so it is undone and the server's is played
    // from its first tick.
    drop_prediction();
    shot_sent = false;
    start_replay(start, spec, c, std::move(verdict), std::move(g), now);
}

// Plays a shot that comes from the server with its verdict already known. The balls are taken from
// the server's start position, not from the local game, so a local difference cannot carry over
// into the replay.
void Play::start_replay(Slots start, ShotSpec spec, std::optional<std::uint64_t> c, Verdict verdict,
                        Game g, double now) {
    Game before = game;
    before.balls = start;
    end_rewatch();
    glide.reset();
    // If shoot already set the cue moving, that stroke goes on instead of starting over.
    if (!(shot_sent && stroke.state == Stroke::Pending)) {
        // The pull follows the rival's last shown power; with none known, 15.5 equals half power,
        // as 28 * 0.5 + 1.5.
        if (start[0])
            stroke = Stroke{Stroke::Pending,
                            0.0,
                            pool_core::geom::atan2(spec.dir.y, spec.dir.x),
                            rival_aim ? 28.0 * rival_aim->second + 1.5 : 15.5,
                            *start[0],
                            now,
                            spec.lift,
                            before.turn};
        else
            stroke = Stroke{};
    }
    Replay r;
    r.call = pocket_of(c);
    r.world = pool_core::shot::begin_on(before.rules.pockets, start, spec);
    r.server = std::pair{std::move(verdict), guarded(std::move(g))};
    r.before = std::move(before);
    r.start = start;
    r.spec = spec;
    r.strike_gain = strike_gain_of(spec.speed);
    replay = std::move(r);
    // Comes last because the stroke above still reads rival_aim.
    clear_turn_aim();
}

void Play::turn_spins(const World& w) {
    for (std::size_t i = 0; i < spins.size() && i < pool_core::sim::BALLS; ++i) {
        // A ball without spin keeps its orientation: skip it cheaply.
        if (w.wx[i] == 0.0 && w.wy[i] == 0.0 && w.wz[i] == 0.0) continue;
        if (!w.ball_active(i)) continue;
        // Rotates by one tick's share of the angular velocity. The x and y parts are negated, as
        // in the spin that step_shot stores in prev, so a ball keeps turning the same way when it
        // becomes a sink.
        spins[i] = fx::turn(spins[i], {static_cast<float>(-w.wx[i] * TICK_S),
                                       static_cast<float>(-w.wy[i] * TICK_S),
                                       static_cast<float>(w.wz[i] * TICK_S)});
    }
}

// Turns the events of the tick just made into effects. Positions and velocities of balls that left
// the table come from r.prev, the snapshot taken before that tick.
void Play::on_tick_events(std::size_t from, double now) {
    Replay& r = *replay;
    const World& w = r.world;
    const bool kids = r.before.rules.pockets == Pockets::Kids;
    // Dents a ball towards dir, by up to 0.42 from a speed of 450 upwards; at 112.5 it is about
    // 0.18. Contacts slower than 25 are ignored, and a weaker hit does not replace a stronger dent
    // that is still fading.
    auto squash_ball = [&](std::size_t b, V2 dir, double speed) {
        if (b >= squash.size() || speed < 25.0) return;
        const float a = static_cast<float>(0.42 * std::pow(std::min(speed / 450.0, 1.0), 0.6));
        if (squash[b].strength(now) > a) return;
        squash[b] = fx::Squash{dir, now, a, fx::Squash::Running};
    };
    for (std::size_t i = from; i < w.events.size(); ++i) {
        const Event& e = w.events[i];
        if (const auto* p = e.as<Event::Pot>()) {
            const Prev& pv = r.prev[p->ball];
            if (!pv.on_table) continue;
            const fx::Quat q = p->ball < spins.size() ? spins[p->ball] : fx::IDENTITY;
            sinks.push_back(fx::Sink::enter(pv.at, pv.vel, pv.spin, q,
                                            static_cast<std::uint8_t>(p->ball), p->pocket,
                                            r.before.rules.pockets));
            // The effect belongs to the player who shot, so it reads the turn from before the
            // shot. The cue ball gets no burst.
            const std::uint8_t effect = gear[r.before.turn & 1].pot;
            if (p->ball != 0 && effect >= 1 && effect <= 5)
                bursts.push_back(fx::Burst{fx::hole(r.before.rules.pockets, p->pocket).centre, now,
                                           static_cast<std::uint8_t>(p->ball), effect});
        } else if (const auto* l = e.as<Event::Lost>()) {
            if (!l->fell && r.prev[l->ball].on_table)
                lost.push_back(
                    fx::LostMark{r.prev[l->ball].at, static_cast<std::uint8_t>(l->ball), now});
        } else if (!kids) {
            continue;
        } else if (const auto* h = e.as<Event::Hit>()) {
            if (!w.ball_active(h->a) || !w.ball_active(h->b)) continue;
            const V2 pa{w.x[h->a], w.y[h->a]}, pb{w.x[h->b], w.y[h->b]};
            const double d = dist(pa, pb);
            // Centres that coincide give no direction and would divide by zero.
            if (d < 1e-9) continue;
            squash_ball(h->a, V2{(pb.x - pa.x) / d, (pb.y - pa.y) / d}, h->speed);
            squash_ball(h->b, V2{(pa.x - pb.x) / d, (pa.y - pb.y) / d}, h->speed);
        } else if (const auto* c = e.as<Event::Cushion>()) {
            if (c->rail) {
                // Outward direction of each rail: two along the top, one on the right, two along
                // the bottom and one on the left. A ball flattens against the rail it hits.
                static constexpr std::array<V2, 6> OUT = {V2{0, 1},  V2{0, 1},  V2{1, 0},
                                                          V2{0, -1}, V2{0, -1}, V2{-1, 0}};
                if (*c->rail < 6) squash_ball(c->ball, OUT[*c->rail], c->speed);
            } else {
                // A cushion contact without a rail number has no fixed direction, so the ball's
                // velocity before the tick is used.
                const V2 v = r.prev[c->ball].vel;
                const double n = std::sqrt(v.x * v.x + v.y * v.y);
                if (n >= 1e-9) squash_ball(c->ball, V2{v.x / n, v.y / n}, c->speed);
            }
        }
    }
}

void Play::step_effects(double dt, double now) {
    // Written as a negated comparison so that a mark with a NaN time is removed too instead of
    // staying for good.
    std::erase_if(trail, [&](const fx::TrailMark& m) { return !(now - m.time < fx::TRAIL_S); });
    std::erase_if(bursts, [&](const fx::Burst& b) { return !(now - b.start < fx::BURST_S); });
    std::erase_if(lost, [&](const fx::LostMark& m) { return !(now - m.time < fx::LOST_S); });
    if (dt > 0.0)
        for (fx::Sink& s : sinks) s.run(dt);
    // Hands finished balls to the rack before the erase below drops them; in the other order they
    // would vanish. The cue ball and practice balls do not go to the rack.
    for (const fx::Sink& s : sinks) {
        if (!s.done() || practice || s.ball == 0 || rack.holds(s.ball)) continue;
        rack.under.push_back(fx::Rack::Under{s.orientation, s.ball, fx::under_wait(s.pocket)});
    }
    std::erase_if(sinks, [](const fx::Sink& s) { return s.done(); });
    rack.step(dt);
    const bool kids = game.rules.pockets == Pockets::Kids;
    if (!kids)
        for (double g : rack.knocks)
            hits.push_back(
                Hit{static_cast<float>(std::max(std::pow(std::clamp(g, 0.0, 1.0), 0.6), 0.2)),
                    sound::Kind::Knock});
    // Cleared on the Kids table as well, where the knocks make no sound, so that they cannot pile
    // up.
    rack.knocks.clear();
}

// Replays the last shot for show in a World of its own, so the game, the rack and the pots stay as
// they are. The balls wait for the cue just as in step_shot.
void Play::step_rewatch(double dt, double now) {
    if (!rewatch) return;
    Rewatch& rw = *rewatch;
    if (stroke.state == Stroke::Pending) {
        if (now < stroke.start + stroke.duration()) return;
        stroke.state = Stroke::Struck;
        stroke.struck_at = now;
    }
    if (rw.strike_pending) {
        hits.push_back(Hit{rw.strike_gain, sound::Kind::Cue});
        rw.strike_pending = false;
    }
    if (!rw.ended_at) {
        // Time is paid out in whole ticks and the rest is kept for the next call. The cap keeps a
        // long pause from demanding a burst of ticks.
        rw.acc = std::min(rw.acc + dt, MAX_OWED_S);
        while (rw.acc >= TICK_S) {
            rw.acc -= TICK_S;
            if (!rw.world.tick()) {
                rw.ended_at = now;
                break;
            }
            turn_spins(rw.world);
        }
        const auto fresh = std::span<const Event>(rw.world.events).subspan(rw.events_done);
        for (const Hit& h : table_hits(fresh, rw.kids)) hits.push_back(h);
        // The final picture stays for half a second, then end_rewatch restores the orientations.
        rw.events_done = rw.world.events.size();
    } else if (now - *rw.ended_at >= 0.5) {
        end_rewatch();
    }
}

// Moves the live replay forward: the cue's travel first, then whole ticks of the simulation, then
// the trail, the cues and the sounds for the events that are new since the last call.
void Play::step_shot(double dt, double now) {
    Replay& r = *replay;
    if (r.strike_pending) {
        if (stroke.state == Stroke::Pending) {
            // The balls stay still until the cue has arrived. Without a pending stroke the strike
            // counts as made at once.
            if (now < stroke.start + stroke.duration()) return;
            stroke.state = Stroke::Struck;
            stroke.struck_at = now;
            log_line("удар " + std::to_string(r.before.shots + 1) + ": шары пошли через " +
                     std::to_string(std::lround((now - stroke.start) * 1000.0)) +
                     " мс после начала хода кия");
        }
        hits.push_back(Hit{r.strike_gain, sound::Kind::Cue});
        r.strike_pending = false;
        // The tip flattens the cue ball on the side it strikes, opposite to the shot's direction.
        if (r.before.rules.pockets == Pockets::Kids && !squash.empty() && r.spec.speed >= 25.0) {
            const float a =
                static_cast<float>(0.42 * std::pow(std::min(r.spec.speed / 450.0, 1.0), 0.6));
            if (!(squash[0].strength(now) > a))
                squash[0] =
                    fx::Squash{V2{-r.spec.dir.x, -r.spec.dir.y}, now, a, fx::Squash::Running};
        }
    }
    World& w = r.world;
    if (!r.finished) {
        r.acc = std::min(r.acc + dt, MAX_OWED_S);
        while (r.acc >= TICK_S) {
            r.acc -= TICK_S;
            // Taken before every tick: afterwards a potted ball is gone from the table, and its
            // last position, velocity and spin are needed for the drop.
            for (std::size_t i = 0; i < pool_core::sim::BALLS; ++i)
                r.prev[i] = Prev{w.on_table[i],
                                 V2{w.x[i], w.y[i]},
                                 V2{w.vx[i], w.vy[i]},
                                 {-w.wx[i], -w.wy[i], w.wz[i]}};
            const std::size_t before = w.events.size();
            const bool running = w.tick();
            // Comes before the stop check, so that events of the very last tick are handled too.
            on_tick_events(before, now);
            if (!running) {
                r.finished = true;
                break;
            }
            turn_spins(w);
        }
    }

    // The cue ball's trail.
    const std::uint8_t kind = gear[r.before.turn & 1].trail;
    if (w.ball_active(0) && kind >= 1 && kind <= 5) {
        const V2 p{w.x[0], w.y[0]};
        // A jump of more than 120 or a gap of more than 0.3 s starts a new trail instead of
        // drawing a line across the table.
        if (trail_last && dist(p, trail_last->first) <= 120.0 && now - trail_last->second <= 0.3) {
            const V2 last = trail_last->first;
            const double t0 = trail_last->second;
            const double d = dist(p, last);
            if (d >= 1.8) {
                // Marks are 1.8 apart whatever the frame rate. Having moved 5 since the last mark,
                // the ball leaves marks at 1.8 and 3.6; trail_last stays at the second, so the
                // remaining 1.4 counts towards the next one. Their times are interpolated too, so
                // they fade evenly.
                const auto n = static_cast<std::size_t>(std::floor(d / 1.8));
                for (std::size_t k = 1; k <= n; ++k) {
                    const double f = 1.8 * static_cast<double>(k) / d;
                    const V2 at{last.x + (p.x - last.x) * f, last.y + (p.y - last.y) * f};
                    const double t = t0 + (now - t0) * f;
                    trail.push_back(fx::TrailMark{at, t, kind});
                    trail_last = std::pair{at, t};
                }
            }
        } else {
            trail.push_back(fx::TrailMark{p, now, kind});
            trail_last = std::pair{p, now};
        }
    } else {
        trail_last.reset();
    }

    // New events: the 8-ball cue, the required-rail flash, the table sounds.
    const auto events = std::span<const Event>(w.events);
    const auto fresh = events.subspan(r.events_done);
    // Sounds once per shot, at the moment the 8 drops, not when the balls come to rest.
    if (r.before.mode == Mode::Eight && !r.eight_cued) {
        const bool eight = std::any_of(fresh.begin(), fresh.end(), [](const Event& e) {
            const auto* p = e.as<Event::Pot>();
            return p && p->ball == 8;
        });
        if (eight) {
            r.eight_cued = true;
            std::optional<std::uint8_t> winner;
            if (r.server) {
                winner = r.server->second.winner;
            } else {
                // With no server answer yet, the rules are tried on a copy with the events so far,
                // to tell a winning 8 from a losing one.
                Game trial = r.before;
                trial.apply(w.positions(), events, r.call);
                winner = trial.winner;
            }
            if (winner)
                sound::emit_in(*winner == r.before.turn ? Sfx::EightWin : Sfx::EightLose, 0.0);
        }
    }
    // Finds the first contact with a required rail before the target ball drops. Bit n of the mask
    // stands for rail n, so rail 3 is tested with 8.
    if (auto rails = r.before.required_rails(r.before.turn, r.call)) {
        const std::size_t target = r.before.mode == Mode::Eight ? 8 : 9;
        std::size_t stop = events.size();
        for (std::size_t i = 0; i < events.size(); ++i) {
            const auto* p = events[i].as<Event::Pot>();
            if (p && p->ball == target) {
                stop = i;
                break;
            }
        }
        // The scan starts from the first event each time, but flashes just for a contact that is
        // new in this call. Breaking at the first match keeps later contacts of the same shot from
        // flashing again.
        for (std::size_t i = 0; i < stop; ++i) {
            const auto* c = events[i].as<Event::Cushion>();
            if (!c || !c->rail) continue;
            // The target's own contact counts, and so does the cue ball's unless the rules ask for
            // the target ball's own bank.
            const bool whose =
                c->ball == target ||
                (r.before.rules.bank != pool_core::ladder::Bank::Own && c->ball == 0);
            if (!whose || !(*c->rail < 8 && (*rails & (1u << *c->rail)) != 0)) continue;
            if (i >= r.events_done) {
                rail_flash = std::pair{*c->rail, now};
                sound::emit_in(Sfx::Bank, 0.0);
            }
            break;
        }
    }
    for (const Hit& h : table_hits(fresh, r.before.rules.pockets == Pockets::Kids))
        hits.push_back(h);
    r.events_done = events.size();
}

// Ends a finished shot. Outside practice r.server must be set, which advance checks before
// calling.
void Play::settle(double now) {
    Replay r = std::move(*replay);
    // Cleared first, so that the code below and release_held no longer see a rolling shot.
    replay.reset();
    last_shot = LastShot{r.start, r.spec, r.before.rules.pockets, r.before.turn};
    const World& w = r.world;
    if (practice) {
        std::vector<std::size_t> potted;
        for (const Event& e : w.events)
            if (const auto* p = e.as<Event::Pot>()) potted.push_back(p->ball);
        Slots slots = w.positions();
        // A cue ball potted in practice comes back at the nearest free spot to its usual place; if
        // there is none, the slot stays empty.
        if (!slots[0])
            if (auto spot = free_spot(slots, 0, V2{-63.5, 0.0}, radius_of(r.before.rules.pockets)))
                slots[0] = spot;
        game.balls = slots;
        game.shots += 1;
        last_pots = std::move(potted);
        last_pots_at = now;
        ++shots_done;
        aim_since = now;
        clear_turn_aim();
        return;
    }
    // Applies the rules locally just to compare. Whatever the comparison says, the server's game
    // and verdict are the ones adopted; a difference is counted and logged.
    Game local = r.before;
    const Verdict verdict = local.apply(w.positions(), w.events, r.call);
    auto& [server_verdict, server_game] = *r.server;
    if (local == server_game && verdict == server_verdict) {
        log_line("сверка удара " + std::to_string(server_game.shots) + ": совпало бит в бит");
    } else {
        ++mismatches;
        log_line("сверка удара " + std::to_string(server_game.shots) +
                 ": РАСХОЖДЕНИЕ с сервером — встаю по серверу");
    }
    game = std::move(server_game);
    sync_rack();
    if (hot_seat) {
        // In hot-seat play the seat follows the player to move, or the winner once there is one,
        // so the shared screen speaks to the right person.
        seat = game.winner ? *game.winner & 1 : game.turn & 1;
        const std::uint8_t told =
            server_verdict.winner ? *server_verdict.winner & 1 : game.turn & 1;
        status = text::verdict_as(server_verdict, told, game, words::names_of(names, true));
    } else {
        status = text::verdict_as(server_verdict, seat, game, std::nullopt);
    }
    if (server_verdict.foul) sound::emit_in(Sfx::Foul, 0.0);
    last_pots = server_verdict.potted;
    last_pots_at = now;
    ++shots_done;
    clock_start = now;
    if (game.turn == seat && !game.winner && end == END_NONE && !spectator) aim_since = now;
    // Comes last: a held Shot starts a new replay from game, which must already be the settled
    // one.
    release_held(now);
}

// Applies queued messages in order of arrival until one starts another replay; the rest then wait
// for that shot to settle.
void Play::release_held(double now) {
    while (!replay && !held.empty()) {
        ToClient m = std::move(held.front());
        held.pop_front();
        apply_msg(std::move(m), now, false);
    }
}

// Advances by dt and returns true just on the call in which a shot settles.
bool Play::advance(double dt, double now) {
    step_effects(dt, now);
    if (glide) {
        glide->elapsed += dt;
        if (glide->elapsed >= glide->duration) glide.reset();
    }
    if (cue_swing) {
        cue_swing->elapsed += dt;
        if (cue_swing->elapsed >= cue_swing->duration) cue_swing.reset();
    }
    // Once the match is over a rewatch is cut short, so that it cannot cover the final table.
    if (!game.winner && end == END_NONE)
        step_rewatch(dt, now);
    else
        end_rewatch();
    if (!replay) return false;
    step_shot(dt, now);
    if (!replay->finished) return false;
    // A prediction may finish before its answer comes; it then waits here with the balls at rest.
    if (!practice && !replay->server) return false;
    settle(now);
    return true;
}

// ---- aim aids ----

lines::Key Play::aim_key() const {
    lines::Key k;
    k.slots = game.balls;
    if (tray_drag && tray_drag->first < k.slots.size()) k.slots[tray_drag->first].reset();
    k.angle = shown_angle();
    // Before any power is chosen the prediction assumes full power, so the lines already show
    // while aiming.
    k.power = power < 0.03 ? 1.0 : power;
    k.spin = spin;
    k.lift = lift;
    k.noisy = game.breaking;
    k.pockets = game.rules.pockets;
    return k;
}

void Play::refresh_lines() {
    const bool allowed =
        (aim_aid || practice) && lines.enabled && !spectator && may_act() && !call_due();
    if (!allowed) {
        // An empty key marks the stored lines as out of date and forces a new computation when
        // they are allowed again.
        lines.key.reset();
        return;
    }
    const lines::Key k = aim_key();
    if (lines.key && *lines.key == k) return;
    lines.compute(k);
}

// Keeps at most one of the two predictions current: flight for a raised cue, rebound for a level
// one where the rules allow the full aim line and a full or half bounce line. Both keys are empty
// while a call is due or the player may not act.
void Play::refresh_flight() {
    if (spectator || !may_act()) {
        flight.key.reset();
        rebound.key.reset();
        return;
    }
    const bool due = call_due();
    const auto& rules = game.rules;
    lines::Key k = aim_key();
    if (lift > 0.0 && !due) {
        rebound.key.reset();
        if (!(flight.key && *flight.key == k)) flight.compute(k);
    } else if (!(lift > 0.0) && !due && rules.aim == pool_core::ladder::Line::Full &&
               (rules.bounce == pool_core::ladder::Line::Full ||
                rules.bounce == pool_core::ladder::Line::Half)) {
        flight.key.reset();
        // Rebound stores its key with this power, so setting it here makes the keys comparable;
        // otherwise each change of power would trigger a new simulation.
        k.power = lines::Rebound::POWER;
        if (!(rebound.key && *rebound.key == k)) rebound.compute(k);
    } else {
        flight.key.reset();
        rebound.key.reset();
    }
}

// ---- rewatch ----

bool Play::can_rewatch() const {
    return last_shot && game.turn == seat && !game.winner && end == END_NONE && !spectator &&
           !replay && !rewatch && !shot_sent && !link_down;
}

// Sets up the stored shot again from its own start position and table type, not from the current
// game. The present orientations are saved first, because the rewatch turns spins and end_rewatch
// puts them back.
void Play::start_rewatch(double now) {
    if (!can_rewatch()) return;
    const LastShot& s = *last_shot;
    World w = World::create(s.start, pool_core::sim::Params::of(s.pockets));
    w.strike_lifted(0, s.spec);
    if (s.start[0])
        stroke = Stroke{Stroke::Pending,
                        0.0,
                        pool_core::geom::atan2(s.spec.dir.y, s.spec.dir.x),
                        15.5,
                        *s.start[0],
                        now,
                        s.spec.lift,
                        s.seat};
    else
        stroke = Stroke{};
    gesture = None;
    Rewatch rw;
    rw.world = std::move(w);
    rw.saved_spins = spins;
    rw.strike_gain = strike_gain_of(s.spec.speed);
    rw.kids = s.pockets == Pockets::Kids;
    rewatch = std::move(rw);
}

// ---- placement helpers ----

std::optional<V2> free_spot(const Slots& slots, std::size_t ball, V2 want, double r) {
    const double lx = 127.0 - r, ly = 63.5 - r;
    auto on_cloth = [&](V2 p) { return std::abs(p.x) <= lx && std::abs(p.y) <= ly; };
    auto clear = [&](V2 p) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (i == ball || !slots[i]) continue;
            // Balls that just touch, exactly two radii apart, are allowed.
            if (dist(*slots[i], p) < 2.0 * r) return false;
        }
        return true;
    };
    const V2 c{std::clamp(want.x, -lx, lx), std::clamp(want.y, -ly, ly)};
    if (clear(c)) return c;
    // Rings are half a radius apart, and ring k has about 2 PI k points, 7 on the first and 13 on
    // the second, so neighbours on a ring are also about half a radius apart. The rings reach 254,
    // the full length of the cloth.
    const double s = r / 2.0;
    const auto rings = static_cast<std::size_t>(std::ceil(254.0 / s));
    for (std::size_t k = 1; k <= rings; ++k) {
        const double rad = static_cast<double>(k) * s;
        const auto n = static_cast<std::size_t>(std::ceil(2.0 * PI * static_cast<double>(k)));
        for (std::size_t j = 0; j < n; ++j) {
            const double a = 2.0 * PI * static_cast<double>(j) / static_cast<double>(n);
            const V2 p{c.x + rad * pool_core::geom::cos(a), c.y + rad * pool_core::geom::sin(a)};
            if (on_cloth(p) && clear(p)) return p;
        }
    }
    return std::nullopt;
}

// The ball nearest to from among those that are legal to hit first, or nothing if none is left. On
// equal distances the lower number wins, because a later ball has to be strictly closer.
std::optional<V2> aimed_ball(const Slots& slots, V2 from, const pool_core::rules::Target& target) {
    using T = pool_core::rules::Target;
    auto fits = [&](std::size_t n) {
        if (const auto* g = target.as<T::Group>()) {
            // The 8 belongs to neither group, so it is left out before solids and stripes are
            // split at 8.
            if (n == 8) return false;
            return g->group == pool_core::rules::Group::Solids ? n < 8 : n > 8;
        }
        if (target.as<T::Break>()) return true;
        if (target.as<T::Open>()) return n != 8;
        if (target.as<T::Eight>()) return n == 8;
        if (const auto* b = target.as<T::Ball>()) return n == b->ball;
        return false;
    };
    std::optional<std::size_t> best;
    double best_d = 0.0;
    for (std::size_t n = 1; n < slots.size() && n <= 15; ++n) {
        if (!slots[n] || !fits(n)) continue;
        const double d = dist(*slots[n], from);
        if (!best || std::strong_order(d, best_d) < 0) {
            best = n;
            best_d = d;
        }
    }
    if (!best) return std::nullopt;
    return slots[*best];
}

// ---- preview scenes ----

std::optional<Play> sample(std::string_view scene, std::uint8_t table_id) {
    using pool_core::rules::Group;
    using pool_core::rules::InHand;
    static constexpr std::array<std::string_view, 28> SCENES = {
        "rack",      "won",       "lost",      "won_h2h", "won_unrated", "six",     "chat",
        "menu",      "leave",     "trend",     "disco",   "groups",      "potting", "rewatch",
        "chat_type", "chat_talk", "chat_long", "pots",    "chat_pots",   "nine",    "call",
        "called",    "hand",      "dent",      "shade",   "mouth",       "spread",  "jump"};
    // An unknown scene name gives nothing, so a new scene has to be added to this list as well as
    // handled below.
    if (std::find(SCENES.begin(), SCENES.end(), scene) == SCENES.end()) return std::nullopt;
    auto is = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), scene) != names.end();
    };
    const bool nine = scene == "nine";
    const bool eight_id =
        table_id <= 19 || (table_id >= 30 && table_id <= 54) || (table_id >= 60 && table_id <= 66);
    const bool nine_id = (table_id >= 20 && table_id <= 29) || (table_id >= 55 && table_id <= 59);
    pool_core::ladder::Rules rules;
    // The table's own rules are used only if its id belongs to the scene's mode; any other id
    // falls back to default rules, with call_last set for eight-ball.
    if (nine ? nine_id : eight_id)
        rules = pool_core::ladder::rules_of(table_id);
    else
        rules.call_last = !nine;
    Game g = Game::start(nine ? Mode::Nine : Mode::Eight, 9, 0, rules);
    g.breaking = false;
    g.in_hand = InHand::No;
    if (!is({"rack", "nine", "pots", "chat_pots"}))
        g.groups = std::array{Group::Solids, Group::Stripes};
    const double r = radius_of(g.rules.pockets);
    auto remove = [&](std::initializer_list<std::size_t> balls) {
        for (std::size_t b : balls) g.balls[b].reset();
    };
    auto only = [&](std::initializer_list<std::pair<std::size_t, V2>> balls) {
        g.balls = {};
        for (const auto& [b, at] : balls) g.balls[b] = at;
    };
    const bool won = is({"won", "lost", "won_h2h", "won_unrated"});
    const bool spread = is({"six", "chat", "menu", "leave", "trend", "disco", "groups", "potting",
                            "rewatch", "chat_type", "chat_talk", "chat_long"});
    if (scene == "rack") g.breaking = true;
    if (won) {
        remove({1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14});
        g.winner = scene == "lost" ? 1 : 0;
    }
    if (spread) remove({2, 5, 10, 12, 14});
    if (scene == "potting") remove({9, 1});
    if (is({"pots", "chat_pots"})) remove({3, 11});
    if (nine) remove({1, 2, 4});
    if (is({"call", "called"})) {
        // Cue ball, 8 and pocket 2 lie on one 45-degree line: the 8 is 23.335 further along both
        // axes. This matches the angle of PI / 4 that "called" sets below.
        only({{0, V2{91.909, 28.409}},
              {8, V2{115.244, 51.744}},
              {9, V2{-100.0, -40.0}},
              {13, V2{-40.0, 30.0}}});
        g.last_in[static_cast<std::size_t>(Group::Solids)] = 2;
    }
    if (is({"hand", "dent", "shade"})) {
        // Places balls right against cushions and each other: 2, 3 and 4 form a triangle with
        // sides of two radii, and 0, 1, 5 and 9 each touch a rail.
        only({{0, V2{r - 127.0, 15.0}},
              {1, V2{-60.0, r - 63.5}},
              {2, V2{10.0, 0.0}},
              {3, V2{10.0 + 2.0 * r, 0.0}},
              {4, V2{10.0 + r, std::sqrt(3.0) * r}},
              {5, V2{127.0 - r, 30.0}},
              {9, V2{80.0, 63.5 - r}}});
        if (scene == "hand") g.in_hand = InHand::Anywhere;
    }
    if (scene == "mouth")
        only({{0, V2{-30.0, 0.0}},
              {9, V2{124.0, 59.5}},
              {10, V2{-124.0, 59.5}},
              {11, V2{124.0, -59.5}},
              {12, V2{-124.0, -59.5}},
              {14, V2{2.0, 62.5 - r}},
              {15, V2{-3.0, r - 62.5}}});
    if (scene == "spread")
        only({{0, V2{-80.0, -20.0}},
              {1, V2{-40.0, 35.0}},
              {3, V2{20.0, -40.0}},
              {4, V2{60.0, 10.0}},
              {6, V2{95.0, -45.0}},
              {7, V2{-100.0, 40.0}},
              {8, V2{70.0, -20.0}},
              {9, V2{-20.0, -10.0}},
              {11, V2{45.0, 45.0}},
              {13, V2{100.0, 30.0}},
              {15, V2{-60.0, -45.0}}});
    if (scene == "jump")
        only({{0, V2{-40.0, 0.0}}, {9, V2{-40.0 + 2.0 * r, 0.0}}, {1, V2{60.0, 10.0}}});

    Play p = Play::create(0, {"Marina", "Shark_77"}, g, 0.0, 30000);
    // create sets just the rack's ball count; this puts the removed balls on it.
    p.sync_rack();
    const std::string talk = "Красивый удар, сейчас отыграюсь!";
    if (won) p.trends.aura = {1250, -400};
    if (scene == "won_h2h") p.rival = RivalRecord{4, 3, false};
    if (scene == "won_unrated") p.rival = RivalRecord{4, 3, true};
    if (scene == "six") p.trends.heard({}, pool_core::trends::Six::Score, {670, 250}, 0.0);
    if (scene == "trend") {
        const std::array moves{pool_core::trends::Move::Double, pool_core::trends::Move::Bank};
        p.trends.heard(moves, std::nullopt, {550, -100}, 0.0);
    }
    if (scene == "disco") {
        p.chat.bubbles[0] = chat::Bubble::still("SIX SEVEEEN");
        p.trends.start_egg(0.0);
        p.trends.aura = {1250, -400};
    }
    if (is({"chat", "chat_type"})) p.chat.open = true;
    if (scene == "chat_type") {
        p.chat.typing = true;
        p.chat.typed = talk;
    }
    if (scene == "menu") p.menu_open = true;
    if (scene == "leave") p.confirm_open = true;
    if (scene == "potting")
        for (std::uint8_t b : {9, 1})
            if (!p.rack.holds(b))
                p.rack.items.push_back(fx::Rack::Item{
                    fx::IDENTITY, b, static_cast<double>(p.rack.items.size()) + 0.5, 0.0, V2{}});
    if (scene == "rewatch") {
        // start_rewatch needs a last shot, so one is made up from the scene's own balls; without a
        // valid spec the scene stays still.
        if (auto spec = ShotSpec::from_input_on(0.0, 0.6, 0.0, 0.0, p.game.balls, false)) {
            p.last_shot = LastShot{p.game.balls, *spec, p.game.rules.pockets, 0};
            p.start_rewatch(0.0);
        }
    }
    if (is({"chat_talk", "chat_pots"})) p.chat.bubbles[0] = chat::Bubble::still(talk);
    if (scene == "chat_long") {
        const std::string long_line =
            "Хороший матч, у тебя отличный глазомер, давай ещё одну партию, я хочу отыграться!!";
        p.chat.bubbles[0] = chat::Bubble::still(long_line);
        p.chat.bubbles[1] = chat::Bubble::still(long_line);
    }
    if (scene == "called") {
        p.call = 2;
        p.angle = PI / 4.0;
        p.power = 0.45;
    }
    if (scene == "hand") {
        // Carried with the placing gesture, as under the player's pointer.
        p.drag_cue = V2{10.0 + r, 4.0};
        p.gesture = Play::Place;
    }
    if (scene == "dent") {
        // Each direction points at what the ball touches in this layout: a cushion for 0, 1, 5 and
        // 9, a neighbouring ball for 2, 3 and 4. The strength equals the greatest dent that play
        // can produce.
        const std::array<std::pair<std::size_t, V2>, 7> dents = {
            std::pair{0, V2{-1, 0}}, std::pair{1, V2{0, -1}}, std::pair{2, V2{1, 0}},
            std::pair{3, V2{-1, 0}}, std::pair{4, V2{0, -1}}, std::pair{5, V2{1, 0}},
            std::pair{9, V2{0, 1}}};
        for (const auto& [b, dir] : dents)
            p.squash[b] = fx::Squash{dir, 0.0, 0.42f, fx::Squash::Held};
    }
    if (scene == "jump") {
        p.angle = 0.0;
        p.power = 0.6;
        p.lift = pool_core::shot::MAX_LIFT;
    }
    // Set at the end, so that the text reflects the groups, hand and winner given to the scene
    // above.
    p.status = text::turn_as(p.seat, p.game, std::nullopt);
    return p;
}

} // namespace pool_client::play
