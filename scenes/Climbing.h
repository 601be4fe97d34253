#pragma once
#include "platform/core/Engine.h"
#include <glm/glm.hpp>

class ElevatorScript;
class LadderScript;

namespace scenes {

class TuningReader;

// An island's section "ladder".
struct LadderTuning {
    float x = -1.2f; // along the north wall, from the pit's centre
    glm::vec4 color{0.95f, 0.78f, 0.3f, 1};
    void Read(TuningReader& r);
};

// An island's section "elevator".
struct ElevatorTuning {
    float x = 1.8f; // along the north wall, from the pit's centre
    int needStage = 10;
    int cars = 2;
    float rideSeconds = 2.5f;
    glm::vec4 color{0.55f, 0.36f, 0.2f, 1};
    void Read(TuningReader& r);
};

// The ladder on the north wall (`pitDepth` is the opening's north-south size):
//   Ladder (LadderScript, LadderLook)
//     LadderTop (trigger on the rim), LadderBot (trigger at the bottom; the pit moves it down)
//       BottomExit, TopExit (exit points, outside the triggers), Rail ×2, Rung ×40
// The top entry has no push gate, so a character set down inside its trigger would climb in
// again at once: the exit points lie outside.
LadderScript* BuildLadder(platform::Engine& engine, platform::GameObject* workPlace,
                          const LadderTuning& tuning, float pitDepth, float layerHeight);

// The elevator beside it, shown from its stage. Its origin is one layer above ground, so the
// shaft, one stage longer than the pit, ends on the pit's floor:
//   Elevator (ElevatorScript, inactive)
//     Shaft → Back, EleBot (trigger), EleTop (trigger on the rim), Car ×cars
ElevatorScript* BuildElevator(platform::Engine& engine, platform::GameObject* workPlace,
                              const ElevatorTuning& tuning, float pitDepth, float layerHeight);

} // namespace scenes
