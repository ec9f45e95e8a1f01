// A hub frame (background, header, tiles, page dots, squares and the consent
// banner) built into the recording backend with warm caches.
#include <benchmark/benchmark.h>

#include "client/bench/bench_fonts.h"
#include "client/src/app/lib.h"
#include "client/src/kit/text.h"
#include "client/src/lobby/hub.h"
#include "client/tests/sample_lobby.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"

namespace {

namespace draw = pool_platform::draw;
namespace ptext = pool_platform::text;
namespace assets = pool_platform::assets;
namespace hub = pool_client::hub;
namespace screens = pool_client::screens;

void BM_HubFrame(benchmark::State& state) {
    const ptext::Font& main = pool_client::bench::fonts();
    draw::begin_recording(1280, 720);
    pool_client::text::LANG.store(1);
    const screens::Layout layout{1280, 720, 32};
    screens::LobbyView lobby = pool_client::test::sample_lobby();
    const pool_core::rewards::Board board = pool_client::test::sample_board();
    hub::HubState hs;
    hs.index = 1;
    hs.pos = 1;
    pool_client::ui::Input in;
    in.pointer = {640, 360};
    auto frame = [&] {
        lobby.now += 1.0 / 60;
        in.time = lobby.now;
        screens::Act out;
        hub::hub(out, main, layout, lobby, board, std::nullopt, 2, true, hs, 0, in, {{}, 1.0 / 60});
        benchmark::DoNotOptimize(draw::take_recording());
    };
    for (int i = 0; i < 3; ++i) frame();
    for (auto _ : state) frame();
    draw::end_recording();
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMicrosecond);

// The same hub through the controller: the lobby view, the dispatch, the hub
// and the top layer with a toast up.
void BM_ClientHubFrame(benchmark::State& state) {
    draw::begin_recording(1280, 720);
    pool_client::text::LANG.store(1);
    pool_client::Client c;
    c.main_font = pool_client::bench::load_font(assets::font_main(), "main");
    c.host.size = [] { return std::pair<float, float>{1280, 720}; };
    c.host.wall = [] { return 1.7e9; };
    pool_client::Profile p;
    p.nick = "Lena_Star";
    p.coins = 12840;
    p.rating = 1583;
    p.xp = 2400;
    c.acct.state = p;
    double now = 1;
    c.say("Reward: +75 coins", true, now);
    auto frame = [&] {
        now += 1.0 / 60;
        benchmark::DoNotOptimize(c.draw(now, 0));
        benchmark::DoNotOptimize(c.draw_top(now));
        benchmark::DoNotOptimize(draw::take_recording());
        c.toast->shown = now; // keep the toast up
    };
    for (int i = 0; i < 3; ++i) frame();
    for (auto _ : state) frame();
    draw::end_recording();
}
BENCHMARK(BM_ClientHubFrame)->Unit(benchmark::kMicrosecond);

} // namespace
