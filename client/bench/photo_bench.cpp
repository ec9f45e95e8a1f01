// Frames while three hostile 2048 × 2048 photos arrive at once (progressive,
// cut short, and large but valid): the pictures decode on the photo thread, so
// the longest frame of the arrival stays close to a normal frame. With a GL
// context (SDL's offscreen driver) the frames include the texture uploads.
// Reported in milliseconds: the median normal frame, the longest frame while
// the photos arrive, their difference (target: at most 50), and the time until
// all three were decoded; the frames also as processor time of the frame's own
// thread ("cpu_"), which a busy machine does not stretch (the software
// renderer's own threads are not in it, so the wall time is the verdict).
#include "client/src/app/lib.h"
#include "client/src/kit/photos.h"
#include "platform/src/assets.h"
#include "platform/src/base64.h"
#include "platform/src/platform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace draw = pool_platform::draw;
namespace photos = pool_client::photos;
using Clock = std::chrono::steady_clock;

bool open_window() {
    static const bool ok = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        return pool_platform::window::open({}).ok();
    }();
    return ok;
}

// A 2048² picture with detail everywhere (so every block costs work), JPEG
// at the highest quality whose Base64 the registry still takes.
std::vector<std::uint8_t> picture(bool progressive) {
    constexpr int SIDE = 2048;
    std::vector<std::uint8_t> rgb(std::size_t(SIDE) * SIDE * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28);
            std::uint8_t* p = &rgb[(std::size_t(y) * SIDE + x) * 3];
            p[0] = static_cast<std::uint8_t>((x / 3 + noise) & 255);
            p[1] = static_cast<std::uint8_t>((y / 5 + x / 7 + noise) & 255);
            p[2] = static_cast<std::uint8_t>(((x ^ y) / 9 + noise) & 255);
        }
    }
    for (int quality = 90; quality >= 20; quality -= 10) {
        jpeg_compress_struct c;
        jpeg_error_mgr e;
        c.err = jpeg_std_error(&e);
        jpeg_create_compress(&c);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&c, &out, &size);
        c.image_width = SIDE;
        c.image_height = SIDE;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, quality, TRUE);
        if (progressive) jpeg_simple_progression(&c);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < SIDE) {
            JSAMPROW row = &rgb[std::size_t(c.next_scanline) * SIDE * 3];
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        std::vector<std::uint8_t> file(out, out + size);
        std::free(out);
        jpeg_destroy_compress(&c);
        if ((file.size() + 2) / 3 * 4 <= photos::MAX_BASE64) return file;
    }
    return {};
}

struct Hostile {
    std::vector<std::string> data; // Base64, as the "avatar" answers carry it
    std::size_t bytes = 0;
};

const Hostile& hostile() {
    static const Hostile h = [] {
        Hostile out;
        const auto progressive = picture(true);
        const auto baseline = picture(false);
        // Cut short: the header still declares 2048 × 2048.
        const std::vector<std::uint8_t> cut(baseline.begin(),
                                            baseline.begin() + std::ptrdiff_t(baseline.size() / 3));
        for (const auto* f : {&progressive, &cut, &baseline}) {
            out.data.push_back(pool_platform::base64::encode(*f));
            out.bytes += f->size();
        }
        return out;
    }();
    return h;
}

