// The first island as a player has it once the museum fills: three hired workers on their loop,
// 18 visitors walking the museum and 60 items in flight, one headless frame at a time.
#include "FirstIsland.h"
#include <benchmark/benchmark.h>

namespace {

// Reported in µs per frame; the counters say what was about at the end.
void BM_FirstIslandFullFrame(benchmark::State& state) {
    bench::IslandAtWork game;
    if (!bench::BringInVisitors(*game.session, 18)) {
        state.SkipWithError("no first museum with 18 visitors about");
        return;
    }
    game.KeepInFlight(60);
    const int hired = game.Hired();
    for (auto _ : state) {
        game.Step();
        game.KeepInFlight(60);
    }
    const AiManager* visitors = game.session->engine().FindObjectOfType<AiManager>();
    state.counters["workers"] = hired;
    state.counters["visitors"] = visitors ? bench::VisitorsAbout(*visitors) : 0;
    state.counters["inFlight"] = PayPool::instance->InFlight();
    state.counters["walking"] = game.Walking();
}
BENCHMARK(BM_FirstIslandFullFrame)->Unit(benchmark::kMicrosecond)->Iterations(bench::kFramesPerRun);

} // namespace
