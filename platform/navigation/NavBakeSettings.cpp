#include "platform/navigation/NavBakeSettings.h"
#include <cmath>

namespace platform {

namespace {

constexpr float kCellHeight = 0.1f;
constexpr float kSlope = 45;   // degrees: steeper is a wall
constexpr float kClimb = 0.3f; // a step a person takes without noticing
constexpr float kMaxEdge = 12; // metres of straight wall before a contour gets another vertex
constexpr float kSimplification = 1.3f; // cells a contour may stray from the wall it follows
constexpr int kMinRegionSide = 8, kMergeRegionSide = 20; // cells
constexpr int kVertsPerPoly = 6;
constexpr float kDetailSampleCells = 6;
constexpr int kMaxGridCells = 4'000'000;

NavBakeConfig ConfigFor(const NavBakeInput& in, glm::vec3 lo, glm::vec3 hi) {
    NavBakeConfig c;
    c.cellSize = in.cellSize;
    c.cellHeight = kCellHeight;
    c.walkableSlopeAngle = kSlope;
    c.walkableHeight = int(std::ceil(in.agentHeight / c.cellHeight));
    c.walkableClimb = int(std::floor(kClimb / c.cellHeight));
    c.walkableRadius = int(std::ceil(in.agentRadius / c.cellSize));
    c.maxEdgeLen = int(kMaxEdge / c.cellSize);
    c.maxSimplificationError = kSimplification;
    c.minRegionArea = kMinRegionSide * kMinRegionSide;
    c.mergeRegionArea = kMergeRegionSide * kMergeRegionSide;
    c.maxVertsPerPoly = kVertsPerPoly;
    c.detailSampleDist = c.cellSize * kDetailSampleCells;
    c.detailSampleMaxError = c.cellHeight;
    c.bmin = lo;
    c.bmax = hi;
    // The grid's size as the library counts it.
    c.width = int((hi.x - lo.x) / c.cellSize + 0.5f);
    c.height = int((hi.z - lo.z) / c.cellSize + 0.5f);
    c.agentHeight = in.agentHeight;
    c.agentRadius = in.agentRadius;
    c.climb = kClimb;
    return c;
}

} // namespace

void NavFloorSoup::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const int base = vertCount();
    for (glm::vec3 v : {a, b, c, d})
        verts.insert(verts.end(), {v.x, v.y, v.z});
    // Counter-clockwise seen from above, as the library takes a floor's up side.
    tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void NavFloorSoup::Box(glm::vec3 lo, glm::vec3 hi) {
    const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                            {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                            {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    Quad(c[4], c[5], c[6], c[7]); // top
    Quad(c[0], c[3], c[2], c[1]); // bottom
    Quad(c[0], c[1], c[5], c[4]);
    Quad(c[1], c[2], c[6], c[5]);
    Quad(c[2], c[3], c[7], c[6]);
    Quad(c[3], c[0], c[4], c[7]);
}

bool PlanNavBake(const NavBakeInput& in, NavBakePlan& plan, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    plan = {};
    if (in.floors.empty()) return fail("no floor to bake");
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const auto& f : in.floors) {
        const glm::vec3 a = f.centre - glm::vec3(f.size.x / 2, 0, f.size.y / 2);
        const glm::vec3 b = f.centre + glm::vec3(f.size.x / 2, 0, f.size.y / 2);
        plan.soup.Quad({a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z});
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
    }
    for (const auto& o : in.obstacles)
        plan.soup.Box(o.centre - o.size / 2.0f, o.centre + o.size / 2.0f);
    // Room below the floors and above a standing agent, so neither is cut off by the bounds.
    lo.y -= 1;
    hi.y += in.agentHeight + 1;
    plan.config = ConfigFor(in, lo, hi);
    if (long(plan.config.width) * plan.config.height > kMaxGridCells)
        return fail("the floor is too large to bake");
    return true;
}

NavAgentSteering SteeringFor(const NavAgentParams& p) {
    NavAgentSteering s;
    // Others and walls this near are steered around. Reaching further, the coarse avoidance
    // sampling has more to dodge than it chooses well among: at four radii walkers swerve round
    // people they would have passed, a full museum's visitors reach 13% fewer points, and each
    // crowd step costs more. At two and a half radii they start bumping into each other.
    s.collisionQueryRange = p.radius * 3;
    s.pathOptimizationRange = p.radius * 30;
    s.separationWeight = 2;
    // No visibility shortcuts: their ray casts every step cost a tenth of the crowd's time, and
    // the corners of the corridor already give straight walks across a museum's open floor.
    s.updateFlags = nav::kAnticipateTurns | nav::kObstacleAvoidance | nav::kSeparation;
    s.obstacleAvoidanceType = nav::kAvoidanceSlot;
    s.queryFilterType = 0; // the crowd's one query filter
    return s;
}

} // namespace platform
