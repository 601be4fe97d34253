/*
 * Appends a record for each visitor whose reference still resolves and adds one desk's counts to
 * running totals in the same JSON state, so one call per museum accumulates the results.
 */
#include "visitors/VisitorsDump.h"
#include "visitors/AiController.h"
#include "visitors/AiManager.h"
#include "visitors/TicketManager.h"

void DumpVisitors(const AiManager& manager, const TicketManager* desk,
                  nlohmann::ordered_json& state) {
    auto& visitors = state["visitors"];
    if (!visitors.is_array()) visitors = nlohmann::ordered_json::array();
    for (const auto& ref : manager.visitors) {
        const AiController* v = ref.Get();
        if (!v) continue;
        const glm::vec3 p = v->transform().position();
        visitors.push_back({{"state", StateName(v->state())},
                            {"inside", desk && desk->IsInside(*v)},
                            {"position", {p.x, p.y, p.z}}});
    }
    auto& tickets = state["tickets"];
    // Seeded before the desk test, so both totals exist even with no desk, and later calls keep
    // the sums already there.
    if (!tickets.is_object()) tickets = {{"inside", 0}, {"paid", 0}};
    if (!desk) return;
    tickets["inside"] = tickets["inside"].get<int>() + int(desk->aiInside.size());
    tickets["paid"] = tickets["paid"].get<int>() + desk->paid;
}
