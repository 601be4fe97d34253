// One balancing run: a fresh game in its own data directory, played by the bot for a number of
// game seconds at the fixed step.
#pragma once
#include "sim/Pacing.h"
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace sim {

struct RunOptions {
    double seconds = 3600; // of play, counted from the tap to play
    uint64_t seed = 1;
    std::filesystem::path dataDir; // must exist; the save goes here
    std::filesystem::path assetsDir;
    double sampleEvery = 10; // game seconds between rows of the time series
    // Called about once per game minute with the seconds played.
    std::function<void(double played)> progress;
    std::function<void(const std::string& line)> trace; // the bot's changes of task
};

struct RunResult {
    Pacing pacing;
    long frames = 0;
    double wallSeconds = 0;
    double peakRssMb = 0;
    uint64_t finalHash = 0;
    int unsticks = 0;
};

RunResult Play(const RunOptions& options);

// The most memory this process has held, in MB.
double PeakRssMb();

} // namespace sim
