#pragma once
#include "platform/core/Engine.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

class GameManager;
class WorkPlace;

namespace scenes {

class TuningReader;
struct Tuning;

// The tuning section "guide": the tutorials' guide line.
struct GuideTuning {
    float moveSpeed = 5; // texture units per second
    float width = 0.8f, tileLength = 1;
    int maxTiles = 160;
    glm::vec4 color{1, 0.85f, 0.2f, 1};
    std::string texture = "stripes";
    float doorDistance = 1.5f; // the way out of the museum passes this far outside its door
    float wallGap = 0.5f;      // the way up the ladder runs this far in front of the pit's wall
    void Read(TuningReader& r);
};

// The guide line on the game manager's guide object, and the direction points of each island:
//   GuideSpline (SplineManager, GuideStrip) → Tile … (built as the line needs them)
//   on each island: Direction Workplace (the ladder's foot, under LadderBot, so it goes down
//   with the pit), Direction LadderTop (on the ground at the ladder, in front of the wall),
//   Direction Museum (inside the door), Direction End (the first stand's zone); only the first
//   island's are on, as only its tutorials show the line under the customer tutorial's marker:
//   Direction Customer (the museum's slot: the selling zone) and Direction Exit (the end's slot:
//   outside the door), which take over those slots while the marker is on
// Adds "guide" to the state dump.
void BuildGuideLine(platform::Engine& engine, GameManager& gm, const Tuning& tuning,
                    const std::vector<WorkPlace*>& workplaces);

} // namespace scenes
