// The first island's scenes for the frame benchmarks: its workers at work, and its museum with
// visitors walking about. Each benchmark builds a fresh game in a directory of its own.
#pragma once
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "player/PlayerScript.h"
#include "scenes/Session.h"
#include "shell/Corv.h"
#include "shell/save/Nrbf.h"
#include "transfers/PayMover.h"
#include "transfers/PayObject.h"
#include "transfers/PayPool.h"
#include "visitors/AiController.h"
#include "visitors/AiManager.h"
#include "workers/EmployerManager.h"
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <random>

namespace bench {

inline int VisitorsAbout(const AiManager& visitors) {
    int about = 0;
    for (const auto& v : visitors.visitors)
        about += v && v->state() != AiController::State::Inactive;
    return about;
}

// Puts every stand of the first museum on display (its last level) and activates visitors
// until `count` are about; ten seconds later they are spread between the door and the
// exhibits. False when the scene has no such museum or fewer visitors are about by then.
inline bool BringInVisitors(scenes::Session& session, int count) {
    AiManager* visitors = session.engine().FindObjectOfType<AiManager>();
    if (!GameManager::instance || !visitors || !GameManager::instance->workplaceNormal)
        return false;
    for (const auto& stand : GameManager::instance->workplaceNormal->dinoStands)
        if (stand) stand->gameObject().SetActive(true);
    for (int i = VisitorsAbout(*visitors); i < count; ++i)
        visitors->ActiveNew(false);
    for (int i = 0; i < 600; ++i)
        session.Step(1.0 / 60);
    return VisitorsAbout(*visitors) == count;
}

// The real game scene in a temporary data directory, from `save` (a fresh game without one),
// started from the menu, with Fish's receiver made endless so landings never complete it.
struct IslandGame {
    std::filesystem::path dir;
    std::unique_ptr<scenes::Session> session;
    PayObject* fish = nullptr;

    IslandGame(const std::string& tag, const std::optional<Corvanth::SaveData>& save) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("bonepit-" + tag + "-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        if (save) {
            const std::vector<uint8_t> bytes = Corvanth::save::Serialize(*save);
            std::ofstream(dir / "save.data", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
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
        fish = GameManager::instance->workplaceNormal->dinoStands[0]->payObject.Get();
        fish->payTypes[0].need = std::numeric_limits<int>::max() / 2;
    }
    ~IslandGame() {
        session.reset();
        std::filesystem::remove_all(dir);
    }
    void Step() { session->Step(1.0 / 60.0); }
    // Launches items from the player until `count` are in the air.
    void KeepInFlight(int count) {
        PayPool& pool = *PayPool::instance;
        platform::GameObject& from = PlayerScript::scr->gameObject();
        for (int n = pool.InFlight(); n < count; ++n) {
            pool.GetPayMover()->StartMove(from, *fish, PayType::Bones, 1);
            fish->SendValue(PayType::Bones, 1);
        }
    }
};

// The first island at work: stage 3, where the employer house stands, with its three employers
// hired, and an endless first stand that the builders always have somewhere to go to and that
// the items flying to it never complete.
inline Corvanth::SaveData AtWork() {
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
    return save;
}

struct IslandAtWork : IslandGame {
    IslandAtWork() : IslandGame("workers", AtWork()) {
        for (int i = 0; i < 600; ++i) // the workers come back and spread over their loop
            Step();
    }
    int Hired() const {
        int n = 0;
        for (const auto& e : GameManager::instance->workplaceNormal->employerManager->employers)
            n += e.player && e.player->gameObject().activeInHierarchy();
        return n;
    }
    int Walking() const {
        int n = 0;
        for (const auto& e : GameManager::instance->workplaceNormal->employerManager->employers)
            n += e.player && e.player->gameObject().activeInHierarchy() && e.player->isMoving;
        return n;
    }
};

} // namespace bench
