/*
 * Plays the server's part for a match on one device. A request goes from host to answer, which
 * validates it, changes the Game and builds the reply that host passes to the controller. Refusals
 * return before the Game is written to, so a failed request leaves it as it was.
 */
#include "client/src/offline/party.h"

#include "client/src/kit/text.h"

#include "core/src/ladder.h"
#include "core/src/proto.h"
#include "core/src/shot.h"
#include "core/src/sim.h"

#include <cmath>

namespace pool_client::party {

namespace {

using pool_core::proto::ToClient;
using pool_core::proto::ToServer;
using pool_core::rules::Game;
using pool_core::rules::InHand;
using pool_core::rules::Mode;
using pool_core::rules::Target;

ToClient refuse(const char* code) {
    return ToClient{pool_core::proto::Error{code}};
}

ToClient place(Game& game, pool_core::geom::V2 at) {
    if (game.winner) return refuse("game_over");
    if (game.in_hand == InHand::No) return refuse("place_not_in_hand");
    const double r = pool_core::table::ball_radius(game.rules.pockets);
    // The isfinite tests are needed because a NaN compares false with both limits and would pass.
    // The centre must stay one ball radius inside the 127 by 63.5 half-size.
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::abs(at.x) > 127.0 - r ||
        std::abs(at.y) > 63.5 - r)
        return refuse("place_off_table");
    if (game.in_hand == InHand::Kitchen && at.x > -63.5) return refuse("place_past_head_string");
    // Slot 0 is the ball being placed, so the check starts at 1. Balls exactly two radii apart are
    // accepted.
    for (std::size_t i = 1; i < game.balls.size(); ++i) {
        if (!game.balls[i]) continue;
        const double dx = game.balls[i]->x - at.x;
        const double dy = game.balls[i]->y - at.y;
        if (std::sqrt(dx * dx + dy * dy) < r + r) return refuse("place_overlap");
    }
    game.balls[0] = at;
    return ToClient{pool_core::proto::Placed{at}};
}

ToClient shoot(Game& game, const ToServer::Shoot& s) {
    if (game.winner) return refuse("game_over");
    auto spec = pool_core::shot::ShotSpec::from_input_on(s.angle, s.power, s.spin.x, s.spin.y,
                                                         game.balls, game.breaking);
    if (!spec || !std::isfinite(s.lift) || s.lift < 0.0 || s.lift > pool_core::shot::MAX_LIFT)
        return refuse("bad_shot");
    spec->lift = s.lift;

    const std::uint8_t turn = game.turn;
    const Target target = game.target(turn);
    // A forced call wins over the player's. A pocket of 6 or more counts as no call, which is
    // refused only if one is needed.
    std::optional<std::uint8_t> call;
    if (auto forced = game.forced_call(turn))
        call = forced;
    else if (s.call && *s.call < 6)
        call = s.call;
    else if (game.needs_call(turn))
        return refuse("call_pocket");
    const bool on_last = target.as<Target::Eight>() ||
                         (target.as<Target::Ball>() && target.as<Target::Ball>()->ball == 9);
    const bool stands =
        !game.breaking && (game.rules.call_all || (game.rules.call_last && on_last));
    // A call that has no bearing on this shot, such as one on the break, is dropped before the
    // rules see it.
    if (!stands) call.reset();

    // Copied before apply changes the game, since the reply carries the layout before the shot and
    // the game after it.
    const pool_core::geom::Slots start = game.balls;
    const pool_core::sim::World world =
        pool_core::shot::simulate_on(game.rules.pockets, start, *spec);
    pool_core::rules::Verdict verdict = game.apply(world.positions(), world.events, call);
    std::optional<std::uint64_t> sent;
    if (call) sent = *call;
    return ToClient{pool_core::proto::Shot{start, *spec, sent, std::move(verdict), game}};
}

} // namespace

Game start_game(Kind kind, std::uint64_t seed) {
    pool_core::ladder::Rules rules;
    Mode mode = Mode::Eight;
    switch (kind) {
    case Kind::Eight: rules.call_last = true; break;
    case Kind::Nine: mode = Mode::Nine; break;
    case Kind::Kids:
        rules.few = true;
        rules.soft = true;
        rules.pockets = pool_core::table::Pockets::Kids;
        break;
    }
    return Game::start(mode, seed, 0, rules);
}

std::optional<ToClient> answer(Game& game, const ToServer& msg) {
    if (const auto* p = std::get_if<ToServer::Place>(&msg.kind)) return place(game, p->at);
    if (const auto* s = std::get_if<ToServer::Shoot>(&msg.kind)) return shoot(game, *s);
    return std::nullopt;
}

void host(Game& game, double now, play::Play& play, ToServer msg) {
    if (auto a = answer(game, msg)) play.on_msg(std::move(*a), now);
}

std::unique_ptr<Match> Match::create(std::string a, std::string b, Kind kind, std::uint64_t seed,
                                     double now) {
    auto m = std::make_unique<Match>();
    m->game = start_game(kind, seed);
    // The names are copied here and moved only below; moving them earlier would hand the
    // controller empty ones.
    m->play = play::Play::create(0, {a, b}, m->game, now, 0);
    m->play.hot_seat = true;
    m->play.seat = m->game.turn;
    // The mask keeps the index within the two names.
    m->play.status = text::break_line(m->play.names[m->game.turn & 1]);
    if (kind == Kind::Kids) m->play.table = 66;
    m->a = std::move(a);
    m->b = std::move(b);
    m->kind = kind;
    m->settled = false;
    return m;
}

} // namespace pool_client::party
