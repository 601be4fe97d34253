/*
 * Takes a stand from locked to finished and animates its skeleton. CheckStage sets the lock at
 * start-up and later opens it through QueueUnlockShots, DisableLock and EnablePayObject, which are
 * chained by delayed calls. While bones arrive, ReadAmount polls the receiver and shows the
 * matching share of pieces. Finish then updates the sign, game manager and museum, and in play
 * also starts the hop in AnimBones. That hop needs the piece list and rest positions ReadAmount
 * hands over in its OnStart.
 */
#include "museum/DinoStand.h"
#include "economy/GameManager.h"
#include "museum/MuseumScript.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/ui/Text.h"
#include "player/JoystickMovement.h"
#include "player/PlayerScript.h"
#include "presentation/CameraManager.h"
#include "presentation/FeedbackScript.h"
#include "presentation/ParticleManager.h"
#include "presentation/SoundManager.h"
#include "presentation/UnlockShot.h"
#include "transfers/PayObject.h"
#include "workers/EmployerManager.h"
#include <algorithm>
#include <cmath>

using Sound = SoundManager::SoundType;

namespace {
void Show(const platform::Ref<platform::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}
} // namespace

void DinoStand::Init() {
    if (txtStage) txtStage->text = "STAGE " + std::to_string(stageNeed);
    CheckStage(true);
    ChangeColor();
}

void DinoStand::ChangeColor() {
    if (!workPlace || !workPlace->boneMaterial) return;
    // Each mesh renderer on a piece takes the workplace's material; models without an object or a
    // ReadAmount are passed over.
    for (const BoneModel& model : boneModels)
        if (model.o)
            if (auto* read = model.o->GetComponent<ReadAmount>())
                for (const auto& piece : read->boneStructure)
                    if (piece)
                        for (auto* look : piece->GetComponents<platform::MeshRenderer>())
                            look->material = workPlace->boneMaterial;
}

void DinoStand::CheckStage(bool start) {
    const int s = workPlace ? workPlace->stageNumber : 0;
    const bool open = s >= stageNeed;
    // At start-up the state is set directly, without shots, sound or particles.
    if (start) {
        if (payObject) payObject->gameObject().SetActive(open);
        Show(objStage, !open);
        return;
    }
    // The visible lock doubles as the "still locked" flag: once DisableLock has hidden it, later
    // stage checks stop here. A lock under an inactive parent also counts as not visible, so
    // nothing is unlocked then.
    if (!objStage || !objStage->activeInHierarchy() || !open || unlocking) return;
    // The lock stays up for a moment after the shots are queued; further stages meanwhile must
    // not queue them again.
    unlocking = true;
    if (!show) {
        DisableLock();
        return;
    }
    QueueUnlockShots();
}

void DinoStand::QueueUnlockShots() {
    CameraManager* director = CameraManager::scr.Get();
    // Without a camera manager nothing would ever call back, so the lock is removed directly.
    if (!director) {
        DisableLock();
        return;
    }
    const float blend = DefaultBlend();
    const platform::Ref<DinoStand> self(this);
    QueueUnlockShot(workPlace ? workPlace->camWorkplace.Get() : nullptr, camUnlock.Get(),
                    blend + 1.5f, [self, blend] {
                        // The stand is checked again in each callback, as it may be gone by the
                        // time either one runs. The lock is removed blend + 0.5 s after the outer
                        // callback.
                        if (self)
                            self->Invoke("DisableLock", blend + 0.5f, [self] {
                                if (self) self->DisableLock();
                            });
                    });
}

void DinoStand::DisableLock() {
    if (objStage) {
        if (ParticleManager::scr)
            ParticleManager::scr->PlayParticle(
                ParticleType::Unlock, objStage->transform.position() + glm::vec3(0, 0.25f, 0));
        objStage->SetActive(false);
    }
    SoundManager::PlaySound(Sound::UnlockNew, 0.3f, 1, 0);
    // The receiver opens half a second after the lock disappears, not together with it.
    Invoke("EnablePayObject", 0.5, [self = platform::Ref<DinoStand>(this)] {
        if (self) self->EnablePayObject();
    });
}

void DinoStand::EnablePayObject() {
    if (payObject) payObject->gameObject().SetActive(true);
}

void DinoStand::OnFocus() {
    // Each visit starts the build sound's climb from the bottom again.
    sound = 0;
    Show(cam, true);
}

void DinoStand::OnFocusExit() {
    Show(cam, false);
}

void DinoStand::PlayBoneSound() {
    // The third argument climbs by 0.0075 per bone, from 0.9 to 1.2 at the 40th step, and holds
    // there.
    SoundManager::PlaySound(Sound::Build, 0.4f, 0.9f + 0.0075f * float(sound), 0);
    sound = std::min(sound + 1, 40);
}

// Restoring a save (onLoad) skips the celebration and the analytics event, but the sign,
// listeners, museum and workers are updated either way.
void DinoStand::Finish(bool onLoad) {
    if (sign) sign->Finish(modelType);
    GameManager* gm = GameManager::instance.Get();
    if (onLoad) {
        if (psConfetti) psConfetti->Release(); // finished in an earlier session: never thrown
    } else {
        if (psConfetti) psConfetti->Play();
        if (const BoneModel* model = GetBoneModel(modelType); model && model->o)
            if (auto* hop = model->o->GetComponent<AnimBones>()) hop->StartMove();
        if (FeedbackScript::instance)
            FeedbackScript::instance->StartFeedback("COMPLETED!", FeedbackScript::ColorType::Green);
        SoundManager::PlaySound(Sound::DinoFinish, 0.2f, 1, 0);
        if (gm && workPlace)
            gm->EventFinishDino(std::string(workPlace->Island()), workPlace->stageNumber,
                                modelType);
    }
    // On a first completion the listeners and CheckLevelComplete run before finish is set, so code
    // called from here still reads it as false.
    onActiveNew.Invoke(onLoad);
    MuseumScript* museum = workPlace ? workPlace->museum.Get() : nullptr;
    if (museum) museum->CheckLevelComplete(onLoad);
    finish = true;
    if (gm) {
        Show(gm->spline, false);
        Show(gm->objFirstDinoTut, false);
    }
    if (museum) museum->RefreshText(false);
    if (workPlace && workPlace->employerManager)
        for (const auto& employer : workPlace->employerManager->employers)
            if (employer.player) employer.player->StandFinishedAi();
}

