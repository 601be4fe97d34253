/*
 * Extends the player fixture with the parts of a pit that react to the stage number, so tests can
 * check the workplace at a chosen saved stage. The constructor hands the base a callback that
 * writes the save and then calls Furnish, which creates the objects and links them to the
 * workplace and the game manager. Both must happen before the first frames run, because the
 * workplace takes its stage and depth from the save when it loads.
 */
#pragma once
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/ElevatorPanelManager.h"
#include "player/LadderScript.h"
#include "tests/player/PlayerFixture.h"

namespace testing_support {

// The player fixture's workplace given a pit's furniture: a ladder with its entry triggers and
// exit points, an elevator with two cars, the start zone, rim colliders, the front wall and the
// stage sign, and the elevator panel. Layers and bones are left out.
struct WorkPlaceFixture : PlayerFixture {
    // Set by the scene builder, which runs inside the base constructor: no initialisers here,
    // or they would overwrite what it set.
    LadderScript* ladder;
    ElevatorScript* elevator;
    ElevatorPanelManager* panel;
    StageDisplay* sign;
    platform::CameraBrain* brain;

    // A negative savedStage writes no stage, which gives a first load. needStage is the stage at
    // which the elevator unlocks. The callback runs while the base is still being constructed, so
    // it may use only what the base has already set, such as workPlace and gm.
    explicit WorkPlaceFixture(int savedStage = -1, int needStage = 10)
        : PlayerFixture([this, savedStage, needStage](platform::Engine& e) {
              if (savedStage >= 0)
                  Corvanth::Corv::SaveData->stage.emplace().Set("normal", savedStage);
              Furnish(e, needStage);
          }) {}

    // Adds a tagged trigger box under the parent, at a position local to it, and returns the
    // collider.
    platform::BoxCollider* Trigger(platform::Engine& e, const char* name, const char* tag,
                                   platform::GameObject* parent, glm::vec3 at) {
        platform::GameObject* o = e.CreateObject(name, parent);
        o->tag = tag;
        o->transform.localPosition = at;
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.5f, 1.0f, 1.0f};
        return box;
    }

    void Furnish(platform::Engine& e, int needStage) {
        WorkPlace& wp = *workPlace;
        // The depth of one stage. At stage 7 the pit is 7 * 1.2 = 8.4 deep.
        wp.height = 1.2f;
        brain = e.CreateObject("Brain")->AddComponent<platform::CameraBrain>();
        gm->cameraBrain = brain;
        // The final false creates the object inactive, as for the elevator, its cars, the unlocked
        // sign and the panel below.
        gm->camElevator = e.CreateObject("CamElevator", nullptr, false);

        platform::GameObject* ladderObject = e.CreateObject("Ladder", &wp.gameObject());
        ladderObject->transform.localPosition = {0, 0, 3};
        ladder = ladderObject->AddComponent<LadderScript>();
        ladder->colTop = Trigger(e, "LadderTop", "LadderTop", ladderObject, {0, 1.5f, 1});
        // This height is only a starting value: from stage 1 on, loading moves the trigger down to
        // the ladder's botY.
        ladder->colBot = Trigger(e, "LadderBot", "LadderBot", ladderObject, {0, -1.5f, -0.5f});
        ladder->topExitPoint = e.CreateObject("TopExit", ladderObject);
        ladder->topExitPoint->transform.localPosition = {0, 0, 2.5f};
        ladder->botExitPoint = e.CreateObject("BotExit", ladderObject);
        ladder->botExitPoint->transform.localPosition = {0, -1.2f, -2};
        wp.ladder = ladder;

        // Hidden until the workplace reaches needStage.
        platform::GameObject* elevatorObject = e.CreateObject("Elevator", &wp.gameObject(), false);
        elevatorObject->transform.localPosition = {5, 0, 3};
        elevator = elevatorObject->AddComponent<ElevatorScript>();
        elevator->needStage = needStage;
        elevator->trScale = e.CreateObject("Shaft", elevatorObject);
        elevator->trBotCollider = &Trigger(e, "EleBot", "EleBot", elevatorObject, {})->gameObject();
        Trigger(e, "EleTop", "EleTop", elevatorObject, {0, 0.5f, 0});
        for (int i = 0; i < 2; ++i) {
            ElevatorScript::Elevator car;
            car.tr = e.CreateObject("Car", elevatorObject, false);
            // Rises evenly from 0 to 1 between 0 and 2.5, so it is at 0.5 at 1.25.
            car.speedCurve = platform::Curve::Linear({{0, 0}, {2.5f, 1}});
            elevator->elevators.push_back(car);
        }
        wp.elevator = elevator;

        wp.startWork = e.CreateObject("StartWork", &wp.gameObject());
        wp.objTopColliders = e.CreateObject("Rim", &wp.gameObject());
        wp.trFront = e.CreateObject("Front", &wp.gameObject());
        wp.txtFrontStage =
            e.CreateObject("FrontLabel", wp.trFront.Get())->AddComponent<platform::Text>();
        // A new material for each fixture, so a texture offset left by one test cannot reach the
        // next.
        wp.matFront = platform::MakeMaterial("front", glm::vec4(1));
        sign = e.CreateObject("Sign")->AddComponent<StageDisplay>();
        sign->txtStage =
            e.CreateObject("SignText", &sign->gameObject())->AddComponent<platform::Text>();
        sign->objElvevatorLocked = e.CreateObject("Locked", &sign->gameObject());
        sign->objElvevatorUnlocked = e.CreateObject("Unlocked", &sign->gameObject(), false);
        wp.stageDisplay = sign;

        platform::GameObject* panelObject = e.CreateObject("ElevatorPanel");
        // The script sits on an active object and only its child objPanel is hidden, so the panel
        // can be shown and closed without switching the script off.
        panel = panelObject->AddComponent<ElevatorPanelManager>();
        panel->objPanel = e.CreateObject("Panel", panelObject, false);
        panel->imgBack = panelObject->AddComponent<platform::Image>();
        gm->elevatorPanel = panel;
    }
};

} // namespace testing_support
