#pragma once
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {
class ParticleEmitter;
class Text;
} // namespace platform
class PayObject;
class SignScript;
class WorkPlace;

// A dinosaur stand: locked until its workplace reaches stageNeed, then it opens (with a camera
// shot during play) and takes bones through its receiver, its skeleton growing piece by piece.
// Complete, it celebrates, its sign shows the dinosaur, a visitor is added and the museum checks
// its level. The receiver's events drive it: onFocus → OnFocus, onFocusExit → OnFocusExit, the
// bone entry's onReachedEnd → PlayBoneSound, onFinish → Finish(false), onFinishLoad →
// Finish(true).
class DinoStand : public platform::Component {
  public:
    enum class ModelType {
        Fish,
        Dino1,
        Dino2,
        Dino3,
        Dino4,
        Dino5,
        Dino6,
        Dino7,
        Dino8,
        Dino9,
        Dino10,
        Dino11,
        Dino12,
        Dino13,
        Dino14,
        Dino15
    };
    struct BoneModel {
        std::string n;
        ModelType modelType = ModelType::Fish;
        platform::Ref<platform::GameObject> o; // carries a ReadAmount and an AnimBones
    };

    ModelType modelType = ModelType::Fish;
    platform::Ref<WorkPlace> workPlace;
    platform::Ref<PayObject> payObject;
    platform::Ref<platform::GameObject> cam;
    bool finish = false;
    int sound = 0;
    platform::Ref<platform::ParticleEmitter> psConfetti;
    platform::Ref<SignScript> sign;
    std::vector<BoneModel> boneModels;
    int stageNeed = 0;
    platform::Ref<platform::Text> txtStage;
    platform::Ref<platform::GameObject> objStage;
    platform::Ref<platform::GameObject> camUnlock;
    bool show = true;
    // A museum visitor is added (true while the saved game is restored); the visitors wire it.
    platform::Event<bool> onActiveNew;

    void Init();
    void CheckStage(bool start);
    void OnFocus();
    void OnFocusExit();
    void PlayBoneSound();
    void Finish(bool onLoad);
    const BoneModel* GetBoneModel(ModelType type) const;

  private:
    void ChangeColor();
    void DisableLock();
    void EnablePayObject();
    void QueueUnlockShots();
    bool unlocking = false;
};

// The stand's sign: a mark while the stand is incomplete, the dinosaur's picture once done.
class SignScript : public platform::Component {
  public:
    struct DinoImage {
        std::string n;
        DinoStand::ModelType type = DinoStand::ModelType::Fish;
        platform::Ref<platform::GameObject> img;
    };
    std::vector<DinoImage> dinoImages;
    platform::Ref<platform::GameObject> objMark;
    bool finish = false;

    void Finish(DinoStand::ModelType type);
    const DinoImage* GetDinoImage(DinoStand::ModelType type) const;

  protected:
    void OnStart() override;
};

// The hop of a finished skeleton: each piece lifts by the curve, 0.05 of a hop after the one
// before it.
class AnimBones : public platform::Component {
  public:
    platform::Curve curve = platform::Curve::Linear({{0, 0}, {0.5f, 1}, {1, 0}});
    float height = 0.5f;
    float duration = 0.5f;
    std::vector<platform::Ref<platform::GameObject>> tr;
    std::vector<float> t;
    int count = 0;
    std::vector<glm::vec3> start;
    bool move = false; // set by StartMove, which wakes the hop

    void Init();
    void StartMove();
    void Move();

  protected:
    void OnFrame() override { Move(); }
};

// Shows as many of the skeleton's pieces, in build order, as the fraction of the receiver's
// first entry that has arrived.
class ReadAmount : public platform::Component {
  public:
    platform::Ref<PayObject> receiverToRead;
    platform::Ref<AnimBones> animBones;
    float lastValue = 0;
    float currentValue = 0;
    std::vector<platform::Ref<platform::GameObject>> boneStructure;

    // What has arrived as a fraction of need; a receiver that needs nothing counts as full.
    static float Fraction(int need, int have);
    int PiecesShown() const;
    void CheckBoneStructure();

  protected:
    void OnStart() override;
    void OnAfterFrame() override;
};
