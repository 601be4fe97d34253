/*
 * Runs one boost button through waiting, offer and boost, with a separate timer for each phase.
 * Whether the boost is running is not stored here but read from the GameManager flag, which the
 * effect methods set and the countdowns test. A tap goes to AdScript, and only the reward callback
 * switches the boost on. When its time is up, BoostCountdown switches it off through the same
 * effect methods, which also restore the icon and ring.
 */
#include "monetisation/ButtonTimer.h"
#include "digging/BagDisplays.h"
#include "economy/GameManager.h"
#include "monetisation/AdScript.h"
#include "monetisation/AdText.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "player/PlayerScript.h"

using platform::Time;

namespace {
GameManager* Manager() {
    return GameManager::instance.Get();
}
} // namespace

const char* ButtonTimer::PlacementName(EffectType type) {
    switch (type) {
    case EffectType::Speed:
        return "speed";
    case EffectType::Bike:
        return "bike";
    case EffectType::Infinity:
        return "infinity";
    }
    return "speed";
}

bool ButtonTimer::Runs() const {
    const GameManager* gm = Manager();
    if (!gm) return false;
    switch (type) {
    case EffectType::Speed:
        return gm->speedEffect;
    case EffectType::Bike:
        return gm->bikeEffect;
    case EffectType::Infinity:
        return gm->infinity;
    }
    return false;
}

float ButtonTimer::Remaining() const {
    // A boost of 60 s that has run for 15 s gives 45. Otherwise canShow decides between the
    // offer's timer and the waiting timer.
    if (Runs()) return float(duration) - durationTimer;
    return canShow ? float(showTime) - showTimer : float(showInSeconds) - secondsTime;
}

void ButtonTimer::OnStart() {
    // Going through the off path clears this type's flag in the manager and gives the ring its
    // idle colour and full fill.
    Effect(false);
    if (type == EffectType::Infinity) canShow = true; // the unlimited bag is offered from the start
}

void ButtonTimer::OnFrame() {
    const float dt = engine().time.deltaTime;
    // The order matters: when the wait ends and the button appears, the offer starts counting in
    // the same frame.
    PauseCountdown(dt);
    OfferCountdown(dt);
    BoostCountdown(dt);
}

void ButtonTimer::PauseCountdown(float dt) {
    // A showInSeconds of 0 turns the automatic offer off, just as a showTime of 0 below keeps an
    // offer from expiring.
    if (canShow || Shown() || showInSeconds == 0 || Runs()) return;
    secondsTime += dt;
    if (Time::Reached(secondsTime, float(showInSeconds))) {
        // Must be set before ShowButton, which hides the button while canShow is false. If the
        // time or level gate refuses, the offer stays open but hidden, and its countdown does not
        // run.
        canShow = true;
        secondsTime = 0;
        ShowButton(true, false);
    }
}

void ButtonTimer::OfferCountdown(float dt) {
    if (!canShow || !Shown() || showTime == 0 || Runs()) return;
    showTimer += dt;
    // The ring empties as time passes: 5 of 20 s leaves 0.75.
    if (fill) fill->fillAmount = 1 - showTimer / float(showTime);
    if (Time::Reached(showTimer, float(showTime))) {
        showTimer = 0;
        secondsTime = 0;
        canShow = false;
        ShowButton(false, false);
    }
}

void ButtonTimer::BoostCountdown(float dt) {
    if (!Runs()) return;
    durationTimer += dt;
    if (fill) fill->fillAmount = 1 - durationTimer / float(duration);
    if (!Time::Reached(durationTimer, float(duration))) return;
    switch (type) {
    case EffectType::Infinity:
        InfinityEffect(false); // the offer stays open as it was
        break;
    case EffectType::Bike:
        BikeEffect(false);
        ShowButton(false, false);
        break;
    case EffectType::Speed:
        SpeedEffect(false);
        ShowButton(false, false);
        // Closing the offer hands the button back to PauseCountdown, which waits the whole pause
        // before the next one.
        canShow = false;
        break;
    }
}

void ButtonTimer::ShowButton(bool on, bool force) {
    // Without force, each gate can hide the button even when on is true. playerLevel counts from
    // zero, so a levelNeed of 3 is met at a stored 2, and a missing player counts as too low.
    if (!force) {
        const PlayerScript* player = PlayerScript::scr.Get();
        const bool early = engine().time.time + Time::kEpsilon < double(needOnlineTime);
        const bool lowLevel = !player || player->playerLevel + 1 < levelNeed;
        if (early || lowLevel || !canShow) {
            if (button) button->SetActive(false);
            return;
        }
    }
    secondsTime = 0;
    if (button) button->SetActive(on);
}

void ButtonTimer::Click() {
    showTimer = 0;
    secondsTime = 0;
    if (Runs()) return;
    // The reward may come after this button is gone. The interstitial is still postponed then, and
    // only the boost is skipped.
    platform::Ref<ButtonTimer> self = this;
    AdScript::StartReward(PlacementName(type), [self] {
        // A granted reward postpones the next interstitial by a whole period.
        if (AdText* text = AdText::scr.Get()) text->interTimer = 0;
        if (self) self->Effect(true);
    });
}

void ButtonTimer::Effect(bool on) {
    switch (type) {
    case EffectType::Speed:
        SpeedEffect(on);
        break;
    case EffectType::Bike:
        BikeEffect(on);
        break;
    case EffectType::Infinity:
        InfinityEffect(on);
        break;
    }
}

void ButtonTimer::Switch(bool on) {
    if (adIcon) adIcon->SetActive(!on);
    // Cleared both on and off, so each boost starts with its full duration and nothing is left
    // over from the last one.
    durationTimer = 0;
    if (fill) {
        fill->color = on ? activeFillColor : inactiveFillColor;
        fill->fillAmount = 1;
    }
}

void ButtonTimer::SpeedEffect(bool on) {
    Switch(on);
    if (GameManager* gm = Manager()) gm->SetSpeedEffect(on);
}

void ButtonTimer::BikeEffect(bool on) {
    Switch(on);
    if (GameManager* gm = Manager()) gm->SetBikeEffect(on);
    // The bike button stays up for the whole boost, whatever the offer's gates say.
    ShowButton(on, true);
    // Bought in the pit, the bike shows there too: the player's bike flag is switched on
    // regardless of where the player stands.
    if (PlayerScript* player = PlayerScript::scr.Get()) player->ActiveBike(on);
}

void ButtonTimer::InfinityEffect(bool on) {
    Switch(on);
    GameManager* gm = Manager();
    if (gm) gm->SetInfinity(on);
    PlayerScript* player = PlayerScript::scr.Get();
    // The flag is already switched by now, so a missing player or display only skips the redraw.
    // The workplace is needed because it decides which kind of bone is counted.
    if (!gm || !player || !player->boneDisplayer || !player->currentWorkPlace) return;
    const int bones = gm->GetBoneCount(player->currentWorkPlace->boneID);
    player->boneDisplayer->Refresh(false, bones, player->capacityInt);
}
