#pragma once
#include "platform/core/Engine.h"
#include <glm/glm.hpp>
#include <vector>

class AiController;
class AiManager;
class WorkPlace;

namespace scenes {

class TuningReader;
struct Tuning;

// The tuning section "visitors": the people of every museum, their points and the ticket desk.
// Places are in the museum's frame (x east, z north from its centre) unless said otherwise.
struct VisitorsTuning {
    int count = 18; // visitors per museum; one appears for each finished stand
    float speed = 1.6f, radius = 0.3f, height = 1.7f;
    std::vector<int> waits{4, 6, 5, 7}; // seconds at a point, visitor by visitor in turn
    struct Look {
        glm::vec4 body{0.23f, 0.48f, 0.84f, 1}, legs{0.2f, 0.22f, 0.3f, 1};
    };
    std::vector<Look> looks{{{0.23f, 0.48f, 0.84f, 1}, {0.2f, 0.22f, 0.3f, 1}},
                            {{0.84f, 0.33f, 0.23f, 1}, {0.3f, 0.25f, 0.2f, 1}},
                            {{0.56f, 0.27f, 0.68f, 1}, {0.2f, 0.22f, 0.3f, 1}},
                            {{0.95f, 0.77f, 0.06f, 1}, {0.25f, 0.3f, 0.45f, 1}},
                            {{0.18f, 0.68f, 0.42f, 1}, {0.3f, 0.25f, 0.2f, 1}}};
    glm::vec4 skin{1.0f, 0.84f, 0.7f, 1};
    // Where visitors stand before a stand, from its centre; they look at its skeleton.
    std::vector<glm::vec2> standPoints{{-0.9f, -1.9f}, {0.9f, -1.9f}, {0, -2.5f}};
    float lookHeight = 0.9f;
    int costs = 10;
    float entranceDepth = 0.6f; // the ticket trigger across the door
    // Exits, from the door's middle (z < 0: outside); visitors first appear beside them.
    std::vector<glm::vec2> exits{{-3.2f, -1.4f}, {3.2f, -1.4f}};
    glm::vec2 forecourt{10, 3.6f}; // the walkable ground before the door, x by z
    float cellSize = 0.15f;        // of the baked floor

    void Read(TuningReader& r);
};

// The visitors of each workplace's museum, and the floor they walk on:
//   Visitors <island> (AiManager, AiPoints)
//     Visitor n (NavMeshAgent, kinematic Rigidbody, trigger capsule, Animator, AnimationPopup,
//                AiController, WalkPose) → Upper → Body, Head; LegL → Leg, LegR → Leg
//   under Museum <island>: TicketDesk (TicketManager) → Entrance (TicketEnter, trigger in
//   the door), Exit n; under each stand: Point n, Look (the skeleton's middle)
// A finished stand activates the next visitor. The floor is the museum's inside and the
// forecourt, less everything drawn in the museum that a visitor would bump into (later levels'
// stands included); it is baked once, for all museums. Adds "visitors" and "tickets" to the
// state dump.
void BuildVisitors(platform::Engine& engine, const Tuning& tuning,
                   const std::vector<WorkPlace*>& workplaces);

// One visitor of `manager`: a simple person facing +Z, a capsule body and a round head over two
// legs that swing from the hip, in the colours of look `index` (in turn).
AiController* BuildVisitor(platform::Engine& engine, platform::GameObject* parent, int index,
                           glm::vec3 at, const VisitorsTuning& tuning, AiManager& manager);

} // namespace scenes
