/*
 * Shows what a character carries in two ways: a counter label that follows its target, and a bag
 * whose pieces appear as the load grows. Callers push the counts into both; neither looks the
 * number up itself. The label also works on its own, moving on the physics step and timing out its
 * full state each frame.
 */
#include "digging/BagDisplays.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/AnimationPopup.h"
#include <algorithm>
#include <string>

// ----------------------------------------------------------------------------- BoneDisplayer

void BoneDisplayer::OnStart() {
    tr = &transform();
    // BackToNormal restores this colour, so a Full that ran before this line would make the
    // warning colour permanent.
    if (txt) colorNormal = txt->color;
}

void BoneDisplayer::Refresh(bool plus, int bones, int capacity) {
    const GameManager* gm = GameManager::instance.Get();
    if (txt)
        txt->text = gm && gm->infinity ? std::to_string(bones)
                                       : std::to_string(bones) + "/" + std::to_string(capacity);
    if (plus && popup) popup->StartPopup(false);
}

void BoneDisplayer::ChangeBoneType(BoneID bone) {
    if (!boneIcon) return;
    switch (bone) {
    case BoneID::bone1:
        boneIcon->sprite = bone1;
        break;
    case BoneID::bone2:
        boneIcon->sprite = bone2;
        break;
    case BoneID::bone3:
        boneIcon->sprite = bone3;
        break;
    }
}

void BoneDisplayer::Full() {
    if (txt) txt->color = colorFull;
    if (anim) anim->SetBool("full", true);
    isFullAnimation = true;
    t = 0; // a further touch restarts the two seconds
}

void BoneDisplayer::BackToNormal() {
    if (!isFullAnimation) return;
    t += engine().time.deltaTime;
    if (!platform::Time::Reached(t, kFullSeconds)) return;
    t = 0;
    if (anim) anim->SetBool("full", false);
    if (txt) txt->color = colorNormal;
    isFullAnimation = false;
}

void BoneDisplayer::OnPhysicsStep() {
    if (!target || !tr) return;
    const glm::vec3 above = target->transform.position() + glm::vec3(0, kAboveTarget, 0);
    tr->SetPosition(worldToScreen ? glm::vec3(worldToScreen(above), 0.0f) : above);
}

// -------------------------------------------------------------------------------- BagManager

void BagManager::OnStart() {
    bonesMeshes.clear();
    // A missing piece or renderer keeps its slot as null, so both lists stay index for index.
    for (const auto& piece : bones)
        bonesMeshes.push_back(piece ? piece->GetComponent<platform::MeshRenderer>() : nullptr);
}

// Partial groups show nothing: with e = 2 and 5 pieces, b = 5 gives f = 0.5 and int(2.5) = 2
// pieces. The clamp keeps all 5 shown for a load above 10 and none for a negative one.
void BagManager::CheckBones(int b) {
    const int n = int(bones.size());
    if (n == 0 || e <= 0) return;
    const float f = std::clamp(float(b) / float(e) / float(n), 0.0f, 1.0f);
    const int shown = int(f * float(n));
    for (int i = 0; i < n; ++i)
        if (bones[size_t(i)]) bones[size_t(i)]->SetActive(i < shown);
}

void BagManager::ChangeColor(const WorkPlace& workPlace) {
    for (auto& mr : bonesMeshes)
        if (mr) mr->material = workPlace.boneMaterial;
}

int BagManager::ShownPieces() const {
    return int(std::count_if(bones.begin(), bones.end(),
                             [](const auto& piece) { return piece && piece->activeSelf(); }));
}
