#include "scenes/Climbing.h"
#include "platform/render/Render.h"
#include "player/LadderScript.h"
#include "scenes/Pieces.h"
#include "scenes/tuning/TuningReader.h"
#include <limits>
#include <vector>

namespace scenes {

using platform::GameObject;

void LadderTuning::Read(TuningReader& r) {
    r.Number("x", x);
    r.Color("color", color);
}

void ElevatorTuning::Read(TuningReader& r) {
    r.Number("x", x);
    r.Count("needStage", needStage, 0);
    r.Count("cars", cars, 1);
    r.Number("rideSeconds", rideSeconds, 0.05f);
    r.Color("color", color);
}

namespace {

// The ladder's look: two rails from the rim down to its bottom trigger, which the pit moves
// down as it deepens, and rungs along them.
class LadderLook : public platform::Component {
  public:
    platform::Ref<platform::GameObject> bottom;
    std::vector<platform::Ref<GameObject>> rails;
    std::vector<platform::Ref<platform::MeshRenderer>> rungs;
    static constexpr float kTop = 1.0f, kRungSpacing = 0.4f;
    static constexpr int kRungs = 40;

  private:
    float shownLow = std::numeric_limits<float>::quiet_NaN();

  protected:
    void OnAfterFrame() override {
        if (!bottom) return;
        const float low = bottom->transform.localPosition->y - 0.8f;
        // The foot only moves when the pit deepens; every frame between shows the same ladder.
        if (low == shownLow) return;
        shownLow = low;
        const float length = kTop - low;
        for (const auto& rail : rails) {
            if (!rail) continue;
            rail->transform.localPosition.SetY((kTop + low) / 2);
            rail->transform.localScale.SetY(length);
        }
        for (size_t i = 0; i < rungs.size(); ++i)
            if (rungs[i]) rungs[i]->SetEnabled(kTop - 0.2f - kRungSpacing * float(i) > low);
    }
};

void DressLadder(platform::Engine& engine, GameObject* ladder, GameObject* bottom,
                 const platform::MaterialRef& material) {
    auto* look = ladder->AddComponent<LadderLook>();
    look->bottom = bottom;
    for (float x : {-0.45f, 0.45f}) {
        GameObject* rail = engine.CreateObject("Rail", ladder);
        rail->transform.localPosition = {x, 0, -0.12f};
        rail->transform.localScale = {0.1f, 1, 0.1f};
        rail->AddComponent<platform::MeshRenderer>()->material = material;
        look->rails.push_back(rail);
    }
    for (int i = 0; i < LadderLook::kRungs; ++i) {
        GameObject* rung = engine.CreateObject("Rung", ladder);
        rung->transform.localPosition = {
            0, LadderLook::kTop - 0.2f - LadderLook::kRungSpacing * float(i), -0.12f};
        rung->transform.localScale = {0.9f, 0.07f, 0.08f};
        auto* r = rung->AddComponent<platform::MeshRenderer>();
        r->material = material;
        look->rungs.push_back(r);
    }
}

} // namespace

LadderScript* BuildLadder(platform::Engine& engine, GameObject* workPlace,
                          const LadderTuning& tuning, float pitDepth, float layerHeight) {
    GameObject* object = engine.CreateObject("Ladder", workPlace);
    object->transform.localPosition = {tuning.x, 0, pitDepth / 2};
    auto* ladder = object->AddComponent<LadderScript>();
    ladder->colTop =
        Trigger(engine, "LadderTop", "LadderTop", object, {0, 1, 0.9f}, {1.2f, 2, 0.8f});
    platform::BoxCollider* bottom =
        Trigger(engine, "LadderBot", "LadderBot", object, {0, -1.5f, -0.6f}, {1.2f, 1.6f, 1.0f});
    ladder->colBot = bottom;
    ladder->topExitPoint = Marker(engine, "TopExit", object, {0, 0, 2.4f});
    // Under the bottom trigger, which follows the depth: on the floor, south of the trigger.
    ladder->botExitPoint = Marker(engine, "BottomExit", &bottom->gameObject(), {0, 0.3f, -1.6f});
    ladder->ladderSpace = layerHeight;
    DressLadder(engine, object, &bottom->gameObject(),
                platform::MakeMaterial("ladder", tuning.color));
    ladder->count = 0; // the rungs are drawn along the climb instead of as segments
    return ladder;
}

ElevatorScript* BuildElevator(platform::Engine& engine, GameObject* workPlace,
                              const ElevatorTuning& tuning, float pitDepth, float layerHeight) {
    const float h = layerHeight;
    const platform::MaterialRef wood = platform::MakeMaterial("elevator", tuning.color);
    GameObject* object = engine.CreateObject("Elevator", workPlace, false);
    object->transform.localPosition = {tuning.x, h, pitDepth / 2 - 0.6f};
    auto* elevator = object->AddComponent<ElevatorScript>();
    elevator->needStage = tuning.needStage;
    // The shaft's model hangs from the origin, so its vertical scale is its length.
    GameObject* shaft = Marker(engine, "Shaft", object, {0, 0, 0.6f});
    Box(engine, "Back", shaft, {0, -0.5f, 0}, {1.4f, 1, 0.2f}, wood, false);
    elevator->trScale = shaft;
    elevator->trBotCollider =
        &Trigger(engine, "EleBot", "EleBot", object, {}, {1.2f, 1.6f, 1.2f})->gameObject();
    // On the rim east of the shaft: a ride up ends north of the shaft, outside this trigger, and
    // walking on from there does not cross it.
    Trigger(engine, "EleTop", "EleTop", object, {1.5f, -h + 1, 1.5f}, {1.2f, 2, 0.8f});
    for (int i = 0; i < tuning.cars; ++i) {
        ElevatorScript::Elevator car;
        car.tr = Box(engine, "Car", object, {}, {1.2f, 0.2f, 1.2f}, wood, false);
        car.tr->SetActive(false);
        // Eased in and out: flat ends, full speed in the middle.
        car.speedCurve = platform::Curve{{0, 0, 0, 0}, {tuning.rideSeconds, 1, 0, 0}};
        elevator->elevators.push_back(car);
    }
    return elevator;
}

} // namespace scenes
