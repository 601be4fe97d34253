/*
 * Applies changes of money and carried bones to the save record and then raises the matching
 * event, so a listener that reads the record sees the new total. Each frame it also runs the timer
 * that reopens the haptic gate and polls the developer keys, which go through the same two methods
 * as real earnings. Progress reports all pass through Send, which drops them while no EventScript
 * exists.
 */
#include "economy/GameManager.h"
#include "economy/CurrencyScript.h"
#include "monetisation/EventScript.h"
#include "platform/core/Engine.h"
#include "platform/core/SaturatingAdd.h"
#include "player/PlayerScript.h"
#include "shell/Corv.h"
#include <iterator>

using Corvanth::Corv;

void GameManager::OnFrame() {
    CheckHaptic();
    DeveloperKeys();
}

void GameManager::CheckHaptic() {
    // The timer runs only while the gate is shut, so whoever clears the flag starts a wait of 0.1
    // s. Zeroing the time on opening gives the next wait its full length.
    if (canPlayHaptic) return;
    hapticTime += engine().time.deltaTime;
    if (platform::Time::Reached(hapticTime, 0.1f)) {
        canPlayHaptic = true;
        hapticTime = 0;
    }
}

void GameManager::DeveloperKeys() {
    const platform::Input& input = engine().input;
    if (input.GetKeyDown("m")) AddMoney(100, MoneyKind::DeveloperKey);
    if (input.GetKeyDown("b"))
        for (BoneID id : {BoneID::bone1, BoneID::bone2, BoneID::bone3})
            AddBones(20, id);
    if (input.GetKeyDown("n") && PlayerScript::scr && PlayerScript::scr->currentWorkPlace)
        PlayerScript::scr->currentWorkPlace->NextStage();
}

std::string_view MoneyKindName(MoneyKind kind) {
    static constexpr std::string_view names[] = {"ticket",  "sale",    "blackMarketSale", "hire",
                                                 "upgrade", "payment", "developerKey"};
    // Compares the counts only, not the order: the names must stand in the enumerators' order,
    // since the kind's value is the index.
    static_assert(std::size(names) == std::size(kMoneyKinds));
    return names[size_t(kind)];
}

// A negative amount spends, and the counter then refreshes without its pop. Without a save record
// nothing is stored, yet the event still fires; it carries the amount asked for, even where the
// sum was capped.
void GameManager::AddMoney(int v, MoneyKind kind) {
    if (Corv::SaveData)
        Corv::SaveData->currency = platform::SaturatingAdd(Corv::SaveData->currency, v);
    if (money) money->Refresh(v > 0);
    onMoneyAdded.Invoke(v, kind);
}

void GameManager::AddBones(int v, BoneID boneID) {
    // Unlike AddMoney, this leaves without an event when there is no record. The validity check
    // comes first because KindOf would book an unknown kind as bone3.
    if (!IsValidBone(boneID) || !Corv::SaveData) return;
    int32_t& carried = (*Corv::SaveData).*KindOf(boneID).counter;
    carried = platform::SaturatingAdd(carried, v);
    onBonesAdded.Invoke(v);
}

platform::Ref<WorkPlace>& GameManager::WorkPlaceOf(BoneID boneID) {
    switch (KindOf(boneID).id) {
    case BoneID::bone1:
        return workplaceNormal;
    case BoneID::bone2:
        return workplaceDune;
    default:
        return workplaceIce;
    }
}

int GameManager::GetBoneCount(BoneID boneID) const {
    if (!IsValidBone(boneID) || !Corv::SaveData) return 0;
    return (*Corv::SaveData).*KindOf(boneID).counter;
}

void GameManager::Shop(bool on) {
    if (objShop) objShop->SetActive(on);
}

void GameManager::Send(const std::string& name, const platform::AnalyticsParams& infos) {
    if (EventScript::eventScript) EventScript::eventScript->CustomEvent(name, infos);
}

void GameManager::EventLevelStart() {
    const int starts = Corv::SaveData ? Corv::SaveData->levelStarts : 0;
    // Reports the start now under way: 4 recorded starts send 5. The record itself is not changed
    // here.
    Send("level_start", {{"level_count", platform::SaturatingAdd(starts, 1)}});
}

void GameManager::EventLevelUp() {
    const int level = PlayerScript::scr ? PlayerScript::scr->playerLevel : 0;
    Send("levelup", {{"playerLevel", level + 1}});
}

void GameManager::EventFinishDino(const std::string& island, int stage, DinoStand::ModelType dino) {
    Send("dinoFinish",
         {{"island", island}, {"island_stage", stage}, {"dino", std::string(ModelTypeName(dino))}});
}

void GameManager::EventStage(const std::string& island, int /*stage: not reported*/) {
    Send("stage", {{"island", island}});
}

void GameManager::UnlockIsland(const std::string& island, int stage) {
    Send("unlockIsland", {{"unlock_island", island}, {"island_stage", stage}});
}

void GameManager::UnlockEmployer(const std::string& island, int stage, int employerNumber) {
    Send("unlockEmployer",
         {{"island", island}, {"island_stage", stage}, {"employerNumber", employerNumber}});
}

std::string GameManager::GetString(const std::string& e, const platform::AnalyticsParams& infos) {
    std::string text = e + ":";
    for (const auto& [key, value] : infos)
        text += key + "_" + platform::AnalyticsText(value) + ":";
    // Drops the last colon: "stage" with island "x" builds "stage:island_x:" and returns
    // "stage:island_x". The text always holds at least the colon added first.
    text.pop_back();
    return text;
}

std::string_view ModelTypeName(DinoStand::ModelType type) {
    static const char* const names[] = {"Fish",   "Dino1",  "Dino2",  "Dino3", "Dino4",  "Dino5",
                                        "Dino6",  "Dino7",  "Dino8",  "Dino9", "Dino10", "Dino11",
                                        "Dino12", "Dino13", "Dino14", "Dino15"};
    const int i = int(type);
    return i >= 0 && i < 16 ? names[i] : "";
}
