#pragma once
#include "platform/core/Component.h"
#include <string_view>
#include <vector>

enum class PanelType {
    menu = 0,
    game = 1,
    win = 2,
    lose = 3,
    level = 4,
    coins = 5,
    settings = 6,
    dev = 7
};

std::string_view PanelTypeName(PanelType type);

// Marks a panel's root object with its kind.
class PanelTypeHolder : public platform::Component {
  public:
    PanelType panelType = PanelType::menu;
};

// The scene's panel switcher.
class PanelManager : public platform::Component {
  public:
    static inline platform::Ref<PanelManager> manager;

    std::vector<platform::Ref<PanelTypeHolder>> allPanels;

    void Activate(PanelType panelType, bool activate);
    void DisableAll();
    void MenuPanel();
    void GamePanel();
    void WinPanel();
    void LosePanel();
    void SettingsPanel();
    void DevPanel();
    void StartGame();
    void NextScene();
    void ReloadScene();

  protected:
    void OnCreate() override { manager = this; }
    void OnStart() override;
    void OnDestroy() override {
        if (manager == this) manager.Reset();
    }
};

// The menu's "TAP TO PLAY": a tap anywhere on the menu starts the game. A fade in progress
// catches the tap.
class MenuTapToPlay : public platform::Component {
  protected:
    void OnFrame() override;
    void OnDisable() override { pressedHere = false; }

  private:
    bool pressedHere = false;
};
