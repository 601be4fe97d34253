#pragma once
#include "platform/core/Component.h"
#include "platform/sdk/Sdk.h"
#include <string>

// The economy hub of the game scene. So far: the haptic gate and the level-start event; money,
// bones, boosts and the other progression events arrive with the economy.
class GameManager : public platform::Component {
  public:
    static inline platform::Ref<GameManager> instance;
    static inline bool canPlayHaptic = false; // the gate lives for the run, not the scene

    float hapticTime = 0;

    void EventLevelStart();
    // "e:key_value:key_value", or just "e" without entries.
    static std::string GetString(const std::string& e, const platform::AnalyticsParams& infos);

  protected:
    void OnCreate() override { instance = this; }
    void OnFrame() override { CheckHaptic(); }
    void OnDestroy() override {
        if (instance == this) instance.Reset();
    }

  private:
    void CheckHaptic();
};
