// The soak's checks on a running game, read from the game's objects without touching them:
// bones are neither made nor lost, money moves only through the game manager, no worker stands
// stuck, and memory stops growing.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace sim {

struct AuditCounts {
    long checks = 0;
    long bonesMismatches = 0; // checks where released bones did not add up
    long worstBonesGap = 0;   // released minus accounted for, largest in size
    long ledgerMismatches = 0;
    int64_t moneyIn = 0, moneyOut = 0; // through the game manager
    long stuckWorkers = 0;             // times a worker stood 60 s without moving
    long bonesSold = 0;                // landed at a customer or the black market
    double rssSettledMb = 0, rssEndMb = 0;
};

class Audit {
  public:
    // Memory is taken as settled at game second `settleAt`; later growth counts against it.
    explicit Audit(double settleAt = 3600);
    ~Audit();
    // Subscribes to the game scene once it is there; false until then.
    bool Attach(const platform::Engine& engine);
    // One round of checks at game second `t`.
    void Check(const platform::Engine& engine, double t);
    const AuditCounts& counts() const { return tally; }
    nlohmann::ordered_json Json() const;
    // Released and accounted-for bones at the last check, by where they are.
    const std::map<std::string, long>& lastBones() const { return bones; }

  private:
    struct Listening;
    std::unique_ptr<Listening> listening;
    AuditCounts tally;
    std::map<std::string, long> bones;
    int64_t moneyStart = 0;
    double settleAt;
    bool settled = false;
    struct WorkerWatch {
        float x = 0, z = 0;
        double since = 0;
        bool reported = false;
    };
    std::vector<WorkerWatch> workers;
};

// The memory the process holds now, in MB.
double CurrentRssMb();

} // namespace sim
