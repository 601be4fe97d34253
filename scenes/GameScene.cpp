#include "digging/BagDisplays.h"
#include "digging/BoneScript.h"
#include "economy/CurrencyScript.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "monetisation/ButtonTimer.h"
#include "museum/WorkPlace.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/ElevatorPanelManager.h"
#include "player/PlayerScript.h"
#include "presentation/ParticleManager.h"
#include "presentation/SoundBank.h"
#include "presentation/SoundManager.h"
#include "scenes/Characters.h"
#include "scenes/Island.h"
#include "scenes/Scenes.h"
#include "scenes/Tuning.h"
#include "shell/FadeScript.h"
#include "shell/Initialize.h"
#include "ui/PanelManager.h"
#include <string>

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

// An interface element laid out on the canvas; returns its object.
GameObject* Element(Engine& engine, const char* name, GameObject* parent, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
    GameObject* o = engine.CreateObject(name, parent);
    auto* rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

platform::Image* Fill(GameObject* o, glm::vec4 color, const char* sprite = "") {
    auto* image = o->AddComponent<platform::Image>();
    image->color = color;
    image->sprite = sprite;
    image->raycastTarget = false;
    return image;
}

platform::Text* Label(GameObject* o, std::string text, float size, glm::vec4 color = glm::vec4(1)) {
    auto* t = o->AddComponent<platform::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->shadow = true;
    return t;
}

void Stretch(GameObject* o) {
    auto* rt = o->GetComponent<platform::RectTransform>();
    if (!rt) rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
}

// Shows what the counters keep: the money, the level bar and the floating stick.
class HudView : public platform::Component {
  public:
    platform::Ref<CurrencyScript> money;
    platform::Ref<platform::Text> moneyText;
    platform::Ref<PlayerLevelManager> level;
    platform::Ref<platform::Image> levelFill;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::FloatingJoystick> joystick;
    platform::Ref<platform::RectTransform> stickBase, stickKnob;

  protected:
    void OnAfterFrame() override {
        if (money && moneyText) moneyText->text = std::to_string(money->shown);
        if (level && levelFill) levelFill->fillAmount = level->fillAmount;
        if (level && levelText) levelText->text = level->text;
        if (!joystick || !stickBase || !stickKnob) return;
        const bool shown = joystick->dragging();
        for (platform::RectTransform* part : {stickBase.Get(), stickKnob.Get()})
            if (auto* image = part->gameObject().GetComponent<platform::Image>())
                image->SetEnabled(shown);
        const glm::vec2 d = joystick->Direction();
        stickBase->anchoredPosition = joystick->centre();
        stickKnob->anchoredPosition =
            joystick->centre() + glm::vec2(d.x, -d.y) * joystick->handleRange;
    }
};

void BuildHud(Engine& engine, GameObject* canvas, GameManager& gm,
              platform::FloatingJoystick& joystick) {
    GameObject* menu = engine.Find("MenuPanel");
    GameObject* gamePanel = engine.Find("GamePanel");
    auto* view = canvas->AddComponent<HudView>();
    if (menu) {
        Stretch(menu);
        Fill(menu, {0.05f, 0.1f, 0.2f, 0.35f});
        GameObject* title = Element(engine, "Title", menu, {0.5f, 0.28f}, {}, {680, 140});
        Label(title, "BONEPIT", 110, {1, 0.85f, 0.35f, 1})->outline = true;
        GameObject* sub = Element(engine, "Subtitle", menu, {0.5f, 0.36f}, {}, {680, 60});
        Label(sub, "dig up the past", 40);
        GameObject* tap = Element(engine, "TapToPlay", menu, {0.5f, 0.78f}, {}, {600, 90});
        Label(tap, "TAP TO PLAY", 64)->outline = true;
    }
    if (gm.money) {
        GameObject* m = &gm.money->gameObject();
        auto* rt = m->AddComponent<platform::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0};
        rt->pivot = {0.5f, 0};
        rt->anchoredPosition = {0, 34};
        rt->sizeDelta = {250, 76};
        Fill(m, {0, 0, 0, 0.35f});
        Fill(Element(engine, "Coin", m, {0, 0.5f}, {42, 0}, {56, 56}), {1, 0.79f, 0.24f, 1},
             "circle");
        GameObject* amount = Element(engine, "Amount", m, {0.5f, 0.5f}, {28, 0}, {180, 70});
        view->money = gm.money;
        view->moneyText = Label(amount, "0", 46);
    }
    if (gm.levelManager) {
        GameObject* bar = &gm.levelManager->gameObject();
        auto* rt = bar->AddComponent<platform::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {28, 84};
        rt->sizeDelta = {200, 30};
        Fill(bar, {0, 0, 0, 0.4f});
        GameObject* fill = Element(engine, "Fill", bar, {0, 0}, {0, 0}, {0, 0});
        Stretch(fill);
        fill->GetComponent<platform::RectTransform>()->sizeDelta = {-8, -8};
        view->levelFill = Fill(fill, {0.48f, 0.85f, 0.3f, 1});
        view->levelFill->fillAmount = 0;
        GameObject* label = Element(engine, "Label", bar, {0, 0}, {0, -30}, {200, 44}, {0, 0.5f});
        view->level = gm.levelManager;
        view->levelText = Label(label, "LEVEL 1", 34);
        view->levelText->alignment = platform::Text::Align::Left;
    }
    if (gamePanel) {
        GameObject* stick = &joystick.gameObject();
        auto place = [&](const char* name, glm::vec2 size, glm::vec4 color, const char* sprite) {
            GameObject* o = Element(engine, name, stick, {0, 0}, {}, size);
            Fill(o, color, sprite)->SetEnabled(false);
            return o->GetComponent<platform::RectTransform>();
        };
        const float range = joystick.handleRange;
        view->joystick = &joystick;
        view->stickBase = place("Base", glm::vec2(range * 2.2f), {1, 1, 1, 0.45f}, "ring");
        view->stickKnob = place("Knob", glm::vec2(range * 0.9f), {1, 1, 1, 0.85f}, "circle");
    }
}

