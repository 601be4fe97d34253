#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <functional>
#include <string>

// The advertising scheduler on the shell object: interstitials at their breaks, rewarded
// advertisements for boosts and the black market, and the banner. Rewarded requests, the
// interstitial timer and the banner arrive with advertising; the free-build switch already
// holds, because callers rely on it.
class AdScript : public platform::Component {
  public:
    static inline platform::Ref<AdScript> scr;
    // Build switch: rewards are granted at once and no advertisement is shown.
    static inline bool isFree = false;

    using Action = std::function<void()>;
    // Offers a rewarded advertisement under placement "ad_on_" + s. yourReward runs once if the
    // reward is granted, cancelEvent (if any) if it is not.
    static void StartReward(const std::string& s, Action yourReward, Action cancelEvent = {});

  protected:
    void OnCreate() override { scr = this; }
    void OnDestroy() override {
        if (scr == this) scr.Reset();
    }
};
