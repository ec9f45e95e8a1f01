// The controller's frame without drawing, in the steady state of a match.
#include "client/src/app/lib.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ClientFrameInMatch(benchmark::State& state) {
    pool_client::Client c;
    c.path.off = true;
    c.cli.server = "ws://127.0.0.1:1/ws";
    auto p = std::make_unique<pool_client::play::Play>(
        pool_client::play::Play::create(0, {"A", "B"}, pool_core::rules::Game{}, 0.0, 60000));
    c.screen = pool_client::Screen::Play{std::move(p)};
    double now = 1.0;
    for (auto _ : state) {
        c.frame(now, 1.0 / 60);
        now += 1.0 / 60;
    }
}
BENCHMARK(BM_ClientFrameInMatch);

} // namespace
