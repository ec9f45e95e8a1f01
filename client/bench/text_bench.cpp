// Texts are rebuilt by the screens every frame: filling a three-value row and
// writing a date should each take well under 200 ns.

#include "client/src/kit/text.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

namespace text = pool_client::text;

void BM_FillThree(benchmark::State& state) {
    text::LANG = static_cast<std::uint8_t>(state.range(0));
    const std::string name = "Alexandra";
    for (auto _ : state) {
        std::string s = text::h2h(name, 12, 7);
        benchmark::DoNotOptimize(s);
    }
    text::LANG = text::Lang::En;
}
BENCHMARK(BM_FillThree)->Arg(text::Lang::En)->Arg(text::Lang::Ar);

void BM_Date(benchmark::State& state) {
    text::LANG = static_cast<std::uint8_t>(state.range(0));
    std::int64_t t = 1709596800;
    for (auto _ : state) {
        std::string s = text::date(t);
        benchmark::DoNotOptimize(s);
        t += 86399;
    }
    text::LANG = text::Lang::En;
}
BENCHMARK(BM_Date)->Arg(text::Lang::Ru)->Arg(text::Lang::En)->Arg(text::Lang::Zh);

void BM_OneRow(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(text::friends_empty());
}
BENCHMARK(BM_OneRow);

} // namespace
