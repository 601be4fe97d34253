#include "platform/core/Engine.h"
#include "scenes/Session.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

class Ticker : public platform::Component {
  public:
    int frames = 0;
    float after = 0;

  protected:
    void OnFrame() override { ++frames; }
    void OnAfterFrame() override { after += 1.0f; }
};

// One idle frame of the loop over N objects, each with one component using the every-frame and
// after-frame call-ins. Reported per object per frame.
void BM_IdleFrame(benchmark::State& state) {
    platform::Engine engine;
    engine.RegisterScene(0, "Bench", [n = state.range(0)](platform::Engine& e) {
        for (int i = 0; i < n; ++i)
            e.CreateObject("Obj")->AddComponent<Ticker>();
    });
    engine.LoadScene(0);
    engine.RunFrame(1.0 / 60.0); // starts
    for (auto _ : state)
        engine.RunFrame(1.0 / 60.0);
    // items/s over objects: 1e9 / items_per_second is the cost per object per frame in ns.
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_IdleFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// From nothing to the end of the first bootstrap frame: engine, scenes, settings, save record.
void BM_StartupToFirstFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "bonepit-bench-startup";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        scenes::SessionOptions options;
        options.dataDir = dir.string();
        auto session = std::make_unique<scenes::Session>(options);
        session->Step(1.0 / 60.0);
        benchmark::DoNotOptimize(session->engine().time.frameCount);
        state.PauseTiming(); // quitting (the final save and its flush) is not start-up
        session.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMicrosecond);

} // namespace
