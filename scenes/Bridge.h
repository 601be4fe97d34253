#pragma once
#include "platform/core/Engine.h"
#include <glm/glm.hpp>
#include <string>

class BridgeScript;
class WorkPlace;

namespace scenes {

class TuningReader;
struct IslandTuning;

// The "bridge" section of an island that leads on to the next one.
struct BridgeTuning {
    std::string id; // the pay receiver's save key: 16 letters and digits, authored
    int needStage = 6;
    int price = 1500;
    float z = -10;     // where it leaves the island's east edge
    float length = 20; // the water between two islands' ground
    float width = 3;
    glm::vec4 deckColor{0.45f, 0.3f, 0.18f, 1}, boughtColor{0.8f, 0.6f, 0.35f, 1},
        lockColor{0.3f, 0.3f, 0.36f, 1}, zoneColor{0.92f, 0.9f, 0.82f, 1},
        zoneFocusColor{0.48f, 0.85f, 0.3f, 1};
    bool Read(TuningReader& r); // false: no bridge
};

// A bridge from the island's east edge over the water (+X) to the next island's west edge:
//   Bridge <island> (BridgeScript)
//     Deck (solid, its look turns to the bought colour), Lock (a solid gate at the near end,
//     label "STAGE n"), PayZone (PayObject of money on the island, at the near end; hidden
//     until the unlock and again once paid), Rails (invisible, along the deck over the water),
//     Gate (invisible, in both shores' gaps until the bridge is bought), CamBridge <island>
// Wires the workplace's bridge and adds the "bridges" list to the state dump.
BridgeScript* BuildBridge(platform::Engine& engine, WorkPlace& workPlace,
                          const IslandTuning& island, const IslandTuning& next,
                          const BridgeTuning& tuning);

} // namespace scenes