// The bone counter floats over the player at the screen point of its head.
void DressBoneCounter(BoneDisplayer& counter, platform::Camera& camera) {
    auto* rt = counter.gameObject().AddComponent<platform::RectTransform>();
    rt->screenPoint = true;
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {150, 48};
    counter.worldToScreen = [lens = platform::Ref<platform::Camera>(&camera)](glm::vec3 p) {
        const auto at = lens ? lens->WorldToScreen(p) : std::nullopt;
        return at ? *at : glm::vec2(-1000); // behind the camera: off the canvas
    };
    if (counter.txt) {
        counter.txt->fontSize = 36;
        counter.txt->outline = true;
    }
    if (counter.boneIcon) {
        auto* icon = counter.boneIcon->gameObject().AddComponent<platform::RectTransform>();
        icon->anchorMin = icon->anchorMax = {0, 0.5f};
        icon->anchoredPosition = {0, 0};
        icon->sizeDelta = {44, 44};
        counter.boneIcon->color = {0.95f, 0.92f, 0.85f, 1};
        counter.boneIcon->raycastTarget = false;
    }
}

} // namespace

void BuildGameScene(Engine& engine) {
    // Lets the game scene be started directly: the bootstrap object sends the run through the
    // bootstrap scene first, and removes itself when start-up has already run.
    engine.CreateObject("Bootstrap")->AddComponent<Initialize>();
    const Tuning tuning = Tuning::Load(engine.resources, engine.console);
    // The bones flying to the player belong to the scene that launched them.
    BoneScript::ClearMoveBones();

    SoundBank::Fill(*Named<SoundManager>(engine, "SoundManager"));
    auto* particles = Named<ParticleManager>(engine, "ParticleManager");
    for (int type = 0; type <= 5; ++type) {
        ParticleManager::ParticleClass entry;
        entry.particleType = ParticleManager::ParticleType(type);
        entry.particleSystem =
            Named<platform::ParticleEmitter>(engine, "Particles", &particles->gameObject());
        particles->particleClasses.push_back(entry);
    }
    auto* gm = Named<GameManager>(engine, "GameManager");
    gm->cameraBrain = Named<platform::CameraBrain>(engine, "MainCamera");
    auto* lens = gm->cameraBrain->gameObject().AddComponent<platform::Camera>();
    gm->objNormalCam = engine.CreateObject("CamNormal");
    gm->camWork = engine.CreateObject("CamWork", nullptr, false);
    gm->camElevator = engine.CreateObject("CamElevator", nullptr, false);
    gm->objMusCam = engine.CreateObject("CamMuseum", nullptr, false);
    // Shots around the player: behind and above in the open, closer and steeper in the pit,
    // from the side on the elevator, high over the museum.
    struct Shot {
        GameObject* object;
        glm::vec3 offset, look;
        float fov;
    };
    std::vector<platform::VirtualCamera*> shots;
    for (const Shot& shot : {Shot{gm->objNormalCam.Get(), {0, 16, -11}, {0, 0, 0}, 60},
                             Shot{gm->camWork.Get(), {0, 10.5f, -5.5f}, {0, 0, 0.5f}, 60},
                             Shot{gm->camElevator.Get(), {-7, 7, -7}, {0, 1, 0}, 55},
                             Shot{gm->objMusCam.Get(), {0, 18, -9}, {0, 0, 2}, 62}}) {
        auto* vcam = shot.object->AddComponent<platform::VirtualCamera>();
        vcam->offset = shot.offset;
        vcam->lookOffset = shot.look;
        vcam->fieldOfView = shot.fov;
        shots.push_back(vcam);
    }
    gm->spline = engine.CreateObject("GuideSpline", nullptr, false);
    gm->objFirstDinoTut = engine.CreateObject("FirstDinoTutorial", nullptr, false);
    gm->objCustomorTut = engine.CreateObject("FirstCustomerTutorial", nullptr, false);

    std::vector<WorkPlace*> workplaces;
    for (const Tuning::Island& island : tuning.islands)
        workplaces.push_back(BuildIsland(engine, island, *gm));
    if (!workplaces.empty()) gm->objShop = workplaces.front()->objShop;

    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<platform::Canvas>();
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

    const glm::vec3 spawn =
        tuning.islands.empty() ? glm::vec3(0.0f) : SpawnPoint(tuning.islands[0]);
    PlayerScript* player = BuildPlayer(engine, tuning.player, joystick, spawn);
    if (!workplaces.empty()) player->currentWorkPlace = workplaces.front();
    for (platform::VirtualCamera* vcam : shots)
        vcam->follow = &player->gameObject();
    if (player->boneDisplayer) DressBoneCounter(*player->boneDisplayer, *lens);
    BuildHud(engine, canvas, *gm, *joystick);

    GameObject* fade = engine.CreateObject("Fade", canvas);
    Stretch(fade);
    fade->AddComponent<platform::Image>()->color = {0, 0, 0, 1};
    canvas->AddComponent<platform::PointerEvents>();
    fade->AddComponent<FadeScript>();
}

} // namespace scenes
