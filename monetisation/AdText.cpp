/*
 * Shows the countdown to the next interstitial, asks AdScript for it when time is up, and repeats
 * the request until an ad displays. AdScript closes the loop: it sets adShow on display and calls
 * ResetValues when the ad closes.
 */
#include "monetisation/AdText.h"
#include "monetisation/AdScript.h"
#include "platform/core/Engine.h"
#include <cmath>

namespace {
constexpr float kReappear = 5;
constexpr float kRetry = 1;
} // namespace

void AdText::OnCreate() {
    scr = this;
    interTimer = showTimer = adTryTime = 0;
    once = adOnce = adShow = false;
    Show(true);
    interNeed = 120;
}

void AdText::ResetValues() {
    // interNeed is left alone, so the shorter period set by AdScript at the first break lasts
    // through later cycles.
    interTimer = showTimer = adTryTime = 0;
    adOnce = adShow = once = false;
    Show(true);
}

void AdText::Show(bool on) {
    show = on;
    if (txt) txt->SetEnabled(on);
}

std::string AdText::Countdown() const {
    return t + std::to_string(long(std::lround(interNeed - interTimer))) + "s";
}

void AdText::OnFrame() {
    const float dt = engine().time.deltaTime;
    interTimer += dt;
    // With interNeed at 45 the text returns at 40 s. By then once is normally set, so the opening
    // display's time limit no longer hides it.
    if (!adOnce && !show && interNeed - interTimer <= kReappear) Show(true);
    if (txt) {
        txt->SetEnabled(show); // the builder hands the text over after creation
        if (show) txt->text = Countdown();
    }
    if (show && !once) {
        showTimer += dt;
        if (platform::Time::Reached(showTimer, showTime)) {
            once = true;
            Show(false);
        }
    }
    if (!adOnce && platform::Time::Reached(interTimer, interNeed)) {
        adOnce = true;
        adTryTime = 0;
        AdScript::StartInterstitial("game");
        Show(false);
        return;
    }
    // Asked once a second until an interstitial displays, whether or not one can show yet.
    if (adOnce && !adShow) {
        adTryTime += dt;
        if (platform::Time::Reached(adTryTime, kRetry)) {
            adTryTime = 0;
            AdScript::StartInterstitial("game");
        }
    }
}
