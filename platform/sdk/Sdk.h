#pragma once
#include "platform/sdk/Ads.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/SaveTransfer.h"
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Console;

// Stand-ins for the device and service SDKs the game talks to. Each is a small interface with
// the local implementation a desktop build uses; tests swap in their own.

// Haptic pulses by preset number (0..8, or -1 for the empty preset).
class Haptics {
  public:
    virtual ~Haptics() = default;
    virtual bool IsSupported() const = 0;
    virtual void Play(int preset) = 0;
};

// A desktop has no vibration device: not supported, and playing does nothing.
class DesktopHaptics : public Haptics {
  public:
    bool IsSupported() const override { return false; }
    void Play(int) override {}
};

// The social SDK: initialisation with a completion callback, and the app-activation event.
class SocialSdk {
  public:
    explicit SocialSdk(Console& console) : console(console) {}
    bool IsInitialized() const { return initialized; }
    // The local stand-in has nothing to reach, so it succeeds at once.
    void Init(const std::function<void(bool ok)>& done);
    void ActivateApp();
    int activations = 0;

  private:
    Console& console;
    bool initialized = false;
};

// An analytics parameter value and the ordered parameter map events carry.
using AnalyticsValue = std::variant<int, std::string, bool>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;
std::string AnalyticsText(const AnalyticsValue& value); // booleans read "True" / "False"

// Progression analytics: start/complete/fail progressions and design events. The stand-in keeps
// the latest kKeep events it was sent, for tests; every ad a long session watches sends some
// (about 370 in an hour of play), and past kKeep the oldest tenth goes. Nothing reads them in
// play and tests read the last few, so the cap is low enough for the list to be full about half
// an hour into a session; from there on its memory stays as it is.
class ProgressionAnalytics {
  public:
    ProgressionAnalytics() { sentEvents.reserve(kKeep + 1); }
    enum class Status { Start, Complete, Fail };
    struct Sent {
        std::string kind; // "progression" or "design"
        Status status = Status::Start;
        std::string name;
        AnalyticsParams fields;
    };
    void Initialize() { initialized = true; }
    bool isInitialized() const { return initialized; }
    void NewProgressionEvent(Status status, const std::string& name, const AnalyticsParams& fields);
    void NewDesignEvent(const std::string& eventId, const AnalyticsParams& fields);
    const std::vector<Sent>& sent() const { return sentEvents; }
    static constexpr size_t kKeep = 200;

  private:
    void Keep(Sent sent);
    bool initialized = false;
    std::vector<Sent> sentEvents;
};

// Event-stream analytics: events are buffered and written, on flush, as JSON Lines to a local
// file ("analytics-events.jsonl" in the data directory).
class EventStream {
  public:
    EventStream(Console& console, std::filesystem::path file);
    void ReportEvent(const std::string& name, const AnalyticsParams& params, double time);
    void Flush();
    size_t buffered() const { return buffer.size(); }
    size_t flushedCount() const { return flushed; }
    const std::filesystem::path& file() const { return path; }

  private:
    Console& console;
    std::filesystem::path path;
    std::vector<std::string> buffer; // one JSON line per event
    size_t flushed = 0;
    bool failureReported = false;
};

// Everything the drivers hand to the engine. Created with the desktop stand-ins.
struct Sdk {
    std::unique_ptr<Haptics> haptics = std::make_unique<DesktopHaptics>();
    std::unique_ptr<SocialSdk> social;
    std::unique_ptr<ProgressionAnalytics> progression = std::make_unique<ProgressionAnalytics>();
    std::unique_ptr<EventStream> eventStream;
    std::unique_ptr<SaveTransfer> saveTransfer; // null: the player keeps no files here
    std::unique_ptr<AdNetwork> ads = std::make_unique<LocalAdNetwork>();
    bool internetReachable = true; // what the device reports; the ad events carry it
    std::unique_ptr<Browser> browser;
    // Saves a picture of the screen as it is drawn at the end of this frame; empty where there
    // is no screen (headless).
    std::function<void(const std::filesystem::path& file)> captureScreen;
};

} // namespace platform
