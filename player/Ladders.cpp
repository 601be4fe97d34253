/*
 * Builds the ladder, runs the elevator cars and opens or closes the elevator panel. An elevator
 * ride starts in Enter, which claims a car; OnFrame then moves the car and its rider along the
 * speed curve, and Arrive frees the car and gives the rider control again. Rides and the panel
 * both act on the player's `stopMovement`, and rides of the player also switch the elevator camera
 * and its blend time.
 */
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "player/ElevatorPanelManager.h"
#include "player/JoystickMovement.h"
#include "player/LadderScript.h"
#include "player/PlayerScript.h"
#include "ui/AnimationPopup.h"
#include "ui/ImageFadeIn.h"
#include <algorithm>

// ----------------------------------------------------------------------------------- ladder

void LadderScript::OnStart() {
    if (!prefLadder) return;
    for (int i = 0; i < count; ++i) {
        platform::GameObject* segment = engine().Instantiate(prefLadder);
        segment->SetParent(&gameObject(), true);
        // Segments hang downwards from the ladder's origin: number 2 sits at 2 * 13.42454 =
        // 26.84908 below it.
        segment->transform.localPosition = glm::vec3(0, -1, 0) * ladderSpace * float(i);
    }
}

void LadderScript::ActiveCollider(bool on) {
    const bool enable = on || (workPlace && workPlace->stageNumber > 4);
    if (colTop) colTop->SetEnabled(enable);
    if (colBot) colBot->SetEnabled(enable);
}

// --------------------------------------------------------------------------------- elevator

void ElevatorScript::UpdateScale(float l) {
    // `l` is the local height of the shaft's bottom, negative for a shaft going down. For -10, `s`
    // and the vertical scale become 10, the bottom collider sits at -10, and rides run between 0
    // and -`s`.
    s = -l;
    v3Scale = {1, -l, 1};
    if (trScale) trScale->transform.localScale = v3Scale;
    if (trBotCollider) trBotCollider->transform.localPosition = glm::vec3(0, 1, 0) * l;
}

bool ElevatorScript::HasFreeCar() const {
    return std::any_of(elevators.begin(), elevators.end(),
                       [](const Elevator& car) { return !car.isUsing; });
}

bool ElevatorScript::Enter(bool top, PlayerScript& p) {
    auto car = std::find_if(elevators.begin(), elevators.end(),
                            [](const Elevator& c) { return !c.isUsing; });
    // Nothing has been changed yet, so a refused rider can simply try again later.
    if (car == elevators.end()) return false;
    car->isUsing = true;
    car->top = top;
    // `top` tells where the ride begins: from the top it starts at 0, from the bottom at -`s`.
    car->startMove = {0, top ? 0 : -s, 0};
    car->player = &p;
    car->t = 0;
    if (car->tr) car->tr->SetActive(true);
    if (p.isPlayer && GameManager::instance) {
        GameManager& gm = *GameManager::instance;
        if (gm.camElevator) gm.camElevator->SetActive(true);
        if (gm.cameraBrain) gm.cameraBrain->defaultBlend = 0.5f;
    }
    return true;
}

void ElevatorScript::OnFrame() {
    const float dt = engine().time.deltaTime;
    for (Elevator& car : elevators) {
        if (!car.isUsing) continue;
        car.t += dt;
        const glm::vec3 target = car.top ? glm::vec3(0, -s, 0) : glm::vec3(0.0f);
        // The clamp keeps a curve that overshoots from carrying the car past either end.
        const float f = std::clamp(car.speedCurve.Evaluate(car.t), 0.0f, 1.0f);
        if (car.tr) {
            car.tr->transform.localPosition = car.startMove + (target - car.startMove) * f;
            // The rider is placed from the car's world position after the car has moved, so it
            // does not trail a frame behind.
            if (car.player)
                car.player->transform().SetPosition(car.tr->transform.position() +
                                                    1.1f * glm::vec3(0, 0, -1));
        }
        // The ride ends by time, at the curve's last key, whatever progress the curve has reached.
        if (car.t >= car.speedCurve.LastKeyTime()) Arrive(car);
    }
}

void ElevatorScript::Arrive(Elevator& car) {
    car.t = 0;
    car.isUsing = false;
    if (car.tr) car.tr->SetActive(false);
    // The rider is taken out before the reference is cleared. The car is already free by the time
    // ElevatorArrivedAi runs.
    PlayerScript* rider = car.player.Get();
    car.player.Reset();
    if (!rider) return;
    // Only a ride up ends with this step out, to the side opposite the one where the rider was
    // held.
    if (!car.top && car.tr)
        rider->transform().SetPosition(car.tr->transform.position() + 1.6f * glm::vec3(0, 0, 1));
    if (rider->joystickMovement) rider->joystickMovement->stopMovement = false;
    rider->SetWalking(true);
    if (rider->isPlayer && GameManager::instance) {
        GameManager& gm = *GameManager::instance;
        if (gm.camElevator) gm.camElevator->SetActive(false);
        // Undoes the shorter blend of 0.5 that Enter set for the ride.
        if (gm.cameraBrain) gm.cameraBrain->defaultBlend = 1.5f;
    }
    rider->inElevator.Reset();
    // `top` means the ride began at the top, so the shovel comes out on reaching the bottom.
    if (car.top) rider->ActiveShovel(true);
    if (!rider->isPlayer) rider->ElevatorArrivedAi();
}

// ------------------------------------------------------------------------------------ panel

void ElevatorPanelManager::Show() {
    close = false;
    if (imgBack) imgBack->raycastTarget = true;
    if (objPanel) objPanel->SetActive(true);
    if (PlayerScript::scr && PlayerScript::scr->joystickMovement)
        PlayerScript::scr->joystickMovement->stopMovement = true;
    if (popup) popup->StartPopup(false);
    if (fade) fade->StartFade(false);
}

void ElevatorPanelManager::Close() {
    // A repeated close must not release a player that something else has stopped in the meantime.
    if (close) return;
    if (PlayerScript::scr && PlayerScript::scr->joystickMovement)
        PlayerScript::scr->joystickMovement->stopMovement = false;
    close = true;
    if (imgBack) imgBack->raycastTarget = false;
    if (popup) popup->StartPopup(true);
    if (fade) fade->StartFade(true);
}
