/*
 * Sends game moments out as analytics events and keeps two real-time clocks. CustomEvent,
 * LevelStart and LevelEnd each pass through Deliver, which feeds the progression SDK and then the
 * event stream if there is one, and end in DebugValues for the console. LevelStart has to come
 * before LevelEnd: it zeroes and starts the level clock, OnAfterFrame advances it, and LevelEnd
 * stops and reports it.
 */
#include "monetisation/EventScript.h"
#include "platform/core/Engine.h"
#include "platform/core/SaturatingAdd.h"
#include "shell/Corv.h"

using Corvanth::Corv;
using platform::AnalyticsParams;

void EventScript::OnCreate() {
    // The first instance holds the static reference; a second one switches itself off and leaves
    // the reference alone.
    if (eventScript && eventScript.Get() != this) {
        SetEnabled(false);
        return;
    }
    eventScript = this;
}

void EventScript::OnDestroy() {
    // Only the holder clears the reference, so destroying a duplicate does not unhook the live
    // instance.
    if (eventScript == this) eventScript.Reset();
}

void EventScript::Deliver(Status status, const std::string& progression,
                          const std::string& streamName, const AnalyticsParams& infos,
                          bool design) {
    platform::Sdk& sdk = engine().sdk;
    // A design event carries no status, so the Start that CustomEvent passes goes unused.
    if (design)
        sdk.progression->NewDesignEvent(progression, infos);
    else
        sdk.progression->NewProgressionEvent(status, progression, infos);
    if (sdk.eventStream) {
        sdk.eventStream->ReportEvent(streamName, infos, engine().time.unscaledTime);
        sdk.eventStream->Flush();
    }
}

void EventScript::CustomEvent(const std::string& eventName, const AnalyticsParams& infos) {
    Deliver(Status::Start, eventName, eventName, infos, true);
    DebugValues(eventName, infos);
}

void EventScript::LevelStart(const AnalyticsParams& infos) {
    // Counted before Save so that the saved record includes this start; at its limit the count
    // stays put instead of wrapping.
    if (Corv::SaveData)
        Corv::SaveData->levelStarts = platform::SaturatingAdd(Corv::SaveData->levelStarts, 1);
    Corv::Save();
    Deliver(Status::Start, "levelStart", "level_start", infos, false);
    _levelTime = 0;
    _startCountLevelTime = true;
    DebugValues("level_start", infos);
}

void EventScript::LevelEnd(AnalyticsParams infos) {
    _startCountLevelTime = false;
    // infos is this method's own copy, so the caller's list does not gain the entry. The fraction
    // is dropped: 12.9 s is reported as 12.
    infos.emplace_back("time", int(_levelTime));
    result.clear();
    for (const auto& [key, value] : infos)
        if (key == "result") result = platform::AnalyticsText(value);
    // The match is exact; other text, or no "result" entry, is sent as a fail. With several
    // entries the last one counts.
    if (result == "True" || result == "win")
        Deliver(Status::Complete, "levelCompleted", "level_finish", infos, false);
    else
        Deliver(Status::Fail, "levelFail", "level_finish", infos, false);
    DebugValues("level_finish", infos);
}

std::string EventScript::EchoText(const std::string& message, const AnalyticsParams& p) {
    std::string text = message + "\n";
    for (const auto& [key, value] : p)
        text += key + " = " + platform::AnalyticsText(value) + "\n";
    return text;
}

void EventScript::DebugValues(const std::string& message, const AnalyticsParams& parameters) {
    if (debug) engine().console.Info(EchoText(message, parameters));
}

void EventScript::OnAfterFrame() {
    const double dt = engine().time.unscaledDeltaTime;
    if (Corv::IsGame() && Corv::SaveData) {
        float& stored = Corv::SaveData->totalPlaytime;
        // Someone else set the record (a load, a reset): continue from its value.
        if (float(playtimeExact) != stored) playtimeExact = stored;
        playtimeExact += dt;
        // The check above rounds the same way, so an untouched record compares equal next frame
        // and the extra digits survive.
        stored = float(playtimeExact);
    }
    // The level clock does not depend on IsGame or on a loaded record.
    if (_startCountLevelTime) _levelTime += dt;
}
