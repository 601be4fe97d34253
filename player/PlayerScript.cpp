/*
 * Runs one character, the player's own or a hired worker, from trigger contacts and a per-frame
 * step. A contact is sorted by the other collider's tag and starts a dig, a pickup, a zone change
 * or a ride. A climb passes through EnterLadder, MoveLadder, StartExitLadder and MoveToExitPoint,
 * with inLadder and exitLadder holding its phase and walking switched off until the last step. The
 * player's carried bones are counted in GameManager and his digs are copied to the save data,
 * while a worker counts its bones in its own field.
 */
#include "player/PlayerScript.h"
#include "digging/BagDisplays.h"
#include "digging/BoneScript.h"
#include "digging/BrickScript.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "monetisation/ButtonTimer.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "platform/core/SaturatingAdd.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Physics.h"
#include "player/JoystickMovement.h"
#include "player/LadderScript.h"
#include "presentation/SoundManager.h"
#include "shell/Corv.h"
#include <algorithm>
#include <cmath>
#include <string_view>

using Corvanth::Corv;
using Sound = SoundManager::SoundType;

namespace {
GameManager* Manager() {
    return GameManager::instance.Get();
}
void Show(const platform::Ref<platform::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}
} // namespace

// ------------------------------------------------------------------------------- lifecycle

void PlayerScript::OnCreate() {
    // Only the player's character publishes itself in scr; workers leave it alone.
    if (isPlayer) scr = this;
}

void PlayerScript::OnDestroy() {
    // The comparison keeps a destroyed worker, or a character that scr no longer names, from
    // clearing the reference to the current player.
    if (scr == this) scr.Reset();
}

void PlayerScript::OnStart() {
    if (boneDisplayer) boneDisplayer->target = &gameObject();
    if (isPlayer) {
        // Runs before play because it derives level and capacityInt from the saved digs; a worker
        // uses capacityInt as it was set.
        LoadDig();
        if (bag) bag->CheckBones(Corv::SaveData ? Corv::SaveData->bones1 : 0);
    } else {
        if (boneDisplayer) boneDisplayer->Refresh(false, bones, capacityInt);
        if (bag) bag->CheckBones(bones);
        StartAi();
    }
    status = Status::Ground;
    ActiveBike(true);
}

// MoveLadder comes before MoveToExitPoint: when a climb passes an end, the exit begins in the same
// frame and its position overwrites the last climbing step.
void PlayerScript::OnFrame() {
    SetAnimationSpeed();
    MoveLadder();
    MoveToExitPoint();
    MoveAI();
    if (!isPlayer) return;
    if (GameManager* gm = Manager()) {
        // A running effect keeps the first argument true even where the button would otherwise not
        // be offered, such as infinity outside the workplace.
        if (gm->infinityButton)
            gm->infinityButton->ShowButton(status == Status::Workplace || gm->infinity, false);
        if (gm->speedButton)
            gm->speedButton->ShowButton(status != Status::Museum || gm->speedEffect, false);
    }
}

// Feeds the animator the horizontal speed only, so falling does not look like walking. A player
// whose mover is disabled, as on a ladder, gets zero.
void PlayerScript::SetAnimationSpeed() {
    if (isPlayer) {
        const bool walking = joystickMovement && joystickMovement->enabled() &&
                             joystickMovement->characterController;
        v = walking ? joystickMovement->characterController->velocity() : glm::vec3(0.0f);
        v.y = 0;
    } else {
        const float s = isMoving ? moveSpeed : 0.0f;
        v = {moveDirection.x * s, 0.0f, moveDirection.z * s};
    }
    if (anim) anim->SetFloat("speed", glm::length(v));
}

// ------------------------------------------------------------------------- contact dispatch

bool PlayerScript::PushingUp() const {
    // The comparison is strict and needs a clear push: a stick at 0.5 does not count, one at 0.8
    // does.
    return joystickMovement && joystickMovement->joystick &&
           joystickMovement->joystick->Vertical() > kPushUp;
}

