#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class WorkPlace;

// A dinosaur stand. So far what the workplace and characters use: its model, whether it is
// finished, and the stage checks; the receiver, the skeleton and the unlock arrive with the
// museum.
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
    ModelType modelType = ModelType::Fish;
    bool finish = false;
    int stageNeed = 0;
    platform::Ref<WorkPlace> workPlace;

    void Init() {}
    void CheckStage(bool /*start*/) {}
};
