// Start-up reads of the data folder: the settings and the analytics decision
// together must stay well under a millisecond.
#include "client/src/app/stats.h"
#include "client/src/kit/settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The process id in the folder name keeps benchmarks running side by side from sharing files.
struct Folder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorlane-bench-" + std::to_string(::getpid()));
    Folder() {
        // The folder has to exist first, because an ofstream does not create missing folders and
        // would fail without a word.
        std::filesystem::create_directories(dir);
        ::setenv("POOL_HOME", dir.c_str(), 1);
        pool_client::settings::Settings s;
        s.kids = {77, 18446744073709551615ull, true, 2, 1700000000.5};
        pool_client::settings::store(s);
        std::ofstream(dir / "stats.json")
            << R"({"consent":{"yes":true,"at":1700000000123,"told":true},"cid":"123456789.1700000000"})";
    }
    // The error_code overload is used because an exception leaving a destructor would end the
    // program.
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The folder is set up before the loop, so only the two loads are timed, and DoNotOptimize keeps
// their results from being dropped as unused.
void LoadSettingsAndStats(benchmark::State& state) {
    Folder f;
    for (auto _ : state) {
        pool_client::settings::Settings s = pool_client::settings::load();
        pool_client::stats::Stats st = pool_client::stats::Stats::load(false);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(st.cid);
    }
}
BENCHMARK(LoadSettingsAndStats)->Unit(benchmark::kMicrosecond);

} // namespace
