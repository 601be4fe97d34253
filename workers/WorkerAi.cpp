// The worker's decisions: a hired character runs the player's loop on its own, walking in a
// straight line to one target at a time. Way down → Dig → way up → (EnterMuseum → GoDino →
// ExitMuseum) or Sell → way down again. Contacts, ladders, elevators and pay zones call in here
// where they change a worker's action.
#include "digging/BagDisplays.h"
#include "digging/BrickManager.h"
#include "digging/BrickScript.h"
#include "economy/GameManager.h"
#include "museum/MuseumScript.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "platform/core/SaturatingAdd.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/LadderScript.h"
#include "player/PlayerScript.h"
#include "transfers/PayObject.h"
#include <algorithm>

using Action = PlayerScript::AiAction;

namespace {

constexpr float kArrived = 0.25f; // squared distance: within 0.5 units

glm::vec3 At(const platform::Component* c) {
    return c ? c->transform().position() : glm::vec3(0.0f);
}
glm::vec3 At(const platform::GameObject* o) {
    return o ? o->transform.position() : glm::vec3(0.0f);
}

// The first stand, in the workplace's order, that is shown and not finished.
const DinoStand* OpenStand(const WorkPlace& wp) {
    for (const auto& stand : wp.dinoStands)
        if (stand && stand->gameObject().activeInHierarchy() && !stand->finish) return stand.Get();
    return nullptr;
}

bool ByLadder(const WorkPlace& wp) {
    return !wp.elevator || wp.stageNumber < wp.elevator->needStage;
}

glm::vec3 StandTarget(const DinoStand& stand) {
    return stand.payObject ? At(stand.payObject.Get()) : At(&stand);
}

// Where sold bones go: the customer's receiver (its own place while it has none).
glm::vec3 CustomerTarget(const WorkPlace& wp) {
    if (!wp.customer) return At(&wp);
    return wp.customer->payObject ? At(wp.customer->payObject.Get()) : At(wp.customer.Get());
}

// The elevator's top entry. Where the scene puts the "EleTop" trigger beside the shaft rather
// than at its origin, the worker walks into the trigger, or it would never ride.
glm::vec3 ElevatorTop(const ElevatorScript& elevator) {
    for (const platform::GameObject* child : elevator.gameObject().children())
        if (child->tag == "EleTop") return At(child);
    return At(&elevator);
}

glm::vec3 EnterPoint(const WorkPlace& wp) {
    return wp.museum && wp.museum->enterPoint ? At(wp.museum->enterPoint.Get()) : At(&wp);
}

} // namespace

// --------------------------------------------------------------------------- the two choices

namespace {
void GoDown(PlayerScript& w, const WorkPlace& wp) {
    if (ByLadder(wp)) {
        w.currentAction = Action::GoToLadderTop;
        w.moveTarget = wp.ladder && wp.ladder->colTop ? At(wp.ladder->colTop.Get()) : At(&wp);
    } else {
        w.currentAction = Action::GoToElevatorTop;
        w.moveTarget = ElevatorTop(*wp.elevator);
    }
}

void GoUp(PlayerScript& w, const WorkPlace& wp) {
    if (ByLadder(wp)) {
        w.currentAction = Action::GoToLadderBottom;
        w.moveTarget = wp.ladder && wp.ladder->colBot ? At(wp.ladder->colBot.Get()) : At(&wp);
    } else {
        w.currentAction = Action::GoToElevatorBottom;
        w.moveTarget = At(wp.elevator->trBotCollider.Get());
    }
}

void GoSell(PlayerScript& w, const WorkPlace& wp) {
    w.currentAction = Action::Sell;
    w.moveTarget = CustomerTarget(wp);
}

void GoMuseum(PlayerScript& w, const WorkPlace& wp, Action action) {
    w.currentAction = action;
    w.moveTarget = EnterPoint(wp);
}

// At the museum's entrance, or when the stand being paid finished: the next open stand, else
// the customer.
void NextStandOr(PlayerScript& w, const WorkPlace& wp, Action none) {
    if (const DinoStand* stand = OpenStand(wp)) {
        w.currentAction = Action::GoDino;
        w.moveTarget = StandTarget(*stand);
    } else if (none == Action::Sell) {
        GoSell(w, wp);
    } else {
        GoMuseum(w, wp, none);
    }
}

// The way up's bottom sinks with the pit: a worker heading for it (or climbing down to it)
// follows it, or a layer cleared meanwhile leaves it waiting where the bottom used to be.
void FollowMovingTarget(PlayerScript& w, const WorkPlace& wp) {
    if (w.currentAction == Action::GoToLadderBottom && wp.ladder && wp.ladder->colBot)
        w.moveTarget = At(wp.ladder->colBot.Get());
    else if (w.currentAction == Action::MoveLadderDown && wp.ladder && wp.ladder->colBot)
        w.moveTarget = At(wp.ladder->colBot.Get()) + 10.0f * glm::vec3(0, -1, 0);
    else if (w.currentAction == Action::GoToElevatorBottom && wp.elevator &&
             wp.elevator->trBotCollider)
        w.moveTarget = At(wp.elevator->trBotCollider.Get());
}

// Its bones are delivered: back the way it came.
void Delivered(PlayerScript& w, const WorkPlace& wp) {
    w.isMoving = true;
    if (w.currentAction == Action::GoDino)
        GoMuseum(w, wp, Action::ExitMuseum);
    else if (w.currentAction == Action::Sell)
        GoDown(w, wp);
}
} // namespace

