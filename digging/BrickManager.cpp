/*
 * Gathers each layer's bricks from the hierarchy, positions the layers for the workplace's stage,
 * and hides that stage's bones in the current layer. Init has to collect the bricks first, because
 * the later passes walk those lists. A breaking brick calls CheckStage, which raises
 * onLayerCleared when nothing unbroken is left in the current layer.
 */
#include "digging/BrickManager.h"
#include "digging/BrickScript.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "presentation/ParticleManager.h"

namespace {

// Brick components among the active descendants, in hierarchy order (pre-order).
void CollectBricks(const platform::GameObject& object,
                   std::vector<platform::Ref<BrickScript>>& out) {
    for (platform::GameObject* child : object.children()) {
        if (!child->activeInHierarchy()) continue;
        for (BrickScript* brick : child->GetComponents<BrickScript>())
            out.push_back(brick);
        CollectBricks(*child, out);
    }
}

} // namespace

void BrickManager::Init() {
    SetBricks();
    SetActiveStage();
    ChangeMaterial();
}

int BrickManager::CurrentLayer() const {
    const int n = int(brickStages.size());
    if (n == 0 || !workPlace) return 0;
    // Adding n before the second modulo keeps a negative stage in range: with n = 3, stage 7 gives
    // 1 and stage -1 gives (-1 + 3) % 3 = 2.
    return (workPlace->stageNumber % n + n) % n;
}

int BrickManager::CurrentDepth() const {
    return workPlace ? workPlace->Depth() : 0;
}

void BrickManager::SetBricks() {
    for (BrickStage& stage : brickStages) {
        stage.bricks.clear();
        if (stage.brickHolder) CollectBricks(*stage.brickHolder, stage.bricks);
    }
    for (BrickStage& stage : brickStages)
        for (auto& brick : stage.bricks)
            if (brick) brick->myBrickManager = this;
}

void BrickManager::SetActiveStage() {
    if (!workPlace) return;
    const int cur = CurrentLayer();
    const int d = CurrentDepth();
    ParticleManager* particles = ParticleManager::scr.Get();
    for (int i = 0; i < int(brickStages.size()); ++i) {
        BrickStage& stage = brickStages[size_t(i)];
        const bool isCur = i == cur;
        // With height 2 and depth 3, the current holder sits at y = -6 and every waiting one at
        // -8.
        const int k = isCur ? d : d + 1;
        if (stage.brickHolder)
            stage.brickHolder->transform.localPosition = {0, -workPlace->height * float(k), 0};
        if (stage.plane) stage.plane->SetActive(!isCur);
        for (auto& ref : stage.bricks) {
            BrickScript* brick = ref.Get();
            if (!brick) continue;
            if (isCur) {
                // Not reset here: the layer was made intact when it last stopped being current.
                brick->active = true;
                if (brick->mr) brick->mr->material = activeMaterial;
                if (particles && stage.brickHolder)
                    particles->PlayParticle(ParticleManager::ParticleType::NextStage,
                                            stage.brickHolder->transform.position());
            } else {
                // Makes a cleared layer whole again for its next turn. haveBone is not touched
                // here.
                brick->ResetBrick();
                if (brick->mr) brick->mr->material = inactiveMaterial;
            }
        }
    }
    // Comes last so the bones go to the layer just made current.
    GiveBones();
}

void BrickManager::GiveBones() {
    if (!workPlace || brickStages.empty()) return;
    const auto& bricks = brickStages[size_t(CurrentLayer())].bricks;
    // Indices of bricks not drawn yet. Each drawn index is erased, so no brick is picked twice; a
    // null brick still uses up one of the boneCount draws.
    std::vector<int> free(bricks.size());
    for (int i = 0; i < int(free.size()); ++i)
        free[size_t(i)] = i;
    platform::Random& random = engine().random;
    // A boneCount beyond the layer's bricks is the scene's fault; it then fills every brick.
    for (int n = 0; n < workPlace->boneCount && !free.empty(); ++n) {
        const int k = random.Range(0, int(free.size()));
        if (BrickScript* brick = bricks[size_t(free[size_t(k)])].Get()) brick->HaveBone();
        free.erase(free.begin() + k);
    }
}

void BrickManager::ChangeMaterial() {
    if (!workPlace) return;
    for (BrickStage& stage : brickStages)
        for (auto& ref : stage.bricks) {
            BrickScript* brick = ref.Get();
            if (!brick || !brick->objBone) continue;
            if (auto* mr = brick->objBone->GetComponentInChildren<platform::MeshRenderer>())
                mr->material = workPlace->boneMaterial;
        }
}

bool BrickManager::LayerCleared() const {
    if (brickStages.empty()) return true;
    // Null entries count as gone, so a layer with no live bricks is already cleared.
    for (const auto& ref : brickStages[size_t(CurrentLayer())].bricks)
        if (ref && !ref->breaked) return false;
    return true;
}

void BrickManager::CheckStage() {
    if (workPlace && LayerCleared()) onLayerCleared.Invoke();
}
