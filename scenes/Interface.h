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

// The tuning section "hud": the interface's palette. Plates are ink-outlined with a face
// gradient; buttons are a colour's face over a darker base.
struct HudTuning {
    glm::vec4 menuShade{0.05f, 0.1f, 0.2f, 0.35f}, title{1, 0.85f, 0.35f, 1},
        ink{0.1f, 0.14f, 0.24f, 1}, plateTop{1, 1, 1, 0.35f}, plateFaceTop{0.22f, 0.33f, 0.5f, 1},
        plateFaceBottom{0.13f, 0.2f, 0.32f, 1}, coin{1, 0.79f, 0.24f, 1},
        levelPlate{0.05f, 0.08f, 0.14f, 1}, levelFill{0.48f, 0.85f, 0.3f, 1},
        stickBase{1, 1, 1, 0.45f}, stickKnob{1, 1, 1, 0.85f}, boneIcon{0.95f, 0.92f, 0.85f, 1},
        panelBack{0, 0, 0, 0.55f}, panelCard{0.13f, 0.2f, 0.32f, 0.96f},
        button{0.48f, 0.85f, 0.3f, 1}, buttonBottom{0.24f, 0.5f, 0.16f, 1},
        buttonOff{0.55f, 0.58f, 0.62f, 1}, notice{0.85f, 0.3f, 0.25f, 1};
    void Read(TuningReader& r);
};

// What the game scene's canvas holds, for the builders that dress it.
struct Interface {
    platform::GameObject* canvas = nullptr;
    platform::GameObject* menuPanel = nullptr;
    platform::GameObject* gamePanel = nullptr;
    platform::GameObject *winPanel = nullptr, *losePanel = nullptr, *settingsPanel = nullptr;
    platform::GameObject* devPanel = nullptr;
    platform::GameObject* gameArea = nullptr;  // the game panel's safe area
    platform::GameObject* levelArea = nullptr; // the level panel's safe area
    platform::FloatingJoystick* joystick = nullptr;
};

// The canvas and its panels (PanelManager switches them by kind); what must not sit under a
// notch is in a SafeArea child (PanelSafeArea, renamed pan_safeArea):
//   Canvas (Canvas, PanelManager, PointerEvents, HudView)
//     MenuPanel (MenuTapToPlay) → SafeArea → Title, Subtitle, Level, TapToPlay, SettingsButton
//     GamePanel → Joystick, Infinity/Speed/BikeButton, SafeArea → SettingsButton
//     WinPanel, LosePanel → SafeArea → Level, Next / Retry
//     LevelPanel → SafeArea → LevelBar → Badge, LevelUpEffect
//     CoinsPanel → SafeArea → Money, SettingsPanel → Back, Card → SOUND, HAPTICS, Close
//     DevPanel (development builds only), ElevatorPanel → Panel, LevelUpPanel → Panel,
//     SavingNotice (only in a run that cannot save)
// Plates and buttons are generated shapes (UIShapeScript); buttons are ButtonClick.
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