// Looks up the brick above a collider through a small cache, because contacts repeat step after
// step. A null result is cached too, so a collider without a brick costs one search.
BrickScript* PlayerScript::BrickOf(platform::Collider& other) {
    const platform::Engine& e = engine();
    const uint64_t attachments = platform::GameObject::componentsAttachedAnywhere();
    if (knownParentChanges != e.parentChanges() || knownAttachments != attachments ||
        knownDestructions != e.destructionRequests()) {
        // A changed counter may mean a cached pointer is stale or a parent now has another brick,
        // so all slots are dropped, not just the one asked for.
        knownBricks.fill({});
        knownParentChanges = e.parentChanges();
        knownAttachments = attachments;
        knownDestructions = e.destructionRequests();
    }
    // One slot per collider address: a digger meets a few dozen bricks before the layer goes.
    const auto address = uint64_t(reinterpret_cast<uintptr_t>(&other));
    // Shifting a 64-bit product right by 59 leaves five bits, 0 to 31, which matches the 32 slots.
    // Two colliders sharing a slot just replace each other. Changing the array size means changing
    // the shift.
    KnownBrick& known = knownBricks[(address * 0x9E3779B97F4A7C15ull) >> 59];
    // An address can be reused by a new collider after the old one is gone, so the lifetime token
    // must be checked as well. An empty slot fails the address test first, so its null token is
    // never read.
    if (known.collider != &other || !known.colliderLife->alive)
        known = {&other, other.LifetimeToken(),
                 other.gameObject().GetComponentInParent<BrickScript>()};
    return known.brick;
}

// Shared by entering and staying contacts. Both break the brick and count the dig for the player,
// but haptics and sound play on entering only, or they would repeat throughout the contact.
void PlayerScript::DigBrick(platform::Collider& other, bool entering) {
    if (inLadder || exitLadder) return;
    BrickScript* brick = BrickOf(other);
    if (!brick || !brick->active) return;
    if (anim) anim->SetTrigger("dig");
    brick->Break();
    if (!isPlayer) return; // a worker's digs are not counted
    DigAdd();
    if (entering) {
        Corv::PlayHaptic(Corv::HapticTypes::LightImpact);
        SoundManager::PlaySound(Sound::Dig, 0.08f, 1, 0);
    }
}

namespace {
// Zones that mean something to the player only: a worker crossing one must neither switch the
// player's workplace, cameras or shop, nor start the player's advertisements.
bool PlayerOnlyZone(std::string_view tag) {
    return tag == "Workplace" || tag == "MusEnter" || tag == "Blackmarket" || tag == "Bike" ||
           tag == "House";
}
} // namespace

void PlayerScript::OnTriggerEnter(platform::Collider& other) {
    platform::GameObject& o = other.gameObject();
    const std::string_view tag = o.tag;
    GameManager* gm = Manager();
    if (!isPlayer && PlayerOnlyZone(tag)) return;
    if (tag == "Brick") {
        DigBrick(other, true);
    } else if (tag == "Bone") {
        BoneScript* bone = o.GetComponent<BoneScript>();
        if (!bone) return;
        // A full player leaves the bone where it lies. If he works on bone1 and the first dino
        // stand is unfinished, the guide line and the hint are shown as well.
        if (isPlayer && IsFull()) {
            if (boneDisplayer) boneDisplayer->Full();
            const WorkPlace* wp = currentWorkPlace.Get();
            if (gm && wp && wp->boneID == BoneID::bone1 && !wp->dinoStands.empty() &&
                wp->dinoStands[0] && !wp->dinoStands[0]->finish) {
                Show(gm->spline, true);
                Show(gm->objFirstDinoTut, true);
            }
            return;
        }
        // Only a worker can be full here, since the full player has already returned.
        if (IsFull()) return;
        CollectBone(*bone);
    } else if (tag == "LadderTop") {
        // A worker may cross the rim on other errands and climbs only when heading for the ladder.
        // The player needs no push here, unlike at the bottom.
        if (!isPlayer && currentAction != AiAction::GoToLadderTop) return;
        // The exit can pass through the trigger while walking is still off; entering then would
        // restart the climb.
        if (exitLadder) return;
        if (auto* ladder = o.GetComponentInParent<LadderScript>()) EnterLadderTop(*ladder);
    } else if (tag == "LadderBot") {
        LadderBottomContact(o);
    } else if (tag == "EleTop") {
        if (!isPlayer && currentAction != AiAction::GoToElevatorTop) return;
        if (auto* elevator = o.GetComponentInParent<ElevatorScript>()) EnterElevatorTop(*elevator);
    } else if (tag == "EleBot") {
        ElevatorBottomContact(o);
    } else if (tag == "StartWork") {
        if (anim) anim->SetBool("sholve", true);
        ActiveShovel(true);
    } else if (tag == "Workplace") {
        if (auto* wp = o.GetComponent<WorkPlace>()) {
            // Must be set before SwitchWorkPlace, which reads the bone type, bag colour and shop
            // from it.
            currentWorkPlace = wp;
            SwitchWorkPlace();
        }
    } else if (tag == "MusEnter") {
        if (!gm) return;
        Show(gm->objNormalCam, false);
        Show(gm->objMusCam, true);
        status = Status::Museum;
        ActiveBike(true);
    } else if (tag == "Blackmarket") {
        if (auto* customer = o.GetComponent<CustomerScript>()) customer->Enter();
    } else if (tag == "Bike") {
        if (gm && gm->bikeButton) gm->bikeButton->Click();
    } else if (tag == "House") {
        if (gm) Show(gm->objShop, true);
    }
}

