#pragma once
#include "platform/navigation/Navigation.h"
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// What both navigation backends bake and walk with: the native library and its WebAssembly
// build take every number from here, so a visitor walks the same floor the same way in the
// window, headless and in the browser.
//
//   - A bake turns the input into one triangle soup (the floors' tops and the obstacles' boxes)
//     and a configuration derived from the input and the soup's bounds.
//   - The crowd holds at most kMaxAgents agents and moves at NavCrowdClock::kStep (15 Hz);
//     positions read between two of its steps are interpolated.
//   - Every agent gets the same update flags and steering ranges, scaled by its radius, and the
//     crowd the same coarse avoidance sampling.

namespace platform {

namespace nav {

inline constexpr int kMaxAgents = 64; // one per finished stand on every island, with room to spare
// How far from a floor a point may be and still be put on it, per axis.
inline constexpr std::array<float, 3> kSearchExtents{2.0f, 4.0f, 2.0f};
inline constexpr int kQueryNodes = 2048;       // the path search's node pool
inline constexpr unsigned short kWalkable = 1; // every baked polygon's flag
inline constexpr unsigned short kIncludeAll = 0xffff;
inline constexpr int kAvoidanceSlot = 0; // the crowd's avoidance settings every agent uses
// The library's contour flag that splits long wall edges (its default).
inline constexpr int kContourTessWallEdges = 1;

// The crowd's per-agent behaviour, with the library's flag values (the native backend checks
// them against its headers).
inline constexpr unsigned char kAnticipateTurns = 1, kObstacleAvoidance = 2, kSeparation = 4,
                               kOptimizeVisibility = 8, kOptimizeTopology = 16;

} // namespace nav

// The library's bake configuration, in its own units (cells where it counts cells).
struct NavBakeConfig {
    float cellSize = 0, cellHeight = 0;
    float walkableSlopeAngle = 0;                                  // degrees
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0; // cells
    int maxEdgeLen = 0;                                            // cells
    float maxSimplificationError = 0;
    int minRegionArea = 0, mergeRegionArea = 0; // cells
    int borderSize = 0;
    int maxVertsPerPoly = 0;
    float detailSampleDist = 0, detailSampleMaxError = 0;
    glm::vec3 bmin{0.0f}, bmax{0.0f};
    int width = 0, height = 0; // the grid, in cells, as the library counts them
    // The packed mesh and the crowd take these in world units.
    float agentHeight = 0, agentRadius = 0, climb = 0;
};

// The triangles of the floors and of the obstacles' boxes, in one soup.
struct NavFloorSoup {
    std::vector<float> verts; // x, y, z
    std::vector<int> tris;    // three vertex indices each
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
    void Box(glm::vec3 lo, glm::vec3 hi);
    int vertCount() const { return int(verts.size() / 3); }
    int triCount() const { return int(tris.size() / 3); }
};

struct NavBakePlan {
    NavFloorSoup soup;
    NavBakeConfig config;
};

// The soup and configuration of a bake; false, with the reason, when the input cannot be baked
// (no floor, or a grid too large).
bool PlanNavBake(const NavBakeInput& input, NavBakePlan& plan, std::string* error);

// The crowd's avoidance sampling: a museum's few dozen people need only a handful of candidate
// directions in one refinement, far cheaper than the library's defaults. The divisions stay
// odd: with an even count the library's sampling pattern leaves one direction unwritten and
// reads stack garbage, so the same inputs walk the visitors differently from run to run.
struct NavAvoidance {
    float velBias = 0.5f;
    int adaptiveDivs = 3, adaptiveRings = 1, adaptiveDepth = 1;
};
inline constexpr NavAvoidance kNavAvoidance{};

// How the crowd steers one agent.
struct NavAgentSteering {
    float collisionQueryRange = 0, pathOptimizationRange = 0, separationWeight = 0;
    unsigned char updateFlags = 0;
    unsigned char obstacleAvoidanceType = 0, queryFilterType = 0;
};
NavAgentSteering SteeringFor(const NavAgentParams& params);

// The crowd's clock: it moves at 15 Hz, and what is read between its steps is interpolated, so
// walkers glide at any frame rate for a quarter of the cost of stepping every 60 Hz frame. A
// visitor at its 1.6 units a second moves a tenth of a unit a step, a third of its radius, so
// the crowd still keeps people apart; at 30 Hz the closest two visitors of a full museum came
// within 0.57 units in three minutes, at 15 Hz within 0.49 (two radii are 0.6). A position read
// is where the agent was before the crowd's last step, blended towards where that step put it
// by the time gone since.
class NavCrowdClock {
  public:
    static constexpr float kStep = 1.0f / 15;

    // Runs `update(kStep)` for every crowd step due after `seconds` more, each after keeping
    // where every agent stands (`where(i)` for i in 0..kMaxAgents-1).
    template <class Where, class Update>
    void Advance(float seconds, Where&& where, Update&& update) {
        if (seconds <= 0) return;
        for (pending += seconds; pending >= kStep; pending -= kStep) {
            for (int i = 0; i < nav::kMaxAgents; ++i)
                before[size_t(i)] = where(i);
            update(kStep);
        }
    }
    // Where an agent is seen, given where the crowd has it now; exactly where it stands when
    // it has not moved, so a standing agent reads the same bits every frame.
    glm::vec3 Seen(int agent, glm::vec3 now) const {
        const glm::vec3 from = before[size_t(agent)];
        return from + (now - from) * (pending / kStep);
    }
    // Seen at `at` until the crowd's next step: just placed there, or stopped there.
    void Place(int agent, glm::vec3 at) { before[size_t(agent)] = at; }
    void Reset() { pending = 0; }

  private:
    std::vector<glm::vec3> before = std::vector<glm::vec3>(nav::kMaxAgents);
    float pending = 0; // seconds since the crowd's last step
};

} // namespace platform
