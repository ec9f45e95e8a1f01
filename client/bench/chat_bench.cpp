#include <benchmark/benchmark.h>

#include "client/bench/bench_fonts.h"
#include "client/src/social/chat.h"
#include "client/src/table/balls.h"
#include "client/src/table/play.h"
#include "client/src/table/tables.h"
#include "client/src/table/tools.h"
#include "client/src/table/view.h"
#include "platform/src/draw.h"

namespace {

namespace draw = pool_platform::draw;
namespace ptext = pool_platform::text;

// The draw lists of a whole match frame with the chat open: the scene, the
// tool buttons, both bubbles and the panel, and the menu button (target 2 ms).
void BM_MatchFrameChatOpen(benchmark::State& state) {
    const ptext::Font& main = pool_client::bench::fonts();
    auto p = *pool_client::play::sample("chat_long", 0);
    p.chat.open = true;
    pool_client::balls::BallArt art; // the flat balls: no GL on the recorder
    const auto table = pool_client::tables::Table::create(0);
    const auto l = pool_client::view::Layout::build(1280, 720, {true, 4.21852725f, 15});
    draw::begin_recording(1280, 720);
    for (auto _ : state) {
        pool_client::view::draw_play(main, art, table.meshes, l, p, 0.3);
        benchmark::DoNotOptimize(pool_client::tools::frame(main, l, false, 1, true));
        benchmark::DoNotOptimize(
            pool_client::chat::frame(p.chat, main, l, p.seat, true, false, 0.3));
        benchmark::DoNotOptimize(pool_client::tools::table_menu(
            main, l, p.menu_open, p.confirm_open, true, true, false, "x"));
        benchmark::DoNotOptimize(draw::take_recording());
    }
    draw::end_recording();
}
BENCHMARK(BM_MatchFrameChatOpen)->Unit(benchmark::kMicrosecond);

} // namespace
