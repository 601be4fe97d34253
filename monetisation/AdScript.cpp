/*
 * Drives the advertising network: loads ads, shows them on request, and turns the network's
 * notifications into rewards, cool-downs and analytics. OnCreate starts the network, whose
 * callback subscribes each kind before the first load. Other code asks through the static
 * StartInterstitial and StartReward, and the outcome comes back later through OnInterstitial and
 * OnRewarded. OnFrame pumps the network and runs the cool-down that gates interstitials.
 * Placement, the interReady gate and the two reward events are static, so requests and
 * notifications share them.
 */
#include "monetisation/AdScript.h"
#include "monetisation/AdText.h"
#include "monetisation/EventScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "shell/Corv.h"
#include <algorithm>

using Corvanth::Corv;
using platform::AdKind;
using platform::AdNote;

namespace {
constexpr float kFirstInterstitial = 120;
constexpr float kCycleAfterFirst = 45;
} // namespace

platform::AdNetwork& AdScript::Ads() {
    return *platform::Engine::Current().sdk.ads;
}

// ---------------------------------------------------------------------------------- start-up

void AdScript::OnCreate() {
    scr = this;
    platform::Sdk& sdk = engine().sdk;
    sdk.progression->Initialize();
    Ads().SetSdkKey(sdkKey);
    // The callbacks hold a Ref and test it before use, because a notification can arrive after
    // this component is gone.
    platform::Ref<AdScript> self = this;
    Ads().Initialize([self] {
        if (!self) return;
        self->InitializeInterstitialAds();
        self->InitializeRewardedAds();
        self->InitializeBannerAds();
    });
}

void AdScript::InitializeInterstitialAds() {
    platform::Ref<AdScript> self = this;
    // Subscribing comes before loading, so the first load's result already has a listener.
    Ads().Subscribe(AdKind::Interstitial, [self](AdNote note, int) {
        if (self) self->OnInterstitial(note);
    });
    LoadInterstitial();
}

void AdScript::InitializeRewardedAds() {
    platform::Ref<AdScript> self = this;
    Ads().Subscribe(AdKind::Rewarded, [self](AdNote note, int) {
        if (self) self->OnRewarded(note);
    });
    LoadRewardedAd();
}

void AdScript::InitializeBannerAds() {
    Ads().Subscribe(AdKind::Banner, [](AdNote note, int) {
        if (note == AdNote::Loaded) {
            bannerReady = true;
            Ads().ShowBanner(true);
        } else if (note == AdNote::LoadFailed) {
            // A failed banner load also closes bannerReady, so StartBanner does nothing until a
            // later load succeeds.
            bannerReady = false;
            Ads().ShowBanner(false);
        }
    });
    Ads().CreateBanner(bannerAdUnitId, 0xffffffffu);
}

void AdScript::LoadInterstitial() {
    Ads().Load(AdKind::Interstitial, interstitialAdUnitId);
}

void AdScript::LoadRewardedAd() {
    Ads().Load(AdKind::Rewarded, rewardedAdUnitId);
}

void AdScript::RetryLater(const char* operation, void (AdScript::*load)()) {
    retryAttempt += 1;
    // The counter is raised first, so the first failure waits 1 << 1 = 2 s. Capping the shift at 6
    // holds the wait at 64 s and keeps the shift within an int however many loads fail.
    const double seconds = double(1 << std::min(6, retryAttempt));
    Invoke(operation, seconds, [this, load] { (this->*load)(); });
}

// ----------------------------------------------------------------------------- notifications

void AdScript::OnInterstitial(AdNote note) {
    switch (note) {
    case AdNote::Loaded:
        retryAttempt = 0;
        break;
    case AdNote::LoadFailed:
        RetryLater("LoadInterstitial", &AdScript::LoadInterstitial);
        break;
    case AdNote::DisplayFailed:
        LoadInterstitial();
        break;
    case AdNote::Displayed:
        if (AdText* text = AdText::scr.Get()) text->adShow = true;
        // Cleared for each ad shown, so that an interstitial reports one outcome: "clicked" on the
        // first click, or "watched" on closing if there was none.
        clicked = false;
        canceled = false;
        break;
    case AdNote::Clicked:
        if (clicked) break;
        clicked = true;
        Event("video_ads_watch", "interstitial", "clicked");
        break;
    case AdNote::Hidden:
        // Closing the gate starts the cool-down in OnFrame. interTime needs no reset here, since
        // OnFrame zeroed it on opening the gate and does not advance it while the gate is open.
        interReady = false;
        if (!clicked) Event("video_ads_watch", "interstitial", "watched");
        // Starts the next countdown and clears adShow, which was set when the ad appeared.
        if (AdText* text = AdText::scr.Get()) text->ResetValues();
        LoadInterstitial();
        break;
    case AdNote::RewardReceived:
        break;
    }
}

void AdScript::RunCancel() {
    // The event is taken out and cleared before it runs, so a callback that makes a new request
    // does not have its fresh cancel event wiped. The explicit nullptr is needed because a
    // moved-from std::function has no specified content.
    Action cancel = std::move(rewardCanceledEvent);
    rewardCanceledEvent = nullptr;
    if (cancel) cancel();
}

