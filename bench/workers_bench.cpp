// The first island at work: three hired workers running their loop and 60 flying items in the
// air, one frame at a time, headless. (Museum visitors join this frame when they arrive.)
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "player/PlayerScript.h"
#include "scenes/Session.h"
#include "shell/Corv.h"
#include "shell/save/Nrbf.h"
#include "transfers/PayMover.h"
#include "transfers/PayObject.h"
#include "transfers/PayPool.h"
#include "workers/EmployerManager.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>

namespace {

struct IslandAtWork {
    std::filesystem::path dir;
    std::unique_ptr<scenes::Session> session;
    PayObject* fish = nullptr;

    IslandAtWork() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("bonepit-workers-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        // Stage 3, where the house stands, with its three employers hired.
        Corvanth::SaveData save;
        save.privacyPolicyAccepted = true;
        save.stage.emplace();
        save.stage->Set("normal", 3);
        save.employersLevel.emplace();
        save.employerBuild.emplace();
        for (const char* name : {"Ada", "Bram", "Cleo"}) {
            save.employersLevel->Set(name, 0);
            save.employerBuild->Set(name, false);
        }
        const std::vector<uint8_t> bytes = Corvanth::save::Serialize(save);
        std::ofstream(dir / "save.data", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        scenes::SessionOptions options;
        options.dataDir = dir.string();
        options.assetsDir = scenes::DefaultAssetsDir();
        session = std::make_unique<scenes::Session>(options);
        for (int i = 0; i < 600 && session->engine().activeSceneIndex() != 1; ++i)
            Step();
        for (int i = 0; i < 30; ++i)
            Step();
        session->engine().input.PointerDown({360, 700});
        session->engine().input.PointerUp({360, 700});
        Step();
        // An endless first stand: the builders always have somewhere to go, and the items
        // flying to it never complete it.
        fish = GameManager::instance->workplaceNormal->dinoStands[0]->payObject.Get();
        fish->payTypes[0].need = std::numeric_limits<int>::max() / 2;
        for (int i = 0; i < 600; ++i) // the workers come back and spread over their loop
            Step();
    }
    ~IslandAtWork() {
        session.reset();
        std::filesystem::remove_all(dir);
    }
    void Step() { session->Step(1.0 / 60.0); }
    void KeepInFlight(int count) {
        PayPool& pool = *PayPool::instance;
        platform::GameObject& from = PlayerScript::scr->gameObject();
        for (int n = pool.InFlight(); n < count; ++n) {
            pool.GetPayMover()->StartMove(from, *fish, PayType::Bones, 1);
            fish->SendValue(PayType::Bones, 1);
        }
    }
    int Walking() const {
        int n = 0;
        for (const auto& e : GameManager::instance->workplaceNormal->employerManager->employers)
            n += e.player && e.player->gameObject().activeInHierarchy() && e.player->isMoving;
        return n;
    }
};

// Reported in µs per frame; "workers" is how many were hired and active at the end.
void BM_WorkersFrame(benchmark::State& state) {
    IslandAtWork game;
    game.KeepInFlight(60);
    int hired = 0;
    for (const auto& e : GameManager::instance->workplaceNormal->employerManager->employers)
        hired += e.player && e.player->gameObject().activeInHierarchy();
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
