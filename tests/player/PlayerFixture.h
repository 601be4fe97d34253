/*
 * Builds a small game scene in code and gives tests the means to step it and to put things in the
 * player's way. The constructor resets the shared run state, makes new settings and save data,
 * then registers and loads a scene whose builder fills the pointers below. Game time moves through
 * Frames and RunUntil in steps of 1/60 s, so results do not depend on the machine's speed. The run
 * state is static, so the destructor resets it again for the next test.
 */
#pragma once
#include "digging/BagDisplays.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "monetisation/ButtonTimer.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "player/JoystickMovement.h"
#include "player/PlayerScript.h"
#include "presentation/SoundManager.h"
#include "scenes/Characters.h"
#include "shell/Corv.h"
#include <functional>

namespace testing_support {

// Flat ground, the economy hub with its displays, a workplace, the joystick and the player,
// built the way the game scene builds them. Tests add tagged trigger volumes.
struct PlayerFixture {
    // The scene's objects are created through this engine; the pointers below just refer to them
    // and are not freed here.
    platform::Engine engine;
    GameManager* gm = nullptr;
    PlayerScript* player = nullptr;
    WorkPlace* workPlace = nullptr;
    DinoStand* firstStand = nullptr;
    platform::FloatingJoystick* joystick = nullptr;
    SoundManager* sounds = nullptr;
    static constexpr double kFrame = 1.0 / 60.0;

    static scenes::PlayerTuning DefaultTuning() {
        scenes::PlayerTuning t;
        t.walkSpeed = 6;
        // Digs to level: 20 digs reach level 1, 60 level 2 and 140 level 3. Values between keys
        // are fractions, so 10 digs give 0.5, halfway through level 0.
        t.need = platform::Curve::Linear({{0, 0}, {20, 1}, {60, 2}, {140, 3}});
        // Level to bag size, so level 2 carries 15 bones.
        t.capacity = platform::Curve::Linear({{0, 10}, {1, 12}, {2, 15}, {3, 18}});
        return t;
    }

    // A boost button with its offer open and no clock or level gate, so what shows it is the
    // player controller alone.
    static ButtonTimer* OpenBoost(platform::Engine& e, const char* name,
                                  ButtonTimer::EffectType type) {
        auto* b = e.CreateObject(name)->AddComponent<ButtonTimer>();
        b->type = type;
        b->button = e.CreateObject("Button", &b->gameObject(), false);
        b->needOnlineTime = 0;
        b->levelNeed = 0;
        b->canShow = true;
        return b;
    }

    // extra runs at the end of the scene's building, when the hub and the player exist, so a test
    // can add objects before the first frame. The builder captures it by reference and therefore
    // has to run before this constructor returns.
    explicit PlayerFixture(const std::function<void(platform::Engine&)>& extra = {}) {
        Corvanth::Corv::Hide::ResetRun();
        Corvanth::Corv::Settings.emplace();
        Corvanth::Corv::SaveData = std::make_unique<Corvanth::SaveData>();
        engine.RegisterScene(0, "PlayerFixture", [&](platform::Engine& e) {
            platform::GameObject* ground = e.CreateObject("Ground");
            // The box is 1 high and centred at -0.5, which puts its top face at y = 0, the height
            // the player is built at.
            ground->transform.localPosition = {0, -0.5f, 0};
            ground->AddComponent<platform::BoxCollider>()->size = {200, 1, 200};

            sounds = e.CreateObject("Sounds")->AddComponent<SoundManager>();
            gm = e.CreateObject("GameManager")->AddComponent<GameManager>();
            gm->levelManager = e.CreateObject("LevelBar")->AddComponent<PlayerLevelManager>();
            gm->levelManager->lvlText =
                e.CreateObject("LevelNumber", &gm->levelManager->gameObject())
                    ->AddComponent<platform::Text>();
            gm->infinityButton = OpenBoost(e, "InfinityButton", ButtonTimer::EffectType::Infinity);
            gm->speedButton = OpenBoost(e, "SpeedButton", ButtonTimer::EffectType::Speed);
            gm->bikeButton = OpenBoost(e, "BikeButton", ButtonTimer::EffectType::Bike);
            // The work and museum cameras start off and the normal one on, the state the zone
            // tests expect to see switched.
            gm->camWork = e.CreateObject("CamWork", nullptr, false);
            gm->objNormalCam = e.CreateObject("NormalCam");
            gm->objMusCam = e.CreateObject("MusCam", nullptr, false);
            gm->spline = e.CreateObject("Spline", nullptr, false);
            gm->objFirstDinoTut = e.CreateObject("FirstDinoTut", nullptr, false);

            platform::GameObject* wpObject = e.CreateObject("WorkPlaceNormal");
            workPlace = wpObject->AddComponent<WorkPlace>();
            workPlace->ID = "normal";
            workPlace->objShop = e.CreateObject("ShopNormal", nullptr, false);
            firstStand = e.CreateObject("Stand")->AddComponent<DinoStand>();
            workPlace->dinoStands.push_back(firstStand);

            joystick = e.CreateObject("Joystick")->AddComponent<platform::FloatingJoystick>();
            player = scenes::BuildPlayer(e, DefaultTuning(), joystick, {0, 0, 0});
            player->currentWorkPlace = workPlace;
            scenes::ConnectToHub(*gm, *player);
            // An empty std::function throws when called, and the default argument is empty.
            if (extra) extra(e);
        });
        engine.LoadScene(0);
    }
    ~PlayerFixture() { Corvanth::Corv::Hide::ResetRun(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
    // Steps frames until the condition holds (true) or maxFrames pass (false).
    template <class F> bool RunUntil(F&& condition, int maxFrames = 1200) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // default limit of 1200 frames is 20 seconds of game time.
        for (int i = 0; i < maxFrames && !condition(); ++i)
            engine.RunFrame(kFrame);
        // Tested once more so that a condition met by the last allowed frame still counts. It can
        // run again after returning true, so it should have no side effects.
        return condition();
    }
    // A trigger box with a tag at a position.
    platform::GameObject* Zone(const std::string& tag, glm::vec3 at, glm::vec3 size = {2, 2, 2}) {
        // Created inactive and switched on last, so the volume goes live with its tag, place, size
        // and trigger flag already set.
        platform::GameObject* o = engine.CreateObject(tag + "Zone", nullptr, false);
        o->tag = tag;
        o->transform.localPosition = at;
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        o->SetActive(true);
        return o;
    }
    // Writes the position directly instead of moving through the character controller, so nothing
    // on the way is touched.
    void Place(glm::vec3 at) { player->transform().localPosition = at; }
    Corvanth::SaveData& save() { return *Corvanth::Corv::SaveData; }
};

} // namespace testing_support
