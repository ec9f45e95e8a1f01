#include "core/src/shot.h"
#include "core/src/sim.h"
#include "core/src/table.h"
#include "core/src/trace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <variant>
#include <vector>

namespace {

using namespace pool_core;

// A break counts only when it ran to rest after spreading the rack: a run that
// stops early must fail the benchmark, not look fast.
bool full_break(const sim::World& w) {
    if (w.ticks == 0 || w.ticks >= 6000) return false;
    for (std::size_t i = 0; i < sim::BALLS; ++i)
        if (w.ball_active(i)) return false;
    std::size_t hits = 0;
    for (const auto& e : w.events) hits += e.as<sim::Event::Hit>() ? 1 : 0;
    return hits >= 10;
}

struct Rack {
    geom::Slots balls;
    shot::ShotSpec spec;
};

const std::vector<Rack>& racks() {
    static const std::vector<Rack> all = [] {
        std::vector<Rack> out;
        for (std::uint64_t seed = 0; seed < 100; ++seed) {
            geom::Slots balls = table::rack(seed);
            balls[0] = geom::V2{-63.5, 0.0};
            out.push_back({balls, *shot::ShotSpec::from_input_on(0.0, 1.0, 0.0, 0.0, balls, true)});
        }
        return out;
    }();
    return all;
}

void BM_EightBallBreak(benchmark::State& state) {
    const Rack& rack = racks()[12];
    for (auto _ : state) {
        sim::World w = shot::simulate_on(table::Pockets::Standard, rack.balls, rack.spec);
        if (!full_break(w)) state.SkipWithError("the break did not run to rest");
        benchmark::DoNotOptimize(w.ticks);
    }
}
BENCHMARK(BM_EightBallBreak)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

// Full-power breaks of 100 dealt racks: about one in a hundred takes several times
// the median, so both are reported (per break, in microseconds).
void BM_BreakOver100Racks(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> best_of(racks().size(), 0.0);
    std::vector<double> took(racks().size(), 0.0);
    for (auto _ : state) {
        for (std::size_t k = 0; k < racks().size(); ++k) {
            const auto t0 = Clock::now();
            sim::World w =
                shot::simulate_on(table::Pockets::Standard, racks()[k].balls, racks()[k].spec);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            if (!full_break(w)) state.SkipWithError("a break did not run to rest");
            benchmark::DoNotOptimize(w.ticks);
            took[k] = us;
        }
        // Each rack's best run: the noise of one slow run is not the rack's cost.
        for (std::size_t k = 0; k < took.size(); ++k)
            best_of[k] = best_of[k] == 0.0 ? took[k] : std::min(best_of[k], took[k]);
    }
    std::vector<double> sorted = best_of;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["max_us"] = sorted.back();
}
BENCHMARK(BM_BreakOver100Racks)->Unit(benchmark::kMillisecond);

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
        if (t.paths.empty()) state.SkipWithError("the trace drew no path");
        benchmark::DoNotOptimize(t.paths.data());
    }
}
BENCHMARK(BM_TraceMidTable)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

} // namespace
