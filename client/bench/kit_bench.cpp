// Costs of the interface kit per frame, into the recording backend with warm
// caches: a whole gallery frame, the display order of a cached Arabic line,
// and one Latin line laid out and drawn.
#include <benchmark/benchmark.h>

#include "client/bench/bench_fonts.h"
#include "client/tests/kit/gallery.h"

namespace {

namespace draw = pool_platform::draw;
namespace ptext = pool_platform::text;
namespace ui = pool_client::ui;
namespace typeset = pool_client::typeset;

const ptext::Font& setup() {
    const ptext::Font& main = pool_client::bench::fonts();
    draw::begin_recording(1280, 720);
    return main;
}

// The gallery three times over, offset: about 300 widgets and 200 text runs.
void BM_GalleryFrame(benchmark::State& state) {
    const ptext::Font& font = setup();
    pool_client::text::LANG.store(0);
    ui::Input in;
    in.pointer = {255, 160};
    auto frame = [&] {
        for (int k = 0; k < 3; ++k) {
            draw::push_matrix(draw::translate(static_cast<float>(k) * 4, 0));
            gallery::frame(font, in, 0.4);
            draw::pop_matrix();
        }
    };
    frame();
    std::size_t texts = 0, shapes = 0;
    for (const auto& r : draw::take_recording()) (r.shape == draw::Shape::Text ? texts : shapes)++;
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(draw::take_recording());
    }
    state.counters["text_runs"] = static_cast<double>(texts);
    state.counters["shapes"] = static_cast<double>(shapes);
    draw::end_recording();
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMicrosecond);

void BM_VisualCachedArabic(benchmark::State& state) {
    setup();
    pool_client::text::LANG.store(5);
    const std::string line(gallery::ARABIC);
    typeset::visual(line);
    for (auto _ : state) benchmark::DoNotOptimize(typeset::visual(line));
    if (typeset::visual(line).same()) state.SkipWithError("not converted");
    draw::end_recording();
}
BENCHMARK(BM_VisualCachedArabic);

void BM_SetLineLatin40(benchmark::State& state) {
    const ptext::Font& font = setup();
    pool_client::text::LANG.store(1);
    const std::string line = "The quick brown fox jumps over a lazy do";
    typeset::set_line(false, font, line, 10, 10, 18, {1, 1, 1, 1}, 0, 1000);
    std::size_t n = 0;
    for (auto _ : state) {
        typeset::set_line(false, font, line, 10, 10, 18, {1, 1, 1, 1}, 0, 1000);
        if (++n == 256) {
            draw::take_recording();
            n = 0;
        }
    }
    draw::end_recording();
}
BENCHMARK(BM_SetLineLatin40);

} // namespace