void PlayerScript::OnTriggerStay(platform::Collider& other) {
    platform::GameObject& o = other.gameObject();
    // Runs for every contact every frame; a view compares lengths first, where most tags differ.
    const std::string_view tag = o.tag;
    if (tag == "Brick") {
        DigBrick(other, false);
    } else if (tag == "Bone") {
        BoneScript* bone = o.GetComponent<BoneScript>();
        // Picks up a bone that was refused on entering because the bag was full, once there is
        // room and the character still touches it.
        if (bone && !IsFull()) CollectBone(*bone);
    } else if (tag == "LadderBot") {
        LadderBottomContact(o);
    } else if (tag == "EleBot") {
        // A rider still touching the trigger must not claim a second car.
        if (!inElevator) ElevatorBottomContact(o);
    } else if (tag == "EleTop") {
        // A worker that found every car taken waits at the top and takes the next free one.
        if (!isPlayer && !inElevator && currentAction == AiAction::GoToElevatorTop)
            if (auto* elevator = o.GetComponentInParent<ElevatorScript>())
                EnterElevatorTop(*elevator);
    }
}

// The bottom entries run on entering and while staying: a player already in the zone starts
// as soon as he pushes up.
void PlayerScript::LadderBottomContact(platform::GameObject& o) {
    // A worker needs the matching action instead of a push, so one that merely passes the ladder's
    // foot is not caught by it.
    if (!(isPlayer ? PushingUp() : currentAction == AiAction::GoToLadderBottom)) return;
    if (inLadder || exitLadder) return;
    if (auto* ladder = o.GetComponentInParent<LadderScript>()) EnterLadderBottom(*ladder);
}

void PlayerScript::ElevatorBottomContact(platform::GameObject& o) {
    if (!(isPlayer ? PushingUp() : currentAction == AiAction::GoToElevatorBottom)) return;
    if (auto* elevator = o.GetComponentInParent<ElevatorScript>()) EnterElevatorBottom(*elevator);
}

void PlayerScript::OnTriggerExit(platform::Collider& other) {
    const std::string_view tag = other.gameObject().tag;
    GameManager* gm = Manager();
    if (!isPlayer && PlayerOnlyZone(tag)) return;
    if (tag == "StartWork") {
        ActiveShovel(false);
        if (rig) rig->weight = 0;
    } else if (tag == "MusEnter") {
        if (!gm) return;
        Show(gm->objNormalCam, true);
        Show(gm->objMusCam, false);
        status = Status::Ground;
        ActiveBike(true);
    } else if (tag == "House") {
        if (gm) Show(gm->objShop, false);
    }
}

// ------------------------------------------------------------------------------ shared steps

void PlayerScript::ActiveShovel(bool on) {
    // Also overwrites status with Workplace or Ground and sets the bike the opposite way. A caller
    // that wants another status, as EnterLadder does, must assign it after this call.
    if (anim) anim->SetBool("shovel", on);
    Show(shovel, on);
    if (isPlayer && Manager()) Show(Manager()->camWork, on);
    status = on ? Status::Workplace : Status::Ground;
    ActiveBike(!on);
}

