// Reading server messages: a typical "shot" (at least 100 MB/s), a "tape" of 600
// steps, a 10 MB message (at least 80 MB/s), and frames as large as the link allows
// (each within 0.5 s and 64 MB above the frame).

#include "core/src/json.h"
#include "core/src/proto.h"
#include "core/src/proto_forms.h"
#include "core/src/tape.h"

#include <benchmark/benchmark.h>

#include "core/src/proto_diag.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace pool_core;

// A short match played on the core, as the server would send it.
struct Sample {
    // JSON of the first shot that potted a ball, or of a default Shot when none did.
    std::string shot;
    std::string tape;

    // Plays up to 12 shots, stopping early once there is a winner, and feeds every message to the
    // tape. The seed and inputs are fixed, so each run measures the same texts.
    Sample() {
        rules::Game g = rules::Game::start(rules::Mode::Eight, 12, 0, ladder::Rules{});
        tape::Tape t{3, 2, g, {}};
        for (int i = 0; i < 12 && !g.winner; ++i) {
            if (g.in_hand != rules::InHand::No) {
                geom::V2 at = g.free_spot(-90.0, true);
                // Only a placement the game accepted goes on the tape.
                if (g.place(at)) t.heard(proto::Placed{at});
            }
            geom::V2 cue = *g.balls[0];
            // Used when no object ball is left; otherwise the lowest-numbered ball still on the
            // table is the aim.
            geom::V2 aim{63.5, 0.0};
            for (std::size_t b = 1; b < 16; ++b)
                if (g.balls[b]) {
                    aim = *g.balls[b];
                    break;
                }
            auto spec =
                shot::ShotSpec::from_input_on(geom::V2{aim.x - cue.x, aim.y - cue.y}.angle(),
                                              0.3 + 0.07 * i, 0.2, -0.3, g.balls, g.breaking);
            // Copied before apply moves the game on: the message needs the layout the shot started
            // from beside the game that follows it.
            auto before = g.balls;
            auto world = shot::simulate_on(g.rules.pockets, before, *spec);
            auto verdict = g.apply(world.positions(), world.events, std::nullopt);
            proto::ToClient msg(proto::Shot{before, *spec, std::nullopt, verdict, g});
            if (shot.empty() && !verdict.potted.empty()) shot = json::to_text(msg);
            t.heard(msg);
        }
        if (shot.empty()) shot = json::to_text(proto::ToClient(proto::Shot{}));
        tape::Tape big = t;
        big.steps.clear();
        // Repeats the recorded steps up to exactly MAX_STEPS; the inner check stops a pass
        // partway. With 13 steps and a limit of 600, 46 passes give 598 and the next adds two. It
        // needs at least one recorded step to end.
        while (big.steps.size() < tape::MAX_STEPS)
            for (const tape::Step& s : t.steps)
                if (big.steps.size() < tape::MAX_STEPS) big.steps.push_back(s);
        proto::Tape msg;
        msg.row = tape::TapeRow{7, 1700000000, 2, 0, {"Ann", "Bo"}, {"ru", ""}, 1, 300};
        msg.tape = big;
        tape = json::to_text(proto::ToClient(msg));
    }
};

// Built on the first call and then shared. The benchmarks call it before their timed loops, so
// playing the match isn't measured.
const Sample& sample() {
    static const Sample s;
    return s;
}

// Times the whole way from text to message. A text that fails to read marks the benchmark as
// failed, so a quick refusal can't pass for a fast read.
void read_message(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        proto::ReadResult r = proto::read_to_client(text);
        if (!r.msg) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_ReadShotMessage(benchmark::State& state) {
    read_message(state, sample().shot);
}
BENCHMARK(BM_ReadShotMessage);

void BM_ReadTapeMessage(benchmark::State& state) {
    read_message(state, sample().tape);
}
BENCHMARK(BM_ReadTapeMessage);

// A 10 MB message: the replay list at its largest imaginable.
const std::string& ten_megabytes() {
    // Built once, before the timed loop, since it is evaluated as an argument of read_message.
    static const std::string text = [] {
        proto::Tapes msg;
        for (std::int64_t i = 0; i < 100000; ++i)
            msg.list.push_back(tape::TapeRow{i,
                                             1700000000 + i,
                                             2,
                                             0,
                                             {"Анна", "Bo"},
                                             {"ru", ""},
                                             static_cast<std::uint8_t>(i % 2),
                                             300});
        std::string t = json::to_text(proto::ToClient(msg));
        while (t.size() < 10'000'000) {
            msg.list.insert(msg.list.end(), msg.list.begin(), msg.list.begin() + 10000);
            t = json::to_text(proto::ToClient(msg));
        }
        return t;
    }();
    return text;
}

void BM_ReadTenMegabyteMessage(benchmark::State& state) {
    read_message(state, ten_megabytes());
}
BENCHMARK(BM_ReadTenMegabyteMessage)->Unit(benchmark::kMillisecond);

// Times json::parse alone on the text that BM_ReadTapeMessage reads, so the two results can be
// compared.
void BM_ParseTapeText(benchmark::State& state) {
    const std::string& text = sample().tape;
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseTapeText);

} // namespace

