#include "client/src/kit/photos.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/sound.h"
#include "core/src/shot.h"
#include "core/src/table.h"
#include "platform/src/assets.h"
#include "platform/src/audio.h"
#include "platform/src/draw.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pool_core;

// Target: 5 µs for every event of a full eight-ball break.
void BM_HitsFullBreak(benchmark::State& state) {
    geom::Slots balls = table::rack(12345);
    balls[0] = geom::V2{-63.5, 0.0};
    const auto spec = shot::ShotSpec::from_input_on(0.0, 1.0, 0.0, 0.0, balls, true);
    const sim::World w = shot::simulate_on(table::Pockets::Standard, balls, *spec);
    state.counters["events"] = static_cast<double>(w.events.size());
    for (auto _ : state) {
        auto h = pool_client::sound::hits(w.events, false);
        benchmark::DoNotOptimize(h.data());
    }
}
BENCHMARK(BM_HitsFullBreak)->Unit(benchmark::kMicrosecond);

// Target: 25 ms, once per picture.
void BM_DecodeBackground(benchmark::State& state) {
    const auto bytes = pool_platform::assets::find("ui/bg01.jpg");
    for (auto _ : state) {
        auto p = pool_client::photos::decode(*bytes);
        benchmark::DoNotOptimize(p.ok());
    }
}
BENCHMARK(BM_DecodeBackground)->Unit(benchmark::kMillisecond);

// Target: 50 µs for the draw list of one frame (recording backend).
void BM_SceneFrame(benchmark::State& state) {
    namespace draw = pool_platform::draw;
    draw::begin_recording(1280, 720);
    pool_client::ui::scene(0, 1280, 720, 0.0, 0.3f); // decodes once
    draw::take_recording();
    double t = 1.0;
    for (auto _ : state) {
        pool_client::ui::scene(0, 1280, 720, t, 0.3f);
        t += 1.0 / 60;
        state.PauseTiming();
        draw::take_recording();
        state.ResumeTiming();
    }
    draw::end_recording();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// The first frame only starts the clip loads; it never waits for them.
void BM_PlayerFirstUpdate(benchmark::State& state) {
    if (auto s = pool_platform::audio::open(); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto p = pool_client::sound::Player::create(true, 1);
        state.ResumeTiming();
        p.update(0);
        state.PauseTiming();
        auto loading = [&p] {
            for (const auto& g : p.cues) {
                for (const auto& s : g.slots) {
                    if (std::holds_alternative<pool_client::sound::Slot::Loading>(s.state)) {
                        return true;
                    }
                }
            }
            return false;
        };
        while (loading()) p.update(0); // let the loads end (ready or failed)
        benchmark::DoNotOptimize(p.plays);
        state.ResumeTiming();
    }
    pool_platform::audio::close(); // stops the loader thread before exit
}
BENCHMARK(BM_PlayerFirstUpdate)->Unit(benchmark::kMicrosecond)->Iterations(20)->UseRealTime();

} // namespace
