#include <benchmark/benchmark.h>

#include <variant>

#include "client/src/offline/party.h"
#include "client/src/table/balls.h"
#include "client/src/table/fx.h"
#include "client/src/table/play.h"
#include "client/src/table/tables.h"
#include "client/src/table/view.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

namespace {

namespace draw = pool_platform::draw;
using pool_client::play::Play;

// The draw lists of one frame of a 16-ball break in flight, on the recorder.
void BM_SceneFrameBreakMidFlight(benchmark::State& state) {
    pool_client::play::LOG = false;
    auto host = pool_client::party::start_game(pool_client::party::Kind::Eight, 12345);
    Play p = Play::create(0, {"A", "B"}, host, 0.0, 0);
    p.power = 1.0;
    auto msg = p.shoot(0.0);
    pool_client::party::host(host, 0.0, p, *msg);
    for (int i = 0; i < 18; ++i) p.advance(1.0 / 60, i / 60.0);
    auto font = pool_platform::text::load(pool_platform::assets::font_main(), "main");
    const auto& main = std::get<pool_platform::text::Font>(font);
    pool_client::balls::BallArt art; // the flat balls: no GL on the recorder
    const auto table = pool_client::tables::Table::create(0);
    const auto l = pool_client::view::Layout::build(1280, 720, {true, 4.21852725f, 15});
    draw::begin_recording(1280, 720);
    for (auto _ : state) {
        pool_client::view::draw_play(main, art, table.meshes, l, p, 0.3);
        benchmark::DoNotOptimize(draw::take_recording());
    }
    draw::end_recording();
}
BENCHMARK(BM_SceneFrameBreakMidFlight)->Unit(benchmark::kMicrosecond);

// The whole match frame's draw lists: scene, player panels with the stake,
// the potted list and the intro card over it.
void BM_MatchFrameWithHud(benchmark::State& state) {
    pool_client::play::LOG = false;
    auto p = *pool_client::play::sample("spread", 12);
    p.stake = 250;
    p.last_pots = {3, 11};
    p.last_pots_at = 0.0;
    p.trends.aura = {1250, -400};
    auto font = pool_platform::text::load(pool_platform::assets::font_main(), "main");
    const auto& main = std::get<pool_platform::text::Font>(font);
    pool_client::balls::BallArt art;
    const auto table = pool_client::tables::Table::create(12);
    const auto l = pool_client::view::Layout::build(1280, 720, {true, 4.21852725f, 15});
    pool_client::fx::Intro intro;
    intro.names = p.names;
    intro.stake = 250;
    intro.prize = 500;
    intro.start = -1.0;
    draw::begin_recording(1280, 720);
    for (auto _ : state) {
        pool_client::view::draw_play(main, art, table.meshes, l, p, 1.0);
        intro.draw(main, l.font, 1280, 720, 1.0);
        benchmark::DoNotOptimize(draw::take_recording());
    }
    draw::end_recording();
}
BENCHMARK(BM_MatchFrameWithHud)->Unit(benchmark::kMicrosecond);

// A whole table frame on the software renderer: the scene of a full rack
// (argument 0) or of a mid-game spread (1) with the shaded balls and their
// shadows, presented. Needs a display: run it under xvfb-run with
// SDL_VIDEODRIVER=x11, as the representative frame of platform_bench.
void BM_SceneFrameOnScreen(benchmark::State& state) {
    static const bool opened = [] {
        pool_platform::window::Config c;
        c.paced = false; // frames as fast as they are drawn
        return pool_platform::window::open(c).ok();
    }();
    if (!opened) {
        state.SkipWithError("no window");
        return;
    }
    pool_client::play::LOG = false;
    const bool rack = state.range(0) == 0;
    auto p = *pool_client::play::sample(rack ? "rack" : "spread", rack ? 0 : 12);
    p.lines.enabled = false;
    auto font = pool_platform::text::load(pool_platform::assets::font_main(), "main");
    const auto& main = std::get<pool_platform::text::Font>(font);
    auto art =
        pool_client::balls::BallArt::create(main, pool_platform::assets::font_fallback(), false);
    if (!art.shadow) {
        state.SkipWithError("no shadow material");
        return;
    }
    auto table = pool_client::tables::Table::create(0);
    table.set_pockets(p.game.rules.pockets);
    const auto l = pool_client::view::Layout::build(1280, 720, {true, float(p.radius()), 15});
    double now = 3.0;
    const auto frame = [&] {
        draw::clear({0, 0, 0, 1});
        pool_client::view::draw_play(main, art, table.meshes, l, p, now);
        pool_platform::window::next_frame();
        now += 1.0 / 60;
    };
    frame(); // rasterises the glyphs
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SceneFrameOnScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TableNewAllLooks(benchmark::State& state) {
    for (auto _ : state) {
        for (std::uint8_t i = 0; i < 40; ++i) {
            benchmark::DoNotOptimize(pool_client::tables::Table::create(i));
        }
    }
}
BENCHMARK(BM_TableNewAllLooks)->Unit(benchmark::kMillisecond);

void BM_PaintNumberAtlas(benchmark::State& state) {
    auto font = pool_platform::text::load(pool_platform::assets::font_fallback(), "numbers");
    const auto& f = std::get<pool_platform::text::Font>(font);
    for (auto _ : state) benchmark::DoNotOptimize(pool_client::balls::paint_atlas(f));
}
BENCHMARK(BM_PaintNumberAtlas)->Unit(benchmark::kMillisecond);

} // namespace
