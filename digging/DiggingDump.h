#pragma once
#include <nlohmann/json.hpp>

class BrickManager;

// "bonesInFlight": bones on their way into the player's bag.
void DumpDigging(nlohmann::ordered_json& state);

// The current layer of a pit: bricks not yet broken, and the bones they still hide.
struct LayerCount {
    int bricksLeft = 0, bonesHidden = 0;
};
LayerCount CountCurrentLayer(const BrickManager& bricks);
