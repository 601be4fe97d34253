#pragma once
#include "digging/BoneID.h"
#include "platform/core/Engine.h"
#include "scenes/Bridge.h"
#include "scenes/Climbing.h"
#include "scenes/Digging.h"
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

class GameManager;
class WorkPlace;

namespace scenes {

class TuningReader;

// One entry of the tuning list "islands".
struct IslandTuning {
    std::string id = "normal";
    BoneID bone = BoneID::bone1;
    glm::vec3 origin{0.0f};
    float size = 40; // the square of ground around the pit; a bridge spans the gap to the next
    glm::vec4 groundColor{0.482f, 0.753f, 0.263f, 1};
    // Beyond the ground: a shore a step lower, then water. The water's line is the edge of the
    // world: a boundary nobody walks through.
    float shoreWidth = 3;
    glm::vec4 shoreColor{0.91f, 0.85f, 0.63f, 1};
    float waterWidth = 200;
    glm::vec4 waterColor{0.23f, 0.56f, 0.85f, 1};
    float wallShade = 0.8f; // the pit's walls: the other layers' colour, darkened
    PitTuning pit;
    struct Rim {
        float height = 1.2f, thickness = 0.3f;
        glm::vec4 color{0.55f, 0.36f, 0.2f, 1};
    } rim;
    LadderTuning ladder;
    ElevatorTuning elevator;
    glm::vec4 frontColor{0.85f, 0.75f, 0.55f, 1}; // the south wall's board
    // The pit's "START" / "STAGE n" labels and their outline: dark ones read on pale ground.
    glm::vec4 labelColor{1, 1, 1, 1}, labelOutlineColor{0, 0, 0, 0.6f};
    // Its label past stage 0 is this and the depth; the stage sign beside the pit says "STAGE n".
    std::string frontLabel = "DEPTH ";
    bool hasBridge = false; // to the next island, from the "bridge" section
    BridgeTuning bridge;

    // Island `index` defaults to the kind of bone of that place in the kinds table.
    void Read(TuningReader& r, int index);
};

// Where a bridge meets the island's edge (island coordinates): the boundary on the water's line
// leaves a gap of the deck's width there, and the bridge closes it until it is bought.
struct Landing {
    bool east = true; // the east edge, else the west one
    float z = 0, width = 3;
};

// How far an island's water reaches beyond its shore on each side: its tuned width, but only
// halfway to a neighbour's shore, so no island's water lies over another's ground or pit.
struct WaterReach {
    float north, south, west, east;
};

// One island around its pit (the pit's centre is the island's origin; +Z is north):
//   Island <id>
//     Ground (four solid slabs around the pit's opening), PitWalls (below ground)
//     Shore (four lower slabs around the ground), Water (four slabs beyond), Boundary (invisible
//     walls on the water's line, open where a bridge lands)
//     WorkPlace <id> (WorkPlace; its own trigger is the island's area)
//       Bricks, BonePool (see Digging.h), StartWork (stage 0), Rim (from stage 1)
//       Ladder, Elevator (see Climbing.h)
//       Front (the south wall's board with its label), StageSign
// The museum, customer, black market and house have their places in the layout (north, east,
// west) and arrive with their features. Wires the game manager's workplace of the kind.
// Without `reach` the water spreads its tuned width on every side.
WorkPlace* BuildIsland(platform::Engine& engine, const IslandTuning& tuning, GameManager& gm,
                       const std::vector<Landing>& landings = {},
                       const std::optional<WaterReach>& reach = std::nullopt);

// The reach of island `i`'s water among all `islands`.
WaterReach WaterReachOf(const std::vector<IslandTuning>& islands, size_t i);

// Where the player stands at the start: 4 units south of the first island's pit.
glm::vec3 SpawnPoint(const IslandTuning& island);

} // namespace scenes
