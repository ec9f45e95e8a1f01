// A full "crews.json" (20 groups of 12 players with 300 games each) is read when
// the party screen opens and written after every change: each should stay well
// under 20 ms.

#include "client/src/offline/crew.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace pool_client::party;

std::vector<Crew> full() {
    std::vector<Crew> crews;
    for (int g = 0; g < 20; ++g) {
        create(crews, "Компания " + std::to_string(g));
        Crew& c = crews.front();
        for (int p = 0; p < 12; ++p) c.add("Игрок номер " + std::to_string(p));
        for (int i = 0; i < 300; ++i)
            c.record(
                c.players[i % 12], c.players[(i * 5 + 1) % 12 == i % 12 ? 0 : (i * 5 + 1) % 12],
                static_cast<std::uint8_t>(i % 2), static_cast<Kind>(i % 3), 1700000000 + 3600 * i);
    }
    return crews;
}

void CrewsRead(benchmark::State& state) {
    const std::string text = write(full());
    for (auto _ : state) {
        auto r = read(text);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CrewsRead)->Unit(benchmark::kMillisecond);

void CrewsWrite(benchmark::State& state) {
    const std::vector<Crew> crews = full();
    for (auto _ : state) {
        std::string text = write(crews);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(CrewsWrite)->Unit(benchmark::kMillisecond);

} // namespace
