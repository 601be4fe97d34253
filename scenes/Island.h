#pragma once
#include "platform/core/Engine.h"
#include "scenes/Tuning.h"

class GameManager;
class WorkPlace;

namespace scenes {

// One island around its pit (the pit's centre is the island's origin; +Z is north):
//   Island <id>
//     Ground (four solid slabs around the pit's opening), PitWalls (below ground)
//     WorkPlace <id> (WorkPlace)
//       Bricks (the layers), BonePool, StartWork (stage 0), Rim (from stage 1)
//       Ladder (north wall: LadderTop on the rim, LadderBot at the bottom, exit points)
//       Elevator (beside the ladder, from its stage; origin one layer above ground)
//       Front (the south wall's board with its label), StageSign
// The museum, customer, black market and house have their places in the layout (north, east,
// west) and arrive with their features.
WorkPlace* BuildIsland(platform::Engine& engine, const Tuning::Island& tuning, GameManager& gm);

// Where the player stands at the start: 4 units south of the first island's pit.
glm::vec3 SpawnPoint(const Tuning::Island& island);

} // namespace scenes
