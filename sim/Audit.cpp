/*
 * Checks a running game's books: it compares the bones the layers have released with the places
 * they can be, and the money reported by events with what desks, buyers and hiring cards show.
 * Attach hooks listeners into the game and takes a baseline; Check then recounts the game's state
 * at a given time and adds mismatches to the tally, and Json reports the totals. Listeners write
 * to Listening, which Check and CheckLedger read, so Attach has to succeed before a check does
 * anything. Check also watches for workers standing still and samples the memory in use.
 */
#include "sim/Audit.h"
#include "digging/BonePool.h"
#include "digging/BoneScript.h"
#include "digging/BrickManager.h"
#include "digging/DiggingDump.h"
#include "economy/GameManager.h"
#include "museum/CustomerScript.h"
#include "museum/DinoStand.h"
#include "museum/MuseumScript.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "player/BridgeScript.h"
#include "player/PlayerScript.h"
#include "shell/Corv.h"
#include "transfers/PayMover.h"
#include "transfers/PayObject.h"
#include "transfers/PayPool.h"
#include "visitors/TicketManager.h"
#include "workers/EmployerManager.h"
#include <cmath>
#include <cstdio>
#include <iterator>
#include <unistd.h>

namespace sim {

using Corvanth::Corv;

// The second number in statm is the resident size in pages: 25600 pages of 4096 bytes give 100 MB.
// An unreadable or malformed file gives 0.
double CurrentRssMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The counters fed by the game's own events, kept apart so the listeners can outlive nothing.
struct Audit::Listening {
    // Signed sum, income and spending: +50 and then -20 leave 30, 50 and 20. told splits the
    // signed sum by kind and is indexed by the enum's value, so each MoneyKind must be below the
    // size of kMoneyKinds.
    int64_t moneyAdded = 0, moneyIn = 0, moneyOut = 0;
    int64_t told[std::size(kMoneyKinds)] = {};
    long sold = 0;
    int64_t coinsLanded = 0; // in the pay zones
    // A customer or black market, with the bones landed there since the audit began.
    struct Buyer {
        platform::Ref<CustomerScript> buyer;
        long landed = 0;
        int pending = 0; // bones held towards the next sale when the audit began
    };
    std::vector<std::unique_ptr<Buyer>> buyers; // the listeners hold their addresses
    platform::Ref<GameManager> gm;
};

// The state at Attach. Objects show running totals, so CheckLedger subtracts these to get what
// happened during the audit.
struct Audit::Baseline {
    std::map<std::string, std::pair<bool, int>> cards; // employer → hired, level
    int64_t ticketsPaid = 0;                           // in money
    int64_t coinsFlying = 0;
};

Audit::Audit(double settleAt) : listening(std::make_unique<Listening>()), settleAt(settleAt) {}
// Defined here because the unique_ptr members need the complete Listening and Baseline to delete
// them.
Audit::~Audit() = default;

namespace {

// Skips absent places, and is empty without a game manager. The fixed order matters: Check numbers
// the workers by it.
std::vector<WorkPlace*> Places() {
    std::vector<WorkPlace*> out;
    if (const GameManager* gm = GameManager::instance.Get())
        for (WorkPlace* wp :
             {gm->workplaceNormal.Get(), gm->workplaceDune.Get(), gm->workplaceIce.Get()})
            if (wp) out.push_back(wp);
    return out;
}

bool IsBones(PayType t) {
    return t != PayType::Money;
}

// Found by the child's name, so a museum without a "TicketDesk" child adds nothing to the ticket
// money.
std::vector<const TicketManager*> Desks() {
    std::vector<const TicketManager*> out;
    for (const WorkPlace* wp : Places())
        if (wp->museum)
            if (const platform::GameObject* desk = wp->museum->gameObject().FindChild("TicketDesk"))
                if (const auto* t = desk->GetComponent<TicketManager>()) out.push_back(t);
    return out;
}

// The cast comes before the multiplication, so the product is computed in 64 bits.
int64_t TicketMoney() {
    int64_t sum = 0;
    for (const TicketManager* desk : Desks())
        sum += int64_t(desk->paid) * desk->costs;
    return sum;
}

int64_t CoinsFlying() {
    int64_t sum = 0;
    if (PayPool::instance)
        for (const auto& m : PayPool::instance->payMovers)
            if (m && m->Flying() && m->payType == PayType::Money) sum += m->value;
    return sum;
}

template <class F> void ForEachCard(F&& f) {
    for (const WorkPlace* wp : Places())
        for (const auto& card : wp->employers)
            if (card) f(*card);
}

int Pending(const CustomerScript& c) {
    if (!c.payObject) return 0;
    int have = 0;
    for (const auto& pay : c.payObject->payTypes)
        if (IsBones(pay.payType)) have += pay.have;
    return have;
}

} // namespace

// False until both the game manager and the save data exist, so it can be called again. Once
// attached it returns true without adding the listeners twice, which would double the counts. The
// listeners keep a raw pointer to Listening, so the audit must outlive the last event they
// receive.
bool Audit::Attach(const platform::Engine&) {
    GameManager* gm = GameManager::instance.Get();
    if (!gm || !Corv::SaveData || listening->gm) return bool(listening->gm);
    listening->gm = gm;
    moneyStart = Corv::SaveData->currency;
    Listening* l = listening.get();
    gm->onMoneyAdded.AddListener([l](int v, MoneyKind kind) {
        l->moneyAdded += v;
        l->told[size_t(kind)] += v;
        (v > 0 ? l->moneyIn : l->moneyOut) += std::abs(v);
    });
    for (WorkPlace* wp : Places()) {
        std::vector<CustomerScript*> buyers{wp->customer.Get()};
        if (wp->blackMarket) buyers.push_back(wp->blackMarket->GetComponent<CustomerScript>());
        for (CustomerScript* c : buyers) {
            if (!c || !c->payObject) continue;
            // Allocated singly so that b, which the listeners capture by reference, stays valid
            // when the vector grows.
            auto& b = *l->buyers.emplace_back(
                std::make_unique<Listening::Buyer>(Listening::Buyer{c, 0, Pending(*c)}));
            for (auto& pay : c->payObject->payTypes)
                if (IsBones(pay.payType))
                    pay.onReachedEnd.AddListener([l, &b] {
                        ++l->sold;
                        ++b.landed;
                    });
        }
        if (wp->bridge && wp->bridge->payObject)
            for (auto& pay : wp->bridge->payObject->payTypes)
                if (!IsBones(pay.payType)) pay.onReachedEnd.AddListener([l] { ++l->coinsLanded; });
    }
    start = std::make_unique<Baseline>();
    ForEachCard([&](const EmployerDisplay& card) {
        // Keyed by name, so the names must differ across all places.
        start->cards[card.employerName] = {card.Exist(), card.Level()};
    });
    start->ticketsPaid = TicketMoney();
    start->coinsFlying = CoinsFlying();
    return true;
}

void Audit::Check(const platform::Engine& engine, double t) {
    if (!listening->gm || !Corv::SaveData) return;
    ++tally.checks;
    CheckLedger();

    // Bones: what the layers have given up is somewhere.
    long released = 0, inStands = 0, lying = 0, takenOver = 0;
    for (const WorkPlace* wp : Places()) {
        const LayerCount layer =
            wp->brickManager ? CountCurrentLayer(*wp->brickManager) : LayerCount{};
        // Finished layers count in full, the current one only for bones no longer hidden: stage 2
        // with 10 bones a layer and 4 hidden gives 2 * 10 + 6 = 26.
        released += long(wp->stageNumber) * wp->boneCount + (wp->boneCount - layer.bonesHidden);
        for (const auto& stand : wp->dinoStands)
            if (stand && stand->payObject)
                for (const auto& pay : stand->payObject->payTypes)
                    if (IsBones(pay.payType)) inStands += pay.have;
        if (wp->bonePool) takenOver += wp->bonePool->takenOver;
        if (wp->bonePool)
            for (const auto& bone : wp->bonePool->pool)
                lying += bone && bone->gameObject().activeInHierarchy() && !bone->moveToPlayer;
    }
    long inBags = Corv::SaveData->bones1 + Corv::SaveData->bones2 + Corv::SaveData->bones3;
    long workersBags = 0;
    for (const WorkPlace* wp : Places())
        if (wp->employerManager)
            for (const auto& e : wp->employerManager->employers)
                if (e.player && e.player->gameObject().activeInHierarchy())
                    workersBags += e.player->bones;
    long flying = BoneScript::MovingCount();
    if (PayPool::instance)
        for (const auto& m : PayPool::instance->payMovers)
            if (m && m->Flying() && IsBones(m->payType)) flying += m->value;
    tally.bonesSold = listening->sold;
    bones = {{"released", released},  {"bags", inBags + workersBags},
             {"stands", inStands},    {"sold", listening->sold},
             {"lying", lying},        {"inFlight", flying},
             {"takenOver", takenOver}};
    // With every bone of a pool out, the pool takes the oldest over for a new brick.
    const long gap =
        released - (inBags + workersBags + inStands + listening->sold + lying + flying + takenOver);
    // Positive when bones vanished, negative when too many turned up; the worst gap keeps its
    // sign. A gap that lasts is counted again at each check.
    if (gap != 0) {
        ++tally.bonesMismatches;
        if (std::labs(gap) > std::labs(tally.worstBonesGap)) tally.worstBonesGap = gap;
    }

    // Workers: each one moves at least half a unit in any minute.
    std::vector<const PlayerScript*> live;
    // A nullptr keeps the slot of an inactive worker, so an index means the same worker from check
    // to check while the lists keep their order.
    for (const WorkPlace* wp : Places())
        if (wp->employerManager)
            for (const auto& e : wp->employerManager->employers)
                live.push_back(e.player && e.player->gameObject().activeInHierarchy()
                                   ? e.player.Get()
                                   : nullptr);
    workers.resize(live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        WorkerWatch& w = workers[i];
        if (!live[i]) {
            // Restarts the clock, so time spent inactive does not count as standing still.
            w = {0, 0, t, false};
            continue;
        }
        const glm::vec3 p = live[i]->transform().position();
        // Measured from the last recorded spot, not the last check, so slow walking adds up: at
        // 0.2 a check the third one passes 0.5. Height is ignored.
        if (std::hypot(p.x - w.x, p.z - w.z) > 0.5f) {
            w = {p.x, p.z, t, false};
        } else if (t - w.since >= 60 && !w.reported) {
            // Once per standstill: reported stays set until the worker moves or goes inactive.
            ++tally.stuckWorkers;
            w.reported = true;
        }
    }

    // Sampled once, at the first check at or after settleAt, to compare with the end value, which
    // each check overwrites.
    if (!settled && t >= settleAt) {
        tally.rssSettledMb = CurrentRssMb();
        settled = true;
    }
    tally.rssEndMb = CurrentRssMb();
    (void)engine;
}

// Money: every change went through the game manager, and each kind by what its objects show.
void Audit::CheckLedger() {
    const Listening& l = *listening;
    int64_t expected[std::size(kMoneyKinds)] = {};
    auto expect = [&](MoneyKind kind, int64_t v) { expected[size_t(kind)] += v; };
    expect(MoneyKind::Ticket, TicketMoney() - start->ticketsPaid);
    for (const auto& b : l.buyers) {
        if (!b->buyer) continue;
        const CustomerScript& c = *b->buyer;
        // With 3 bones held at the start, 10 landed since and 1 held now, 3 + 10 - 1 = 12 were
        // paid for.
        const int64_t paidFor = b->landed + b->pending - Pending(c); // bones of completed sales
        expect(c.blackMarket ? MoneyKind::BlackMarketSale : MoneyKind::Sale, paidFor * c.giveMoney);
    }
    ForEachCard([&](const EmployerDisplay& card) {
        // A card missing from the baseline is inserted as not hired at level 0, so its whole cost
        // counts as spent during the audit.
        const auto was = start->cards[card.employerName];
        const int hires = int(card.Exist()) - int(was.first);
        expect(MoneyKind::Hire, -int64_t(hires) * card.costsValue);
        expect(MoneyKind::Upgrade, -int64_t(card.Level() - was.second) * card.costsValue);
    });
    // Coins count as spent once they fly: 20 landed and 3 in the air, less 5 already flying at the
    // start, make -18.
    expect(MoneyKind::Payment, -(l.coinsLanded + CoinsFlying() - start->coinsFlying));

    bool wrong = false;
    for (MoneyKind kind : kMoneyKinds) {
        Account& a = ledger[std::string(MoneyKindName(kind))];
        a.told = l.told[size_t(kind)];
        a.expected = expected[size_t(kind)];
        if (a.told != a.expected) {
            ++a.mismatches;
            wrong = true;
        }
    }
    // Catches currency changed without the event, which the comparison by kind cannot see.
    const int64_t change = int64_t(Corv::SaveData->currency) - moneyStart;
    if (change != l.moneyAdded) {
        ++tally.unreported;
        wrong = true;
    }
    // Adds at most one per check, however many kinds disagree; the accounts count their own.
    tally.ledgerMismatches += wrong;
    tally.moneyIn = l.moneyIn;
    tally.moneyOut = l.moneyOut;
}

nlohmann::ordered_json Audit::Json() const {
    nlohmann::ordered_json j{{"checks", tally.checks},
                             {"bonesMismatches", tally.bonesMismatches},
                             {"worstBonesGap", tally.worstBonesGap},
                             {"ledgerMismatches", tally.ledgerMismatches},
                             {"unreportedMoney", tally.unreported},
                             {"moneyIn", tally.moneyIn},
                             {"moneyOut", tally.moneyOut},
                             {"bonesSold", tally.bonesSold},
                             {"stuckWorkers", tally.stuckWorkers},
                             {"rssSettledMb", tally.rssSettledMb},
                             {"rssEndMb", tally.rssEndMb}};
    for (const auto& [k, v] : bones)
        j["bones_" + k] = v;
    // Taken after the last key is added to j: ordered_json stores its entries in a vector, so a
    // later insertion could leave this reference dangling.
    auto& accounts = j["ledger"] = nlohmann::ordered_json::object();
    // Follows the order of kMoneyKinds and leaves out kinds without an account, as before the
    // first check.
    for (MoneyKind kind : kMoneyKinds)
        if (auto it = ledger.find(std::string(MoneyKindName(kind))); it != ledger.end())
            accounts[it->first] = {{"told", it->second.told},
                                   {"expected", it->second.expected},
                                   {"mismatches", it->second.mismatches}};
    return j;
}

} // namespace sim
