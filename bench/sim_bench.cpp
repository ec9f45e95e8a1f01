#include "core/src/shot.h"
#include "core/src/table.h"
#include "core/src/trace.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pool_core;

void BM_EightBallBreak(benchmark::State& state) {
    geom::Slots balls = table::rack(12345);
    balls[0] = geom::V2{-63.5, 0.0};
    const auto spec = shot::ShotSpec::from_input_on(0.0, 1.0, 0.0, 0.0, balls, true);
    for (auto _ : state) {
        sim::World w = shot::simulate_on(table::Pockets::Standard, balls, *spec);
        benchmark::DoNotOptimize(w.ticks);
    }
}
BENCHMARK(BM_EightBallBreak)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

void BM_TraceMidTable(benchmark::State& state) {
    geom::Slots balls = table::rack(99);
    // A mid-game layout: a few balls spread over the table.
    for (std::size_t i = 1; i < balls.size(); ++i) {
        if (i % 3 != 0) balls[i].reset();
    }
    balls[0] = geom::V2{-30.0, 10.0};
    balls[3] = geom::V2{20.0, 5.0};
    balls[6] = geom::V2{-90.0, -40.0};
    balls[9] = geom::V2{95.0, 35.0};
    const auto spec = shot::ShotSpec::from_input_on(0.1, 0.55, 0.2, -0.3, balls, false);
    for (auto _ : state) {
        trace::Trace t = trace::trace_on(table::Pockets::Standard, balls, *spec);
        benchmark::DoNotOptimize(t.paths.data());
    }
}
BENCHMARK(BM_TraceMidTable)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

} // namespace