// bikeOn records whether the place allows a bike, while the model and animation also need the bike
// effect to be running. Keeping them apart lets OnBike turn true when the effect starts later.
void PlayerScript::ActiveBike(bool on) {
    if (!isPlayer) return;
    bikeOn = on;
    const bool shown = on && Manager() && Manager()->bikeEffect;
    Show(objBike, shown);
    if (anim) anim->SetBool("bike", shown);
}

bool PlayerScript::OnBike() const {
    return Manager() && Manager()->bikeEffect && bikeOn;
}

void PlayerScript::SwitchWorkPlace() {
    GameManager* gm = Manager();
    if (!currentWorkPlace || !gm) return;
    const BoneID k = currentWorkPlace->boneID;
    const int n = gm->GetBoneCount(k);
    if (boneDisplayer) {
        boneDisplayer->ChangeBoneType(k);
        boneDisplayer->Refresh(false, n, capacityInt);
    }
    if (bag) {
        bag->ChangeColor(*currentWorkPlace);
        bag->CheckBones(n);
    }
    // The House zone toggles the manager's shop object, so it has to follow the workplace.
    gm->objShop = currentWorkPlace->objShop;
}

// For the player only bones of the current workplace's type count against capacity. With no
// manager or workplace the answer is 0.
int PlayerScript::CarriedForCapacity() const {
    if (!isPlayer) return bones;
    if (!Manager() || !currentWorkPlace) return 0;
    return Manager()->GetBoneCount(currentWorkPlace->boneID);
}

bool PlayerScript::IsFull() const {
    if (isPlayer && Manager() && Manager()->infinity) return false;
    return CarriedForCapacity() >= capacityInt;
}

// Filling the bag exactly counts as full: 8 carried plus 2 at a capacity of 10 gives true, plus 1
// gives false.
bool PlayerScript::IsFull(int plus) const {
    return CarriedForCapacity() + plus >= capacityInt;
}

// The player's bone is counted under the bone's own type, whereas a worker adds to a single count
// whatever the type.
void PlayerScript::CollectBone(BoneScript& b) {
    if (!b.collectAble) return;
    b.SetActive(false);
    if (isPlayer) {
        if (Manager()) Manager()->AddBones(1, b.boneID);
        Corv::PlayHaptic(Corv::HapticTypes::LightImpact);
        SoundManager::PlaySound(Sound::Collect, 0.3f, 1, 0);
    } else {
        AddBonesEmployer(1);
    }
}

// ----------------------------------------------------------------------------------- level

void PlayerScript::RefreshStats(bool load) {
    // The curve turns total digs into a fractional level: 3.25 means level 3 with levelPercent
    // 0.25.
    const float x = need.Evaluate(float(totalDig));
    playerLevel = int(x);
    // Loading stays silent, and a jump over several levels is announced once. LevelUp runs before
    // levelPercent and capacityInt are updated, so it still finds the former values there.
    if (!load && preLevel < playerLevel) {
        if (Manager() && Manager()->levelManager) Manager()->levelManager->LevelUp();
        SoundManager::PlaySound(Sound::LevelUp, 0.4f, 1, 0);
    }
    // Also set on load; otherwise the first dig after it would announce the saved level as new.
    preLevel = playerLevel;
    levelPercent = x - float(playerLevel);
    // Capacity follows the whole level, so it changes only on a level-up, and a curve value of
    // 12.9 gives 12.
    capacityInt = int(capacity.Evaluate(float(playerLevel)));
    if (boneDisplayer && Manager() && currentWorkPlace)
        boneDisplayer->Refresh(false, Manager()->GetBoneCount(currentWorkPlace->boneID),
                               capacityInt);
}

void PlayerScript::LoadDig() {
    totalDig = Corv::SaveData ? Corv::SaveData->totalDig : 0;
    RefreshStats(true);
    if (Manager() && Manager()->levelManager) {
        // Runs after RefreshStats so that the level display is refreshed from the new level and
        // fraction.
        Manager()->levelManager->Fill();
        Manager()->levelManager->RefreshText();
    }
}

