/*
 * Turns a pit's tuning into scene objects: layers of bricks, each topped by a solid plane, and a
 * pool of loose bones. The builders that take a workplace read its height or bone kind while they
 * run, so those must be set beforehand, and each stores its result back in the workplace. A brick
 * carries a bone figure of its own, separate from the pooled bones, which come from a factory
 * function handed to the pool. When the brick manager reports a cleared layer, the workplace moves
 * on to its next stage.
 */
#include "scenes/Digging.h"
#include "digging/BonePool.h"
#include "digging/BoneScript.h"
#include "digging/BrickManager.h"
#include "digging/BrickScript.h"
#include "museum/WorkPlace.h"
#include "platform/physics/Physics.h"
#include "scenes/Pieces.h"
#include "scenes/tuning/TuningReader.h"
#include <string>

namespace scenes {

void PitTuning::Read(TuningReader& r) {
    r.Number("layerHeight", layerHeight, 0.1f);
    r.Count("brickRows", brickRows, 1);
    r.Count("brickColumns", brickColumns, 1);
    r.Number("brickSize", brickSize, 0.1f);
    r.Count("boneCount", boneCount, 0);
    // Needs the rows and columns read above. With 5 rows of 6 bricks the limit is 30, so a
    // boneCount of 40 is reported and cut to 30, and reading goes on.
    if (boneCount > brickRows * brickColumns) {
        r.Error("boneCount " + std::to_string(boneCount) + " is more than the " +
                std::to_string(brickRows * brickColumns) + " bricks of a layer; using that");
        boneCount = brickRows * brickColumns;
    }
    r.Count("bonePool", bonePool, 1);
    r.Color("brickColor", brickColor);
    r.Color("otherLayerColor", otherLayerColor);
    r.Color("boneColor", boneColor);
}

using platform::Engine;
using platform::GameObject;

namespace {
constexpr float kPlaneThickness = 0.1f;
}

BrickScript* BuildBrick(Engine& engine, GameObject* parent, glm::vec3 localPosition,
                        glm::vec3 size) {
    GameObject* root = engine.CreateObject("Brick", parent);
    root->transform.localPosition = localPosition;
    GameObject* mesh = engine.CreateObject("Mesh", root);
    mesh->tag = "Brick";
    mesh->transform.localScale = size;
    auto* renderer = mesh->AddComponent<platform::MeshRenderer>();
    renderer->mesh = platform::MeshKind::Box;
    mesh->AddComponent<platform::BoxCollider>()->isTrigger = true; // unit box, scaled with Mesh

    // A sibling of Mesh, not its child: it doesn't inherit the brick's scale, and hiding Mesh
    // leaves it visible. It starts inactive.
    GameObject* bone = engine.CreateObject("Bone", root, false);
    bone->transform.localScale = glm::vec3(size.x * 0.2f, size.y * 0.35f, size.z * 0.2f);
    bone->AddComponent<platform::MeshRenderer>()->mesh = platform::MeshKind::Capsule;

    auto* brick = root->AddComponent<BrickScript>();
    brick->mesh = mesh;
    brick->mr = renderer;
    brick->objBone = bone;
    return brick;
}

BrickManager* BuildBrickManager(Engine& engine, GameObject* parent, WorkPlace& workPlace,
                                const BrickLayout& layout) {
    GameObject* root = engine.CreateObject("Bricks", parent);
    auto* manager = root->AddComponent<BrickManager>();
    // The listener holds a Ref and tests it, so a layer cleared after the workplace is gone does
    // nothing.
    manager->onLayerCleared.AddListener([place = platform::Ref<WorkPlace>(&workPlace)] {
        if (place) place->NextStage();
    });
    manager->activeMaterial = layout.activeMaterial;
    manager->inactiveMaterial = layout.inactiveMaterial;
    manager->workPlace = &workPlace;
    workPlace.brickManager = manager;

    const float h = workPlace.height;
    const glm::vec3 size{layout.footprint.x, h, layout.footprint.y};
    const glm::vec2 extent{layout.footprint.x * float(layout.columns),
                           layout.footprint.y * float(layout.rows)};
    for (int layer = 0; layer < layout.layers; ++layer) {
        GameObject* holder = engine.CreateObject("Layer" + std::to_string(layer), root);
        for (int r = 0; r < layout.rows; ++r)
            for (int c = 0; c < layout.columns; ++c) {
                // Centres the field on the holder and stands the bricks on its origin. With 6
                // columns of 1.2 the extent is 7.2, so column 0 lies at 0.6 - 3.6 = -3 and column
                // 5 at +3; a height of 1.2 puts each centre at 0.6.
                const glm::vec3 at{(float(c) + 0.5f) * size.x - extent.x / 2, h / 2,
                                   (float(r) + 0.5f) * size.z - extent.y / 2};
                BuildBrick(engine, holder, at, size)->gameObject().name =
                    "Brick " + std::to_string(r) + " " + std::to_string(c);
            }
        GameObject* plane = engine.CreateObject("Plane", holder);
        // Lowered by half its thickness so its upper face is level with the brick tops: at height
        // 1.2 the centre is at 1.15 and the face at 1.2.
        plane->transform.localPosition = {0, h - kPlaneThickness / 2, 0};
        plane->transform.localScale = {extent.x, kPlaneThickness, extent.y};
        auto* look = plane->AddComponent<platform::MeshRenderer>();
        look->mesh = platform::MeshKind::Box;
        look->material = layout.inactiveMaterial;
        plane->AddComponent<platform::BoxCollider>(); // solid: what the layer above stands on
        // Pushed in layer order, so an index in brickStages matches the number in the holder's
        // name.
        manager->brickStages.push_back({holder, plane, {}});
    }
    return manager;
}

std::function<GameObject*(Engine&)> BoneTemplate(BoneID boneID, platform::MaterialRef boneMaterial,
                                                 const BoneShape& shape) {
    // Captures by value, the shape included: the function is called after this one has returned,
    // when a default shape argument would no longer exist.
    return [=](Engine& engine) {
        GameObject* root = engine.CreateObject("Bone");
        root->tag = "Bone";
        root->AddComponent<platform::Rigidbody>();
        auto* touch = root->AddComponent<platform::SphereCollider>();
        touch->isTrigger = true;
        touch->radius = shape.touchRadius;
        touch->layer = kBoneLayer;
        GameObject* body = engine.CreateObject("Body", root);
        auto* solid = body->AddComponent<platform::SphereCollider>();
        solid->radius = shape.bodyRadius;
        solid->layer = kBoneLayer;
        // The uneven scale and the rotation sit on this child, so both colliders keep their round
        // shape and their radii in plain units.
        GameObject* mesh = engine.CreateObject("Mesh", root);
        mesh->transform.localScale = shape.meshScale;
        mesh->transform.localRotation =
            glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)); // lying, not standing
        mesh->AddComponent<platform::MeshRenderer>()->mesh = platform::MeshKind::Capsule;
        auto* bone = root->AddComponent<BoneScript>();
        bone->boneID = boneID;
        bone->mat = boneMaterial;
        return root;
    };
}

BonePool* BuildBonePool(Engine& engine, GameObject* parent, WorkPlace& workPlace, int count,
                        platform::MaterialRef boneMaterial, const BoneShape& shape) {
    IgnoreUnheardTriggers(engine.physics());
    auto* pool = engine.CreateObject("BonePool", parent)->AddComponent<BonePool>();
    // The bone kind is copied into the template here; changing the workplace's boneID later
    // doesn't alter the bones this pool makes.
    pool->pref = BoneTemplate(workPlace.boneID, std::move(boneMaterial), shape);
    pool->count = count;
    workPlace.bonePool = pool;
    return pool;
}

} // namespace scenes
