#pragma once
#include "digging/BoneID.h"
#include "museum/CustomerScript.h"
#include "museum/DinoStand.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Render.h"
#include <string>
#include <vector>

namespace platform {
class Text;
}
class BonePool;
class BridgeScript;
class BrickManager;
class ElevatorScript;
class EmployerDisplay;
class EmployerManager;
class LadderScript;
class MuseumScript;

// The stage sign of a workplace.
class StageDisplay : public platform::Component {
  public:
    platform::Ref<platform::Text> txtStage;
    platform::Ref<platform::GameObject> objElvevatorLocked, objElvevatorUnlocked;
    void UnlockElevator();
};

// One pit on one island with everything that belongs to it. Owns the stage counter, the one
// value of the workplace that is saved; the depth of the pit, the ladder's end, the elevator's
// length and the unlocks follow from it.
class WorkPlace : public platform::Component {
  public:
    std::string ID;
    int stageNumber = 0;
    int maxStage = 1000;
    float height = 1.2f;
    BoneID boneID = BoneID::bone1;
    int boneCount = 10;
    platform::MaterialRef boneMaterial;
    platform::Ref<BonePool> bonePool;
    platform::Ref<BrickManager> brickManager;
    platform::Ref<LadderScript> ladder;
    platform::Ref<ElevatorScript> elevator;
    std::vector<platform::Ref<DinoStand>> dinoStands;
    platform::Ref<CustomerScript> customer;
    platform::Ref<platform::GameObject> blackMarket;
    platform::Ref<platform::GameObject> camCustomer, camBlackmarket;
    platform::Ref<MuseumScript> museum;
    platform::Ref<EmployerManager> employerManager;
    platform::Ref<BridgeScript> bridge;                    // to the next island; none on the last
    std::vector<platform::Ref<EmployerDisplay>> employers; // the shop's cards, in employer order
    int activeEmployerAt = 0;
    bool showEmployer = false;
    platform::Ref<platform::GameObject> camEmployer, camWorkplace;
    platform::Ref<platform::GameObject> objShop;
    platform::Ref<platform::GameObject> objTopColliders;
    platform::Ref<platform::GameObject> startWork;
    platform::Ref<platform::GameObject> trFront;
    platform::Ref<platform::Text> txtFrontStage;
    platform::MaterialRef matFront;
    std::string s = "STAGE ";
    platform::Ref<StageDisplay> stageDisplay;

    // The depth in stages, capped at maxStage.
    int Depth() const { return stageNumber < maxStage ? stageNumber : maxStage; }
    std::string_view Island() const { return KindOf(boneID).island; }

    void NextStage();
    void SaveStage();
    void RefreshLadderPoint();
    void CheckActiveLadder();
    void CheckDinoStand(bool start);

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnQuit() override;

  private:
    void LoadStage();
    void RefreshFront();
    void CheckStageEvent();
    void CheckElevator(bool start);
    void CheckEmployerShot(bool start);
    float ElevatorLength() const { return -height - height * float(Depth()); }
};
