// Whole games between two match controllers and the party host: every own
// prediction and every replayed shot must equal the host's result bit for bit.

#include "client/src/offline/party.h"
#include "client/src/table/play.h"
#include "core/src/table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using pool_client::party::Kind;
using pool_client::play::Play;
using pool_core::geom::V2;
using pool_core::proto::ToClient;
using pool_core::proto::ToServer;
using pool_core::rules::Game;
using pool_core::rules::InHand;
using pool_core::table::Pockets;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(NDEBUG)
// The mix of settings repeats every 48 games (3 kinds, 4 pocket kinds, 4 rule choices), so 200
// games go through it four times with 8 left over.
constexpr int GAMES = 200;
#else
constexpr int GAMES = 240; // five of each kind, pocket and rule switch
#endif
// A game that reaches this limit leaves the loop without a winner, so `won` stays false and the
// test fails instead of running on.
constexpr int MAX_SHOTS = 600;

// The index is the pocket number that `aim` returns and `call_pocket` receives, so the order
// matters.
constexpr std::array<V2, 6> POCKETS = {V2{-130.8, 67.3},  V2{0.0, 72.0},  V2{130.8, 67.3},
                                       V2{-130.8, -67.3}, V2{0.0, -72.0}, V2{130.8, -67.3}};

struct Outcome {
    bool won = false;
    int shots = 0;
    std::uint32_t mismatches = 0;
    bool agreed = true; // both controllers hold the host's game after every shot
    std::string note;
};

// The game of number `n`: a kind, a pocket kind and a few rule switches in turn.
Game game_of(int n, std::uint64_t seed) {
    // The three divisions make the choices vary independently. Game 16 has kind 1 (16 % 3), pocket
    // kind 1 (16 / 3 = 5, 5 % 4) and `call_all` (16 / 12 = 1).
    const Kind kind = static_cast<Kind>(n % 3);
    Game g = pool_client::party::start_game(kind, seed);
    if (kind == Kind::Kids) return g;
    auto rules = g.rules;
    rules.pockets = static_cast<Pockets>((n / 3) % 4); // the four adult kinds
    switch ((n / 12) % 4) {
    case 1: rules.call_all = true; break;
    case 2: rules.last_pocket = true; break;
    case 3: rules.bank = pool_core::ladder::Bank::Touch; break;
    default: break;
    }
    return Game::start(g.mode, seed, 0, rules);
}

// Towards the legal ball nearest the cue ball, mostly cut at a pocket near it.
// Gives the angle and the pocket aimed at.
std::pair<double, std::uint8_t> aim(const Game& g, std::uint8_t seat, double r,
                                    std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const V2 cue = *g.balls[0];
    auto at = pool_client::play::aimed_ball(g.balls, cue, g.target(seat));
    // With no legal ball to aim at, any direction in the full circle will do, and pocket 0 stands
    // as the call.
    if (!at) return {2.0 * 3.141592653589793 * unit(rng), 0};
    V2 to = *at;
    std::uint8_t best = 0;
    for (std::uint8_t k = 1; k < 6; ++k)
        if (std::hypot(POCKETS[k].x - at->x, POCKETS[k].y - at->y) <
            std::hypot(POCKETS[best].x - at->x, POCKETS[best].y - at->y))
            best = k;
    const V2 pocket = POCKETS[best];
    const double dx = pocket.x - at->x, dy = pocket.y - at->y;
    const double d = std::hypot(dx, dy);
    // Where the cue ball's centre must be at contact: two radii behind the object ball on the line
    // to the pocket. For a ball at (0, 0), r = 3 and the pocket at (0, 72) this is (0, -6).
    const V2 ghost{at->x - 2.0 * r * dx / d, at->y - 2.0 * r * dy / d};
    // A ghost ball on the far side of the object ball cannot be reached.
    const double cut = (ghost.x - cue.x) * dx + (ghost.y - cue.y) * dy;
    // About one shot in five goes at the ball's centre instead. The product is positive only when
    // the cue ball travels towards the pocket side.
    if (unit(rng) < 0.8 && cut > 0.0) to = ghost;
    // Up to 0.005 radians of error either way keeps the shots from being perfect.
    return {std::atan2(to.y - cue.y, to.x - cue.x) + (unit(rng) - 0.5) * 0.01, best};
}

// Delivers one host answer to both controllers and plays both tables to rest.
void deliver(Play (&p)[2], const ToClient& msg, double& now) {
    p[0].on_msg(msg, now);
    p[1].on_msg(msg, now);
    // The limit is 400 steps of 0.25, or 100 seconds of table time. A replay still running after
    // that is noticed by `play_game`, which then clears `agreed`.
    for (int i = 0; i < 400 && (p[0].replay || p[1].replay); ++i) {
        now += 0.25;
        p[0].advance(0.25, now);
        p[1].advance(0.25, now);
    }
}

