#pragma once
#include "platform/core/Engine.h"
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Records every call-in as "<name>.<call-in>" into a shared log.
class Recorder : public platform::Component {
  public:
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    std::vector<std::string>& log;
    std::string name;

  protected:
    void OnCreate() override { log.push_back(name + ".create"); }
    void OnEnable() override { log.push_back(name + ".enable"); }
    void OnStart() override { log.push_back(name + ".start"); }
    void OnPhysicsStep() override { log.push_back(name + ".step"); }
    void OnFrame() override { log.push_back(name + ".frame"); }
    void OnAfterFrame() override { log.push_back(name + ".after"); }
    void OnDisable() override { log.push_back(name + ".disable"); }
    void OnDestroy() override { log.push_back(name + ".destroy"); }
    void OnQuit() override { log.push_back(name + ".quit"); }
};

// A Recorder that also runs an action inside chosen call-ins, after logging it. Hooks for
// OnCreate must be set before the object becomes active; a hook may clear itself.
class Scripted : public Recorder {
  public:
    using Recorder::Recorder;
    using Hook = std::function<void(Scripted&)>;
    Hook onCreate, onStart, onFrame, onAfterFrame, onDisable;

  protected:
    void OnCreate() override {
        Recorder::OnCreate();
        if (Hook hook = onCreate) hook(*this);
    }
    void OnStart() override {
        Recorder::OnStart();
        if (Hook hook = onStart) hook(*this);
    }
    void OnFrame() override {
        Recorder::OnFrame();
        if (Hook hook = onFrame) hook(*this);
    }
    void OnAfterFrame() override {
        Recorder::OnAfterFrame();
        if (Hook hook = onAfterFrame) hook(*this);
    }
    void OnDisable() override {
        Recorder::OnDisable();
        if (Hook hook = onDisable) hook(*this);
    }
};

// A fresh engine with one empty scene loaded.
struct EngineFixture {
    EngineFixture() {
        engine.RegisterScene(0, "Empty", [](platform::Engine&) {});
        engine.LoadScene(0);
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(dt);
    }
    platform::Engine engine;
};

struct LogHolder {
    std::vector<std::string> log; // outlives the engine, whose quit still records
};

// An engine whose components log into `log`.
struct RecordingFixture : LogHolder, EngineFixture {
    // The log without physics steps, whose count depends on the accumulator.
    std::vector<std::string> NoSteps() const {
        std::vector<std::string> out;
        for (const auto& line : log)
            if (!line.ends_with(".step")) out.push_back(line);
        return out;
    }
    template <class T = Recorder> T* Add(platform::GameObject* o, const std::string& name) {
        return o->AddComponent<T>(log, name);
    }
};

} // namespace testing_support