// Processor time of the calling thread: a frame's own work, without the time
// a busy machine gives to other programs.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FramesWhileHostilePhotosArrive(benchmark::State& state) {
    const bool gl = open_window();
    const Hostile& h = hostile();
    if (h.data.size() != 3) {
        state.SkipWithError("no picture fits the Base64 limit");
        return;
    }
    auto font = pool_platform::text::load(pool_platform::assets::font_main(), "main");
    if (!std::holds_alternative<pool_platform::text::Font>(font)) {
        state.SkipWithError("no font");
        return;
    }
    const auto& main = std::get<pool_platform::text::Font>(font);
    if (!gl) draw::begin_recording(1280, 720);

    // A photo already on screen, as in a lobby: the renderer has met textured
    // discs before the hostile ones come (its first one compiles a shader).
    const draw::Texture known = draw::texture_rgba(
        std::vector<std::uint8_t>(
            std::size_t(photos::MAX_TEXTURE_SIDE) * photos::MAX_TEXTURE_SIDE * 4, 200),
        int(photos::MAX_TEXTURE_SIDE), int(photos::MAX_TEXTURE_SIDE));

    pool_client::Client c;
    c.path.off = true;
    c.cli.server = "ws://127.0.0.1:1/ws";
    double now = 1.0;
    int round = 0;
    std::vector<double> normal, arrival, normal_cpu, arrival_cpu;
    double decoded_ms = 0;
    for (auto _ : state) {
        char keys[3][17];
        for (int i = 0; i < 3; ++i) std::snprintf(keys[i], sizeof keys[i], "%08x%08x", round, i);
        ++round;
        // One frame: the controller's (events, photo poll) and three photo discs.
        struct Took {
            double wall = 0, cpu = 0;
        };
        auto frame = [&] {
            const auto t0 = Clock::now();
            const double c0 = thread_cpu_ms();
            c.frame(now, 1.0 / 60);
            if (gl) draw::clear({0.07f, 0.085f, 0.11f, 1});
            photos::disc(known, 100, 500, 60, {0, 0, 1, 1}, {1, 0.8f, 0.3f, 1}, 1);
            for (int i = 0; i < 3; ++i)
                photos::avatar(main, keys[i], 200.0f + 150.0f * i, 300, 60, "Hostile",
                               {1, 0.8f, 0.3f, 1}, 1);
            if (gl) {
                pool_platform::window::next_frame();
            } else {
                draw::take_recording();
            }
            now += 1.0 / 60;
            return Took{std::chrono::duration<double, std::milli>(Clock::now() - t0).count(),
                        thread_cpu_ms() - c0};
        };
        for (int i = 0; i < 30; ++i) {
            const Took t = frame();
            normal.push_back(t.wall);
            normal_cpu.push_back(t.cpu);
        }
        const auto arrived = Clock::now();
        for (int i = 0; i < 3; ++i) {
            pool_core::proto::ToClient m;
            m.kind = pool_core::proto::Avatar{keys[i], h.data[i]};
            c.on_event(
                pool_client::net::Msg{std::make_unique<pool_core::proto::ToClient>(std::move(m))},
                now);
        }
        double longest = 0;
        int after = 0;
        while (after < 5 && Clock::now() - arrived < std::chrono::seconds(30)) {
            const Took t = frame();
            arrival.push_back(t.wall);
            arrival_cpu.push_back(t.cpu);
            longest = std::max(longest, t.wall);
            const auto& reg = photos::reg();
            if (!reg.busy && reg.waiting.empty()) {
                if (after == 0)
                    decoded_ms =
                        std::chrono::duration<double, std::milli>(Clock::now() - arrived).count();
                ++after; // a few frames more: the textures are drawn (uploaded) now
            }
        }
        state.SetIterationTime(longest / 1000.0);
    }
    if (gl)
        pool_platform::window::close(); // the benchmarks after this one draw without a window
    else
        draw::end_recording();
    const auto most = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    state.counters["gl"] = gl ? 1 : 0;
    state.counters["normal_ms"] = median(normal);
    state.counters["longest_ms"] = most(arrival);
    state.counters["excess_ms"] = most(arrival) - median(normal);
    state.counters["cpu_normal_ms"] = median(normal_cpu);
    state.counters["cpu_longest_ms"] = most(arrival_cpu);
    state.counters["cpu_excess_ms"] = most(arrival_cpu) - median(normal_cpu);
    state.counters["decoded_ms"] = decoded_ms;
    state.counters["photo_kb"] = static_cast<double>(h.bytes) / 1024.0;
    state.counters["frames"] = static_cast<double>(arrival.size());
}
BENCHMARK(BM_FramesWhileHostilePhotosArrive)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace
