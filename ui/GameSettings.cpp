/*
 * The player's choice wins, then the configuration; without either, haptics are on.
 */
#include "ui/GameSettings.h"
#include "shell/Corv.h"

bool GameSettings::Haptics() {
    if (hapticsChoice) return *hapticsChoice;
    const auto& settings = Corvanth::Corv::Settings;
    return settings ? settings->otherSettings.haptics : true;
}
