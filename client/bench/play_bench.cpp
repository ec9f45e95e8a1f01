#include "client/src/offline/party.h"
#include "client/src/table/play.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using pool_client::play::Play;
using pool_core::geom::V2;
using pool_core::rules::Game;

Game break_game() {
    return pool_client::party::start_game(pool_client::party::Kind::Eight, 12345);
}

// A full-power break shot by seat 0, its request not yet answered by the host.
struct Break {
    Play p;
    Game g;
    std::optional<pool_core::proto::ToServer> msg;
};
Break shot_break() {
    static const Game host = break_game();
    static const Play base = [] {
        Play p = Play::create(0, {"A", "B"}, host, 0.0, 0);
        p.power = 1.0;
        return p;
    }();
    Break b{base, host, std::nullopt};
    b.msg = b.p.shoot(0.0);
    return b;
}

// A whole full-power break, answered by the host and played frame by frame at 60 Hz.
void BM_AdvanceBreakAt60Hz(benchmark::State& state) {
    pool_client::play::LOG = false;
    for (auto _ : state) {
        state.PauseTiming();
        Break b = shot_break();
        Play& p = b.p;
        pool_client::party::host(b.g, 0.0, p, *b.msg);
        state.ResumeTiming();
        double now = 0.0;
        int frames = 0;
        while (p.replay) {
            now += 1.0 / 60.0;
            p.advance(1.0 / 60.0, now);
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_AdvanceBreakAt60Hz)->Unit(benchmark::kMicrosecond);

// The shot lines recomputed for a new aim in a mid-game layout.
void BM_ShotLinesNewAim(benchmark::State& state) {
    Game g = break_game();
    g.breaking = false;
    g.in_hand = pool_core::rules::InHand::No;
    for (std::size_t i = 1; i < 16; ++i)
        if (i % 3 != 0) g.balls[i].reset();
    g.balls[0] = V2{-30.0, 10.0};
    Play p = Play::create(0, {"A", "B"}, g, 0.0, 0);
    p.aim_aid = true;
    p.power = 0.55;
    double a = 0.0;
    for (auto _ : state) {
        a += 0.001;
        p.angle = a;
        p.refresh_lines();
        benchmark::DoNotOptimize(p.lines.version);
    }
}
BENCHMARK(BM_ShotLinesNewAim)->Unit(benchmark::kMicrosecond);

// One party-host turn: the request checked, the break simulated and judged,
// the answer handed to the controller.
void BM_PartyHostTurn(benchmark::State& state) {
    pool_client::play::LOG = false;
    for (auto _ : state) {
        state.PauseTiming();
        Break b = shot_break();
        state.ResumeTiming();
        pool_client::party::host(b.g, 0.0, b.p, *b.msg);
        benchmark::DoNotOptimize(b.g.shots);
    }
}
BENCHMARK(BM_PartyHostTurn)->Unit(benchmark::kMicrosecond);

} // namespace
