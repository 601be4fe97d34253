/*
 * Turns the text of the "Tuning" asset into the parameter structs the scene builders use. Load
 * fetches the text and Parse lays each section over a default-made Tuning, so problems are
 * reported to the console and the defaults remain. MuseumOf and CustomersOf then find an island's
 * entry by its id.
 */
#include "scenes/Tuning.h"
#include "scenes/tuning/TuningReader.h"
#include <nlohmann/json.hpp>

namespace scenes {

using nlohmann::json;

Tuning Tuning::Load(const platform::Resources& resources, platform::Console& console) {
    const auto text = resources.LoadText("Tuning");
    if (!text) {
        console.Error("Tuning data \"Tuning\" is missing from the assets folder; using defaults");
        return Tuning{};
    }
    return Parse(*text, console);
}

// The first match wins. The pointer leads into the museums vector, so it holds only as long as
// this Tuning lives and the list is not changed.
const MuseumTuning* Tuning::MuseumOf(const std::string& island) const {
    for (const MuseumTuning& museum : museums)
        if (museum.island == island) return &museum;
    return nullptr;
}

const CustomersTuning* Tuning::CustomersOf(const std::string& island) const {
    for (const CustomersTuning& customer : customers)
        if (customer.island == island) return &customer;
    return nullptr;
}

Tuning Tuning::Parse(const std::string& text, platform::Console& console) {
    Tuning t;
    // With exceptions off, malformed text gives a discarded value, which the next check turns into
    // an error and the defaults.
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        console.Error("Tuning data \"Tuning\" is not a JSON object; using defaults");
        return t;
    }
    TuningReader r(root, "", console);
    r.Section("player", [&](TuningReader& s) { t.player.Read(s); });
    r.Section("cameras", [&](TuningReader& s) { t.cameras.Read(s); });
    r.Section("hud", [&](TuningReader& s) { t.hud.Read(s); });
    r.Section("transfers", [&](TuningReader& s) { t.transfers.Read(s); });
    r.Section("feedback", [&](TuningReader& s) { t.feedback.Read(s); });
    r.Section("visitors", [&](TuningReader& s) { t.visitors.Read(s); });
    r.Section("boosts", [&](TuningReader& s) { t.boosts.Read(s); });
    r.Section("particles", [&](TuningReader& s) { t.particles.Read(s); });
    r.Section("levels", [&](TuningReader& s) { t.levels.Read(s); });
    r.Section("workers", [&](TuningReader& s) { t.workers.Read(s); });
    r.Section("guide", [&](TuningReader& s) { t.guide.Read(s); });
    // A list in the data replaces the default entry instead of adding to it, so it is cleared
    // first. Leaving the key out keeps the default without an error, while an empty list leaves no
    // museums.
    if (r.Has("museums")) {
        t.museums.clear();
        r.List("museums", [&](TuningReader& s, int) { t.museums.emplace_back().Read(s); });
    }
    if (r.Has("customers")) {
        t.customers.clear();
        r.List("customers", [&](TuningReader& s, int) { t.customers.emplace_back().Read(s); });
    }
    // The default island survives because this returns before the clear. It also ends the parse,
    // so a section read further down would be skipped whenever the islands are missing.
    if (!r.Has("islands")) {
        r.List("islands", [](TuningReader&, int) {}); // reports it missing
        return t;
    }
    t.islands.clear();
    r.List("islands", [&](TuningReader& s, int index) {
        IslandTuning island;
        island.Read(s, index);
        // An island is read aside and kept only if both its bone and its id are new. When two
        // share an id, the earlier one stays and the later is reported, even if their bones
        // differ.
        for (const IslandTuning& other : t.islands)
            if (other.bone == island.bone || other.id == island.id) {
                s.Error("a second island of " + std::string(BoneIDName(island.bone)) + " or id \"" +
                        island.id + "\"; left out");
                return;
            }
        t.islands.push_back(island);
    });
    return t;
}

} // namespace scenes