// ---- frames as large as the link lets through ----

namespace {

// Peak heap use above the start of a measured step, from a counting allocator.
std::atomic<std::int64_t> live{0};
// The highest value live has reached since handle_frame last reset it. Both counters start from
// constants, so allocations made by static constructors are counted correctly too.
std::atomic<std::int64_t> peak{0};

constexpr std::size_t FRAME_CAP = 16 * 1024 * 1024;

// Repeats unit between head and tail, staying strictly below FRAME_CAP and less than one unit
// short of it at the end. A one-byte unit therefore gives 16,777,215 bytes.
std::string filled(std::string head, std::string_view unit, const std::string& tail) {
    head.reserve(FRAME_CAP);
    while (head.size() + unit.size() + tail.size() < FRAME_CAP) head += unit;
    return head + tail;
}

struct Shape {
    const char* name;
    std::string frame;
    // Whether read_to_client is expected to return a message for this frame.
    bool reads;
};

// The benchmark argument is an index into this list, so a new entry also needs a wider DenseRange
// below. The "pad" shapes carry their bulk in a field the reader is expected to pass over.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"brackets", std::string(FRAME_CAP, '['), false},
        {"braces", filled("", "{\"a\":", ""), false},
        {"unknown_list", filled(R"({"t":"queued","pad":[0)", ",0", "]}"), true},
        {"unknown_text", filled(R"({"t":"queued","pad":")", "x", "\"}"), true},
        {"unknown_objects", filled(R"({"t":"queued","pad":[{})", ",{}", "]}"), true},
        {"cut_off", filled(R"({"t":"queued","pad":[0)", ",0", ""), false},
        {"credential_list", filled(R"({"t":"me","token":["x)", "x", "\"]}"), false},
        {"known_text", filled(R"({"t":"created","code":")", "x", "\"}"), true},
    };
    return all;
}

// What the link does with one frame: read it, or build its log line.
void handle_frame(benchmark::State& state) {
    const Shape& s = shapes()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(s.name);
    std::int64_t worst = 0;
    for (auto _ : state) {
        // Forgets the peak of earlier passes and of building the frames, so only this pass counts.
        peak = live.load();
        const std::int64_t base = live.load();
        proto::ReadResult r = proto::read_to_client(s.frame);
        // Both directions count: a refused good frame and an accepted bad one each fail the run.
        if (r.msg.has_value() != s.reads) state.SkipWithError("read outcome changed");
        if (!r.msg) {
            std::string line = proto::unreadable_frame_line(s.frame, r.error);
            // The line must stay short even though the frame is about 16 MB.
            if (line.size() > 420) state.SkipWithError("log line over its cap");
            benchmark::DoNotOptimize(line);
        }
        benchmark::DoNotOptimize(r);
        // The frame was allocated before base was taken, so this is memory on top of it: the
        // message, the error, the log line and the reader's temporaries.
        worst = std::max(worst, peak.load() - base);
    }
    state.counters["peak_MB"] = static_cast<double>(worst) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(s.frame.size()));
}
BENCHMARK(handle_frame)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace

// Replaces the global allocator for the whole program; the default array forms call it as well.
// The size is kept in a 16-byte header for delete to read, and 16 keeps malloc's usual alignment.
// For n = 40 it takes 56 bytes, adds 40 to live and returns the address 16 bytes in.
void* operator new(std::size_t n) {
    void* p = std::malloc(n + 16);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const std::int64_t now = live += static_cast<std::int64_t>(n);
    std::int64_t seen = peak.load();
    // A failed exchange reloads seen, so the loop ends once this value is stored or another thread
    // has recorded one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return static_cast<char*>(p) + 16;
}

void operator delete(void* p) noexcept {
    // Null has no header in front of it, so it must return before the step back.
    if (!p) return;
    char* base = static_cast<char*>(p) - 16;
    // Takes off exactly what new added; the header must be read before the block is freed.
    live -= static_cast<std::int64_t>(*reinterpret_cast<std::size_t*>(base));
    std::free(base);
}

// The compiler may pick this form when it knows the size. The header already holds it, so the
// argument is ignored.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
