/*
 * Builds a JSON snapshot of the game's workplaces, reading them without changing them.
 * DumpWorkPlaces fills one entry per workplace, and the helpers turn positions into [x, y, z]
 * arrays. A missing object, or an inactive house zone or elevator, becomes null, so each entry
 * keeps the same keys.
 */
#include "museum/WorkPlaceDump.h"
#include "digging/DiggingDump.h"
#include "economy/GameManager.h"
#include "platform/physics/Collider.h"
#include "player/LadderScript.h"
#include "workers/EmployerManager.h"

namespace {

nlohmann::ordered_json Point(glm::vec3 p) {
    return {p.x, p.y, p.z};
}

nlohmann::ordered_json Where(const platform::Component* c) {
    return c ? Point(c->transform().position()) : nlohmann::ordered_json(nullptr);
}

// The zone in front of the house, where the shop opens; null until the house appears.
nlohmann::ordered_json HouseZone(const WorkPlace& wp) {
    const platform::GameObject* zone =
        wp.employerManager ? wp.employerManager->gameObject().FindChild("HouseZone") : nullptr;
    return zone && zone->activeInHierarchy() ? Point(zone->transform.position())
                                             : nlohmann::ordered_json(nullptr);
}

// Where a rider walks in at the rim and pushes up at the bottom; null until it is shown.
nlohmann::ordered_json Elevator(const WorkPlace& wp) {
    const ElevatorScript* elevator = wp.elevator.Get();
    if (!elevator || !elevator->gameObject().activeInHierarchy())
        return nlohmann::ordered_json(nullptr);
    const platform::GameObject* top = nullptr;
    // Looks at direct children only; if several carry the tag, the last one wins.
    for (const platform::GameObject* child : elevator->gameObject().children())
        if (child->tag == "EleTop") top = child;
    return {{"top", top ? Point(top->transform.position()) : nlohmann::ordered_json(nullptr)},
            {"bottom", elevator->trBotCollider
                           ? Point(elevator->trBotCollider->transform.position())
                           : nlohmann::ordered_json(nullptr)}};
}

} // namespace

void DumpWorkPlaces(const GameManager& gm, nlohmann::ordered_json& state) {
    // The reference points into state, whose ordered object keeps its members in a vector: adding
    // another key to state during the loop could leave it dangling.
    auto& workplaces = state["workplaces"] = nlohmann::ordered_json::array();
    for (const WorkPlace* wp :
         {gm.workplaceNormal.Get(), gm.workplaceDune.Get(), gm.workplaceIce.Get()}) {
        // An unset workplace leaves no gap: without the dune one, ice sits at index 1, so identify
        // entries by ID rather than by index.
        if (!wp) continue;
        const LayerCount layer =
            wp->brickManager ? CountCurrentLayer(*wp->brickManager) : LayerCount{};
        // The stage is the raw counter, not the capped Depth(): stageNumber 1003 with maxStage
        // 1000 is written as 1003.
        workplaces.push_back(
            {{"ID", wp->ID},
             {"island", std::string(wp->Island())},
             {"stage", wp->stageNumber},
             {"bricksLeft", layer.bricksLeft},
             {"bonesHidden", layer.bonesHidden},
             {"position", Point(wp->transform().position())},
             {"ladder",
              {{"top", Where(wp->ladder ? wp->ladder->colTop.Get() : nullptr)},
               {"bottom", Where(wp->ladder ? wp->ladder->colBot.Get() : nullptr)}}},
             {"elevator", Elevator(*wp)},
             {"house", HouseZone(*wp)}});
    }
}