const DinoStand::BoneModel* DinoStand::GetBoneModel(ModelType type) const {
    // The first match wins. The pointer refers into boneModels, so it must not be kept across a
    // change to that vector.
    for (const BoneModel& model : boneModels)
        if (model.modelType == type) return &model;
    return nullptr;
}

// ------------------------------------------------------------------------------------ sign

void SignScript::OnStart() {
    // Finish may already have run for a restored stand; without this check the mark would cover
    // its picture again.
    if (finish) return;
    Show(objMark, true);
    for (const DinoImage& image : dinoImages)
        Show(image.img, false);
}

void SignScript::Finish(DinoStand::ModelType type) {
    finish = true;
    Show(objMark, false);
    for (const DinoImage& image : dinoImages)
        Show(image.img, false);
    // A type with no picture leaves the sign blank, since the mark and the other images are
    // already hidden.
    if (const DinoImage* image = GetDinoImage(type)) Show(image->img, true);
}

const SignScript::DinoImage* SignScript::GetDinoImage(DinoStand::ModelType type) const {
    for (const DinoImage& image : dinoImages)
        if (image.type == type) return &image;
    return nullptr;
}

// ------------------------------------------------------------------------------- skeleton

float ReadAmount::Fraction(int need, int have) {
    if (need <= 0) return 1;
    // With need 40 and have 10 this gives 1 - 30/40 = 0.25. The difference is taken in 64 bits so
    // extreme counts cannot overflow, and a surplus gives more than 1, which PiecesShown clamps.
    return 1 - float(int64_t(need) - have) / float(need);
}

int ReadAmount::PiecesShown() const {
    const int n = int(boneStructure.size());
    // The cast rounds down: 0.25 of 10 pieces shows 2, and 0.99 shows 9.
    return int(std::clamp(currentValue, 0.0f, 1.0f) * float(n));
}

void ReadAmount::OnStart() {
    // Brings the pieces in line with currentValue, which lastValue matches at first, so
    // OnAfterFrame has nothing to redo until the fraction changes.
    CheckBoneStructure();
    animBones = gameObject().GetComponent<AnimBones>();
    if (!animBones) return;
    animBones->tr = boneStructure;
    animBones->Init();
}

void ReadAmount::OnAfterFrame() {
    if (!receiverToRead || receiverToRead->payTypes.empty()) return;
    const PayObject::PayTypeClass& e = receiverToRead->payTypes[0];
    currentValue = Fraction(e.need, e.have);
    // Pieces are switched only when the fraction has changed, not every frame.
    if (currentValue != lastValue) CheckBoneStructure();
    lastValue = currentValue;
}

void ReadAmount::CheckBoneStructure() {
    if (boneStructure.empty()) return;
    const int shown = PiecesShown();
    for (size_t i = 0; i < boneStructure.size(); ++i)
        Show(boneStructure[i], int(i) < shown);
}

void AnimBones::Init() {
    count = int(tr.size());
    // The arrays t, start and tr share one index, so a missing piece still gets a zero entry in
    // start.
    t.assign(size_t(count), 0.0f);
    start.clear();
    for (const auto& piece : tr)
        start.push_back(piece ? piece->transform.localPosition : glm::vec3(0.0f));
}

void AnimBones::StartMove() {
    move = true;
    // Move puts the frame call to rest when idle, so setting move alone would not start the hop.
    Wake(kFrameCallIn);
    // Negative times are the stagger. With duration 0.5, each piece leaves 0.025 s after the one
    // before, and piece 10 starts at -0.5 and waits 0.25 s.
    for (int i = 0; i < count; ++i)
        t[size_t(i)] = -0.05f * float(i);
}

void AnimBones::Move() {
    // A skeleton at rest waits for the next StartMove.
    if (!move) {
        Rest(kFrameCallIn);
        return;
    }
    if (count == 0 || duration <= 0) return;
    const float scaleY = transform().localScale->y;
    // Dividing by this object's y scale cancels it for pieces beneath it: height 0.5 at scale 2
    // becomes a local lift of 0.25.
    const float lift = height / (scaleY != 0 ? scaleY : 1);
    for (int i = 0; i < count; ++i) {
        float& ti = t[size_t(i)];
        ti += engine().time.deltaTime / duration;
        // Positions are computed from start rather than added up, so a curve ending at 0 returns
        // each piece exactly to rest. The clamp holds waiting pieces at the curve's beginning and
        // finished ones at its end.
        if (tr[size_t(i)])
            tr[size_t(i)]->transform.localPosition =
                start[size_t(i)] +
                glm::vec3(0, 1, 0) * lift * curve.Evaluate(std::clamp(ti, 0.0f, 1.0f));
    }
    // The last piece starts latest, so its end is the end of the whole hop. The count check above
    // keeps t.back() off an empty vector.
    if (platform::Time::Reached(t.back(), 1)) move = false;
}
