#include "digging/BrickScript.h"
#include "digging/BoneID.h"
#include "digging/BonePool.h"
#include "digging/BoneScript.h"
#include "digging/BrickManager.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "presentation/ParticleManager.h"
#include <glm/gtc/quaternion.hpp>

void BrickScript::OnCreate() {
    workplace = gameObject().GetComponentInParent<WorkPlace>();
}

// A brick built outside its workplace's hierarchy still reaches it through its manager.
WorkPlace* BrickScript::Place() const {
    if (workplace) return workplace.Get();
    return myBrickManager ? myBrickManager->workPlace.Get() : nullptr;
}

void BrickScript::Break() {
    breaked = true;
    if (mesh) mesh->SetActive(false);
    // Where the brick was broken. Clearing the layer below moves this brick one layer under
    // the new floor, and a bone launched from there would be lost beneath it.
    const glm::vec3 at = transform().position();
    if (myBrickManager) myBrickManager->CheckStage();
    const WorkPlace* place = Place();
    if (ParticleManager* particles = ParticleManager::scr.Get(); particles && place)
        particles->PlayParticle(KindOf(place->boneID).breakParticle, at);
    if (haveBone) DropBoneAt(at);
}

void BrickScript::HaveBone() {
    haveBone = true;
    if (!objBone) return;
    objBone->SetActive(true);
    // Drawn in this order (x, y, z), so a seeded run places the same bones.
    platform::Random& random = engine().random;
    const float x = glm::radians(random.Range(-20.0f, 20.0f));
    const float y = glm::radians(random.Range(-180.0f, 180.0f));
    const float z = glm::radians(random.Range(-20.0f, 20.0f));
    objBone->transform.localRotation = glm::angleAxis(y, glm::vec3(0, 1, 0)) *
                                       glm::angleAxis(x, glm::vec3(1, 0, 0)) *
                                       glm::angleAxis(z, glm::vec3(0, 0, 1));
}

void BrickScript::DropBone() {
    DropBoneAt(transform().position());
}

void BrickScript::DropBoneAt(const glm::vec3& brickPosition) {
    haveBone = false;
    if (objBone) objBone->SetActive(false);
    WorkPlace* place = Place();
    BoneScript* bone = place && place->bonePool ? place->bonePool->GetBone() : nullptr;
    if (!bone) return;
    bone->SetActive(true);
    bone->SetPosition(brickPosition + glm::vec3(0, 0.5f, 0));
    bone->GiveVelocity();
}

void BrickScript::ResetBrick() {
    if (mesh) mesh->SetActive(true);
    breaked = false;
    active = false;
}
