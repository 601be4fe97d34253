#pragma once
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Ref.h"
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <memory>

class BagManager;
class BoneDisplayer;
class BoneScript;
class BrickScript;
class BrickManager;
class ElevatorScript;
class JoystickMovement;
class LadderScript;
class WorkPlace;

// The character: the player's own (isPlayer) and every hired worker. Holds where it is, what it
// carries, its level, and reacts to trigger contacts by the other collider's tag.
class PlayerScript : public platform::Component {
  public:
    enum class Status { Workplace = 0, Ladder = 1, Ground = 2, Museum = 3 };
    enum class AiAction {
        GoToLadderBottom = 0,
        GoToLadderTop = 1,
        MoveLadderUp = 2,
        MoveLadderDown = 3,
        Sell = 4,
        Dig = 5,
        GoToElevatorBottom = 6,
        GoToElevatorTop = 7,
        InElevatorUp = 8,
        InElevatorDown = 9,
        EnterMuseum = 10,
        GoDino = 11,
        ExitMuseum = 12,
        ExitMuseumToSell = 13
    };

    static inline platform::Ref<PlayerScript> scr;

    bool isPlayer = false;
    Status status = Status::Ground;
    float speedUp = 2.5f;
    float moveSpeed = 6;
    platform::Ref<JoystickMovement> joystickMovement;
    platform::Ref<platform::Animator> anim;
    platform::Ref<BagManager> bag;
    platform::Ref<platform::GameObject> shovel;
    platform::Ref<BoneDisplayer> boneDisplayer;
    int bones = 0;
    bool buildDino = false;
    glm::vec3 v{0.0f};
    platform::Ref<WorkPlace> currentWorkPlace;
    platform::Ref<WorkPlace> myWorkPlace;
    platform::Ref<platform::Rig> rig;
    int totalDig = 0;
    int playerLevel = 0;
    float levelPercent = 0;
    int capacityInt = 0;
    platform::Curve need;
    platform::Curve capacity;
    int preLevel = 0;

    // Ladder and elevator state.
    platform::Ref<LadderScript> inLadder;
    glm::vec3 ladderPosition{0.0f};
    glm::vec3 startExit{0.0f}, endExit{0.0f};
    float tLadder = 0;
    bool exitLadder = false;
    platform::Ref<ElevatorScript> inElevator;

    // Worker state.
    glm::vec3 moveTarget{0.0f}, moveDirection{0.0f};
    bool isMoving = false;
    AiAction currentAction = AiAction::GoToLadderBottom;
    platform::Ref<BrickManager> brickManager;

    bool bikeOn = false;
    platform::Ref<platform::GameObject> objBike;

    bool IsFull() const;
    bool IsFull(int plus) const;
    void ActiveShovel(bool on);
    void ActiveBike(bool on);
    bool OnBike() const;
    void SwitchWorkPlace();
    void CollectBone(BoneScript& b);
    void DigAdd();
    void LoadDig();
    void RefreshStats(bool load);
    void SetAnimationSpeed();
    // The player's bag and counter after the hub changed the carried bones by `added`.
    void ShowCarriedBones(int added);

    // Ladder and elevator procedures, started by contacts and run every frame.
    void EnterLadderTop(LadderScript& ladder);
    void EnterLadderBottom(LadderScript& ladder);
    void EnterElevatorTop(ElevatorScript& elevator);
    void EnterElevatorBottom(ElevatorScript& elevator);
    void MoveLadder();
    void CheckLadderPosition();
    void StartExitLadder(bool top);
    void MoveToExitPoint();
    void SetAnimationClimb(bool on);
    void SetAnimationClimbSpeed();
    // The mover's collider and the joystick walking, off while climbing or riding.
    void SetWalking(bool on);

    // Worker steps; the worker's decisions live with the workers.
    void ActiveAi();
    void MoveAI();
    void RotateAI();
    void GetRandomBrick();
    void AddBonesEmployer(int count);
    // Where a worker heads at its start, off the ladder, and out of an elevator car.
    void StartAi();
    void LadderExitAi(bool top);
    void ElevatorArrivedAi();
    // A stand of its workplace finished: a worker paying at a stand turns to the next one.
    void StandFinishedAi();

    // The stick's vertical value is above this when the player pushes up.
    static constexpr float kPushUp = 0.75f;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

  private:
    void EnterLadder(LadderScript& ladder, bool top);
    void EnterElevator(ElevatorScript& elevator, bool top);
    float Boost() const; // the speed boost's factor for workers' walking and ladder following
    bool PushingUp() const;
    void LadderBottomContact(platform::GameObject& o);
    void ElevatorBottomContact(platform::GameObject& o);
    int CarriedForCapacity() const;
    void DigBrick(platform::Collider& other, bool entering);
    BrickScript* BrickOf(platform::Collider& other);

    // The brick above each collider met, kept while no parent changed, no component was
    // attached and no destruction was requested anywhere: a digger stays on the same bricks
    // step after step, and most of them cannot be dug yet.
    struct KnownBrick {
        const platform::Collider* collider;
        std::shared_ptr<const platform::Lifetime> colliderLife;
        BrickScript* brick;
    };
    std::array<KnownBrick, 32> knownBricks{};
    uint64_t knownParentChanges = std::numeric_limits<uint64_t>::max();
    uint64_t knownAttachments = std::numeric_limits<uint64_t>::max();
    uint64_t knownDestructions = std::numeric_limits<uint64_t>::max();
};

// On the character's model: the dig animation's closing event resets the "dig" trigger.
class AnimationHandle : public platform::Component {
  public:
    platform::Ref<platform::Animator> anim;
    platform::Ref<PlayerScript> player;
    void DigFinish() {
        if (anim) anim->ResetTrigger("dig");
    }

  protected:
    void OnStart() override;
};
