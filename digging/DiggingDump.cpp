/*
 * Reads the digging state for reports: the number of flying bones, written to JSON, and a tally of
 * the current layer.
 */
#include "digging/DiggingDump.h"
#include "digging/BoneScript.h"
#include "digging/BrickManager.h"
#include "digging/BrickScript.h"

void DumpDigging(nlohmann::ordered_json& state) {
    state["bonesInFlight"] = BoneScript::MovingCount();
}

LayerCount CountCurrentLayer(const BrickManager& bricks) {
    LayerCount count;
    if (bricks.brickStages.empty()) return count;
    for (const auto& brick : bricks.brickStages[size_t(bricks.CurrentLayer())].bricks) {
        if (!brick || brick->breaked) continue;
        ++count.bricksLeft;
        // Adds 1 for a brick holding a bone, otherwise 0.
        count.bonesHidden += brick->haveBone;
    }
    return count;
}
