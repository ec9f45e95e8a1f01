/*
 * Records a match as a list of inputs and plays that list back through the simulation and the
 * rules. Recording drops every outcome; replay starts from a copy of the starting game, carries
 * that one game from step to step, and pairs each step with the game before it and the message it
 * yields. The final state is read from the last pair, so asking for it costs a full replay.
 */
#include "core/src/tape.h"

#include "core/src/proto.h"
#include "core/src/sim.h"
#include "core/src/wire.h"

#include <limits>

namespace pool_core::tape {

namespace {

// A call beyond any pocket number stays an impossible pocket rather than
// wrapping onto a real one.
std::optional<std::uint8_t> pocket_call(std::optional<std::uint64_t> call) {
    if (!call) return std::nullopt;
    // A plain cast would turn a call of 256 into pocket 0; here it becomes 255.
    if (*call > std::numeric_limits<std::uint8_t>::max())
        return std::numeric_limits<std::uint8_t>::max();
    return static_cast<std::uint8_t>(*call);
}

} // namespace

void Tape::heard(const proto::ToClient& msg) {
    if (steps.size() >= MAX_STEPS) return;
    if (const auto* placed = std::get_if<proto::Placed>(&msg.kind)) {
        steps.push_back(Step::Place{placed->at});
    } else if (const auto* shot = std::get_if<proto::Shot>(&msg.kind)) {
        // The verdict and resulting game in the message are left out, because replay computes them
        // again.
        steps.push_back(Step::Shot{shot->spec, shot->call});
    } else if (std::holds_alternative<proto::Timeout>(msg.kind)) {
        steps.push_back(Step::TimeOut{});
    }
}

std::optional<std::vector<Frame>> Tape::frames() const {
    if (ver != VERSION || steps.size() > MAX_STEPS) return std::nullopt;
    rules::Game game = start;
    std::vector<Frame> out;
    out.reserve(steps.size());
    for (const Step& step : steps) {
        // Checked before each step, so there can be fewer frames than steps.
        if (game.winner) break;
        Frame frame{game, proto::ToClient{}};
        if (const auto* s = std::get_if<Step::Shot>(&step.kind)) {
            // Copied before the rules update the game, because the message carries both the layout
            // struck and the game that follows.
            const geom::Slots before = game.balls;
            sim::World world = shot::simulate_on(game.rules.pockets, before, s->spec);
            const geom::Slots rest = world.positions();
            rules::Verdict verdict = game.apply(rest, world.events, pocket_call(s->call));
            frame.msg = proto::Shot{before, s->spec, s->call, std::move(verdict), game};
        } else if (const auto* p = std::get_if<Step::Place>(&step.kind)) {
            if (!game.place(p->at)) return std::nullopt;
            frame.msg = proto::Placed{p->at};
        } else {
            // Flips the seat: 1 - 0 = 1 and 1 - 1 = 0.
            game.turn = static_cast<std::uint8_t>(1 - game.turn);
            if (game.breaking) {
                game.in_hand = rules::InHand::Kitchen;
                game.balls[0] = geom::V2{-63.5, 0.0};
            } else {
                game.in_hand = rules::InHand::Anywhere;
            }
            frame.msg = proto::Timeout{game};
        }
        out.push_back(std::move(frame));
    }
    return out;
}

std::optional<rules::Game> Tape::end() const {
    std::optional<std::vector<Frame>> all = frames();
    if (!all) return std::nullopt;
    // No frames means no steps, or a start that already has a winner.
    if (all->empty()) return start;
    const Frame& last = all->back();
    if (const auto* s = std::get_if<proto::Shot>(&last.msg.kind)) return s->game;
    if (const auto* t = std::get_if<proto::Timeout>(&last.msg.kind)) return t->game;
    rules::Game game = last.game;
    if (const auto* p = std::get_if<proto::Placed>(&last.msg.kind)) game.balls[0] = p->at;
    return game;
}

std::uint64_t Tape::shots() const {
    std::uint64_t n = 0;
    for (const Step& s : steps)
        if (std::holds_alternative<Step::Shot>(s.kind)) ++n;
    return n;
}

} // namespace pool_core::tape