Outcome play_game(int n) {
    // The seed depends on the game number alone, so a game plays out the same whichever worker
    // thread takes it.
    std::mt19937_64 rng(0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(n + 1));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Outcome out;
    // The host's game is the reference. `party::answer` changes it in place, while the two
    // controllers start from copies and learn of changes through messages.
    Game host = game_of(n, 1000 + static_cast<std::uint64_t>(n));
    double now = 1.0;
    Play p[2] = {Play::create(0, {"Ann", "Bob"}, host, now, 0),
                 Play::create(1, {"Ann", "Bob"}, host, now, 0)};
    const double r = pool_core::table::ball_radius(host.rules.pockets);

    while (!host.winner && out.shots < MAX_SHOTS) {
        const std::uint8_t s = host.turn;
        Play& me = p[s];
        me.swing = 0.0;
        if (!me.may_act()) {
            out.note = "the player on turn may not act";
            return out;
        }
        if (host.in_hand != InHand::No) {
            // A try can fail because no free spot is found or because the host does not answer
            // with `Placed`. The host's answer is delivered in either case, and after 20 tries the
            // shot is attempted anyway.
            for (int tries = 0; tries < 20; ++tries) {
                const V2 want = host.in_hand == InHand::Kitchen
                                    ? V2{-127.0 + 63.5 * unit(rng), -60.0 + 120.0 * unit(rng)}
                                    : V2{-127.0 + 254.0 * unit(rng), -60.0 + 120.0 * unit(rng)};
                auto spot = pool_client::play::free_spot(host.balls, 0, want, r);
                if (!spot) continue;
                auto answer = pool_client::party::answer(host, ToServer{ToServer::Place{*spot}});
                deliver(p, *answer, now);
                if (std::holds_alternative<pool_core::proto::Placed>(answer->kind)) break;
            }
        }
        // Aiming reads the host's game and not the player's copy, so a copy that has drifted
        // cannot steer the shot and hide the difference.
        const auto [angle, pocket] = aim(host, s, r, rng);
        me.aim_at(angle);
        me.power = host.breaking ? 0.7 + 0.3 * unit(rng) : 0.05 + 0.65 * unit(rng);
        me.spin = V2{(unit(rng) - 0.5) * 0.8, (unit(rng) - 0.5) * 0.8};
        me.lift = unit(rng) < 0.1 ? 0.6 * unit(rng) : 0.0;
        if (me.calling())
            me.call_pocket(unit(rng) < 0.7 ? pocket : static_cast<std::uint8_t>(rng() % 6));
        // Only the opponent gets the aim, rewrapped from the client's message into the host's
        // form. The host's game is not involved.
        if (auto aim = me.aim_update(now)) {
            const auto& a = std::get<ToServer::Aim>(aim->kind);
            std::optional<std::uint64_t> c;
            if (a.call) c = *a.call;
            p[1 - s].on_msg(ToClient{pool_core::proto::Aim{a.angle, a.power, c}}, now);
        }
        // The shot leaves from the player's own controller, and the host's answer then goes to
        // both, including the one that took the shot.
        auto shot = me.shoot(now);
        if (!shot) {
            out.note = "no shot: " + me.status;
            return out;
        }
        auto answer = pool_client::party::answer(host, *shot);
        if (!std::holds_alternative<pool_core::proto::Shot>(answer->kind)) {
            out.note = "host refused: " + std::get<pool_core::proto::Error>(answer->kind).text;
            return out;
        }
        deliver(p, *answer, now);
        ++out.shots;
        // Checked after every shot and never set back to true, so one passing disagreement fails
        // the game even if the copies match again later.
        if (!(p[0].game == host) || !(p[1].game == host) || p[0].replay || p[1].replay)
            out.agreed = false;
    }
    // A win counts only when the host and both copies name the same winner and both controllers
    // report the game decided.
    out.won = host.winner.has_value() && p[0].game.winner == host.winner &&
              p[1].game.winner == host.winner && p[0].decided() && p[1].decided();
    out.mismatches = p[0].mismatches + p[1].mismatches;
    return out;
}

TEST(MatchHarness, GamesEndWithAWinnerAndEveryShotMatchesTheHost) {
    // The flag is shared by all games, so it is changed before the workers start and put back
    // after they have been joined.
    pool_client::play::LOG = false;
    std::vector<Outcome> results(GAMES);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    // `hardware_concurrency` may return 0 when the count is unknown, hence the lower bound of one
    // thread.
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // The atomic counter gives each game number to one worker. `results` already has its
            // full size, so every worker writes to separate elements and needs no lock.
            for (int n = next++; n < GAMES; n = next++) results[n] = play_game(n);
        });
    for (auto& w : workers) w.join();
    pool_client::play::LOG = true;

    long shots = 0;
    for (int n = 0; n < GAMES; ++n) {
        const Outcome& o = results[n];
        shots += o.shots;
        EXPECT_TRUE(o.won) << "game " << n << " after " << o.shots << " shots: " << o.note;
        EXPECT_EQ(o.mismatches, 0u) << "game " << n;
        EXPECT_TRUE(o.agreed) << "game " << n;
    }
    RecordProperty("shots", static_cast<int>(shots));
    std::printf("%d games, %ld shots\n", GAMES, shots);
    long per[3] = {0, 0, 0};
    // `n % 3` is the same split that `game_of` uses to pick the kind.
    for (int n = 0; n < GAMES; ++n) per[n % 3] += results[n].shots;
    std::printf("eight %ld nine %ld kids %ld\n", per[0], per[1], per[2]);
}

} // namespace
