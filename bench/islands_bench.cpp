// All three islands at work, one headless frame at a time: the first museum full of visitors,
// items in flight to its first stand, and workers on every island.
#include "FirstIsland.h"
#include <benchmark/benchmark.h>

namespace {

constexpr double kRealFrameMicros = 1e6 / 60;

// Reported in µs per frame; the counters say what was about at the end, and "realTime" how many
// times faster than real time at 60 fps the game runs.
void IslandsFrame(benchmark::State& state, int stage, int perIsland, int inFlight) {
    bench::IslandsAtWork game("islands", stage, perIsland, inFlight);
    if (!bench::BringInVisitors(*game.session, 18)) {
        state.SkipWithError("no first museum with 18 visitors about");
        return;
    }
    game.KeepInFlight(inFlight);
    const int hired = bench::WorkersAbout(false);
    for (auto _ : state) {
        game.Step();
        game.KeepInFlight(inFlight);
    }
    const AiManager* visitors = game.session->engine().FindObjectOfType<AiManager>();
    state.counters["workers"] = hired;
    state.counters["visitors"] = visitors ? bench::VisitorsAbout(*visitors) : 0;
    state.counters["inFlight"] = PayPool::instance->InFlight();
    state.counters["walking"] = bench::WorkersAbout(true);
    state.counters["realTime"] = benchmark::Counter(
        double(state.iterations()) * kRealFrameMicros * 1e-6, benchmark::Counter::kIsRate);
}

// Three islands with their houses open (stage 3) and three workers each.
void BM_ThreeIslandsFrame(benchmark::State& state) {
    IslandsFrame(state, 3, 3, 60);
}
BENCHMARK(BM_ThreeIslandsFrame)->Unit(benchmark::kMicrosecond)->Iterations(bench::kFramesPerRun);

// The late game: every island at stage 10, where the elevators run, five workers each.
void BM_LateGameFrame(benchmark::State& state) {
    IslandsFrame(state, 10, 5, 100);
}
BENCHMARK(BM_LateGameFrame)->Unit(benchmark::kMicrosecond)->Iterations(bench::kFramesPerRun);

} // namespace