void PlayerScript::DigAdd() {
    totalDig = platform::SaturatingAdd(totalDig, 1);
    // Written to the save data on every dig, so the saved total does not wait for a level-up.
    if (Corv::SaveData) Corv::SaveData->totalDig = totalDig;
    RefreshStats(false);
    if (Manager() && Manager()->levelManager) {
        Manager()->levelManager->Fill();
        Manager()->levelManager->RefreshText();
    }
}

// ---------------------------------------------------------------------- ladders and elevators

void PlayerScript::SetWalking(bool on) {
    // While this is off, the ladder code writes the transform directly and neither the controller
    // nor the stick moves the character. Each switch-off on a ladder is undone by MoveToExitPoint.
    if (!joystickMovement) return;
    if (joystickMovement->characterController)
        joystickMovement->characterController->SetEnabled(on);
    joystickMovement->SetEnabled(on);
}

void PlayerScript::EnterLadderTop(LadderScript& ladder) {
    EnterLadder(ladder, true);
}
void PlayerScript::EnterLadderBottom(LadderScript& ladder) {
    EnterLadder(ladder, false);
}

void PlayerScript::EnterLadder(LadderScript& ladder, bool top) {
    inLadder = &ladder;
    // The climbing line runs a quarter unit from the ladder along negative world z. The height
    // comes from the end that was entered, not from where the character stands.
    ladderPosition = ladder.transform().position() - 0.25f * glm::vec3(0, 0, 1);
    ladderPosition.y = top ? ladder.topY : ladder.botY;
    ladder.ActiveCollider(false);
    SetWalking(false);
    SetAnimationClimb(true);
    ActiveShovel(false);
    // Follows ActiveShovel, which has just set the status to Ground.
    status = Status::Ladder;
    ActiveBike(false);
    if (isPlayer) return;
    if (top) {
        currentAction = AiAction::MoveLadderDown;
        // The target lies ten units below the bottom trigger, so it is still ahead when the worker
        // reaches that trigger's height.
        if (ladder.colBot)
            moveTarget = ladder.colBot->transform().position() + 10.0f * glm::vec3(0, -1, 0);
    } else {
        currentAction = AiAction::MoveLadderUp;
        if (ladder.colTop) moveTarget = ladder.colTop->transform().position();
    }
}

float PlayerScript::Boost() const {
    return Manager() && Manager()->speedEffect ? speedUp : 1.0f;
}

void PlayerScript::SetAnimationClimbSpeed() {
    const float value = isPlayer ? (joystickMovement && joystickMovement->joystick
                                        ? joystickMovement->joystick->Vertical()
                                        : 0.0f)
                                 : moveDirection.y;
    // The value keeps its sign, so climbing down gives the animator a negative speed.
    if (anim) anim->SetFloat("climbSpeed", value);
}

// Moves ladderPosition along the ladder and lets the transform follow it at a limited speed, so a
// character entering from the side glides onto the ladder instead of jumping.
void PlayerScript::MoveLadder() {
    if (!inLadder || exitLadder) return;
    const float dt = engine().time.deltaTime;
    SetAnimationClimbSpeed();
    if (isPlayer) {
        const float vertical = joystickMovement && joystickMovement->joystick
                                   ? joystickMovement->joystick->Vertical()
                                   : 0.0f;
        // Any push climbs at the full 6 units per second; the speed boost does not apply.
        const float d = vertical == 0 ? 0.0f : (vertical > 0 ? 1.0f : -1.0f);
        ladderPosition.y += d * 6 * dt;
    } else {
        // A worker climbing straight up with a 0.02 second frame gains 0.1 units, or 0.25 with a
        // boost of 2.5.
        ladderPosition.y += moveDirection.y * 5 * dt * Boost();
    }
    // Comes before the transform moves, so an exit starting here takes its start point from the
    // previous position.
    CheckLadderPosition();
    platform::Transform& t = transform();
    const glm::vec3 to = ladderPosition - t.position();
    const float step = 8 * dt * Boost();
    const float distance = glm::length(to);
    // Snapping within one step prevents overshoot and also covers a distance of zero, which would
    // otherwise be divided by.
    t.SetPosition(distance <= step ? ladderPosition : t.position() + to / distance * step);
    const glm::quat upright(1, 0, 0, 0);
    const glm::quat now = t.rotation();
    // The absolute value treats a quaternion and its negative as the same rotation, and the cap at
    // 1 keeps rounding from giving acos an invalid argument.
    const float angle =
        glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(now, upright)))));
    const float maxTurn = 1000.0f * dt;
    // The turn is limited to 1000 degrees per second: at 0.02 seconds that is 20 degrees, so a 90
    // degree tilt is blended by 20/90 in this frame.
    t.SetRotation(angle <= maxTurn ? upright : glm::slerp(now, upright, maxTurn / angle));
}

