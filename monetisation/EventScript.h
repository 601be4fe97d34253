#pragma once
#include "platform/core/Component.h"
#include "platform/core/RunReset.h"
#include "platform/sdk/Sdk.h"
#include <string>

// Every analytics event goes through here: to the progression SDK, to the event stream (flushed
// at once), and echoed to the console. Also counts the run's real play time into the record.
class EventScript : public platform::Component {
  public:
    static inline platform::Ref<EventScript> eventScript;
    static inline bool debug = true;
    static inline std::string result;
    static inline const platform::RunReset resetRun{[] {
        debug = true;
        result.clear();
    }};

    bool _startCountLevelTime = false;
    double _levelTime = 0;

    void CustomEvent(const std::string& eventName, const platform::AnalyticsParams& infos);
    void LevelStart(const platform::AnalyticsParams& infos);
    void LevelEnd(platform::AnalyticsParams infos);
    void NextScene() {}
    void LoadSceneFinished() {}
    void ShowBanner() {}
    void HideBanner() {}

    // The echo: the heading, a line break, then "key = value" and a line break per parameter.
    static std::string EchoText(const std::string& message, const platform::AnalyticsParams& p);

  protected:
    void OnCreate() override;
    void OnAfterFrame() override;
    void OnDestroy() override;

  private:
    using Status = platform::ProgressionAnalytics::Status;
    void Deliver(Status status, const std::string& progression, const std::string& streamName,
                 const platform::AnalyticsParams& infos, bool design);
    void DebugValues(const std::string& message, const platform::AnalyticsParams& parameters);
    // totalPlaytime is summed here in double precision: a float sum of frame times drifts
    // within hours and stops growing near 145 h. The record keeps the rounded value.
    double playtimeExact = 0;
};
