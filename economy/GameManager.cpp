#include "economy/GameManager.h"
#include "monetisation/EventScript.h"
#include "platform/core/Engine.h"
#include "shell/Corv.h"

void GameManager::CheckHaptic() {
    if (canPlayHaptic) return;
    hapticTime += engine().time.deltaTime;
    if (hapticTime >= 0.1f) {
        canPlayHaptic = true;
        hapticTime = 0;
    }
}

void GameManager::EventLevelStart() {
    const int starts = Corvanth::Corv::SaveData ? Corvanth::Corv::SaveData->levelStarts : 0;
    if (EventScript::eventScript)
        EventScript::eventScript->CustomEvent("level_start", {{"level_count", starts + 1}});
}

std::string GameManager::GetString(const std::string& e, const platform::AnalyticsParams& infos) {
    std::string text = e + ":";
    for (const auto& [key, value] : infos) text += key + "_" + platform::AnalyticsText(value) + ":";
    text.pop_back();
    return text;
}
