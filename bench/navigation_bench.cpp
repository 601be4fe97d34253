#include "platform/navigation/Navigation.h"
#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// A museum floor of 14 × 10 with two rows of stands, and 18 visitors walking between them:
// one crowd step of a 60 fps frame.
void BM_NavigationStep18Visitors(benchmark::State& state) {
    auto nav = MakeNavigation();
    NavBakeInput in;
    in.floors.push_back({{0, 0, 0}, {14, 10}});
    for (float x : {-4.5f, -1.5f, 1.5f, 4.5f})
        for (float z : {-2.5f, 2.5f})
            in.obstacles.push_back({{x, 0.5f, z}, {1.6f, 1, 1.6f}});
    if (!nav->Bake(in, nullptr)) state.SkipWithError("bake failed");
    std::vector<int> agents;
    for (int i = 0; i < 18; ++i) {
        const float x = -6 + float(i % 6) * 2.4f, z = i < 6 ? -4.5f : i < 12 ? 0 : 4.5f;
        agents.push_back(nav->AddAgent({x, 0, z}, {}));
    }
    int frame = 0;
    for (auto _ : state) {
        // Every visitor picks a new point now and then, as they do in the museum.
        if (frame++ % 120 == 0)
            for (size_t i = 0; i < agents.size(); ++i)
                nav->SetDestination(agents[i], {float((i * 7 + frame) % 13) - 6, 0,
                                                float((i * 3 + frame) % 9) - 4});
        nav->Step(1.0f / 60);
    }
}
BENCHMARK(BM_NavigationStep18Visitors)->Unit(benchmark::kMicrosecond);

} // namespace
