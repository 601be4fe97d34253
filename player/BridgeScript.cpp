/*
 * Opens a bridge for payment once its workplace reaches the needed stage, and applies the bought
 * look when it is activated. CheckBridge either goes straight to the pay object or queues a camera
 * shot, after which RemoveLock and EnablePayObject follow on timers.
 */
#include "player/BridgeScript.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "player/JoystickMovement.h"
#include "player/PlayerScript.h"
#include "presentation/CameraManager.h"
#include "presentation/ParticleManager.h"
#include "presentation/SoundManager.h"
#include "presentation/UnlockShot.h"
#include "transfers/PayObject.h"
#include "ui/AnimationPopup.h"

using Sound = SoundManager::SoundType;

namespace {
constexpr float kShotSeconds = 2.5f;
} // namespace

void BridgeScript::OnStart() {
    if (txt) txt->text = "STAGE " + std::to_string(needStage);
}

void BridgeScript::CheckBridge(bool start) {
    // The latch is set only past this test, so calls at too low a stage can be repeated: with
    // needStage 3, stage 2 returns and stage 3 goes on, once.
    if (!workPlace || workPlace->stageNumber < needStage || once) return;
    once = true;
    if (start || !show || !CameraManager::scr) {
        if (unlock) unlock->SetActive(false);
        EnablePayObject();
        return;
    }
    QueueUnlockShots();
}

void BridgeScript::QueueUnlockShots() {
    const float blend = DefaultBlend();
    // The callbacks run later, when the bridge may be gone, so they hold a Ref and test it. The
    // lock goes 0.25 after the blend: a blend of 0.5 gives a delay of 0.75.
    const platform::Ref<BridgeScript> self(this);
    QueueUnlockShot(workPlace->camWorkplace.Get(), cam.Get(), kShotSeconds, [self, blend] {
        if (self)
            self->Invoke("RemoveLock", blend + 0.25f, [self] {
                if (self) self->RemoveLock();
            });
    });
}

void BridgeScript::RemoveLock() {
    if (unlock) {
        if (ParticleManager::scr)
            ParticleManager::scr->PlayParticle(ParticleType::Unlock, unlock->transform.position() +
                                                                         glm::vec3(0, 0.25f, 0));
        unlock->SetActive(false);
    }
    SoundManager::PlaySound(Sound::UnlockNew, 0.3f, 1, 0);
    Invoke("EnablePayObject", 0.25, [self = platform::Ref<BridgeScript>(this)] {
        if (self) self->EnablePayObject();
    });
}

// Both the immediate and the filmed path end here.
void BridgeScript::EnablePayObject() {
    if (payObject) payObject->gameObject().SetActive(true);
}

void BridgeScript::ActivateBrigde(bool start) {
    // With start true only the material changes: no popup, animation, sound or island unlock.
    if (!start) {
        if (popup) popup->StartPopup(false);
        if (animEffect) animEffect->Play("white");
        if (GameManager::instance && workPlace)
            GameManager::instance->UnlockIsland(nextIsland, workPlace->stageNumber);
        SoundManager::PlaySound(Sound::NewEmployer, 0.5f, 1, 0);
    }
    if (meshRenderer && unlocked) meshRenderer->material = unlocked;
}
