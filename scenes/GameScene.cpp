#include "digging/BoneScript.h"
#include "economy/CurrencyScript.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "monetisation/ButtonTimer.h"
#include "museum/WorkPlace.h"
#include "platform/render/Camera.h"
#include "player/ElevatorPanelManager.h"
#include "presentation/ParticleManager.h"
#include "scenes/Island.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Image.h"
#include "player/PlayerScript.h"
#include "presentation/SoundManager.h"
#include "scenes/Characters.h"
#include "scenes/Scenes.h"
#include "scenes/Tuning.h"
#include "shell/FadeScript.h"
#include "shell/Initialize.h"
#include "ui/PanelManager.h"

namespace scenes {

using namespace Corvanth;
using platform::Engine;
using platform::GameObject;

namespace {

GameObject* AddPanel(Engine& engine, GameObject* canvas, const char* name, PanelType type) {
    GameObject* panel = engine.CreateObject(name, canvas);
    panel->AddComponent<PanelTypeHolder>()->panelType = type;
    return panel;
}

template <class T> T* Named(Engine& engine, const char* name, GameObject* parent = nullptr) {
    return engine.CreateObject(name, parent)->AddComponent<T>();
}

} // namespace

void BuildGameScene(Engine& engine) {
    // Lets the game scene be started directly: the bootstrap object sends the run through the
    // bootstrap scene first, and removes itself when start-up has already run.
    engine.CreateObject("Bootstrap")->AddComponent<Initialize>();
    const Tuning tuning = Tuning::Load(engine.resources, engine.console);
    // The bones flying to the player belong to the scene that launched them.
    BoneScript::ClearMoveBones();

    Named<SoundManager>(engine, "SoundManager");
    auto* particles = Named<ParticleManager>(engine, "ParticleManager");
    for (int type = 0; type <= 5; ++type) {
        ParticleManager::ParticleClass entry;
        entry.particleType = ParticleManager::ParticleType(type);
        entry.particleSystem = Named<platform::ParticleEmitter>(engine, "Particles", &particles->gameObject());
        particles->particleClasses.push_back(entry);
    }
    auto* gm = Named<GameManager>(engine, "GameManager");
    gm->cameraBrain = Named<platform::CameraBrain>(engine, "MainCamera");
    gm->objNormalCam = engine.CreateObject("CamNormal");
    gm->camWork = engine.CreateObject("CamWork", nullptr, false);
    gm->camElevator = engine.CreateObject("CamElevator", nullptr, false);
    gm->objMusCam = engine.CreateObject("CamMuseum", nullptr, false);
    for (const auto& camera : {gm->objNormalCam, gm->camWork, gm->camElevator, gm->objMusCam})
        camera->AddComponent<platform::VirtualCamera>();
    gm->spline = engine.CreateObject("GuideSpline", nullptr, false);
    gm->objFirstDinoTut = engine.CreateObject("FirstDinoTutorial", nullptr, false);
    gm->objCustomorTut = engine.CreateObject("FirstCustomerTutorial", nullptr, false);

    std::vector<WorkPlace*> workplaces;
    for (const Tuning::Island& island : tuning.islands)
        workplaces.push_back(BuildIsland(engine, island, *gm));
    if (!workplaces.empty()) gm->objShop = workplaces.front()->objShop;

    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<PanelManager>();
    AddPanel(engine, canvas, "MenuPanel", PanelType::menu)->AddComponent<MenuTapToPlay>();
    GameObject* gamePanel = AddPanel(engine, canvas, "GamePanel", PanelType::game);
    // The stick reads input before the characters that follow it move.
    auto* joystick = Named<platform::FloatingJoystick>(engine, "Joystick", gamePanel);
    gm->infinityButton = Named<ButtonTimer>(engine, "InfinityButton", gamePanel);
    gm->infinityButton->effectType = ButtonTimer::EffectType::Infinity;
    gm->speedButton = Named<ButtonTimer>(engine, "SpeedButton", gamePanel);
    gm->speedButton->effectType = ButtonTimer::EffectType::Speed;
    gm->bikeButton = Named<ButtonTimer>(engine, "BikeButton", gamePanel);
    gm->bikeButton->effectType = ButtonTimer::EffectType::Bike;
    AddPanel(engine, canvas, "WinPanel", PanelType::win);
    AddPanel(engine, canvas, "LosePanel", PanelType::lose);
    GameObject* levelPanel = AddPanel(engine, canvas, "LevelPanel", PanelType::level);
    gm->levelManager = Named<PlayerLevelManager>(engine, "LevelBar", levelPanel);
    GameObject* coinsPanel = AddPanel(engine, canvas, "CoinsPanel", PanelType::coins);
    gm->money = Named<CurrencyScript>(engine, "Money", coinsPanel);
    AddPanel(engine, canvas, "SettingsPanel", PanelType::settings);
    AddPanel(engine, canvas, "DevPanel", PanelType::dev)->AddComponent<DisableOnRelease>();

    GameObject* elevatorPanel = engine.CreateObject("ElevatorPanel", canvas);
    gm->elevatorPanel = elevatorPanel->AddComponent<ElevatorPanelManager>();
    gm->elevatorPanel->objPanel = engine.CreateObject("Panel", elevatorPanel, false);
    gm->elevatorPanel->imgBack = elevatorPanel->AddComponent<platform::Image>();
    gm->elevatorPanel->imgBack->raycastTarget = false;
    gm->elevatorPanel->imgBack->color = {0, 0, 0, 0};

    const glm::vec3 spawn = tuning.islands.empty() ? glm::vec3(0.0f) : SpawnPoint(tuning.islands[0]);
    PlayerScript* player = BuildPlayer(engine, tuning.player, joystick, spawn);
    if (!workplaces.empty()) player->currentWorkPlace = workplaces.front();

    GameObject* fade = engine.CreateObject("Fade", canvas);
    fade->AddComponent<platform::Image>()->color = {0, 0, 0, 1};
    fade->AddComponent<FadeScript>();
}

} // namespace scenes
