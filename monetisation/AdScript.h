#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/RunReset.h"
#include "platform/sdk/Ads.h"
#include <functional>
#include <string>

// The advertising scheduler on the shell object: interstitials at their breaks, rewarded
// advertisements for boosts and the black market, and the banner.
//
// Timing, in one place:
//  - The first interstitial moment comes 120 s of scaled time after this service started, on
//    the menu as well as in play; no interstitial shows before it.
//  - After an interstitial closes, or a rewarded ad grants its reward, the cool-down of
//    interTimeNeed (45 s) runs on real time: no interstitial shows until it has passed, pause
//    or not.
//  - Failed loads retry after 2, 4, 8, 16, 32, then 64 s (delayed calls, scaled time); the
//    counter is shared by both kinds, and any successful load resets it.
//  - Every frame this service runs before AdText (it is created first, on the shell object), so
//    at the first interstitial moment AdText already counts towards 45 s in that same frame.
class AdScript : public platform::Component {
  public:
    using Action = std::function<void()>;

    static inline platform::Ref<AdScript> scr;
    static inline std::string sdkKey =
        "U89K1D5a0HECbLMQsNcCGctd76LCNUH1lS_2wLfKkaVE-tNMO66iv9b4-b8p6k_csDZVefZO9jDOmlpFbYfogY";
    static inline std::string interstitialAdUnitId = "3f9a1c7e5b2d8046";
    static inline std::string rewardedAdUnitId = "a81e4c0f9d3b7265";
    static inline std::string bannerAdUnitId = "5c2e9f7a1b4d0836";
    static inline int startInterstitialLevel = 0;
    static inline bool bannerReady = false;
    static inline bool interReady = false;
    static inline int retryAttempt = 0;
    static inline std::string placement;
    static inline Action rewardEvent;
    static inline Action rewardCanceledEvent;
    static inline float firstAd = 0;
    static inline bool adFirstOnce = false;
    // Build switch: rewards are granted at once and no advertisement is shown.
    static inline bool isFree = false;
    static inline const platform::RunReset resetRun{[] {
        bannerReady = interReady = adFirstOnce = false;
        retryAttempt = 0;
        placement.clear();
        rewardEvent = rewardCanceledEvent = nullptr;
        firstAd = 0;
    }};

    float interTimeNeed = 45;
    float interTime = 0;
    bool rewardAD = false;
    bool clicked = false, canceled = false, watched = false;

    static void StartInterstitial(const std::string& s);
    // Offers a rewarded advertisement under placement "ad_on_" + s. yourReward runs once if the
    // reward is granted, cancelEvent (if any) if it is not.
    static void StartReward(const std::string& s, Action yourReward, Action cancelEvent = {});
    static void StartBanner();
    static void StopBanner();
    void InitializeRewardedAds();
    void InitializeBannerAds();

    // "interstitial" or "rewarded" while one is on screen; what the state dump reports.
    static const char* Showing();

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override {
        if (scr == this) scr.Reset();
    }

  private:
    static platform::AdNetwork& Ads();
    void InitializeInterstitialAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void OnInterstitial(platform::AdNote note);
    void OnRewarded(platform::AdNote note);
    void RetryLater(const char* operation, void (AdScript::*load)());
    static void RunCancel();
    static void Event(const char* name, const char* adType, const char* result);
};