void AdScript::OnRewarded(AdNote note) {
    switch (note) {
    case AdNote::Loaded:
        retryAttempt = 0;
        break;
    case AdNote::LoadFailed:
        // A request may be waiting for this load, so its caller is told of the refusal now and not
        // after the retry.
        RunCancel();
        RetryLater("LoadRewardedAd", &AdScript::LoadRewardedAd);
        break;
    case AdNote::DisplayFailed:
        RunCancel();
        LoadRewardedAd();
        break;
    case AdNote::Displayed:
        // Stays true until the reward arrives. If it is still true when the ad closes, no reward
        // was granted.
        rewardAD = true;
        clicked = canceled = watched = false;
        break;
    case AdNote::Clicked:
        if (clicked) break;
        clicked = true;
        Event("video_ads_watch", "rewarded", "clicked");
        break;
    case AdNote::RewardReceived: {
        rewardAD = false;
        // An earlier click has already been reported as the outcome, so "watched" is left out, but
        // the reward below is granted all the same.
        if (!clicked && !canceled) {
            watched = true;
            Event("video_ads_watch", "rewarded", "watched");
        }
        interReady = false;
        // A cool-down may already be partly run here, so it is set back to zero: with 30 of 45 s
        // gone, the full 45 s start again.
        interTime = 0;
        Action reward = std::move(rewardEvent);
        rewardEvent = nullptr;
        if (reward) reward();
        rewardCanceledEvent = nullptr;
        break;
    }
    case AdNote::Hidden:
        // This relies on RewardReceived coming before Hidden. The reward sets watched, which keeps
        // a completed ad from being reported as canceled.
        if (!clicked && !watched) {
            canceled = true;
            Event("video_ads_watch", "rewarded", "canceled");
            RunCancel();
        }
        // Closed after a click, without a reward: neither event runs, both are dropped.
        if (rewardAD) rewardEvent = rewardCanceledEvent = nullptr;
        rewardAD = false;
        LoadRewardedAd();
        break;
    }
}

// ---------------------------------------------------------------------------------- requests

void AdScript::StartInterstitial(const std::string& s) {
    if (!adFirstOnce) return;
    // Only "win" and "True" count as continuing. Everything else, including "game" from AdText and
    // "firstAd" from OnFrame, is reported as a retry.
    placement = s == "win" || s == "True" ? "ad_on_continue" : "ad_on_retry";
    if (Corv::SaveData && Corv::SaveData->level < startInterstitialLevel) return;
    if (Ads().IsReady(AdKind::Interstitial) && interReady) {
        Event("video_ads_available", "interstitial", "success");
        Event("video_ads_started", "interstitial", "start");
        Ads().Show(AdKind::Interstitial);
    } else if (interReady) {
        // Reached when the cool-down is over but no ad is loaded. During the cool-down nothing is
        // sent, so AdText's repeated requests do not fill the analytics with refusals.
        Event("video_ads_available", "interstitial", "not_available");
        Ads().Load(AdKind::Interstitial, interstitialAdUnitId);
    }
}

void AdScript::StartReward(const std::string& s, Action yourReward, Action cancelEvent) {
    if (isFree) {
        if (yourReward) yourReward();
        return;
    }
    // Without the service (a scene run without the shell) nothing could ever show the ad or
    // report on it, so the request is declined at once.
    if (!scr) {
        if (cancelEvent) cancelEvent();
        return;
    }
    // The events are stored before Show, so they are in place for whatever the network reports.
    // They replace any still waiting from an earlier request, which are dropped without running.
    rewardEvent = std::move(yourReward);
    rewardCanceledEvent = std::move(cancelEvent);
    placement = "ad_on_" + s;
    if (Ads().IsReady(AdKind::Rewarded)) {
        Event("video_ads_available", "rewarded", "success");
        Event("video_ads_started", "rewarded", "start");
        Ads().Show(AdKind::Rewarded);
    } else {
        // The caller's events stay registered for the next rewarded ad shown.
        Event("video_ads_available", "rewarded", "not_available");
        Ads().Load(AdKind::Rewarded, rewardedAdUnitId);
    }
}

void AdScript::StartBanner() {
    if (bannerReady) Ads().ShowBanner(true);
}

void AdScript::StopBanner() {
    Ads().ShowBanner(false);
}

const char* AdScript::Showing() {
    // Ads() goes through the current engine, so this check must come first for a caller that asks
    // when there is none.
    if (!platform::Engine::HasCurrent()) return nullptr;
    const auto kind = Ads().Showing();
    if (!kind) return nullptr;
    return *kind == AdKind::Interstitial ? "interstitial" : "rewarded";
}

// ------------------------------------------------------------------------------- every frame

void AdScript::OnFrame() {
    const platform::Time& time = engine().time;
    // The network and the cool-down run on real time and go on during a pause, while firstAd below
    // adds scaled time and stops with the game.
    Ads().Pump(time.unscaledDeltaTime);
    if (!interReady) {
        interTime += time.unscaledDeltaTime;
        if (platform::Time::Reached(interTime, interTimeNeed)) {
            interTime = 0;
            interReady = true;
        }
    }
    if (adFirstOnce) return;
    // The first moment counts from start-up, so it can fall while the menu is still shown.
    firstAd += time.deltaTime;
    if (platform::Time::Reached(firstAd, kFirstInterstitial)) {
        if (AdText* text = AdText::scr.Get()) text->interNeed = kCycleAfterFirst;
        // Must be set before the call, because StartInterstitial returns at once while it is
        // false.
        adFirstOnce = true;
        StartInterstitial("firstAd");
    }
}

void AdScript::Event(const char* name, const char* adType, const char* result) {
    EventScript* events = EventScript::eventScript.Get();
    if (!events) return;
    // placement is the one set by the latest request, so clicks and closings reported later carry
    // the placement the ad was asked for under.
    const bool online = platform::Engine::Current().sdk.internetReachable;
    events->CustomEvent(name, {{"ad_type", std::string(adType)},
                               {"placement", placement},
                               {"result", std::string(result)},
                               {"connection", std::string(online ? "true" : "false")}});
}
