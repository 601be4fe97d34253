#include "economy/CurrencyScript.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "player/PlayerScript.h"
#include "shell/Corv.h"

using Corvanth::Corv;

void CurrencyScript::Refresh(bool grown) {
    shown = Corv::SaveData ? Corv::SaveData->currency : 0;
    lastGrown = grown;
    ++refreshes;
}

void PlayerLevelManager::Fill() {
    if (PlayerScript::scr) fillAmount = PlayerScript::scr->levelPercent;
}

void PlayerLevelManager::RefreshText() {
    const std::string word = Corv::Settings ? Corv::Settings->uiSettings.levelText : "LEVEL";
    if (PlayerScript::scr) text = word + " " + std::to_string(PlayerScript::scr->playerLevel + 1);
}

void PlayerLevelManager::LevelUp() {
    ++levelUps;
    if (GameManager::instance) GameManager::instance->EventLevelUp();
}
