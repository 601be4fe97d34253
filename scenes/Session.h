#pragma once
#include "platform/core/Engine.h"
#include "platform/core/InputTimeline.h"
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace scenes {

// One run of the game, as the executables and the tests start it.
struct SessionOptions {
    std::optional<double> seconds; // stop after this much of the frame loop's clock
    std::optional<long> frames;    // or after this many frames
    std::optional<double> fixedDt; // step at this time step as fast as possible
    uint64_t seed = 1;
    std::string dataDir; // empty: $BONEPIT_DATA_DIR or the per-user directory
    std::filesystem::path assetsDir;
    int startScene = 0;
    std::optional<platform::InputTimeline> input;
    bool echoConsole = false;
    // How the local ad network's loads go: every one, none, or every other one.
    platform::LocalAdNetwork::Mode ads = platform::LocalAdNetwork::Mode::Ready;
};

class Session {
  public:
    explicit Session(const SessionOptions& options);
    ~Session();

    platform::Engine& engine() { return *engineHolder; }
    // Runs one frame of dt seconds (feeding the timeline first); false once the run should stop.
    bool Step(double dt);
    bool ShouldStop() const;
    // The application quits: the quit call-ins run (the shell saves); the objects stay until
    // the session goes, so the final state can still be read.
    void Quit();

  private:
    SessionOptions options;
    std::unique_ptr<platform::Engine> engineHolder;
};

// The assets folder of an installed or built executable: beside it, or one folder up.
std::filesystem::path DefaultAssetsDir();

} // namespace scenes
