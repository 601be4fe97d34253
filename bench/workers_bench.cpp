// The first island at work: three hired workers running their loop and 60 flying items in the
// air, one frame at a time, headless; first_island_bench.cpp adds the museum's visitors.
#include "FirstIsland.h"
#include <benchmark/benchmark.h>

namespace {

using bench::IslandAtWork;

// Reported in µs per frame; "workers" is how many were hired and active at the end.
void BM_WorkersFrame(benchmark::State& state) {
    IslandAtWork game;
    game.KeepInFlight(60);
    const int hired = game.Hired();
    for (auto _ : state) {
        game.Step();
        game.KeepInFlight(60);
    }
    state.counters["workers"] = hired;
    state.counters["inFlight"] = PayPool::instance->InFlight();
    state.counters["walking"] = game.Walking();
}
BENCHMARK(BM_WorkersFrame)->Unit(benchmark::kMicrosecond);

} // namespace
