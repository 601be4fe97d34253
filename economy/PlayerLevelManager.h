#pragma once
#include "platform/core/Component.h"
#include <string>

// The player-level bar. So far it keeps its fill and label; its look and the level-up panel
// arrive with the counters.
class PlayerLevelManager : public platform::Component {
  public:
    float fillAmount = 0;
    std::string text;
    int levelUps = 0;
    void Fill();
    void RefreshText();
    void LevelUp();
};
