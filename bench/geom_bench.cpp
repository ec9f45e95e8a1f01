/*
 * Times the core's trigonometry, table lookups and rack dealing, one or two calls per pass. Every
 * result goes through DoNotOptimize so the compiler can't drop the call. All loops but the rails
 * one also change their argument each pass, so they measure a spread of inputs.
 */
#include "core/src/geom.h"
#include "core/src/table.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pool_core;

void BM_sin_small(benchmark::State& st) {
    double x = 0.1;
    for (auto _ : st) {
        benchmark::DoNotOptimize(geom::sin(x));
        x += 1e-3;
    }
}
BENCHMARK(BM_sin_small);

void BM_cos_medium(benchmark::State& st) {
    double x = 100.0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(geom::cos(x));
        x += 0.37;
    }
}
BENCHMARK(BM_cos_medium);

void BM_sin_huge(benchmark::State& st) {
    double x = 1e200;
    for (auto _ : st) {
        benchmark::DoNotOptimize(geom::sin(x));
        // Grows by a factor, because adding a small step to 1e200 would leave the double
        // unchanged.
        x *= 1.0001;
    }
}
BENCHMARK(BM_sin_huge);

void BM_atan2(benchmark::State& st) {
    double y = -3.0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(geom::atan2(y, 1.7));
        y += 1e-3;
    }
}
BENCHMARK(BM_atan2);

// Consulted every simulation tick: must stay a lookup after the first call.
void BM_rails_lookup(benchmark::State& st) {
    // Keeps the cost of the first call out of the timing.
    table::rails(table::Pockets::Tight);
    for (auto _ : st) {
        benchmark::DoNotOptimize(&table::rails(table::Pockets::Tight));
        benchmark::DoNotOptimize(&table::shape(table::Pockets::Tight));
    }
}
BENCHMARK(BM_rails_lookup);

void BM_ground(benchmark::State& st) {
    double x = -140.0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(table::ground(table::Pockets::Standard, x, 30.0));
        // Sweeps from -140 to 140.5 in half steps, then wraps back to -140.
        x = x > 140.0 ? -140.0 : x + 0.5;
    }
}
BENCHMARK(BM_ground);

void BM_rack(benchmark::State& st) {
    std::uint64_t seed = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(table::rack(seed++));
    }
}
BENCHMARK(BM_rack);

} // namespace
