#pragma once
#include "platform/core/Engine.h"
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

// A fresh engine with one empty scene loaded.
struct EngineFixture {
    EngineFixture() {
        engine.RegisterScene(0, "Empty", [](platform::Engine&) {});
        engine.LoadScene(0);
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    platform::Engine engine;
};

} // namespace testing_support
