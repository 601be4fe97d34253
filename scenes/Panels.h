#pragma once
#include "platform/core/Engine.h"
#include "scenes/Interface.h"

class GameManager;

// The panels that sit over the game: settings, the win and lose screens, the elevator's and
// the level-up announcements, and the notice of a run that cannot save.
namespace scenes {

// Opens the settings panel over whatever shows; closing goes back to the menu or the game.
void OpenSettings();
void CloseSettings();
void SettingsButton(platform::Engine& engine, platform::GameObject* parent, const HudTuning& t);

void BuildElevatorPanel(platform::Engine& engine, platform::GameObject* canvas, GameManager& gm,
                        const HudTuning& t);
void BuildLevelUpPanel(platform::Engine& engine, platform::GameObject* canvas, const HudTuning& t);
void DressSettings(platform::Engine& engine, platform::GameObject* panel, const HudTuning& t);
void DressEnd(platform::Engine& engine, platform::GameObject* panel, bool win, const HudTuning& t);
void BuildSavingNotice(platform::Engine& engine, platform::GameObject* canvas, const HudTuning& t);

} // namespace scenes
