#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The advertising network as the game sees it: start-up with a key, then per kind of ad a load,
// an is-ready query, a show, and notifications. Notifications are queued and delivered by
// Pump() on the main loop, never from inside the call that caused them, as an SDK's callbacks
// would arrive on a later frame.
enum class AdKind { Interstitial, Rewarded, Banner };
enum class AdNote { Loaded, LoadFailed, DisplayFailed, Displayed, Clicked, Hidden, RewardReceived };

class AdNetwork {
  public:
    using Listener = std::function<void(AdNote note, int errorCode)>;
    virtual ~AdNetwork() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void Initialize(std::function<void()> initialized) = 0;
    virtual void Subscribe(AdKind kind, Listener listener) = 0;
    virtual void Load(AdKind kind, const std::string& unitId) = 0;
    virtual bool IsReady(AdKind kind) const = 0;
    virtual void Show(AdKind kind) = 0;
    // The banner: created at the bottom centre; shown and hidden by the game.
    virtual void CreateBanner(const std::string& unitId, unsigned backgroundRgba) = 0;
    virtual void ShowBanner(bool on) = 0;
    // Delivers what happened since the last call; realDeltaSeconds runs an ad's countdown.
    virtual void Pump(double realDeltaSeconds) = 0;

    // What a stand-in draws itself. A network that draws its own ads answers "nothing".
    virtual std::optional<AdKind> Showing() const { return std::nullopt; }
    virtual double Countdown() const { return 0; } // seconds until the ad on screen may end
    virtual bool BannerVisible() const { return false; }
    // The controls of the ad on screen: a tap on the ad itself, and its close control.
    virtual void TapAd() {}
    virtual void CloseAd() {}
};

// The local stand-in. Loads finish on the next pump: every one of them (Ready), none
// (Unavailable), or every other one, starting with a failure (Flaky). An interstitial or rewarded
// ad stays on screen for its countdown and then ends as watched, unless an outcome was chosen
// for it: "watch" ends it as watched at once, "skip" closes it without a reward. An outcome
// chosen while nothing is on screen applies to the next ad shown. A watched rewarded ad sends
// "reward received" before "hidden": the game drops its reward callbacks when hidden comes
// first.
class LocalAdNetwork : public AdNetwork {
  public:
    enum class Mode { Ready, Unavailable, Flaky };
    enum class Outcome { Watch, Skip };
    static constexpr int kNoFillError = 204;
    // Parses "ready", "unavailable" or "flaky".
    static std::optional<Mode> ParseMode(const std::string& text);
    static std::optional<Outcome> ParseOutcome(const std::string& text);

    Mode mode = Mode::Ready;
    double countdownSeconds = 2;

    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void Initialize(std::function<void()> initialized) override;
    void Subscribe(AdKind kind, Listener listener) override;
    void Load(AdKind kind, const std::string& unitId) override;
    bool IsReady(AdKind kind) const override;
    void Show(AdKind kind) override;
    void CreateBanner(const std::string& unitId, unsigned backgroundRgba) override;
    void ShowBanner(bool on) override { bannerOn = on; }
    void Pump(double realDeltaSeconds) override;

    std::optional<AdKind> Showing() const override { return onScreen; }
    double Countdown() const override { return onScreen ? remaining : 0; }
    bool BannerVisible() const override { return bannerCreated && bannerOn; }
    void TapAd() override;
    void CloseAd() override { Choose(Outcome::Skip); }
    // A scripted choice for the ad on screen, or for the next one shown; it takes effect at the
    // next pump.
    void Choose(Outcome outcome);

    const std::string& key() const { return sdkKey; }
    int loadsStarted() const { return loads; }
    bool Loading(AdKind kind) const { return slot(kind).loading; }

  private:
    struct Note {
        AdKind kind;
        AdNote note;
        int code = 0;
    };
    struct Slot {
        Listener listener;
        bool loading = false;
        bool ready = false;
        bool fails = false; // decided when the load starts
    };
    Slot& slot(AdKind kind) { return slots[int(kind)]; }
    const Slot& slot(AdKind kind) const { return slots[int(kind)]; }
    void Post(AdKind kind, AdNote note, int code = 0) { queue.push_back({kind, note, code}); }
    void End(bool watched);

    std::string sdkKey;
    std::function<void()> onInitialized;
    Slot slots[3];
    std::deque<Note> queue;
    std::optional<AdKind> onScreen;
    std::optional<Outcome> chosen;
    double remaining = 0;
    int loads = 0;
    bool bannerCreated = false, bannerOn = false;
};

} // namespace platform
