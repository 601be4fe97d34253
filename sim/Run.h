// One balancing run: a fresh game in its own data directory, played by the bot for a number of
// game seconds at the fixed step.
#pragma once
#include "sim/Audit.h"
#include "sim/Pacing.h"
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {
class Engine;
}

namespace sim {

struct RunOptions {
    double seconds = 3600; // of play, counted from the tap to play
    uint64_t seed = 1;
    std::filesystem::path dataDir; // must exist; the save goes here
    std::filesystem::path assetsDir;
    double sampleEvery = 10; // game seconds between rows of the time series
    bool reload = true;      // load the save back at the end and compare the progress
    // Called about once per game minute with the seconds played.
    std::function<void(double played)> progress;
    std::function<void(const std::string& line)> trace; // the bot's changes of task
    // After every frame, with the game (for state hashes along the way).
    std::function<void(const platform::Engine& engine)> afterFrame;
};

struct RunResult {
    Pacing pacing;
    long frames = 0;
    double wallSeconds = 0;
    double peakRssMb = 0;
    uint64_t finalHash = 0;
    int unsticks = 0;
    AuditCounts audit;
    nlohmann::ordered_json auditJson;
    // The saved progress before the game quit, and after a new game loaded the save back.
    uint64_t progressSaved = 0, progressLoaded = 0;
};

// A hash of what the save keeps: money, bags, stages, stands, workers, bridges, museum.
uint64_t ProgressHash(const nlohmann::ordered_json& dump);

RunResult Play(const RunOptions& options);

// The most memory this process has held, in MB.
double PeakRssMb();

} // namespace sim
