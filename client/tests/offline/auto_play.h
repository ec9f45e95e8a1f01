#pragma once
// Automatic input for party games: plays the running match to its end through
// the host, cutting the legal ball nearest the cue ball towards the pocket
// nearest it most of the time.
#include "client/src/offline/party.h"
#include "client/src/table/play.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace pool_test {

using pool_core::geom::V2;
using pool_core::proto::ToServer;
using pool_core::rules::InHand;

inline constexpr std::array<V2, 6> POCKETS = {V2{-130.8, 67.3},  V2{0.0, 72.0},  V2{130.8, 67.3},
                                              V2{-130.8, -67.3}, V2{0.0, -72.0}, V2{130.8, -67.3}};

// Plays the running match to its end with automatic input, through the host.
// Mostly cuts the legal ball nearest the cue ball towards the pocket nearest it.
inline void play_out(pool_client::party::Match& m, double& now, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    pool_client::play::Play& p = m.play;
    for (int shots = 0; shots < 600 && !p.game.winner; ++shots) {
        ASSERT_EQ(p.seat, p.game.turn);
        const double r = p.radius();
        if (p.game.in_hand != InHand::No) {
            for (int tries = 0; tries < 20; ++tries) {
                const double span = p.game.in_hand == InHand::Kitchen ? 63.5 : 254.0;
                auto spot = pool_client::play::free_spot(
                    p.game.balls, 0, V2{-127.0 + span * unit(rng), -60.0 + 120.0 * unit(rng)}, r);
                if (!spot) continue;
                m.send(ToServer{ToServer::Place{*spot}}, now);
                if (p.game.balls[0] == spot) break;
            }
        }
        const V2 cue = *p.game.balls[0];
        double angle = 6.283185307179586 * unit(rng);
        std::uint8_t best = 0;
        if (auto at = pool_client::play::aimed_ball(p.game.balls, cue, p.game.target(p.seat))) {
            for (std::uint8_t k = 1; k < 6; ++k)
                if (std::hypot(POCKETS[k].x - at->x, POCKETS[k].y - at->y) <
                    std::hypot(POCKETS[best].x - at->x, POCKETS[best].y - at->y))
                    best = k;
            const double dx = POCKETS[best].x - at->x, dy = POCKETS[best].y - at->y;
            const double d = std::hypot(dx, dy);
            const V2 ghost{at->x - 2.0 * r * dx / d, at->y - 2.0 * r * dy / d};
            const bool reach = (ghost.x - cue.x) * dx + (ghost.y - cue.y) * dy > 0.0;
            const V2 to = reach && unit(rng) < 0.8 ? ghost : *at;
            angle = std::atan2(to.y - cue.y, to.x - cue.x) + (unit(rng) - 0.5) * 0.01;
        }
        p.aim_at(angle);
        p.power = p.game.breaking ? 0.8 : 0.1 + 0.5 * unit(rng);
        if (p.calling()) p.call_pocket(best);
        auto msg = p.shoot(now);
        ASSERT_TRUE(msg) << p.status;
        m.send(*msg, now);
        while (p.replay) p.advance(0.25, now += 0.25);
        ASSERT_EQ(p.game, m.game);
        ASSERT_EQ(p.mismatches, 0u);
    }
    ASSERT_TRUE(p.game.winner);
}

} // namespace pool_test
