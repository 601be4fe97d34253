// What a balancing run records from the state dump: a time series for the plots, and the first
// time each milestone of the pacing sheet was reached.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace sim {

struct Milestone {
    const char* key;
    const char* label;
    double target; // game seconds the pacing sheet allows a new player
    std::optional<double> reached;
};

// Columns of pacing.csv, written in this order.
struct Sample {
    double t = 0;
    int money = 0;
    int stage[3] = {0, 0, 0};
    int standsFinished = 0;
    int museumLevel = 0;
    int workers = 0;
    int bonesInBags = 0;
    int itemsInFlight = 0;
    // The process, not the dump: memory must stay flat once the first hour is played, so the
    // lists that have grown with a session are counted beside it.
    double rssMb = 0;
    long colliders = 0;       // registered in physics: lying bones add theirs
    long consoleLines = 0;    // kept by the console
    long analyticsEvents = 0; // kept by the analytics stand-in
};

class Pacing {
  public:
    Pacing();
    // Reads one dump; `t` is game seconds since the tap to play.
    void Observe(const nlohmann::ordered_json& state, double t);
    const std::vector<Milestone>& milestones() const { return table; }
    // `process` carries the columns the dump does not show (memory and list sizes).
    void AddSample(const nlohmann::ordered_json& state, double t, const Sample& process = {});
    void AddSample(const Sample& sample);

    // The series is measured against the process it lives in, so it must not grow with the
    // run: its rows are one block written at construction. Every sample is kept until
    // kMaxRows are; then every other row goes and the spacing doubles, so a run of any length
    // keeps evenly spaced rows over the whole of it, and the latest sample always ends it.
    static constexpr size_t kMaxRows = 2048;
    std::span<const Sample> samples() const { return {series.data(), kept + (tail ? 1 : 0)}; }
    // A row is kept for every that many samples added.
    long spacing() const { return every; }

    static void WriteCsv(std::ostream& out, std::span<const Sample> samples);
    nlohmann::ordered_json MilestonesJson() const;

  private:
    std::vector<Milestone> table;
    std::vector<Sample> series; // kMaxRows slots and one for the tail
    size_t kept = 0;
    bool tail = false; // series[kept] holds the latest sample, added between kept rows
    long added = 0;
    long every = 1;
};

Sample Read(const nlohmann::ordered_json& state, double t);

} // namespace sim
