#include "FirstIsland.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "scenes/Session.h"
#include "visitors/AiController.h"
#include "visitors/AiManager.h"
#include "visitors/AiPoints.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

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

// The same floor and visitors as they spend their time in the museum: each walks to a point
// beside a stand, stops there and looks for five seconds, then walks on to another.
void BM_NavigationStep18VisitorsWhoStopAndLook(benchmark::State& state) {
    auto nav = MakeNavigation();
    NavBakeInput in;
    in.floors.push_back({{0, 0, 0}, {14, 10}});
    std::vector<glm::vec3> points;
    for (float x : {-4.5f, -1.5f, 1.5f, 4.5f})
        for (float z : {-2.5f, 2.5f}) {
            in.obstacles.push_back({{x, 0.5f, z}, {1.6f, 1, 1.6f}});
            const float side = z < 0 ? 1.0f : -1.0f; // the points face the middle aisle
            for (float dx : {-0.9f, 0.0f, 0.9f})
                points.push_back({x + dx, 0, z + side * (dx == 0 ? 1.6f : 1.2f)});
        }
    if (!nav->Bake(in, nullptr)) state.SkipWithError("bake failed");
    struct Visitor {
        int agent = -1, point = 0, lookingUntil = -1;
    };
    std::vector<Visitor> visitors(18);
    std::vector<bool> taken(points.size());
    for (int i = 0; i < 18; ++i) {
        const float x = -6 + float(i % 6) * 2.4f, z = i < 6 ? -4.5f : i < 12 ? 0 : 4.5f;
        Visitor& v = visitors[size_t(i)];
        v.agent = nav->AddAgent({x, 0, z}, {});
        v.point = i;
        taken[size_t(i)] = true;
        nav->SetDestination(v.agent, points[size_t(v.point)]);
    }
    int frame = 0, arrivals = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < visitors.size(); ++i) {
            Visitor& v = visitors[i];
            if (v.lookingUntil < 0) {
                const glm::vec3 d = nav->Position(v.agent) - points[size_t(v.point)];
                if (glm::dot(d, d) < 0.25f) {
                    nav->Stop(v.agent);
                    v.lookingUntil = frame + 300;
                    ++arrivals;
                }
            } else if (frame >= v.lookingUntil) {
                // On to the next point nobody holds, as visitors never share one.
                v.lookingUntil = -1;
                taken[size_t(v.point)] = false;
                do
                    v.point = (v.point + 7) % int(points.size());
                while (taken[size_t(v.point)]);
                taken[size_t(v.point)] = true;
                nav->SetDestination(v.agent, points[size_t(v.point)]);
            }
        }
        nav->Step(1.0f / 60);
    }
    state.counters["arrivals"] = arrivals;
}
BENCHMARK(BM_NavigationStep18VisitorsWhoStopAndLook)->Unit(benchmark::kMicrosecond);

// The game scene headless, from a fresh save, with every stand of the first museum on display
// (its last level) and 18 visitors activated: they walk in, pay, look and move on.
struct FirstIsland {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "bonepit-bench-visitors";
    std::unique_ptr<scenes::Session> session;

    explicit FirstIsland(benchmark::State& state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        scenes::SessionOptions options;
        options.dataDir = dir.string();
        session = std::make_unique<scenes::Session>(options);
        for (int i = 0; i < 600 && !GameManager::instance; ++i)
            session->Step(1.0 / 60);
        if (!bench::BringInVisitors(*session, 18))
            state.SkipWithError("no first museum with 18 visitors about");
    }
    ~FirstIsland() {
        session.reset();
        std::filesystem::remove_all(dir);
    }
    Engine& engine() { return session->engine(); }
};

// One whole headless frame of the first island with its 18 visitors.
void BM_FirstIsland18VisitorsFrame(benchmark::State& state) {
    FirstIsland island(state);
    for (auto _ : state)
        island.session->Step(1.0 / 60);
}
BENCHMARK(BM_FirstIsland18VisitorsFrame)->Unit(benchmark::kMicrosecond);

// The navigation's share of that frame: the crowd step alone, on the island's baked floor with
// the visitors' 18 agents, each sent on to another of the museum's points every two seconds as
// the visitors do.
void BM_FirstIslandNavigationStep18Visitors(benchmark::State& state) {
    FirstIsland island(state);
    Navigation& nav = island.engine().navigation();
    const AiManager* visitors = island.engine().FindObjectOfType<AiManager>();
    if (!visitors || !visitors->aiPoints) return;
    std::vector<int> agents;
    for (const auto& v : visitors->visitors)
        if (auto* agent = v ? v->gameObject().GetComponent<NavMeshAgent>() : nullptr)
            agents.push_back(agent->id());
    std::vector<glm::vec3> points;
    for (const auto& p : visitors->aiPoints->points)
        if (p.tr) points.push_back(p.tr->transform.position());
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 120 == 0)
            for (size_t i = 0; i < agents.size(); ++i)
                nav.SetDestination(agents[i],
                                   points[(i * 5 + size_t(frame / 120)) % points.size()]);
        nav.Step(1.0f / 60);
    }
}
BENCHMARK(BM_FirstIslandNavigationStep18Visitors)->Unit(benchmark::kMicrosecond);

} // namespace
