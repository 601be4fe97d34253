#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <string>

namespace platform {
class Animator;
class Image;
class Text;
} // namespace platform
class AnimationPopup;
class ImageFadeIn;
class PlayerScript;

// The player-level bar: the fill toward the next level, the level number, and the level-up
// effect that shows for 1.5 s when the player's level rises.
class PlayerLevelManager : public platform::Component {
  public:
    static constexpr float kEffectSeconds = 1.5f;

    platform::Ref<PlayerScript> player;
    platform::Ref<platform::Text> lvlText;
    platform::Ref<platform::Image> fill;
    platform::Ref<platform::Animator> animLevelUp; // on the effect's own object
    int levelUps = 0;                              // level-up effects played, for inspection

    void Refresh();
    void Fill();
    void RefreshText();
    void LevelUp();
    void ShowPanel();

  protected:
    void OnStart() override;
};

// The level-up panel: the bag capacity before and after the level-up. Nothing in the game opens
// it by itself, as it freezes the player.
class LevelPanelManager : public platform::Component {
  public:
    platform::Ref<platform::Text> capacityPre, capacityNext, level;
    platform::Ref<platform::GameObject> objPanel;
    platform::Ref<AnimationPopup> popup;
    platform::Ref<ImageFadeIn> fade;
    platform::Ref<platform::Image> imgBack;
    bool close = false;

    void UpdatePanel();
    void Close();
};

// The shell's level label (LEVEL 1, LEVEL 1 COMPLETED!, LEVEL 1 FAILED!).
class GetCurrentLevel : public platform::Component {
  public:
    enum class TextType { level = 0, levelCompleted = 1, levelFailed = 2 };
    TextType textType = TextType::level;
    platform::Ref<platform::Text> text;

    void GetTextType();

  protected:
    void OnStart() override;
};
