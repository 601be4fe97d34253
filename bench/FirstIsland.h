// The islands' scenes for the frame benchmarks: workers at work, and the first museum with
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
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bench {

// The frame benchmarks' scenes develop as they run (layers clear, bones pile up where nobody
// digs), so a frame costs more the further a run goes, and a run of fixed time would put a
// faster build further into a busier game. Each run plays the same frames instead: about as
// many as a run of the late game lasted when this was set (11 game minutes).
constexpr int kFramesPerRun = 40000;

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

// Changes a copy of the shipped tuning before the game reads it.
using Retune = std::function<void(nlohmann::json& tuning)>;

// The real game scene in a temporary data directory, from `save` (a fresh game without one),
// started from the menu, with Fish's receiver made endless so landings never complete it.
struct IslandGame {
    std::filesystem::path dir;
    std::unique_ptr<scenes::Session> session;
    PayObject* fish = nullptr;

    IslandGame(const std::string& tag, const std::optional<Corvanth::SaveData>& save,
               const Retune& retune = {}) {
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
        if (retune) options.assetsDir = RetunedAssets(retune);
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
    std::filesystem::path RetunedAssets(const Retune& retune) const {
        const std::filesystem::path assets = dir / "assets";
        std::filesystem::copy(scenes::DefaultAssetsDir(), assets,
                              std::filesystem::copy_options::recursive);
        nlohmann::json tuning = nlohmann::json::parse(std::ifstream(assets / "Tuning.json"));
        retune(tuning);
        std::ofstream(assets / "Tuning.json") << tuning.dump();
        return assets;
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

inline std::vector<WorkPlace*> WorkPlaces() {
    std::vector<WorkPlace*> out;
    for (const auto* wp :
         {&GameManager::instance->workplaceNormal, &GameManager::instance->workplaceDune,
          &GameManager::instance->workplaceIce})
        if (*wp) out.push_back(wp->Get());
    return out;
}

// Counts the hired workers about on every island, and those of them walking.
inline int WorkersAbout(bool walkingOnly) {
    int n = 0;
    for (WorkPlace* wp : WorkPlaces())
        if (wp->employerManager)
            for (const auto& e : wp->employerManager->employers)
                n += e.player && e.player->gameObject().activeInHierarchy() &&
                     (!walkingOnly || e.player->isMoving);
    return n;
}

// Names `perIsland` employers on each island, adding to the tuning those it lacks (named after
// the island, with its first employer's price and curves).
inline std::vector<std::string> StaffEveryIsland(nlohmann::json& tuning, int perIsland) {
    std::vector<std::string> names;
    for (nlohmann::json& place : tuning["workers"]["places"]) {
        nlohmann::json& employers = place["employers"];
        for (int i = int(employers.size()); i < perIsland; ++i) {
            nlohmann::json extra = employers[0];
            extra["name"] = place["island"].get<std::string>() + std::to_string(i);
            employers.push_back(extra);
        }
        for (int i = 0; i < perIsland; ++i)
            names.push_back(employers[size_t(i)]["name"].get<std::string>());
    }
    return names;
}

// Every island at `stage` with the employers StaffEveryIsland names hired.
inline Corvanth::SaveData AllIslandsAtWork(int stage, int perIsland) {
    nlohmann::json tuning =
        nlohmann::json::parse(std::ifstream(scenes::DefaultAssetsDir() / "Tuning.json"));
    Corvanth::SaveData save;
    save.privacyPolicyAccepted = true;
    save.stage.emplace();
    for (const nlohmann::json& place : tuning["workers"]["places"])
        save.stage->Set(place["island"].get<std::string>(), stage);
    save.employersLevel.emplace();
    save.employerBuild.emplace();
    for (const std::string& name : StaffEveryIsland(tuning, perIsland)) {
        save.employersLevel->Set(name, 0);
        save.employerBuild->Set(name, false);
    }
    return save;
}

// All three islands at `stage` with `perIsland` workers hired on each, spread over their loop,
// and a pool of at least `items` flying items.
struct IslandsAtWork : IslandGame {
    IslandsAtWork(const std::string& tag, int stage, int perIsland, int items)
        : IslandGame(tag, AllIslandsAtWork(stage, perIsland), [=](nlohmann::json& tuning) {
              StaffEveryIsland(tuning, perIsland);
              nlohmann::json& pool = tuning["transfers"]["poolSize"];
              pool = std::max(pool.get<int>(), items);
          }) {
        for (int i = 0; i < 600; ++i)
            Step();
    }
};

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
