#include "digging/BonePool.h"
#include "digging/BoneScript.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "museum/WorkPlaceDump.h"
#include "platform/render/Camera.h"
#include "player/FallGuard.h"
#include "player/PlayerDump.h"
#include "player/PlayerScript.h"
#include "presentation/CameraManager.h"
#include "scenes/Boosts.h"
#include "scenes/Bridge.h"
#include "scenes/Cameras.h"
#include "scenes/Characters.h"
#include "scenes/Feedback.h"
#include "scenes/GuideLine.h"
#include "scenes/Interface.h"
#include "scenes/Island.h"
#include "scenes/Museum.h"
#include "scenes/Presentation.h"
#include "scenes/Scenes.h"
#include "scenes/Transfers.h"
#include "scenes/Tuning.h"
#include "scenes/Visitors.h"
#include "scenes/Workers.h"
#include "shell/Initialize.h"

namespace scenes {

using platform::Engine;
using platform::GameObject;

namespace {

// Objects the game manager switches on for features that arrive with their own builders.
void BuildPlaceholders(Engine& engine, GameManager& gm) {
    gm.spline = engine.CreateObject("GuideSpline", nullptr, false);
    gm.objFirstDinoTut = engine.CreateObject("FirstDinoTutorial", nullptr, false);
    gm.objCustomorTut = engine.CreateObject("FirstCustomerTutorial", nullptr, false);
}

// Where the bridges leave island `i` and arrive on it: its boundary opens there.
std::vector<Landing> LandingsOf(const std::vector<IslandTuning>& islands, size_t i) {
    std::vector<Landing> landings;
    if (islands[i].hasBridge && i + 1 < islands.size())
        landings.push_back({true, islands[i].bridge.z, islands[i].bridge.width});
    if (i > 0 && islands[i - 1].hasBridge) {
        const IslandTuning& from = islands[i - 1];
        const float z = from.origin.z + from.bridge.z - islands[i].origin.z;
        landings.push_back({false, z, from.bridge.width});
    }
    return landings;
}

std::vector<WorkPlace*> BuildIslands(Engine& engine, const Tuning& tuning, GameManager& gm) {
    std::vector<WorkPlace*> workplaces;
    for (size_t i = 0; i < tuning.islands.size(); ++i) {
        const IslandTuning& island = tuning.islands[i];
        workplaces.push_back(BuildIsland(engine, island, gm, LandingsOf(tuning.islands, i),
                                         WaterReachOf(tuning.islands, i)));
        if (const MuseumTuning* museum = tuning.MuseumOf(island.id))
            BuildMuseum(engine, *workplaces.back(), island.origin, *museum, true);
        if (const CustomersTuning* customers = tuning.CustomersOf(island.id))
            BuildCustomers(engine, *workplaces.back(), island.origin, *customers, gm);
        // The last island has no next one to lead to.
        if (island.hasBridge && i + 1 < tuning.islands.size())
            BuildBridge(engine, *workplaces.back(), island, tuning.islands[i + 1], island.bridge);
    }
    if (!workplaces.empty()) gm.objShop = workplaces.front()->objShop;
    engine.stateDump.Add([&gm](nlohmann::ordered_json& s) { DumpWorkPlaces(gm, s); },
                         &gm.gameObject());
    return workplaces;
}

// The player starts beside the first island's pit, on its workplace; its bones fly to it.
PlayerScript* BuildThePlayer(Engine& engine, const Tuning& tuning, const Interface& ui,
                             GameManager& gm, const std::vector<WorkPlace*>& workplaces) {
    const glm::vec3 spawn =
        tuning.islands.empty() ? glm::vec3(0.0f) : SpawnPoint(tuning.islands.front());
    PlayerScript* player = BuildPlayer(engine, tuning.player, ui.joystick, spawn);
    if (!workplaces.empty()) player->currentWorkPlace = workplaces.front();
    for (WorkPlace* wp : workplaces)
        if (wp->bonePool) wp->bonePool->magnetTarget = player;
    ConnectToHub(gm, *player);
    auto* guard = player->gameObject().AddComponent<FallGuard>();
    for (size_t i = 0; i < workplaces.size(); ++i)
        guard->places.push_back({workplaces[i], SpawnPoint(tuning.islands[i])});
    engine.stateDump.Add(
        [p = platform::Ref<PlayerScript>(player)](nlohmann::ordered_json& s) { DumpPlayer(*p, s); },
        &player->gameObject());
    return player;
}

} // namespace

void BuildGameScene(Engine& engine) {
    // Lets the game scene be started directly: the bootstrap object sends the run through the
    // bootstrap scene first, and removes itself when start-up has already run.
    engine.CreateObject("Bootstrap")->AddComponent<Corvanth::Initialize>();
    const Tuning tuning = Tuning::Load(engine.resources, engine.console);
    // The bones flying to the player belong to the scene that launched them.
    BoneScript::ClearMoveBones();

    ParticleManager* particles = BuildPresentation(engine, tuning.particles);
    auto* gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
    const CameraRig cameras = BuildCameras(engine, *gm, tuning.cameras);
    BuildPlaceholders(engine, *gm);
    BuildTransfers(engine, tuning.transfers);
    const std::vector<WorkPlace*> workplaces = BuildIslands(engine, tuning, *gm);
    BuildGuideLine(engine, *gm, tuning, workplaces);
    BuildVisitors(engine, tuning, workplaces);
    DressParticles(*particles, tuning.islands, workplaces, tuning.particles);
    const Interface ui = BuildInterface(engine, *gm, tuning.hud);
    PlayerScript* player = BuildThePlayer(engine, tuning, ui, *gm, workplaces);
    for (platform::VirtualCamera* shot : cameras.shots)
        shot->follow = &player->gameObject();
    if (player->boneDisplayer) DressBoneCounter(*player->boneDisplayer, *cameras.lens, tuning.hud);
    BuildHud(engine, ui, *gm, tuning.hud);
    BuildWorkers(engine, tuning.workers, ui, tuning.hud, *gm, workplaces);
    // The director's height follows the view: below 1 the view is down in the pit.
    CameraManager* director = BuildFeedback(engine, ui, tuning.feedback);
    director->gameObject().SetParent(&player->gameObject(), false);
    director->transform().localPosition = {0, 1.5f, 0};
    BuildLevelSpawner(engine, tuning.levels);
    BuildFade(engine, ui);
    BuildBoosts(engine, ui, *gm, *player, tuning.boosts, tuning.hud);
}

} // namespace scenes
