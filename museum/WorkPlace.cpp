/*
 * Turns one stage number into the visible state of a pit, along two paths. At start the number
 * comes from the save data and the parts are set up with start true, which keeps the elevator
 * panel and the employer shot from appearing. NextStage raises the number, saves it and runs much
 * the same refreshes with false. The refreshes read stageNumber instead of taking it as an
 * argument, so it has to be set before they run.
 */
#include "museum/WorkPlace.h"
#include "digging/BrickManager.h"
#include "economy/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SaturatingAdd.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "player/BridgeScript.h"
#include "player/ElevatorPanelManager.h"
#include "player/JoystickMovement.h"
#include "player/LadderScript.h"
#include "player/PlayerScript.h"
#include "presentation/CameraManager.h"
#include "shell/Corv.h"
#include "workers/EmployerManager.h"

using Corvanth::Corv;

void StageDisplay::UnlockElevator() {
    if (objElvevatorLocked) objElvevatorLocked->SetActive(false);
    if (objElvevatorUnlocked) objElvevatorUnlocked->SetActive(true);
}

void WorkPlace::OnCreate() {
    // The stands get their back pointer here, ahead of the Init calls in OnStart.
    for (const auto& stand : dinoStands)
        if (stand) stand->workPlace = this;
}

void WorkPlace::OnStart() {
    // Comes first because the ladder, front, elevator and unlock checks below work from
    // stageNumber.
    LoadStage();
    if (brickManager) brickManager->workPlace = this;
    if (ladder) ladder->workPlace = this;
    RefreshLadderPoint();
    // The length is negative and one height longer than the dug depth: with height 1.2 it is -1.2
    // at stage 0 and -13.2 at stage 10.
    if (elevator) elevator->UpdateScale(ElevatorLength());
    CheckActiveLadder();
    RefreshFront();
    for (const auto& stand : dinoStands)
        if (stand) stand->Init();
    if (brickManager) brickManager->Init();
    CheckEmployerShot(true);
    CheckElevator(true);
    if (bridge) bridge->CheckBridge(true);
    for (const auto& card : employers)
        if (card) card->workPlace = this;
}

void WorkPlace::OnQuit() {
    // The material is shared: leave it as it was authored.
    if (matFront) matFront->textureOffset = glm::vec2(0.0f);
}

void WorkPlace::LoadStage() {
    auto& stages = Corv::SaveData->stage;
    if (!stages) stages.emplace();
    // A workplace new to the save gets an entry of 0, so the Find below has a value to
    // dereference.
    if (!stages->Contains(ID)) stages->Set(ID, 0);
    stageNumber = *stages->Find(ID);
    if (stageDisplay && stageDisplay->txtStage)
        stageDisplay->txtStage->text = "STAGE " + std::to_string(stageNumber);
}

void WorkPlace::NextStage() {
    // Stops at the largest int instead of overflowing. The counter itself is not held at maxStage,
    // only Depth() is: with maxStage 1000, stage 1001 is displayed and saved while the pit stays
    // 1000 stages deep.
    stageNumber = platform::SaturatingAdd(stageNumber, 1);
    if (stageDisplay && stageDisplay->txtStage)
        stageDisplay->txtStage->text = "STAGE " + std::to_string(stageNumber);
    CheckStageEvent();
    SaveStage();
    CheckActiveLadder();
    RefreshLadderPoint();
    if (brickManager) brickManager->SetActiveStage();
    if (elevator) elevator->UpdateScale(ElevatorLength());
    RefreshFront();
    CheckDinoStand(false);
    CheckEmployerShot(false);
    CheckElevator(false);
    if (bridge) bridge->CheckBridge(false);
}

void WorkPlace::SaveStage() {
    auto& stages = Corv::SaveData->stage;
    if (!stages) stages.emplace();
    stages->Set(ID, stageNumber);
    Corv::Save();
}

void WorkPlace::RefreshLadderPoint() {
    if (!ladder) return;
    // With height 1.2, stage 10 puts the ladder's end at -0.3 - 12 = -12.3.
    ladder->botY = -0.3f - height * float(Depth());
    if (ladder->colBot) ladder->colBot->transform().localPosition = {0, ladder->botY, 0};
}

// At stage 0 only the start object is active; from stage 1 on, the ladder and the top colliders
// take its place.
void WorkPlace::CheckActiveLadder() {
    const bool dug = stageNumber > 0;
    if (ladder) ladder->gameObject().SetActive(dug);
    if (objTopColliders) objTopColliders->SetActive(dug);
    if (startWork) startWork->SetActive(!dug);
}

void WorkPlace::CheckDinoStand(bool start) {
    for (const auto& stand : dinoStands)
        if (stand) stand->CheckStage(start);
}

void WorkPlace::RefreshFront() {
    const float k = float(Depth());
    if (trFront) trFront->transform.localPosition = {0, -0.2f - height * k, 0};
    // The texture shifts by the distance the front has sunk, 12 at stage 10. The label below uses
    // the uncapped stage number.
    if (matFront) matFront->textureOffset = {height * k, 0};
    if (txtFrontStage)
        txtFrontStage->text = stageNumber == 0 ? "START" : s + std::to_string(stageNumber);
}

void WorkPlace::CheckStageEvent() {
    const int n = stageNumber;
    // Reports 10, 25, 50, 75, 100, 200, 300 and so on; n > 0 is needed because 0 % 100 is 0 too.
    const bool reported = n == 10 || n == 25 || n == 50 || n == 75 || (n > 0 && n % 100 == 0);
    if (reported && GameManager::instance)
        GameManager::instance->EventStage(std::string(Island()), n);
}

void WorkPlace::CheckElevator(bool start) {
    // An active elevator counts as unlocked, so later stages stop here. Comparing with < lets a
    // loaded stage beyond needStage unlock it as well.
    if (!elevator || stageNumber < elevator->needStage || elevator->gameObject().activeSelf())
        return;
    if (!start && GameManager::instance && GameManager::instance->elevatorPanel)
        GameManager::instance->elevatorPanel->Show();
    elevator->gameObject().SetActive(true);
    if (stageDisplay) stageDisplay->UnlockElevator();
}

// Shown once: whatever reveals the employers' house shows the manager's object, and the shot
// is not queued again after that.
void WorkPlace::CheckEmployerShot(bool start) {
    if (start || !employerManager || employerManager->gameObject().activeSelf()) return;
    if (stageNumber < activeEmployerAt || !camEmployer || !showEmployer || !CameraManager::scr)
        return;
    // The callback looks the player up when it runs instead of capturing it, so a null player at
    // that point is skipped.
    CameraManager::scr->AddToQueue(camEmployer.Get(), 1.75f, [] {
        if (PlayerScript::scr && PlayerScript::scr->joystickMovement)
            PlayerScript::scr->joystickMovement->stopMovement = false;
    });
}
