#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"
#include <string>

// The on-screen countdown to the next interstitial during play ("AD IN 45s"), and the one
// that asks for it. Each cycle: shown for showTime at its start, hidden, shown again in the
// last 5 s; at interNeed it requests an interstitial and, until one is displayed, asks again
// every second (a request the cool-down or a missing ad turns down is simply repeated). All
// of it runs on scaled time, so a paused game stops the countdown.
class AdText : public platform::Component {
  public:
    static inline platform::Ref<AdText> scr;

    platform::Ref<platform::Text> txt;
    std::string t = "AD IN ";
    float interTimer = 0;
    float interNeed = 120;
    float showTime = 3;
    float showTimer = 0;
    bool once = false;
    bool show = false;
    bool adOnce = false;
    float adTryTime = 0;
    bool adShow = false;

    void ResetValues();
    void Show(bool on);
    // The text as the countdown would print it now.
    std::string Countdown() const;

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override {
        if (scr == this) scr.Reset();
    }
};
