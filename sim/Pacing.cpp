/*
 * Turns state dumps into two records of a run. Read flattens a dump into one Sample, which Observe
 * tests against the milestones and AddSample puts in the time series. The two paths share no
 * state, so they can be called at different rates, but AddSample expects its samples in time
 * order. WriteCsv and MilestonesJson only format what was gathered.
 */
#include "sim/Pacing.h"

namespace sim {

using json = nlohmann::ordered_json;

namespace {

bool BridgeBought(const json& state, const char* from) {
    for (const json& b : state["bridges"])
        if (b["from"] == from) return b.value("bought", false);
    return false;
}

} // namespace

// The targets of the pacing sheet, for a new player without ads.
Pacing::Pacing()
    : table{{"firstBrick", "shovel in hand, first brick dug", 10, {}},
            {"firstStand", "first stand (Fish) complete", 90, {}},
            {"firstMuseumLevel", "first museum level complete", 300, {}},
            {"firstWorker", "first worker hired", 480, {}},
            {"duneBridge", "bridge to dune bought", 1200, {}},
            {"allIslands", "all three islands open", 5400, {}}},
      series(kMaxRows + 1) {}

// The keys read with brackets must be in the dump, as a const json has no fallback for them; those
// read through value() count as 0 or false when absent.
Sample Read(const json& state, double t) {
    Sample s;
    s.t = t;
    s.money = state.value("money", 0);
    const json& workplaces = state["workplaces"];
    // With fewer than three workplaces the remaining stages stay 0, so the CSV keeps its columns.
    for (size_t i = 0; i < 3 && i < workplaces.size(); ++i)
        s.stage[i] = workplaces[i].value("stage", 0);
    for (const json& stand : state["stands"])
        s.standsFinished += stand.value("finished", false);
    s.museumLevel = state["museum"].value("level", 0);
    for (const json& e : state["employers"])
        s.workers += e.value("hired", false);
    for (const auto& [kind, n] : state["bones"].items())
        s.bonesInBags += n.get<int>();
    for (const json& w : state["workers"])
        s.bonesInBags += w.value("bones", 0);
    s.itemsInFlight = state.value("itemsInFlight", 0) + state.value("bonesInFlight", 0);
    return s;
}

void Pacing::Observe(const json& state, double t) {
    const Sample s = Read(state, t);
    // Paired with the table by index: a milestone added or moved there needs the same change here.
    const bool reached[] = {state["player"].value("totalDig", 0) > 0,
                            s.standsFinished > 0,
                            s.museumLevel > 0,
                            s.workers > 0,
                            BridgeBought(state, "normal"),
                            BridgeBought(state, "normal") && BridgeBought(state, "dune")};
    // Only the first time is kept, and it is the time of the call that saw it, so it is as fine as
    // the calls are frequent.
    for (size_t i = 0; i < table.size(); ++i)
        if (reached[i] && !table[i].reached) table[i].reached = t;
}

void Pacing::AddSample(const json& state, double t, const Sample& process) {
    Sample s = Read(state, t);
    s.rssMb = process.rssMb;
    s.colliders = process.colliders;
    s.consoleLines = process.consoleLines;
    s.analyticsEvents = process.analyticsEvents;
    AddSample(s);
}

void Pacing::AddSample(const Sample& sample) {
    // With samples numbered from 0, number 2048 finds the block full: rows 0, 2, ... 2046 move to
    // the first 1024 slots, the spacing becomes 2 and 2048 lands in slot 1024. Number 2049 is then
    // a tail in slot 1025, which 2050 overwrites as a kept row.
    if (added++ % every != 0) {
        series[kept] = sample;
        tail = true;
        return;
    }
    if (kept == kMaxRows) {
        // The even rows are the ones on the doubled spacing, and so is this sample, as
        // kMaxRows is even.
        for (size_t i = 0; i < kept / 2; ++i)
            series[i] = series[2 * i];
        kept /= 2;
        every *= 2;
    }
    series[kept++] = sample;
    tail = false;
}

void Pacing::WriteCsv(std::ostream& out, std::span<const Sample> samples) {
    out << "t,money,stage_normal,stage_dune,stage_ice,stands_finished,museum_level,workers,"
           "bones_in_bags,items_in_flight,rss_mb,colliders,console_lines,analytics_events\n";
    for (const Sample& s : samples)
        out << s.t << ',' << s.money << ',' << s.stage[0] << ',' << s.stage[1] << ',' << s.stage[2]
            << ',' << s.standsFinished << ',' << s.museumLevel << ',' << s.workers << ','
            << s.bonesInBags << ',' << s.itemsInFlight << ',' << s.rssMb << ',' << s.colliders
            << ',' << s.consoleLines << ',' << s.analyticsEvents << '\n';
}

// A milestone not yet reached is written as null, so its key is still there.
json Pacing::MilestonesJson() const {
    json out = json::object();
    for (const Milestone& m : table)
        out[m.key] = m.reached ? json(*m.reached) : json(nullptr);
    json targets = json::array();
    for (const Milestone& m : table)
        targets.push_back({{"key", m.key}, {"label", m.label}, {"target", m.target}});
    return {{"milestones", out}, {"targets", targets}};
}

} // namespace sim
