#pragma once
#include "digging/BoneID.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <string>
#include <vector>

// A dinosaur stand. So far only what characters read: its model and whether it is finished.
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
};

// A workplace (one pit per island). So far what characters read; stages, the pit and its
// unlocks arrive with the digging loop.
class WorkPlace : public platform::Component {
  public:
    std::string ID;
    BoneID boneID = BoneID::bone1;
    int stageNumber = 0;
    std::vector<platform::Ref<DinoStand>> dinoStands;
    platform::Ref<platform::GameObject> objShop;
    void NextStage() { ++stageNumber; }
};

// A customer and the black market's pay zone. So far entering is only counted.
class CustomerScript : public platform::Component {
  public:
    int enters = 0;
    void Enter() { ++enters; }
};