void PlayerScript::CheckLadderPosition() {
    if (!inLadder) return;
    // Both comparisons are strict, so a character placed exactly at an end on entering does not
    // leave at once.
    if (ladderPosition.y > inLadder->topY)
        StartExitLadder(true);
    else if (ladderPosition.y < inLadder->botY)
        StartExitLadder(false);
}

void PlayerScript::StartExitLadder(bool top) {
    // A worker leaves only at the end it is climbing towards; at the other end it stays on the
    // ladder.
    if (!isPlayer && !(top ? currentAction == AiAction::MoveLadderUp
                           : currentAction == AiAction::MoveLadderDown))
        return;
    LadderScript& ladder = *inLadder;
    tLadder = 0;
    startExit = transform().position();
    exitLadder = true;
    SetAnimationClimb(false);
    const platform::Ref<platform::GameObject>& exit =
        top ? ladder.topExitPoint : ladder.botExitPoint;
    // Without an exit point the character stays in place, but the exit still runs and gives
    // walking back.
    endExit = exit ? exit->transform.position() : startExit;
    if (isPlayer) {
        if (top) {
            status = Status::Ground;
            ActiveBike(true);
        } else {
            status = Status::Workplace;
            ActiveBike(false);
            ActiveShovel(true);
        }
        return;
    }
    LadderExitAi(top);
}

void PlayerScript::MoveToExitPoint() {
    if (!exitLadder) return;
    // At 4 per second the exit takes about a quarter of a second. The clamp below stops a long
    // last frame from carrying the character past the exit point.
    tLadder += 4 * engine().time.deltaTime;
    transform().SetPosition(startExit + (endExit - startExit) * std::clamp(tLadder, 0.0f, 1.0f));
    if (tLadder < 1) return;
    // The ladder's triggers come back only after the character has reached the exit, and inLadder
    // is released last because it is needed here.
    if (inLadder) inLadder->ActiveCollider(true);
    SetWalking(true);
    exitLadder = false;
    inLadder.Reset();
}

void PlayerScript::EnterElevatorTop(ElevatorScript& elevator) {
    EnterElevator(elevator, true);
}
void PlayerScript::EnterElevatorBottom(ElevatorScript& elevator) {
    EnterElevator(elevator, false);
}

void PlayerScript::EnterElevator(ElevatorScript& elevator, bool top) {
    // With every car taken the rider is not frozen: a bottom entry retries while it stays in
    // the trigger, a top entry when it walks in again.
    if (!elevator.HasFreeCar()) return;
    if (joystickMovement) joystickMovement->stopMovement = true;
    SetWalking(false);
    if (!top) ActiveShovel(false);
    inElevator = &elevator;
    // The result can be ignored because a free car was confirmed above.
    elevator.Enter(top, *this);
    if (isPlayer) return;
    currentAction = top ? AiAction::InElevatorDown : AiAction::InElevatorUp;
    isMoving = false;
}

void PlayerScript::SetAnimationClimb(bool on) {
    if (anim) anim->SetBool("climb", on);
}

// The animator sits on the model itself, while the character script may be on a parent.
void AnimationHandle::OnStart() {
    anim = gameObject().GetComponent<platform::Animator>();
    player = gameObject().GetComponentInParent<PlayerScript>();
}

// The total is read again from the manager; `added` is not summed here, and only its being
// positive is passed on to the counter.
void PlayerScript::ShowCarriedBones(int added) {
    if (!currentWorkPlace || !Manager()) return;
    const int shown = Manager()->GetBoneCount(currentWorkPlace->boneID);
    if (boneDisplayer) boneDisplayer->Refresh(added > 0, shown, capacityInt);
    if (bag) bag->CheckBones(shown);
}
