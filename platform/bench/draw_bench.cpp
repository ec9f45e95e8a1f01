// Frame costs of the drawing layer on the software renderer, without a
// display: SDL's offscreen video driver gives a GL ES context through EGL.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "platform/src/platform.h"

namespace draw = pool_platform::draw;
namespace text = pool_platform::text;

namespace {

bool open_window() {
    static const bool ok = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        pool_platform::window::Config c;
        c.paced = false; // frames as fast as they are drawn
        return pool_platform::window::open(c).ok();
    }();
    return ok;
}

// A rounded rectangle as the interface kit draws it: a fan of 29 vertices.
void rounded(float x, float y, float w, float h, float r, const pool_platform::Color& c) {
    draw::Vertex vs[29];
    std::uint16_t is[84];
    vs[0] = draw::vertex(x + w / 2, y + h / 2, c);
    const float cx[4] = {x + w - r, x + w - r, x + r, x + r};
    const float cy[4] = {y + r, y + h - r, y + h - r, y + r};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 7; ++i) {
            const float a = (-90.0f + 90.0f * k + 15.0f * i) * 3.14159265f / 180.0f;
            vs[1 + 7 * k + i] = draw::vertex(cx[k] + std::cos(a) * r, cy[k] + std::sin(a) * r, c);
        }
    }
    for (int k = 1; k <= 28; ++k) {
        is[3 * (k - 1)] = 0;
        is[3 * (k - 1) + 1] = static_cast<std::uint16_t>(k);
        is[3 * (k - 1) + 2] = static_cast<std::uint16_t>(k == 28 ? 1 : k + 1);
    }
    draw::mesh(vs, is);
}

// Three thousand small shapes per frame, sent to GL and finished.
void BM_FrameOfSmallShapes(benchmark::State& state) {
    if (!open_window()) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        draw::clear({0, 0, 0, 1});
        for (int i = 0; i < 3000; ++i) {
            const float x = static_cast<float>((i * 37) % 1240),
                        y = static_cast<float>((i * 53) % 700);
            rounded(x, y, 30, 16, 6, {0.2f, 0.5f, 0.8f, 0.8f});
        }
        benchmark::DoNotOptimize(draw::capture()); // waits for the GPU work
    }
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_FrameOfSmallShapes)->Unit(benchmark::kMillisecond);

// Building and batching the same shapes without waiting for the renderer.
void BM_BatchSmallShapes(benchmark::State& state) {
    if (!open_window()) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 3000; ++i) {
            rounded(static_cast<float>(i % 1200), 10, 30, 16, 6, {1, 1, 1, 0.01f});
        }
        draw::flush();
    }
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_BatchSmallShapes)->Unit(benchmark::kMicrosecond);

// A line of text whose glyphs are already in the atlas.
void BM_MeasureCachedLine(benchmark::State& state) {
    const auto font = std::get<text::Font>(text::load(pool_platform::assets::font_main(), "main"));
    const char* line = "Ставка 5 000 — Eight-ball, стол 12";
    text::measure(font, line, 18);
    for (auto _ : state) benchmark::DoNotOptimize(text::measure(font, line, 18));
}
BENCHMARK(BM_MeasureCachedLine);

void BM_ArabicDisplayOrder(benchmark::State& state) {
    const std::string line = "مرحبا بك في لعبة البلياردو (8) — Vorlane";
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pool_platform::bidi::display(line, pool_platform::bidi::Base::Rtl));
    }
}
BENCHMARK(BM_ArabicDisplayOrder);

// The representative frame: 2,000 quads and 200 text runs in Latin,
// Cyrillic, Arabic and Chinese, at the window's 1280 x 720 with the 4x
// multisampling the window asks for, ended by presenting it. The CPU column
// is the drawing thread's own time (run under xvfb-run with
// SDL_VIDEODRIVER=x11 to measure it on an X server).
void BM_RepresentativeFrame(benchmark::State& state) {
    if (!open_window()) {
        state.SkipWithError("no GL context");
        return;
    }
    using pool_platform::assets::font_cjk;
    using pool_platform::assets::font_fallback;
    using pool_platform::assets::font_heading;
    using pool_platform::assets::font_main;
    const text::Font fonts[4] = {std::get<text::Font>(text::load(font_main(), "main")),
                                 std::get<text::Font>(text::load(font_heading(), "heading")),
                                 std::get<text::Font>(text::load(font_fallback(), "fallback")),
                                 std::get<text::Font>(text::load(font_cjk(), "cjk"))};
    const std::string runs[4] = {
        "Eight-ball, table 12: stake 5 000", "Ставка принята, ход соперника",
        pool_platform::bidi::display(std::string("مرحبا بك في لعبة البلياردو 8"),
                                     pool_platform::bidi::Base::Rtl),
        "八球台球，好友聊天：你好"};
    auto frame = [&] {
        draw::clear({0.04f, 0.05f, 0.1f, 1});
        for (int i = 0; i < 2000; ++i) {
            const float x = static_cast<float>((i * 37) % 1240),
                        y = static_cast<float>((i * 53) % 700);
            draw::rect({x, y, 30, 16}, {0.2f, 0.5f, 0.8f, 0.6f});
            if (i % 10 == 0) {
                const int k = (i / 10) % 4;
                const std::uint16_t px = static_cast<std::uint16_t>(14 + (i / 40) % 3 * 4);
                text::draw(fonts[k == 2   ? 2
                                 : k == 3 ? 3
                                          : (i / 10) % 2],
                           runs[k], x, y + 14, px, 1.0f, {1, 1, 1, 1});
            }
        }
        pool_platform::window::next_frame();
    };
    frame(); // rasterises the glyphs
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RepresentativeFrame)->Unit(benchmark::kMillisecond);

// The floor under it: clearing and presenting an empty frame.
void BM_EmptyFrame(benchmark::State& state) {
    if (!open_window()) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        draw::clear({0.04f, 0.05f, 0.1f, 1});
        pool_platform::window::next_frame();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

} // namespace
