#pragma once
#include "platform/core/Engine.h"
#include <glm/glm.hpp>

class BoneDisplayer;
class GameManager;
namespace platform {
class Camera;
class FloatingJoystick;
} // namespace platform

namespace scenes {

class TuningReader;

// The tuning section "hud": the interface's colours.
struct HudTuning {
    glm::vec4 menuShade{0.05f, 0.1f, 0.2f, 0.35f}, title{1, 0.85f, 0.35f, 1},
        moneyPlate{0, 0, 0, 0.35f}, coin{1, 0.79f, 0.24f, 1}, levelPlate{0, 0, 0, 0.4f},
        levelFill{0.48f, 0.85f, 0.3f, 1}, stickBase{1, 1, 1, 0.45f}, stickKnob{1, 1, 1, 0.85f},
        boneIcon{0.95f, 0.92f, 0.85f, 1}, panelBack{0, 0, 0, 0.55f},
        panelCard{0.13f, 0.2f, 0.32f, 0.96f}, button{0.48f, 0.85f, 0.3f, 1};
    void Read(TuningReader& r);
};

// What the game scene's canvas holds, for the builders that dress it.
struct Interface {
    platform::GameObject* canvas = nullptr;
    platform::GameObject* menuPanel = nullptr;
    platform::GameObject* gamePanel = nullptr;
    platform::FloatingJoystick* joystick = nullptr;
};

// The canvas and its panels (PanelManager switches them by kind):
//   Canvas (Canvas, PanelManager, PointerEvents, HudView)
//     MenuPanel (MenuTapToPlay), GamePanel → Joystick, Infinity/Speed/BikeButton,
//     WinPanel, LosePanel, LevelPanel → LevelBar, CoinsPanel → Money, SettingsPanel,
//     DevPanel (development builds only), ElevatorPanel → Panel
// Wires the game manager's displays, buttons and elevator panel.
Interface BuildInterface(platform::Engine& engine, GameManager& gm, const HudTuning& tuning);

// The looks and texts of the menu, money, level bar and stick, and the view that shows what
// the counters keep.
void BuildHud(platform::Engine& engine, const Interface& ui, GameManager& gm,
              const HudTuning& tuning);

// The bone counter floats over the player at the screen point of its head.
void DressBoneCounter(BoneDisplayer& counter, platform::Camera& camera, const HudTuning& tuning);

// The black cover the scene fades in from; last, so it lies over everything.
void BuildFade(platform::Engine& engine, const Interface& ui);

} // namespace scenes
