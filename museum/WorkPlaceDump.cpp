/*
 * Writes a snapshot of the workplaces to JSON, with the stage and what remains in the current
 * layer of each one that is set.
 */
#include "museum/WorkPlaceDump.h"
#include "digging/DiggingDump.h"
#include "economy/GameManager.h"

void DumpWorkPlaces(const GameManager& gm, nlohmann::ordered_json& state) {
    // Assigned before the loop, so the key holds an empty array when no workplace is set.
    auto& workplaces = state["workplaces"] = nlohmann::ordered_json::array();
    for (const WorkPlace* wp :
         {gm.workplaceNormal.Get(), gm.workplaceDune.Get(), gm.workplaceIce.Get()}) {
        if (!wp) continue;
        // Without a brick manager the counts are those of a default LayerCount.
        const LayerCount layer =
            wp->brickManager ? CountCurrentLayer(*wp->brickManager) : LayerCount{};
        workplaces.push_back({{"ID", wp->ID},
                              {"island", std::string(wp->Island())},
                              {"stage", wp->stageNumber},
                              {"bricksLeft", layer.bricksLeft},
                              {"bonesHidden", layer.bonesHidden}});
    }
}
