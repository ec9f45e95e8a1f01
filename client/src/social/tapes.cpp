/*
 * Plays recorded games back and builds a sample recording. Theater feeds the tape's frames one by
 * one to a play::Play: create checks the tape, then step runs once a frame and starts the next
 * move when its wait is over, while control applies a button or key. The shared pos counts the
 * frames already started, so during an animation it points past the running move. sample_tape
 * plays a game with inputs computed from a counter and records its messages on a tape.
 */
#include "client/src/social/tapes.h"

#include "core/src/ladder.h"

#include "client/src/kit/text.h"
#include "core/src/ladder.h"
#include "core/src/shot.h"
#include "core/src/sim.h"
#include "core/src/table.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>

namespace pool_client::tapes {

namespace proto = pool_core::proto;
namespace rules = pool_core::rules;
namespace tape = pool_core::tape;
using pool_core::geom::V2;

namespace {

constexpr text::Row MOVE_OF = {"Ход {} из {}",    "Move {} of {}",  "第 {} 步，共 {} 步",
                               "Jugada {} de {}", "Coup {} sur {}", "الحركة {} من {}"};
constexpr const text::Row& WINS = text::rows::WINS;

} // namespace

play::Play Theater::watch(const rules::Game& g, double now) const {
    return play::Play::watching(names, g, 0, table, {}, flags, now);
}

std::optional<Theater> Theater::create(const tape::Tape& t, std::array<std::string, 2> names,
                                       std::array<std::string, 2> flags, double now) {
    auto frames = t.frames();
    auto end = t.end();
    if (!frames || !end || frames->empty()) return std::nullopt;
    // The list is evaluated in field order, so watching reads names and flags before they are
    // moved away.
    Theater th{play::Play::watching(names, t.start, 0, t.table, {}, flags, now),
               std::move(*frames),
               std::move(*end),
               std::move(names),
               std::move(flags),
               0,
               now + FIRST_WAIT,
               false,
               t.table};
    return th;
}

// Jumping builds a fresh Play from the game stored with the frame, so earlier moves need not be
// played through and a running animation is dropped.
std::size_t Theater::seek(std::size_t i, double now) {
    pos = std::min(i, frames.size());
    play = watch(pos < frames.size() ? frames[pos].game : end, now);
    next_at = now + SEEK_WAIT;
    return pos;
}

bool Theater::moving() const {
    return play.replay.has_value();
}

// The caller must have checked that pos is below frames.size(). The wait set here serves messages
// without an animation; step renews it while one runs.
void Theater::play_next(double now) {
    play.on_msg(frames[pos].msg, now);
    ++pos;
    next_at = now + MOVE_WAIT;
}

void Theater::step(double dt, double now) {
    play.advance(dt, now);
    // Pushing next_at along during the animation makes the wait count from its end: last seen
    // moving at 10.0, the next move starts from 10.8. A pause holds back new moves, not the
    // running one.
    if (moving())
        next_at = now + MOVE_WAIT;
    else if (!paused && now >= next_at && pos < frames.size())
        play_next(now);
}

bool Theater::control(Control c, double now) {
    switch (c) {
    case Control::Close: return true;
    // While frame 3 is animated pos is already 4, so Back returns to the start of that same move.
    case Control::Back: seek(pos == 0 ? 0 : pos - 1, now); break;
    case Control::Toggle:
        paused = !paused;
        if (!paused && pos >= frames.size() && !moving()) seek(0, now);
        break;
    case Control::Forward:
        // A running move is cut short to its result, since pos already points past it. Otherwise
        // one move starts, even when paused.
        if (moving())
            seek(pos, now);
        else if (pos < frames.size())
            play_next(now);
        break;
    }
    return false;
}

std::pair<std::string, bool> Theater::status() const {
    if (end.winner && pos >= frames.size() && !moving())
        return {text::fill(text::pick(WINS), {names[*end.winner & 1]}), true};
    const std::string at = std::to_string(std::max<std::size_t>(pos, 1));
    const std::string of = std::to_string(frames.size());
    return {text::fill(text::pick(MOVE_OF), {at, of}), false};
}

std::vector<Control> key_controls() {
    namespace w = pool_platform::input;
    std::vector<Control> out;
    for (const w::Stroke& s : w::strokes()) {
        if (s.ch != 0) continue;
        switch (s.key) {
        case w::Key::Escape: out.push_back(Control::Close); break;
        case w::Key::Left: out.push_back(Control::Back); break;
        case w::Key::Space: out.push_back(Control::Toggle); break;
        case w::Key::Right: out.push_back(Control::Forward); break;
        default: break;
        }
    }
    return out;
}

namespace {

bool legal(const rules::Game& g, V2 at, double r) {
    if (std::abs(at.x) > 127 - r || std::abs(at.y) > 63.5 - r) return false;
    for (std::size_t b = 1; b < g.balls.size(); ++b) {
        if (!g.balls[b]) continue;
        const double dx = g.balls[b]->x - at.x;
        const double dy = g.balls[b]->y - at.y;
        if (std::sqrt(dx * dx + dy * dy) < 2 * r) return false;
    }
    return true;
}

} // namespace

tape::Tape sample_tape(std::size_t n) {
    pool_core::ladder::Rules sw{};
    sw.call_last = true;
    rules::Game game = rules::Game::start(rules::Mode::Eight, 7, 0, sw);
    tape::Tape t;
    t.ver = tape::VERSION;
    t.table = 3;
    t.start = game;
    const double r = pool_core::table::ball_radius(game.rules.pockets);
    std::size_t recorded = 0;
    // Refused shots do not raise recorded, so the limit on i ends the loop if inputs keep failing.
    for (std::uint64_t i = 0; !game.winner && recorded < n && i < 400; ++i) {
        if (game.in_hand != rules::InHand::No && !game.breaking) {
            const bool anywhere = game.in_hand == rules::InHand::Anywhere;
            const std::array<std::pair<V2, bool>, 3> spots = {
                {{{-60, 10}, true}, {{-80, -20}, false}, {{-40, 30}, true}}};
            for (const auto& [at, needs_anywhere] : spots) {
                if (needs_anywhere && !anywhere) continue;
                if (!legal(game, at, r) || !game.place(at)) continue;
                t.heard(proto::ToClient{proto::Placed{at}});
                ++recorded;
                break;
            }
        }
        // A placement may have used up the allowance: with n 5 and four recorded, it makes five
        // and the shot is left out.
        if (recorded >= n) break;
        const double k = static_cast<double>(i);
        const double angle = std::sin((k + 1) * 0.83) * 3.1;
        // Power runs from 0.5 to 0.896; i = 0 gives 0.37 * 0.4 + 0.5 = 0.648.
        const double power = static_cast<double>((37 * i + 37) % 100) / 100 * 0.4 + 0.5;
        const auto spec = pool_core::shot::ShotSpec::from_input_on(angle, power, 0.1, -0.2,
                                                                   game.balls, game.breaking);
        if (!spec) continue;
        const rules::Target target = game.target(game.turn);
        const bool last = target.as<rules::Target::Eight>() ||
                          (game.mode == rules::Mode::Nine && target.as<rules::Target::Ball>() &&
                           target.as<rules::Target::Ball>()->ball == 9);
        std::optional<std::uint64_t> call;
        // With call_last set above, a pocket is named once the eight is the target. The number
        // cycles through 0 to 5; i = 7 gives 2.
        if (!game.breaking && (game.rules.call_all || (game.rules.call_last && last)))
            call = (i + 1) % 6;
        // Copied before apply changes the game, because the recorded shot carries the balls before
        // it and the game after it.
        const pool_core::geom::Slots before = game.balls;
        pool_core::sim::World world =
            pool_core::shot::simulate_on(game.rules.pockets, before, *spec);
        rules::Verdict verdict = game.apply(
            world.positions(), world.events,
            call ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*call)) : std::nullopt);
        t.heard(proto::ToClient{proto::Shot{before, *spec, call, std::move(verdict), game}});
        ++recorded;
    }
    return t;
}

} // namespace pool_client::tapes
