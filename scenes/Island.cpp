#include "scenes/Island.h"
#include "digging/BonePool.h"
#include "digging/BrickManager.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/ui/Text.h"
#include "player/LadderScript.h"
#include "scenes/Digging.h"
#include <vector>

namespace scenes {

using platform::GameObject;
using platform::MaterialRef;

namespace {

// Deeper than any pit gets (1000 stages of layers) so the walls always enclose it.
constexpr float kWallDepth = 1300;

GameObject* Box(platform::Engine& engine, const char* name, GameObject* parent, glm::vec3 at,
                glm::vec3 size, const MaterialRef& material, bool solid = true) {
    GameObject* o = engine.CreateObject(name, parent);
    o->transform.localPosition = at;
    if (solid) o->AddComponent<platform::BoxCollider>()->size = size;
    if (material) {
        GameObject* mesh = engine.CreateObject("Mesh", o);
        mesh->transform.localScale = size;
        mesh->AddComponent<platform::MeshRenderer>()->material = material;
    }
    return o;
}

platform::BoxCollider* Trigger(platform::Engine& engine, const char* name, const char* tag,
                               GameObject* parent, glm::vec3 at, glm::vec3 size) {
    GameObject* o = engine.CreateObject(name, parent);
    o->tag = tag;
    o->transform.localPosition = at;
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return box;
}

GameObject* Marker(platform::Engine& engine, const char* name, GameObject* parent, glm::vec3 at) {
    GameObject* o = engine.CreateObject(name, parent);
    o->transform.localPosition = at;
    return o;
}

// The ladder's look: two rails from the rim down to its bottom trigger, which the pit moves
// down as it deepens, and rungs along them.
class LadderLook : public platform::Component {
  public:
    platform::Ref<platform::GameObject> bottom;
    std::vector<platform::Ref<GameObject>> rails;
    std::vector<platform::Ref<platform::MeshRenderer>> rungs;
    static constexpr float kTop = 1.0f, kRungSpacing = 0.4f;

