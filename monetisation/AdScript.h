#pragma once
#include "platform/core/Component.h"

// The advertising scheduler on the shell object. So far it only registers itself; the
// advertising stand-in, interstitial timer and rewards arrive with advertising.
class AdScript : public platform::Component {
  public:
    static inline platform::Ref<AdScript> scr;

  protected:
    void OnCreate() override { scr = this; }
    void OnDestroy() override {
        if (scr == this) scr.Reset();
    }
};
