// The soak's checks on a running game, read from the game's objects without touching them:
// bones are neither made nor lost, money moves only through the game manager and by exactly what
// each kind of change accounts for, no worker stands stuck, and memory stops growing.
//
// The ledger keeps one account per kind of money change. What the game manager was told for a
// kind is compared with what the game's objects show for it: tickets sold at the desks times
// their price, bones the customers and black markets have been paid for times their rate, hires
// and levels on the cards times their prices, and coins landed in or flying to the pay zones
// (bridges). A wrong amount in one kind cannot hide behind another.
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
    long bonesMismatches = 0;          // checks where released bones did not add up
    long worstBonesGap = 0;            // released minus accounted for, largest in size
    long ledgerMismatches = 0;         // checks where any account, or the total, did not add up
    long unreported = 0;               // checks where the counter moved by more than all accounts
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
    // One kind of money change: what the game manager was told, what the objects account for,
    // and at how many checks the two differed.
    struct Account {
        int64_t told = 0, expected = 0;
        long mismatches = 0;
    };
    const std::map<std::string, Account>& accounts() const { return ledger; }
    nlohmann::ordered_json Json() const;
    // Released and accounted-for bones at the last check, by where they are.
    const std::map<std::string, long>& lastBones() const { return bones; }

  private:
    struct Listening;
    std::unique_ptr<Listening> listening;
    AuditCounts tally;
    std::map<std::string, long> bones;
    std::map<std::string, Account> ledger;
    int64_t moneyStart = 0;
    struct Baseline; // what the objects showed when the audit began
    std::unique_ptr<Baseline> start;
    void CheckLedger();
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