// ------------------------------------------------------------------------------ call-ins

void PlayerScript::StartAi() {
    if (myWorkPlace) GoDown(*this, *myWorkPlace);
}

void PlayerScript::ActiveAi() {
    isMoving = true;
    if (anim)
        if (auto* trigger = anim->gameObject().GetComponent<platform::Collider>())
            trigger->SetEnabled(true);
}

void PlayerScript::MoveAI() {
    if (isPlayer) return;
    // The car places its rider every frame until it arrives.
    if (inElevator) return;
    if (myWorkPlace) FollowMovingTarget(*this, *myWorkPlace);
    platform::Transform& t = transform();
    const glm::vec3 at = t.position();
    const glm::vec3 to = moveTarget - at;
    const float length = glm::length(to);
    moveDirection = length > 0.00001f ? to / length : glm::vec3(0.0f);
    if (!myWorkPlace) return;
    const WorkPlace& wp = *myWorkPlace;

    // A bag can fill outside Dig (bones lying where the ladder or the car set it down), and it
    // can empty on the way (its sender pays into every zone it crosses): decide again every
    // frame, or the worker digs or stands for ever.
    if (currentAction == Action::Dig && bones >= capacityInt) GoUp(*this, wp);
    if ((currentAction == Action::GoDino || currentAction == Action::Sell) && !isMoving &&
        bones <= 0)
        Delivered(*this, wp);

    if (inLadder || !isMoving) return;
    const float boost = GameManager::instance && GameManager::instance->speedEffect ? speedUp : 1;
    t.SetPosition(at + moveDirection * engine().time.deltaTime * moveSpeed * boost);
    const glm::vec3 left = moveTarget - t.position();
    if (glm::dot(left, left) <= kArrived) {
        switch (currentAction) {
        case Action::Sell:
        case Action::GoDino:
            isMoving = false;
            break;
        case Action::Dig:
            GetRandomBrick();
            break;
        case Action::EnterMuseum:
            NextStandOr(*this, wp, Action::Sell);
            break;
        case Action::ExitMuseum:
            GoDown(*this, wp);
            break;
        case Action::ExitMuseumToSell:
            GoSell(*this, wp);
            break;
        default:
            break;
        }
    }
    RotateAI();
}

void PlayerScript::RotateAI() {
    // Standing, or straight up or down, has no heading of its own: keep the last one.
    if (glm::length(glm::cross(moveDirection, glm::vec3(0, 1, 0))) < 1e-4f) return;
    transform().SetRotation(platform::LookRotation(moveDirection));
}

void PlayerScript::GetRandomBrick() {
    if (!brickManager && myWorkPlace) brickManager = myWorkPlace->brickManager;
    if (!brickManager || brickManager->brickStages.empty()) return;
    const auto& layer = brickManager->brickStages[size_t(brickManager->CurrentLayer())];
    // Counted, then found again: a worker asks at every brick it reaches, so no list is built.
    const auto standing = [](const auto& brick) { return brick && !brick->breaked; };
    const int count = int(std::count_if(layer.bricks.begin(), layer.bricks.end(), standing));
    if (count == 0) return;
    int i = engine().random.Range(0, count);
    for (const auto& brick : layer.bricks)
        if (standing(brick) && i-- == 0) {
            moveTarget = brick->transform().position();
            return;
        }
}

void PlayerScript::AddBonesEmployer(int count) {
    bones = platform::SaturatingAdd(bones, count);
    if (bones == 0 && myWorkPlace) Delivered(*this, *myWorkPlace);
    if (count > 0 && bones >= capacityInt && currentAction == Action::Dig && myWorkPlace)
        GoUp(*this, *myWorkPlace);
    if (boneDisplayer) boneDisplayer->Refresh(count > 0, bones, capacityInt);
    if (bag) bag->CheckBones(bones);
}

void PlayerScript::LadderExitAi(bool top) {
    if (!myWorkPlace) return;
    if (top) {
        if (buildDino)
            GoMuseum(*this, *myWorkPlace, Action::EnterMuseum);
        else
            GoSell(*this, *myWorkPlace);
    } else if (bones >= capacityInt) {
        GoUp(*this, *myWorkPlace); // filled on the way down: digging would hold it a frame
    } else {
        ActiveShovel(true);
        currentAction = Action::Dig;
        GetRandomBrick();
    }
}

void PlayerScript::ElevatorArrivedAi() {
    isMoving = true;
    if (!myWorkPlace) return;
    if (currentAction == Action::InElevatorDown) {
        if (bones >= capacityInt) {
            GoUp(*this, *myWorkPlace);
            return;
        }
        currentAction = Action::Dig;
        GetRandomBrick();
    } else if (currentAction == Action::InElevatorUp) {
        if (buildDino && OpenStand(*myWorkPlace))
            GoMuseum(*this, *myWorkPlace, Action::EnterMuseum);
        else
            GoSell(*this, *myWorkPlace);
    }
}

void PlayerScript::StandFinishedAi() {
    if (currentAction != Action::GoDino || !myWorkPlace) return;
    isMoving = true;
    if (myWorkPlace->dinoStands.empty()) return;
    NextStandOr(*this, *myWorkPlace, Action::ExitMuseumToSell);
}