  protected:
    void OnAfterFrame() override {
        if (!bottom) return;
        const float low = bottom->transform.localPosition.y - 0.8f;
        const float length = kTop - low;
        for (const auto& rail : rails) {
            if (!rail) continue;
            rail->transform.localPosition.y = (kTop + low) / 2;
            rail->transform.localScale.y = length;
        }
        for (size_t i = 0; i < rungs.size(); ++i)
            if (rungs[i]) rungs[i]->SetEnabled(kTop - 0.2f - kRungSpacing * float(i) > low);
    }
};

void DressLadder(platform::Engine& engine, GameObject* ladder, GameObject* bottom,
                 const MaterialRef& material) {
    auto* look = ladder->AddComponent<LadderLook>();
    look->bottom = bottom;
    for (float x : {-0.45f, 0.45f}) {
        GameObject* rail = engine.CreateObject("Rail", ladder);
        rail->transform.localPosition = {x, 0, -0.12f};
        rail->transform.localScale = {0.1f, 1, 0.1f};
        rail->AddComponent<platform::MeshRenderer>()->material = material;
        look->rails.push_back(rail);
    }
    for (int i = 0; i < 40; ++i) {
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

glm::vec3 SpawnPoint(const Tuning::Island& island) {
    const float halfDepth = float(island.brickRows) * island.brickSize / 2;
    return island.origin + glm::vec3(0, 0, -(halfDepth + 4));
}

WorkPlace* BuildIsland(platform::Engine& engine, const Tuning::Island& t, GameManager& gm) {
    const float w = float(t.brickColumns) * t.brickSize; // pit opening, x
    const float d = float(t.brickRows) * t.brickSize;    // pit opening, z
    const float h = t.layerHeight;
    const MaterialRef ground = platform::MakeMaterial("ground-" + t.id, t.groundColor);
    const MaterialRef wall = platform::MakeMaterial("pit-" + t.id, t.otherLayerColor * 0.8f);
    const MaterialRef wood = platform::MakeMaterial("wood", {0.55f, 0.36f, 0.2f, 1});

    GameObject* island = engine.CreateObject("Island " + t.id);
    island->transform.localPosition = t.origin;

    // The ground is four slabs leaving the pit's opening free; the walls go down with the pit.
    const float size = 60, half = size / 2;
    GameObject* groundRoot = engine.CreateObject("Ground", island);
    Box(engine, "North", groundRoot, {0, -0.5f, (half + d / 2) / 2}, {size, 1, half - d / 2},
        ground);
    Box(engine, "South", groundRoot, {0, -0.5f, -(half + d / 2) / 2}, {size, 1, half - d / 2},
        ground);
    Box(engine, "West", groundRoot, {-(half + w / 2) / 2, -0.5f, 0}, {half - w / 2, 1, d}, ground);
    Box(engine, "East", groundRoot, {(half + w / 2) / 2, -0.5f, 0}, {half - w / 2, 1, d}, ground);
    GameObject* walls = engine.CreateObject("PitWalls", island);
    const float wy = -kWallDepth / 2;
    Box(engine, "North", walls, {0, wy, d / 2 + 0.5f}, {w + 2, kWallDepth, 1}, wall);
    Box(engine, "South", walls, {0, wy, -d / 2 - 0.5f}, {w + 2, kWallDepth, 1}, wall);
    Box(engine, "West", walls, {-w / 2 - 0.5f, wy, 0}, {1, kWallDepth, d}, wall);
    Box(engine, "East", walls, {w / 2 + 0.5f, wy, 0}, {1, kWallDepth, d}, wall);
    // The walls' tops would share the ground's surface and flicker; their look stops just below.
    for (GameObject* side : walls->children())
        if (GameObject* look = side->FindChild("Mesh")) look->transform.localPosition.y -= 0.02f;

    GameObject* root = engine.CreateObject("WorkPlace " + t.id, island);
    auto* wp = root->AddComponent<WorkPlace>();
    wp->ID = t.id;
    wp->boneID = BoneID(t.bone);
    wp->height = h;
    wp->boneCount = t.boneCount;
    wp->boneMaterial = platform::MakeMaterial("bone-" + t.id, t.boneColor);
    wp->objShop = engine.CreateObject("Shop " + t.id, nullptr, false);
    // Entering the island's area makes it the player's current workplace: the zone is the
    // workplace's own object.
    root->tag = "Workplace";
    auto* area = root->AddComponent<platform::BoxCollider>();
    area->isTrigger = true;
    area->center = {0, 1, 0};
    area->size = {size, 2, size};

    BrickLayout layout;
    layout.rows = t.brickRows;
    layout.columns = t.brickColumns;
    layout.footprint = {t.brickSize, t.brickSize};
    layout.activeMaterial = platform::MakeMaterial("brick-" + t.id, t.brickColor);
    layout.inactiveMaterial = platform::MakeMaterial("brick-other-" + t.id, t.otherLayerColor);
    BuildBrickManager(engine, root, *wp, layout);
    BuildBonePool(engine, root, *wp, t.bonePool, wp->boneMaterial);

    wp->startWork =
        &Trigger(engine, "StartWork", "StartWork", root, {0, 1, 0}, {w, 2, d})->gameObject();
    GameObject* rim = engine.CreateObject("Rim", root);
    Box(engine, "North", rim, {0, 0.6f, d / 2 + 0.15f}, {w + 0.6f, 1.2f, 0.3f}, wood);
    Box(engine, "South", rim, {0, 0.6f, -d / 2 - 0.15f}, {w + 0.6f, 1.2f, 0.3f}, wood);
    Box(engine, "West", rim, {-w / 2 - 0.15f, 0.6f, 0}, {0.3f, 1.2f, d}, wood);
    Box(engine, "East", rim, {w / 2 + 0.15f, 0.6f, 0}, {0.3f, 1.2f, d}, wood);
    wp->objTopColliders = rim;

    // The ladder on the north wall. Its exit points lie outside its entry triggers: the top
    // entry has no push gate, so a character set down inside it would climb in again at once.
    GameObject* ladderObject = engine.CreateObject("Ladder", root);
    ladderObject->transform.localPosition = {-1.2f, 0, d / 2};
    auto* ladder = ladderObject->AddComponent<LadderScript>();
    ladder->colTop =
        Trigger(engine, "LadderTop", "LadderTop", ladderObject, {0, 1, 0.9f}, {1.2f, 2, 0.8f});
    platform::BoxCollider* bottom = Trigger(engine, "LadderBot", "LadderBot", ladderObject,
                                            {0, -1.5f, -0.6f}, {1.2f, 1.6f, 1.0f});
    ladder->colBot = bottom;
    ladder->topExitPoint = Marker(engine, "TopExit", ladderObject, {0, 0, 2.4f});
    // Under the bottom trigger, which follows the depth: on the floor, south of the trigger.
    ladder->botExitPoint = Marker(engine, "BottomExit", &bottom->gameObject(), {0, 0.3f, -1.6f});
    ladder->ladderSpace = h;
    DressLadder(engine, ladderObject, &bottom->gameObject(),
                platform::MakeMaterial("ladder", {0.95f, 0.78f, 0.3f, 1}));
    ladder->count = 0; // the rungs are drawn along the climb instead of as segments
    wp->ladder = ladder;

    // The elevator beside it, shown from its stage. Its origin is one layer above ground, so the
    // shaft, one stage longer than the pit, ends on the pit's floor.
    GameObject* elevatorObject = engine.CreateObject("Elevator", root, false);
    elevatorObject->transform.localPosition = {1.8f, h, d / 2 - 0.6f};
    auto* elevator = elevatorObject->AddComponent<ElevatorScript>();
    elevator->needStage = t.elevatorNeedStage;
    // The shaft's model hangs from the origin, so its vertical scale is its length.
    GameObject* shaft = Marker(engine, "Shaft", elevatorObject, {0, 0, 0.6f});
    Box(engine, "Back", shaft, {0, -0.5f, 0}, {1.4f, 1, 0.2f}, wood, false);
    elevator->trScale = shaft;
    elevator->trBotCollider =
        &Trigger(engine, "EleBot", "EleBot", elevatorObject, {}, {1.2f, 1.6f, 1.2f})->gameObject();
    // On the rim east of the shaft: a ride up ends north of the shaft, outside this trigger, and
    // walking on from there does not cross it.
    Trigger(engine, "EleTop", "EleTop", elevatorObject, {1.5f, -h + 1, 1.5f}, {1.2f, 2, 0.8f});
    for (int i = 0; i < t.elevatorCars; ++i) {
        ElevatorScript::Elevator car;
        car.tr = Box(engine, "Car", elevatorObject, {}, {1.2f, 0.2f, 1.2f}, wood, false);
        car.tr->SetActive(false);
        // Eased in and out: flat ends, full speed in the middle.
        car.speedCurve = platform::Curve{{0, 0, 0, 0}, {t.rideSeconds, 1, 0, 0}};
        elevator->elevators.push_back(car);
    }
    wp->elevator = elevator;

    // The south wall's board: it sinks with the pit and reads "START" or "STAGE n".
    wp->matFront = platform::MakeMaterial("front-" + t.id, {0.85f, 0.75f, 0.55f, 1});
    wp->matFront->texture = "stripes"; // scrolls as the pit sinks
    GameObject* front = Box(engine, "Front", root, {}, {w, 0.1f, 0.05f}, nullptr, false);
    GameObject* board = engine.CreateObject("Board", front);
    board->transform.localPosition = {0, 0, -d / 2 + 0.05f};
    board->transform.localScale = {w, 0.4f, 0.05f};
    board->AddComponent<platform::MeshRenderer>()->material = wp->matFront;
    wp->trFront = front;
    wp->txtFrontStage = board->AddComponent<platform::Text>();

    GameObject* signObject = Marker(engine, "StageSign", root, {w / 2 + 1.5f, 0, -d / 2 - 1});
    auto* sign = signObject->AddComponent<StageDisplay>();
    sign->txtStage =
        Marker(engine, "Label", signObject, {0, 2.2f, 0})->AddComponent<platform::Text>();
    sign->objElvevatorLocked = Marker(engine, "ElevatorLocked", signObject, {0, 1.6f, 0});
    sign->objElvevatorUnlocked = Marker(engine, "ElevatorUnlocked", signObject, {0, 1.6f, 0});
    sign->objElvevatorUnlocked->SetActive(false);
    wp->stageDisplay = sign;

    if (t.bone == 0) gm.workplaceNormal = wp;
    if (t.bone == 1) gm.workplaceDune = wp;
    if (t.bone == 2) gm.workplaceIce = wp;
    return wp;
}

} // namespace scenes
