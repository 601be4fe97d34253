#pragma once
#include "digging/BoneID.h"
#include "platform/core/Engine.h"
#include "platform/render/Render.h"
#include <functional>
#include <glm/glm.hpp>

class BonePool;
class BrickManager;
class BrickScript;
class WorkPlace;

namespace scenes {

class TuningReader;

// An island's section "pit": the brick field and its bones.
struct PitTuning {
    float layerHeight = 1.2f;
    int brickRows = 5, brickColumns = 6; // along z and along x
    float brickSize = 1.2f;
    int boneCount = 10; // bones hidden in each layer
    int bonePool = 30;
    glm::vec4 brickColor{0.627f, 0.439f, 0.235f, 1}, otherLayerColor{0.42f, 0.29f, 0.169f, 1},
        boneColor{0.949f, 0.922f, 0.851f, 1};

    void Read(TuningReader& r);
    float width() const { return float(brickColumns) * brickSize; } // the opening, along x
    float depth() const { return float(brickRows) * brickSize; }    // the opening, along z
};

// The brick field of one pit, centred on its parent. Layer height is the workplace's height.
struct BrickLayout {
    int rows = 5;                    // along z
    int columns = 6;                 // along x
    glm::vec2 footprint{1.2f, 1.2f}; // one brick, x by z
    int layers = 2;                  // they take turns; fewer than two never refills
    platform::MaterialRef activeMaterial, inactiveMaterial;
};

// Sizes of a loose bone.
struct BoneShape {
    float touchRadius = 0.35f; // the trigger characters collect it by
    float bodyRadius = 0.15f;  // the solid sphere it bounces and settles on
    glm::vec3 meshScale{0.18f, 0.3f, 0.18f};
};

// One brick:
//   Brick (BrickScript)
//     Mesh (MeshRenderer box, trigger BoxCollider tagged "Brick"; scaled to `size`)
//     Bone (MeshRenderer capsule; hidden until the brick is given a bone)
// The trigger lives on Mesh so it vanishes with it when the brick breaks.
BrickScript* BuildBrick(platform::Engine& engine, platform::GameObject* parent,
                        glm::vec3 localPosition, glm::vec3 size);

// The layers of a pit under `parent` (which should lie under the workplace's object, where the
// bricks look for it):
//   Bricks (BrickManager)
//     Layer0 .. LayerN-1 (holders; the manager sets their local positions)
//       Brick r c ... (rows × columns, standing on the holder's origin)
//       Plane (solid top of the layer, the floor of the layer above; shown while not current)
// Wires workPlace.brickManager and the manager's workPlace; the workplace's start runs Init.
BrickManager* BuildBrickManager(platform::Engine& engine, platform::GameObject* parent,
                                WorkPlace& workPlace, const BrickLayout& layout);

// One loose bone of the workplace's kind:
//   Bone, tagged "Bone" (Rigidbody, trigger SphereCollider, BoneScript)
//     Body (solid SphereCollider, untagged so touches report only through the trigger)
//     Mesh (MeshRenderer capsule)
std::function<platform::GameObject*(platform::Engine&)>
BoneTemplate(BoneID boneID, platform::MaterialRef boneMaterial, const BoneShape& shape = {});

// The workplace's pool of `count` bones built from BoneTemplate; wires workPlace.bonePool.
BonePool* BuildBonePool(platform::Engine& engine, platform::GameObject* parent,
                        WorkPlace& workPlace, int count, platform::MaterialRef boneMaterial,
                        const BoneShape& shape = {});

} // namespace scenes
